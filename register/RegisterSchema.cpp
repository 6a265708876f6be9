/*
 * Creates and upgrades the register's tables in a SQL store, and refuses any store that is not a
 * register this program can read. The store's version is kept as text in reg_info, next to a
 * format marker, and CurrentVersion reads both. OpenSchema then runs each SchemaStep above that
 * version in a transaction of its own. Inside that transaction it reads the version again after
 * taking the schema lock, so a step that another program has just taken is skipped. The version-1
 * step writes version 0, and the step's closing update raises it to 1 in the same transaction.
 */
#include "register/RegisterSchema.h"

#include <array>
#include <charconv>
#include <optional>
#include <string>

namespace reg {

namespace {

// Types that mean the same to both engines: BIGINT for every number (times
// are milliseconds), TEXT for everything else. Records are never updated
// except a visit's end, so that copies on several computers stay equal.
constexpr std::array<std::string_view, 15> kVersion1 = {
    "CREATE TABLE reg_info (name TEXT PRIMARY KEY, value TEXT NOT NULL)",
    "INSERT INTO reg_info (name, value) VALUES ('format', 'tarvek5 site register')",
    "INSERT INTO reg_info (name, value) VALUES ('schema_version', '0')",
    "CREATE TABLE reg_luminaire (address TEXT PRIMARY KEY)",
    "CREATE TABLE reg_name (id TEXT PRIMARY KEY, address TEXT NOT NULL, name TEXT NOT NULL, "
    "seen_ms BIGINT NOT NULL, visit_id TEXT)",
    "CREATE INDEX reg_name_by_luminaire ON reg_name (address, seen_ms)",
    "CREATE TABLE reg_visit (id TEXT PRIMARY KEY, address TEXT NOT NULL, "
    "started_ms BIGINT NOT NULL, ended_ms BIGINT, computer TEXT NOT NULL, "
    "program_version TEXT NOT NULL)",
    "CREATE INDEX reg_visit_by_luminaire ON reg_visit (address, started_ms)",
    "CREATE TABLE reg_reading (id TEXT PRIMARY KEY, visit_id TEXT NOT NULL, "
    "address TEXT NOT NULL, read_ms BIGINT NOT NULL, "
    "errors_current BIGINT, errors_since_reset BIGINT, errors_since_installation BIGINT, "
    "dali_driver_error BIGINT, pcb_temperature_dc BIGINT, system_starts BIGINT, "
    "work_mode BIGINT, total_work_s BIGINT, total_energy_wh BIGINT, work_time_bins TEXT, "
    "factory_text TEXT, energy_at_installation_wh BIGINT, "
    "installed_on TEXT, parameters_changed_on TEXT, "
    "luminaire_clock TEXT, computer_clock TEXT, clock_drift_s BIGINT, "
    "firmware_kind TEXT, firmware_version TEXT, "
    "config_name TEXT, config_summary TEXT, config_data TEXT)",
    "CREATE INDEX reg_reading_by_luminaire ON reg_reading (address, read_ms)",
    "CREATE TABLE reg_action (id TEXT PRIMARY KEY, visit_id TEXT NOT NULL, "
    "address TEXT NOT NULL, at_ms BIGINT NOT NULL, kind TEXT NOT NULL, detail TEXT NOT NULL, "
    "from_value TEXT NOT NULL, to_value TEXT NOT NULL, outcome TEXT NOT NULL, "
    "error_code BIGINT NOT NULL)",
    "CREATE INDEX reg_action_by_luminaire ON reg_action (address, at_ms)",
    // The site list's "last successful upgrade / configuration written".
    "CREATE INDEX reg_action_by_kind ON reg_action (address, kind, outcome, at_ms)",
    "CREATE INDEX reg_reading_by_visit ON reg_reading (visit_id)",
    "CREATE INDEX reg_action_by_visit ON reg_action (visit_id)",
};

// Steps are in ascending version order. OpenSchema treats the last one as the newest version this
// program knows.
constexpr std::array<SchemaStep, 1> kSteps = {{
    {1, kVersion1},
}};

// Gives nothing both when no row has that name and when its value is NULL.
std::optional<std::string> InfoValue(SqlEngine& engine, const char* name) {
    const auto rows =
        engine.Run("SELECT value FROM reg_info WHERE name = ?", {SqlValue{std::string(name)}});
    if (rows.empty() || !rows[0][0]) {
        return std::nullopt;
    }
    return rows[0][0];
}

// The version of the store, 0 when it holds no register yet. Throws when
// it is something else, or newer than `known`.
int CurrentVersion(SqlEngine& engine, int known) {
    // A store without reg_info counts as empty (version 0) unless it is an SQLite file that
    // already lists some other object in sqlite_master.
    if (!engine.HasTable("reg_info")) {
        if (engine.GetKind() != SqlEngine::Kind::Sqlite ||
            engine.Run("SELECT 1 FROM sqlite_master LIMIT 1").empty()) {
            return 0;
        }
        // Another program creating the register commits all its tables at
        // once, possibly between the two looks: ask again before calling the
        // file foreign.
        if (!engine.HasTable("reg_info")) {
            throw RegisterError("Site register " + engine.Where() +
                                ": the file is a database of another program, not a site "
                                "register; it was left as it is.");
        }
    }
    const auto format = InfoValue(engine, "format");
    const auto text = InfoValue(engine, "schema_version");
    // Stays -1 when the text is missing, is not a number, or has anything after the digits. For
    // example, "1x" parses 1, but `end` stops before "x", so the version is reset to -1.
    int version = -1;
    if (text) {
        const auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), version);
        if (ec != std::errc() || end != text->data() + text->size()) {
            version = -1;
        }
    }
    // The format must match kRegisterFormat exactly, so a store with a reg_info table of its own
    // is still refused.
    if (!format || *format != kRegisterFormat || version < 0) {
        throw RegisterError("Site register " + engine.Where() +
                            ": this is not a site register; it was left as it is.");
    }
    // A newer register is refused before PrepareForWriting, so this program never writes into a
    // layout it does not know.
    if (version > known) {
        throw RegisterError("Site register " + engine.Where() +
                            ": it was written by a newer "
                            "program (register version " +
                            std::to_string(version) + "; this program knows up to version " +
                            std::to_string(known) +
                            "). Use a newer program; the register was left as it is.");
    }
    return version;
}

}  // namespace

std::span<const SchemaStep> RegisterSchemaSteps() {
    return kSteps;
}

int OpenSchema(SqlEngine& engine, std::span<const SchemaStep> steps) {
    // With no steps, only an empty store or a version-0 register passes CurrentVersion.
    const int known = steps.empty() ? 0 : steps.back().version;
    int version = CurrentVersion(engine, known);
    engine.PrepareForWriting();
    for (const auto& step : steps) {
        if (step.version <= version) {
            continue;
        }
        SqlTransaction transaction(engine);
        // The version is read again only after the lock is held, so it reflects any step another
        // program committed in the meantime.
        engine.LockSchema();
        // Another program may have taken the same step meanwhile.
        version = CurrentVersion(engine, known);
        if (step.version <= version) {
            continue;
        }
        for (const auto statement : step.statements) {
            engine.Run(statement);
        }
        // This update is in the same transaction as the step's statements, so a store never shows
        // a version whose tables are missing.
        engine.Run("UPDATE reg_info SET value = ? WHERE name = 'schema_version'",
                   {SqlValue{std::to_string(step.version)}});
        transaction.Commit();
        version = step.version;
    }
    return version;
}

}  // namespace reg
