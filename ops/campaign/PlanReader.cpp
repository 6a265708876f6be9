/*
 * Reads a campaign plan: the file is fetched through PlanFiles, cut into records by CsvTable, its
 * first record matched against kHeader, and each later row checked by Checker, which fills a
 * PlanRow and gathers the configuration and firmware files rows name. Checker::Files then reads
 * each distinct file once, appends it to the plan and points every row that named it at its index.
 * Errors from the CSV syntax, the rows and the files are collected in one pass, sorted by line and
 * capped; a plan with any error comes back with no rows.
 */
#include "ops/campaign/PlanReader.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>

#include "config/ExportFile.h"
#include "firmware/HexFileReader.h"
#include "ops/campaign/CsvTable.h"
#include "ops/campaign/LuminaireText.h"

namespace ops {

namespace {

// kColumnNames and Column must list the columns in the same order as the header, because a Column
// indexes both a record's fields and the name shown in its errors.
constexpr size_t kColumns = 7;
constexpr const char* kColumnNames[kColumns] = {
    "target", "name", "description", "configuration", "clock", "firmware", "asset"};
enum Column : size_t { kTarget, kName, kDescription, kConfiguration, kClock, kFirmware, kAsset };

std::string Lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

bool EndsWithNoCase(std::string_view text, std::string_view suffix) {
    // The text must be longer than the suffix, so a bare ".cfg" is not taken as a file name, while
    // "Lamp.CFG" is.
    return text.size() > suffix.size() && Lower(text.substr(text.size() - suffix.size())) == suffix;
}

bool IsHex(char c) {
    return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

// Six hexadecimal pairs separated by colons.
bool LooksLikeAddress(std::string_view text) {
    // Seventeen characters as xx:xx:xx:xx:xx:xx: every third character (positions 2, 5, 8, 11, 14)
    // must be a colon and the rest hex digits of either case.
    if (text.size() != 17) {
        return false;
    }
    for (size_t i = 0; i < text.size(); ++i) {
        if (i % 3 == 2 ? text[i] != ':' : !IsHex(text[i])) {
            return false;
        }
    }
    return true;
}

std::string Upper(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return out;
}

std::string Quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

std::string LineList(const std::vector<size_t>& lines) {
    std::string out;
    for (size_t i = 0; i < lines.size(); ++i) {
        out += (i == 0 ? "" : ", ") + std::to_string(lines[i]);
    }
    return out;
}

// Each phrase completes a sentence that starts with the quoted file name.
constexpr const char* HexReason(firmware::HexReadError error) {
    using E = firmware::HexReadError;
    switch (error) {
        case E::None:
            return "";
        case E::CannotRead:
            return "could not be read";
        case E::LineAfterEnd:
            return "has lines after its end record";
        case E::BadLineShape:
            return "has a line that is not an Intel HEX record";
        case E::BadHexDigit:
            return "has a character that is not a hexadecimal digit";
        case E::LengthMismatch:
            return "has a line whose length disagrees with its byte count";
        case E::BadChecksum:
            return "has a line with a wrong checksum";
        case E::UnsupportedRecordType:
            return "has a record type the luminaire can't take";
        case E::RecordTooLong:
            return "has a record longer than a firmware block";
        case E::BadAddressRecord:
            return "has a damaged address record";
        case E::AddressOverflow:
            return "runs past the end of the address space";
        case E::NoEndRecord:
            return "ends without an end record";
        case E::NoData:
            return "holds no data";
        case E::OutOfMemory:
            return "is too large to hold in memory";
    }
    // Reached only for a value outside the listed enumerators.
    return "is damaged";
}

// Phrases that follow "the file <name>" or "the plan <path>"; Ok gives none, since every caller
// asks only after a failed read.
std::string FileProblem(PlanFiles::Contents::Status status) {
    using S = PlanFiles::Contents::Status;
    switch (status) {
        case S::Ok:
            return {};
        case S::Missing:
            return "does not exist";
        case S::TooLarge:
            return "is too large";
        case S::Unreadable:
            return "could not be read";
    }
    return "could not be read";
}

// The rows' checks, with the files each kind of column names gathered so
// each is read once.
class Checker {
public:
    // Relative paths in the plan resolve against the folder the plan file is in.
    Checker(const std::filesystem::path& planFile, const config::ConfigLibrary& library,
            PlanFiles& files, PlanReadResult& out)
        : folder_(planFile.parent_path()), library_(library), files_(files), out_(out) {
        out_.plan.file = planFile;
    }

    // The record has exactly kColumns fields, checked by Parse before this call. Each column is
    // checked on its own, so one row reports every faulty column at once, and the row is stored
    // even with errors; Parse drops all rows when any error exists.
    void Row(const CsvTable::Record& record) {
        PlanRow row;
        row.line = record.line;
        const auto& f = record.fields;
        Target(row, f[kTarget]);
        // A name must show something; a description may be only spaces.
        row.name = Text(row.line, kName, f[kName], LuminaireText::kNameBytes, true);
        row.description =
            Text(row.line, kDescription, f[kDescription], LuminaireText::kDescriptionBytes, false);
        Configuration(row, f[kConfiguration]);
        if (!f[kClock].empty()) {
            // Case is ignored: "SET" and "Set" both ask for the clock.
            if (Lower(f[kClock]) == "set") {
                row.setClock = true;
            } else {
                Fail(row.line, kClock, "is " + Quoted(f[kClock]) + "; write set or leave it empty");
            }
        }
        Firmware(row, f[kFirmware]);
        Asset(row, f[kAsset]);
        // Every column but target counts as a request, asset included, so a row that only records
        // an asset is accepted.
        if (std::all_of(f.begin() + 1, f.end(), [](const std::string& x) { return x.empty(); })) {
            Fail(row.line, kTarget, "the row asks nothing of " + Quoted(f[kTarget]));
        }
        // Pushed last because Remember, called from Configuration and Firmware above, took
        // rows.size() as this row's future index.
        out_.plan.rows.push_back(std::move(row));
    }

    // Reads every file the rows name, once each, then points the rows at them.
    void Files() {
        // Maps iterate in path order; file configurations follow all library ones, which Row
        // already appended, and each takes the next index.
        for (auto& [path, use] : configFiles_) {
            const auto contents = files_.Read(path, PlanReader::kMaxConfigBytes);
            const std::string shown = Shown(use);
            config::CLuminaireConfig record;
            if (contents.status != PlanFiles::Contents::Status::Ok) {
                FailFile(use, kConfiguration,
                         "the file " + shown + " " + FileProblem(contents.status));
                continue;
            }
            const auto* data = reinterpret_cast<const uint8_t*>(contents.bytes.data());
            // A file that fails is reported once, on the first line naming it, and no row gets an
            // index for it.
            if (!config::ExportFile::Decode({data, contents.bytes.size()}, record)) {
                FailFile(use, kConfiguration, shown + " is not an exported configuration");
                continue;
            }
            Point(use, out_.plan.configurations.size(), &PlanRow::configuration);
            out_.plan.configurations.push_back({use.text, true, std::move(record)});
        }
        for (auto& [path, use] : hexFiles_) {
            const auto contents = files_.Read(path, PlanReader::kMaxHexBytes);
            const std::string shown = Shown(use);
            if (contents.status != PlanFiles::Contents::Status::Ok) {
                FailFile(use, kFirmware, "the file " + shown + " " + FileProblem(contents.status));
                continue;
            }
            firmware::HexReadResult hex = firmware::ReadHexText(contents.bytes);
            if (!hex.Ok()) {
                std::string where =
                    hex.line > 0 ? " (its line " + std::to_string(hex.line) + ")" : "";
                FailFile(use, kFirmware, shown + " " + HexReason(hex.error) + where);
                continue;
            }
            firmware::ImageInfo info = firmware::InspectImage(hex.blocks);
            // A HEX file that reads cleanly is still refused when InspectImage gives a refusal
            // message id.
            if (info.RefusalMessageId()) {
                FailFile(use, kFirmware, shown + " is not a luminaire firmware image");
                continue;
            }
            Point(use, out_.plan.firmware.size(), &PlanRow::firmware);
            // Firmware keeps the resolved path, whereas a file configuration keeps the text as the
            // first row wrote it.
            out_.plan.firmware.push_back({path, std::move(hex.blocks), std::move(info)});
        }
    }

    void Fail(size_t line, Column column, std::string text) {
        out_.errors.push_back({line, kColumnNames[column], std::move(text)});
    }

private:
    // The rows that name one file or library record.
    struct Use {
        std::string text;  // as the first row wrote it
        std::vector<size_t> rows;
        std::vector<size_t> lines;
    };

    static std::string Shown(const Use& use) { return Quoted(use.text); }

    void FailFile(const Use& use, Column column, std::string text) {
        if (use.lines.size() > 1) {
            text += " (also named on line" + std::string(use.lines.size() > 2 ? "s " : " ") +
                    LineList({use.lines.begin() + 1, use.lines.end()}) + ")";
        }
        Fail(use.lines.front(), column, std::move(text));
    }

    // A pointer to member lets one loop set either PlanRow::configuration or PlanRow::firmware on
    // every row in use.rows.
    void Point(const Use& use, size_t index, std::optional<size_t> PlanRow::*member) {
        for (const size_t row : use.rows) {
            out_.plan.rows[row].*member = index;
        }
    }

    void Target(PlanRow& row, const std::string& text) {
        if (text.empty()) {
            Fail(row.line, kTarget, "is empty; write the luminaire's address or current name");
            return;
        }
        // Text shaped like an address is always taken as one and upper-cased, so
        // "aa:bb:cc:dd:ee:ff" and "AA:BB:CC:DD:EE:FF" count as the same target.
        if (LooksLikeAddress(text)) {
            row.target = Upper(text);
            row.targetIsAddress = true;
        } else if (auto why = LuminaireText::Check(text, LuminaireText::kNameFieldBytes)) {
            Fail(row.line, kTarget, Quoted(text) + " is no luminaire's name: it " + *why);
            return;
        } else {
            row.target = text;
        }
        // Addresses and names are checked for duplicates only against their own kind; emplace
        // keeps the first line, so every later copy points back to the first.
        auto& seen = row.targetIsAddress ? addresses_ : targetNames_;
        const auto [it, fresh] = seen.emplace(row.target, row.line);
        if (!fresh) {
            Fail(row.line, kTarget,
                 Quoted(row.target) + " is already planned on line " + std::to_string(it->second));
        }
    }

    std::optional<std::string> Text(size_t line, Column column, const std::string& text,
                                    size_t maxBytes, bool mustShow) {
        if (text.empty()) {
            return std::nullopt;
        }
        // Spaces and tabs alone count as blank; this check runs only for the name column.
        if (mustShow && text.find_first_not_of(" \t") == std::string::npos) {
            Fail(line, column, "is only spaces; a luminaire's name can't be blank");
            return std::nullopt;
        }
        if (auto why = LuminaireText::Check(text, maxBytes)) {
            Fail(line, column, Quoted(text) + " " + *why);
            return std::nullopt;
        }
        return text;
    }

    // A path relative to the plan's folder; nothing when it can't be one.
    std::optional<std::filesystem::path> Path(size_t line, Column column, const std::string& text) {
        if (text.size() > PlanReader::kMaxPathBytes) {
            Fail(line, column,
                 "the path is longer than " + std::to_string(PlanReader::kMaxPathBytes) + " bytes");
            return std::nullopt;
        }
        for (const char c : text) {
            if (static_cast<unsigned char>(c) < 0x20) {
                Fail(line, column, "the path holds a control character");
                return std::nullopt;
            }
        }
        // Normalizing lets "sub/../a.cfg" and "a.cfg" meet as one map key and one read; an
        // absolute path replaces the folder, as std::filesystem's operator/ does.
        return (folder_ / std::filesystem::path(text)).lexically_normal();
    }

    void Configuration(PlanRow& row, const std::string& text) {
        if (text.empty()) {
            return;
        }
        // Only text ending in .cfg is a file; anything else must name a library record, and the
        // error then hints at the suffix.
        if (EndsWithNoCase(text, ".cfg")) {
            if (auto path = Path(row.line, kConfiguration, text)) {
                Remember(configFiles_[*path], text, row);
            }
            return;
        }
        // A negative result means the library has no record of that name.
        const int found = library_.FindLastByName(text);
        if (found < 0) {
            Fail(row.line, kConfiguration,
                 "no configuration " + Quoted(text) + " in the library (a file must end in .cfg)");
            return;
        }
        // Library records are keyed by the text as written and copied into the plan on first use,
        // so rows naming the same record share one index.
        const auto [it, fresh] = libraryUses_.emplace(text, out_.plan.configurations.size());
        if (fresh) {
            out_.plan.configurations.push_back(
                {text, false, library_.At(static_cast<size_t>(found))});
        }
        row.configuration = it->second;
    }

    void Firmware(PlanRow& row, const std::string& text) {
        if (text.empty()) {
            return;
        }
        // Firmware comes only from files, so the suffix is required, compared without case.
        if (!EndsWithNoCase(text, ".hex")) {
            Fail(row.line, kFirmware, Quoted(text) + " is not a .hex file");
            return;
        }
        if (auto path = Path(row.line, kFirmware, text)) {
            Remember(hexFiles_[*path], text, row);
        }
    }

    void Asset(PlanRow& row, const std::string& text) {
        for (const char c : text) {
            // The asset is kept as plain text with no code-page check; only control characters,
            // 0x7F included, and its length are limited.
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
                Fail(row.line, kAsset, "line breaks and control characters are not allowed");
                return;
            }
        }
        if (text.size() > PlanReader::kMaxAssetBytes) {
            Fail(row.line, kAsset,
                 "is longer than " + std::to_string(PlanReader::kMaxAssetBytes) + " bytes");
            return;
        }
        row.asset = text;
    }

    void Remember(Use& use, const std::string& text, const PlanRow& row) {
        // The first row to name a file fixes the text used in its messages and in
        // PlanConfiguration::source.
        if (use.rows.empty()) {
            use.text = text;
        }
        use.rows.push_back(out_.plan.rows.size());
        use.lines.push_back(row.line);
    }

    std::filesystem::path folder_;
    const config::ConfigLibrary& library_;
    PlanFiles& files_;
    PlanReadResult& out_;
    std::map<std::string, size_t> addresses_;
    std::map<std::string, size_t> targetNames_;
    std::map<std::string, size_t> libraryUses_;
    // Keyed by the normalized path, so each file is read once however its rows spelled it.
    std::map<std::filesystem::path, Use> configFiles_;
    std::map<std::filesystem::path, Use> hexFiles_;
};

// A row of only empty fields, such as ",,,,,," or an empty line, is skipped rather than checked.
bool IsBlank(const CsvTable::Record& record) {
    return std::all_of(record.fields.begin(), record.fields.end(),
                       [](const std::string& field) { return field.empty(); });
}

// Keeps the first kMaxErrors errors and adds a line-0 note with the rest's count: kMaxErrors + 5
// errors end in "and 5 more errors".
void Bound(std::vector<PlanError>& errors) {
    if (errors.size() > PlanReader::kMaxErrors) {
        const size_t more = errors.size() - PlanReader::kMaxErrors;
        errors.resize(PlanReader::kMaxErrors);
        errors.push_back({0, {}, "and " + std::to_string(more) + " more errors"});
    }
}

}  // namespace

PlanReadResult PlanReader::Read(const std::filesystem::path& planFile,
                                const config::ConfigLibrary& library) {
    DiskPlanFiles files;
    return Read(planFile, library, files);
}

PlanReadResult PlanReader::Read(const std::filesystem::path& planFile,
                                const config::ConfigLibrary& library, PlanFiles& files) {
    const auto contents = files.Read(planFile, kMaxPlanBytes);
    if (contents.status != PlanFiles::Contents::Status::Ok) {
        PlanReadResult out;
        out.plan.file = planFile;
        out.errors.push_back(
            {0, {}, "the plan " + planFile.string() + " " + FileProblem(contents.status)});
        return out;
    }
    return Parse(contents.bytes, planFile, library, files);
}

PlanReadResult PlanReader::Parse(std::string_view text, const std::filesystem::path& planFile,
                                 const config::ConfigLibrary& library, PlanFiles& files) {
    PlanReadResult out;
    out.plan.file = planFile;
    // The limit is checked again because Parse can be given text directly, without Read;
    // kMaxPlanBytes >> 20 gives the size in whole MiB.
    if (text.size() > kMaxPlanBytes) {
        out.errors.push_back(
            {0, {}, "the plan is larger than " + std::to_string(kMaxPlanBytes >> 20) + " MiB"});
        return out;
    }
    CsvTable table = CsvTable::Parse(text);
    out.errors = std::move(table.errors);
    // No records means either the CSV pass refused every record, and its errors are kept, or the
    // text was empty, a lone byte order mark included; only the latter gets the empty-plan
    // message.
    if (table.records.empty()) {
        if (out.errors.empty()) {
            out.errors.push_back(
                {0, {}, "the plan is empty; its first line must be " + std::string(kHeader)});
        }
        Bound(out.errors);
        return out;
    }
    const auto& header = table.records.front();
    std::string headerText;
    // Fields are joined with plain commas, so the header is compared by its field values and
    // quoting a header name changes nothing.
    for (size_t i = 0; i < header.fields.size(); ++i) {
        headerText += (i == 0 ? "" : ",") + header.fields[i];
    }
    // header.line is not 1 when the CSV pass refused the first line and a later record came first.
    if (header.line != 1 || headerText != kHeader) {
        // Without the header no column can be trusted: say only that.
        out.errors.insert(out.errors.begin(),
                          {1, {}, "the first line must be exactly " + std::string(kHeader)});
        Bound(out.errors);
        return out;
    }
    Checker checker(planFile, library, files, out);
    for (size_t i = 1; i < table.records.size(); ++i) {
        const auto& record = table.records[i];
        if (IsBlank(record)) {
            continue;  // spreadsheets leave empty rows behind
        }
        // A wrong field count is reported without column checks, as fields can't be matched to
        // columns.
        if (record.fields.size() != kColumns) {
            out.errors.push_back({record.line,
                                  {},
                                  "has " + std::to_string(record.fields.size()) +
                                      " fields; every row has " + std::to_string(kColumns)});
            continue;
        }
        checker.Row(record);
    }
    // Happens when the header is followed only by blank rows or by nothing; rows refused for their
    // field count have already left an error.
    if (out.plan.rows.empty() && out.errors.empty()) {
        out.errors.push_back({0, {}, "the plan names no luminaire"});
    }
    // Files are read even after row errors, so file problems appear in the same report.
    checker.Files();
    // Sorted by line only and stable: line-0 errors come first, and errors on one line keep the
    // order they were found in.
    std::stable_sort(out.errors.begin(), out.errors.end(),
                     [](const PlanError& a, const PlanError& b) { return a.line < b.line; });
    Bound(out.errors);
    if (!out.errors.empty()) {
        // Configurations and firmware stay filled; only the rows are removed.
        out.plan.rows.clear();  // nothing of a refused plan may be carried out
    }
    return out;
}

}  // namespace ops
