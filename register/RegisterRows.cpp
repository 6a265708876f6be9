/*
 * Maps register records to SQL rows and back for five tables. Each column array fixes the column
 * order. The ...Values functions fill parameters in that order, and the ...FromRow functions read
 * cells by the same positions, so a column moved in one place must move in all three.
 * InsertStatement builds a multi-row insert whose conflict rule makes sending the same ids again
 * harmless. Reads check each cell and throw RegisterError through Damaged when a value is missing,
 * malformed or too large for its field.
 */
#include "register/RegisterRows.h"

#include <array>
#include <charconv>
#include <limits>

namespace reg {

namespace {

constexpr std::array<std::string_view, 1> kLuminaireColumns = {"address"};
constexpr std::array<std::string_view, 5> kNameColumns = {"id", "address", "name", "seen_ms",
                                                          "visit_id"};
constexpr std::array<std::string_view, 6> kVisitColumns = {
    "id", "address", "started_ms", "ended_ms", "computer", "program_version"};
// ReadingValues and ReadingFromRow index this array by number, from 0 for id to 25 for
// config_data.
constexpr std::array<std::string_view, 26> kReadingColumns = {"id",
                                                              "visit_id",
                                                              "address",
                                                              "read_ms",
                                                              "errors_current",
                                                              "errors_since_reset",
                                                              "errors_since_installation",
                                                              "dali_driver_error",
                                                              "pcb_temperature_dc",
                                                              "system_starts",
                                                              "work_mode",
                                                              "total_work_s",
                                                              "total_energy_wh",
                                                              "work_time_bins",
                                                              "factory_text",
                                                              "energy_at_installation_wh",
                                                              "installed_on",
                                                              "parameters_changed_on",
                                                              "luminaire_clock",
                                                              "computer_clock",
                                                              "clock_drift_s",
                                                              "firmware_kind",
                                                              "firmware_version",
                                                              "config_name",
                                                              "config_summary",
                                                              "config_data"};
constexpr std::array<std::string_view, 10> kActionColumns = {
    "id",     "visit_id",   "address",  "at_ms",   "kind",
    "detail", "from_value", "to_value", "outcome", "error_code"};

// Each spec gives the SQL table name, the key column used in ON CONFLICT, and the columns in row
// order.
const TableSpec kLuminaire{"reg_luminaire", "address", kLuminaireColumns};
const TableSpec kName{"reg_name", "id", kNameColumns};
const TableSpec kVisit{"reg_visit", "id", kVisitColumns};
const TableSpec kReading{"reg_reading", "id", kReadingColumns};
const TableSpec kAction{"reg_action", "id", kActionColumns};

[[noreturn]] void Damaged(const char* what) {
    throw RegisterError(std::string("The register holds a damaged value (") + what + ").");
}

// A NULL cell reads as empty text; only a row shorter than expected counts as damage.
std::string TextCell(const SqlRow& row, size_t column) {
    if (column >= row.size()) {
        Damaged("missing column");
    }
    return row[column].value_or(std::string());
}

// Unlike TextCell, a column past the end of the row counts as NULL rather than as damage.
bool IsNull(const SqlRow& row, size_t column) {
    return column >= row.size() || !row[column].has_value();
}

SqlValue Int(int64_t value) {
    return SqlValue{value};
}
SqlValue Text(const std::string& value) {
    return SqlValue{value};
}

// Twelve numbers separated by single spaces, for example "0 5 0 0 0 0 0 0 0 0 3600 120".
std::string BinsText(const std::array<uint32_t, StatusCounters::kWorkTimeBins>& bins) {
    std::string text;
    for (size_t i = 0; i < bins.size(); ++i) {
        if (i != 0) {
            text += ' ';
        }
        text += std::to_string(bins[i]);
    }
    return text;
}

// Accepts exactly what BinsText writes: twelve unsigned numbers with one space between them and
// nothing after. A missing number, a sign, a double space, a value above 4294967295 or trailing
// text is damage.
std::array<uint32_t, StatusCounters::kWorkTimeBins> BinsFromText(const std::string& text) {
    std::array<uint32_t, StatusCounters::kWorkTimeBins> bins{};
    const char* p = text.data();
    const char* end = text.data() + text.size();
    for (size_t i = 0; i < bins.size(); ++i) {
        if (i != 0) {
            if (p == end || *p != ' ') {
                Damaged("hours per light level");
            }
            ++p;
        }
        const auto [next, ec] = std::from_chars(p, end, bins[i]);
        if (ec != std::errc()) {
            Damaged("hours per light level");
        }
        p = next;
    }
    if (p != end) {
        Damaged("hours per light level");
    }
    return bins;
}

// Rejects values that do not fit T. Positive values are compared as uint64_t, so the check also
// works for uint64_t, whose maximum does not fit int64_t. For an unsigned T the minimum is 0, so
// negatives fail. Example: 70000 for uint16_t is damage.
template <typename T>
T Narrow(int64_t value, const char* what) {
    if (value < static_cast<int64_t>(std::numeric_limits<T>::min()) ||
        (value > 0 &&
         static_cast<uint64_t>(value) > static_cast<uint64_t>(std::numeric_limits<T>::max()))) {
        Damaged(what);
    }
    return static_cast<T>(value);
}

}  // namespace

const TableSpec& LuminaireTable() {
    return kLuminaire;
}
const TableSpec& NameTable() {
    return kName;
}
const TableSpec& VisitTable() {
    return kVisit;
}
const TableSpec& ReadingTable() {
    return kReading;
}
const TableSpec& ActionTable() {
    return kAction;
}

std::string ColumnList(const TableSpec& table) {
    std::string text;
    for (size_t i = 0; i < table.columns.size(); ++i) {
        if (i != 0) {
            text += ", ";
        }
        text += table.columns[i];
    }
    return text;
}

// Builds one statement for `rows` records, so the caller passes rows times the column count of
// parameters. Example: two rows of reg_name give "INSERT INTO reg_name (id, address, name,
// seen_ms, visit_id) VALUES (?, ?, ?, ?, ?), (?, ?, ?, ?, ?) ON CONFLICT (id) DO NOTHING".
std::string InsertStatement(const TableSpec& table, size_t rows) {
    std::string placeholders = "(";
    for (size_t i = 0; i < table.columns.size(); ++i) {
        placeholders += i == 0 ? "?" : ", ?";
    }
    placeholders += ")";
    std::string sql = "INSERT INTO ";
    sql += table.name;
    sql += " (" + ColumnList(table) + ") VALUES ";
    for (size_t r = 0; r < rows; ++r) {
        if (r != 0) {
            sql += ", ";
        }
        sql += placeholders;
    }
    sql += " ON CONFLICT (";
    sql += table.key;
    sql += ")";
    // A stored visit without an end takes the incoming end time, and one that already has an end
    // keeps it. Other tables skip rows whose key is already present, so a push can be repeated.
    if (table.name == kVisit.name) {
        sql += " DO UPDATE SET ended_ms = excluded.ended_ms WHERE reg_visit.ended_ms IS NULL";
    } else {
        sql += " DO NOTHING";
    }
    return sql;
}

// The whole cell must be a decimal integer in int64_t range: "12" passes, while "12x", "" and NULL
// are damage.
int64_t NumberCell(const SqlRow& row, size_t column) {
    if (IsNull(row, column)) {
        Damaged("missing number");
    }
    const std::string& text = *row[column];
    int64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) {
        Damaged("number");
    }
    return value;
}

// An empty visit id is written as an empty SqlValue; NameFromRow reads that NULL cell back as
// empty text, so the sighting round-trips.
std::vector<SqlValue> NameValues(const NameSighting& name) {
    return {Text(name.id), Text(name.address), Text(name.name), Int(name.seenMs),
            name.visitId.empty() ? SqlValue{} : Text(name.visitId)};
}

NameSighting NameFromRow(const SqlRow& row) {
    return {TextCell(row, 0), TextCell(row, 1), TextCell(row, 2), NumberCell(row, 3),
            TextCell(row, 4)};
}

std::vector<SqlValue> VisitValues(const Visit& visit) {
    return {Text(visit.id),       Text(visit.address),
            Int(visit.startedMs), visit.endedMs ? Int(*visit.endedMs) : SqlValue{},
            Text(visit.computer), Text(visit.programVersion)};
}

// A NULL end leaves endedMs unset, which marks a visit that is still open.
Visit VisitFromRow(const SqlRow& row) {
    Visit visit;
    visit.id = TextCell(row, 0);
    visit.address = TextCell(row, 1);
    visit.startedMs = NumberCell(row, 2);
    if (!IsNull(row, 3)) {
        visit.endedMs = NumberCell(row, 3);
    }
    visit.computer = TextCell(row, 4);
    visit.programVersion = TextCell(row, 5);
    return visit;
}

// Starts with 26 empty values. A part that was not read leaves its columns empty, and
// ReadingFromRow relies on that to tell the part was absent.
std::vector<SqlValue> ReadingValues(const Reading& r) {
    std::vector<SqlValue> v(kReadingColumns.size());
    v[0] = Text(r.id);
    v[1] = Text(r.visitId);
    v[2] = Text(r.address);
    v[3] = Int(r.readMs);
    if (r.status) {
        const auto& s = *r.status;
        v[4] = Int(s.errorsCurrent);
        v[5] = Int(s.errorsSinceReset);
        v[6] = Int(s.errorsSinceInstallation);
        v[7] = Int(s.daliDriverError ? 1 : 0);
        v[8] = Int(s.pcbTemperature);
        v[9] = Int(s.systemStarts);
        v[10] = Int(s.workMode);
        v[11] = Int(static_cast<int64_t>(s.totalWorkSeconds));
        v[12] = Int(static_cast<int64_t>(s.totalEnergyWh));
        v[13] = Text(BinsText(s.workTimeSeconds));
    }
    if (r.factory) {
        v[14] = Text(r.factory->text);
        v[15] = Int(static_cast<int64_t>(r.factory->energyAtInstallationWh));
    }
    if (r.serviceDates) {
        v[16] = Text(r.serviceDates->installed);
        v[17] = Text(r.serviceDates->parametersChanged);
    }
    if (r.clock) {
        v[18] = Text(r.clock->luminaireTime);
        v[19] = Text(r.clock->computerTime);
        v[20] = Int(r.clock->driftSeconds);
    }
    if (r.firmware) {
        v[21] = Text(r.firmware->kind);
        v[22] = Text(r.firmware->version);
    }
    if (r.configuration) {
        v[23] = Text(r.configuration->name);
        v[24] = Text(r.configuration->summary);
        v[25] = Text(r.configuration->data);
    }
    return v;
}

// One column of each group decides whether the part is present: total_work_s for status, and
// factory_text, installed_on, luminaire_clock, firmware_kind and config_name for the others.
// Inside a present group every number cell must be set, or NumberCell throws.
Reading ReadingFromRow(const SqlRow& row) {
    Reading r;
    r.id = TextCell(row, 0);
    r.visitId = TextCell(row, 1);
    r.address = TextCell(row, 2);
    r.readMs = NumberCell(row, 3);
    if (!IsNull(row, 11)) {
        StatusCounters s;
        s.errorsCurrent = Narrow<uint32_t>(NumberCell(row, 4), "error flags");
        s.errorsSinceReset = Narrow<uint32_t>(NumberCell(row, 5), "error flags");
        s.errorsSinceInstallation = Narrow<uint32_t>(NumberCell(row, 6), "error flags");
        // Any nonzero value counts as a driver error.
        s.daliDriverError = NumberCell(row, 7) != 0;
        s.pcbTemperature = Narrow<int16_t>(NumberCell(row, 8), "temperature");
        s.systemStarts = Narrow<uint16_t>(NumberCell(row, 9), "system starts");
        s.workMode = Narrow<uint8_t>(NumberCell(row, 10), "work mode");
        s.totalWorkSeconds = Narrow<uint64_t>(NumberCell(row, 11), "work time");
        s.totalEnergyWh = Narrow<uint64_t>(NumberCell(row, 12), "energy");
        s.workTimeSeconds = BinsFromText(TextCell(row, 13));
        r.status = s;
    }
    if (!IsNull(row, 14)) {
        r.factory = FactoryFacts{TextCell(row, 14),
                                 Narrow<uint64_t>(NumberCell(row, 15), "energy at installation")};
    }
    if (!IsNull(row, 16)) {
        r.serviceDates = ServiceDatesRead{TextCell(row, 16), TextCell(row, 17)};
    }
    if (!IsNull(row, 18)) {
        r.clock = ClockRead{TextCell(row, 18), TextCell(row, 19), NumberCell(row, 20)};
    }
    if (!IsNull(row, 21)) {
        r.firmware = FirmwareRead{TextCell(row, 21), TextCell(row, 22)};
    }
    if (!IsNull(row, 23)) {
        r.configuration =
            ConfigurationRead{TextCell(row, 23), TextCell(row, 24), TextCell(row, 25)};
    }
    return r;
}

std::vector<SqlValue> ActionValues(const Action& a) {
    return {Text(a.id),
            Text(a.visitId),
            Text(a.address),
            Int(a.atMs),
            Text(ActionKindCode(a.kind)),
            Text(a.detail),
            Text(a.fromValue),
            Text(a.toValue),
            Text(OutcomeCode(a.outcome)),
            Int(a.errorCode)};
}

Action ActionFromRow(const SqlRow& row) {
    Action a;
    a.id = TextCell(row, 0);
    a.visitId = TextCell(row, 1);
    a.address = TextCell(row, 2);
    a.atMs = NumberCell(row, 3);
    // A kind text this program does not know becomes Unknown, and an unrecognized outcome text
    // below becomes Failed.
    a.kind = ActionKindFromCode(TextCell(row, 4));
    a.detail = TextCell(row, 5);
    a.fromValue = TextCell(row, 6);
    a.toValue = TextCell(row, 7);
    a.outcome = OutcomeFromCode(TextCell(row, 8)).value_or(Outcome::Failed);
    a.errorCode = NumberCell(row, 9);
    return a;
}

}  // namespace reg
