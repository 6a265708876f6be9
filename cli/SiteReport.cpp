/*
 * Turns a run's results into a commissioning report. Cell renders one field of one row as text,
 * and Csv and Html walk the fixed column list over every row. Write stores the result through
 * config::AtomicFile. The CSV guards text cells a spreadsheet would read as formulas and quotes
 * cells with separators. The HTML escapes every cell and adds an SVG chart per row from its
 * hours_by_level array.
 */
#include "cli/SiteReport.h"

#include <algorithm>
#include <cstdio>
#include <span>
#include <string_view>

#include "cli/TerminalText.h"
#include "config/AtomicFile.h"

namespace cli {

namespace {

constexpr int kChartBarWidth = 8;
constexpr int kChartHeight = 40;

// A text cell a spreadsheet would take for a formula (= + - @, or a tab or
// CR before one) starts with an apostrophe instead, so a luminaire's name
// can't run anything on the engineer's computer. Numbers stay as they are.
std::string Neutralised(const std::string& text) {
    if (!text.empty() && std::string_view("=+-@\t\r").find(text.front()) != std::string::npos) {
        return "'" + text;
    }
    return text;
}

std::string CsvQuoted(const std::string& text) {
    // Only cells with a comma, quote, CR or LF are quoted, and each quote inside is doubled, so
    // a"b becomes "a""b".
    if (text.find_first_of(",\"\r\n") == std::string::npos) {
        return text;
    }
    std::string quoted = "\"";
    for (char c : text) {
        quoted += c;
        if (c == '"') {
            quoted += '"';
        }
    }
    return quoted + "\"";
}

std::string HtmlEscaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        // Escapes the five characters that matter in text and attribute values, so cells and
        // titles can go anywhere in the page.
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::string Number(double value) {
    char text[32];
    // Always one decimal place: 12.345 becomes 12.3.
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

// The hours in each light-level band as bars, highest band to scale.
std::string Chart(const nlohmann::ordered_json& bands) {
    // Rows without a bands array get an empty chart cell.
    if (!bands.is_array() || bands.empty()) {
        return "";
    }
    double most = 0.0;
    for (const auto& band : bands) {
        most = std::max(most, band.value("hours", 0.0));
    }
    // Bars sit side by side in 8-pixel slots, each 6 pixels wide with a 1-pixel gap on either
    // side, grown up from the bottom.
    const int width = static_cast<int>(bands.size()) * kChartBarWidth;
    std::string svg = "<svg class=\"chart\" width=\"" + std::to_string(width) + "\" height=\"" +
                      std::to_string(kChartHeight) + "\" role=\"img\">";
    int x = 0;
    for (const auto& band : bands) {
        const double hours = band.value("hours", 0.0);
        // Each bar is scaled to the band with the most hours: with a most of 200 h, a 50 h band
        // gets int(50/200*40+0.5) = 10 pixels. A nonzero band too small to round up still gets 1
        // pixel.
        const int height =
            most > 0.0
                ? std::max(hours > 0.0 ? 1 : 0, static_cast<int>(hours / most * kChartHeight + 0.5))
                : 0;
        svg += "<rect x=\"" + std::to_string(x + 1) + "\" y=\"" +
               std::to_string(kChartHeight - height) + "\" width=\"" +
               std::to_string(kChartBarWidth - 2) + "\" height=\"" + std::to_string(height) +
               "\"><title>" + HtmlEscaped(band.value("level", std::string())) + ": " +
               Number(hours) + " h</title></rect>";
        x += kChartBarWidth;
    }
    return svg + "</svg>";
}

constexpr const char* kStyle =
    "body{font-family:sans-serif;margin:1.5em;color:#222}"
    "table{border-collapse:collapse}th,td{border:1px solid #bbb;padding:3px 6px;"
    "text-align:left;vertical-align:bottom}th{background:#eee}"
    "tr.failed td{background:#fde2e2}.chart rect{fill:#3a6ea5}";

bool Write(const std::filesystem::path& path, const std::string& text) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    return config::AtomicFile::Write(path, std::span<const uint8_t>(bytes, text.size()));
}

}  // namespace

const std::vector<std::string>& SiteReport::Columns() {
    // This order is the column order of both files; hours_by_level isn't listed and appears only
    // as the HTML chart.
    static const std::vector<std::string> kColumns{
        "address",        "name",           "ok",
        "firmware",       "version",        "login_level",
        "clock_offset_s", "work_mode",      "configuration",
        "dali_drivers",   "driver_status",  "hours",
        "energy_kwh",     "errors_current", "errors_since_installation",
        "messages"};
    return kColumns;
}

std::string SiteReport::Cell(const LuminaireResult& row, const std::string& column) const {
    if (column == "address") {
        return TerminalText::ValidUtf8(row.address);
    }
    if (column == "name") {
        return TerminalText::ValidUtf8(row.name);
    }
    if (column == "ok") {
        return row.ok ? "yes" : "no";
    }
    if (column == "messages") {
        std::string joined;
        for (const auto& message : row.messages) {
            // Messages are joined into one cell with " | " between them.
            joined += (joined.empty() ? "" : " | ") + message;
        }
        return TerminalText::ValidUtf8(joined);
    }
    const auto found = row.fields.find(column);
    // An absent or null field, such as a clock offset not read, gives an empty cell.
    if (found == row.fields.end() || found->is_null()) {
        return "";
    }
    if (found->is_string()) {
        return TerminalText::ValidUtf8(found->get<std::string>());
    }
    if (found->is_number_float()) {
        return Number(found->get<double>());
    }
    // Integers and booleans print as their JSON dump, so a field holding true stays true rather
    // than yes.
    return found->dump();
}

std::string SiteReport::Csv() const {
    std::string csv;
    for (const auto& column : Columns()) {
        csv += (column == Columns().front() ? "" : ",") + column;
    }
    csv += "\r\n";
    for (const auto& row : rows_) {
        bool first = true;
        for (const auto& column : Columns()) {
            const auto found = row.fields.find(column);
            // Number fields are written as they are and only text gets the formula guard, so a
            // clock offset of -43200 gets no apostrophe.
            const bool number = found != row.fields.end() && found->is_number();
            const std::string cell = Cell(row, column);
            csv += (first ? "" : ",") + CsvQuoted(number ? cell : Neutralised(cell));
            first = false;
        }
        csv += "\r\n";
    }
    return csv;
}

std::string SiteReport::Html() const {
    std::string html =
        "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
        "<title>Site commissioning report</title><style>";
    html += kStyle;
    html += "</style></head><body>\n<h1>Site commissioning report</h1>\n<p>Created " +
            HtmlEscaped(created_) + ", " + std::to_string(rows_.size()) +
            (rows_.size() == 1 ? " luminaire" : " luminaires") + ".</p>\n<table>\n<tr>";
    for (const auto& column : Columns()) {
        html += "<th>" + HtmlEscaped(column) + "</th>";
    }
    html += "<th>hours per light level</th></tr>\n";
    for (const auto& row : rows_) {
        // Rows that aren't ok take the failed class, which the style shades red.
        html += row.ok ? "<tr>" : "<tr class=\"failed\">";
        for (const auto& column : Columns()) {
            html += "<td>" + HtmlEscaped(Cell(row, column)) + "</td>";
        }
        const auto bands = row.fields.find("hours_by_level");
        html +=
            "<td>" + (bands != row.fields.end() ? Chart(*bands) : std::string()) + "</td></tr>\n";
    }
    return html + "</table>\n</body></html>\n";
}

bool SiteReport::WriteCsv(const std::filesystem::path& path) const {
    return Write(path, Csv());
}

bool SiteReport::WriteHtml(const std::filesystem::path& path) const {
    return Write(path, Html());
}

}  // namespace cli
