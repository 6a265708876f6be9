/*
 * Formats LuminaireResult values for output. ToJson and ToLine build one record each. PrintOne
 * writes and flushes it in JSON or the padded text form. PrintSummary counts ok, failed and
 * not-done results, and prints nothing in JSON mode.
 */
#include "cli/ResultPrinter.h"

#include <algorithm>

#include "cli/TerminalText.h"

namespace cli {

namespace {

// Pads with spaces to the width but never cuts a longer text, so a long name pushes the later
// columns right.
std::string Padded(const std::string& text, size_t width) {
    return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}

std::string Scalar(const nlohmann::ordered_json& value) {
    if (value.is_string()) {
        const auto text = TerminalText::Clean(value.get_ref<const std::string&>());
        // Strings holding a space are quoted so the key=value pairs stay separable; other scalars
        // print as their JSON dump.
        return text.find(' ') == std::string::npos ? text : "\"" + text + "\"";
    }
    return value.dump();
}

}  // namespace

nlohmann::ordered_json ResultPrinter::ToJson(const LuminaireResult& result) {
    nlohmann::ordered_json object;
    object["address"] = result.address;
    object["name"] = result.name;
    object["ok"] = result.ok;
    object["done"] = result.done;
    object["messages"] = result.messages;
    // Subcommand fields follow the fixed keys; one with the same name as a fixed key replaces its
    // value in its original position.
    for (const auto& [key, value] : result.fields.items()) {
        object[key] = value;
    }
    return object;
}

std::string ResultPrinter::ToLine(const LuminaireResult& result) {
    // ok wins; a result that isn't ok is FAILED when done is set and NOT DONE otherwise.
    const char* state = result.ok ? "ok" : result.done ? "FAILED" : "NOT DONE";
    std::string line = Padded(TerminalText::Clean(result.address), 17) + "  " +
                       Padded(TerminalText::Clean(result.name), 16) + "  " + Padded(state, 8);
    for (const auto& [key, value] : result.fields.items()) {
        // Arrays, objects and nulls are left out of the text line.
        if (value.is_primitive() && !value.is_null()) {
            line += "  " + key + "=" + Scalar(value);
        }
    }
    return line;
}

bool ResultPrinter::AllOk(const std::vector<LuminaireResult>& results) {
    return std::all_of(results.begin(), results.end(),
                       [](const LuminaireResult& r) { return r.ok; });
}

void ResultPrinter::Print(const std::vector<LuminaireResult>& results) {
    for (const auto& result : results) {
        PrintOne(result);
    }
    PrintSummary(results);
}

void ResultPrinter::PrintOne(const LuminaireResult& result) {
    if (json_) {
        // A text that isn't UTF-8 (a name from the air) is printed with
        // U+FFFD in its place rather than ending the run.
        out_ << ToJson(result).dump(-1, ' ', false,
                                    nlohmann::ordered_json::error_handler_t::replace)
             << '\n';
    } else {
        out_ << ToLine(result) << '\n';
        for (const auto& message : result.messages) {
            out_ << "    " << TerminalText::Clean(message) << '\n';
        }
        for (const auto& detail : result.details) {
            out_ << "    " << TerminalText::Clean(detail) << '\n';
        }
    }
    out_.flush();
}

void ResultPrinter::PrintSummary(const std::vector<LuminaireResult>& results,
                                 const std::string& notDoneName) {
    if (json_) {
        return;
    }
    // Failed is the total minus ok minus not done: 3 results with 1 ok and 1 not done print 1
    // failed.
    const auto notDone = static_cast<size_t>(std::count_if(
        results.begin(), results.end(), [](const LuminaireResult& r) { return !r.done; }));
    const auto ok = static_cast<size_t>(std::count_if(
        results.begin(), results.end(), [](const LuminaireResult& r) { return r.ok; }));
    out_ << results.size() << (results.size() == 1 ? " luminaire" : " luminaires")
         << (demo_ ? " on the demo street: " : ": ") << ok << " ok, "
         << results.size() - ok - notDone << " failed";
    if (notDone > 0) {
        // The not-done part is omitted when every result is done.
        out_ << ", " << notDone << " " << notDoneName;
    }
    out_ << '\n';
    out_.flush();
}

}  // namespace cli
