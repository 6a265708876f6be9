/*
 * Implements SqlEngine over a single SQLite file. Open checks the path, opens or creates the file
 * and reads its catalogue without writing; PrepareForWriting later switches it to write-ahead
 * logging with full sync. Each statement text is prepared once and cached in statements_ until
 * destruction. RunChecked binds parameters, steps through rows as text and resets the statement
 * afterwards. Every failure goes through Fail, which throws a RegisterError joining a user-facing
 * explanation with SQLite's own message.
 */
#include "register/SqliteEngine.h"

#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace reg {

namespace {

// What the user can do about an engine code; the engine's own text follows.
std::string Explain(int code) {
    // The connection is opened with extended result codes, which keep the primary code in the low
    // byte. Masking maps, for example, a busy variant onto SQLITE_BUSY.
    switch (code & 0xFF) {
        case SQLITE_NOTADB:
            return "the file is not a site register (it is not a database)";
        case SQLITE_CORRUPT:
            return "the file is damaged";
        case SQLITE_FULL:
            return "the disk is full";
        case SQLITE_READONLY:
            return "the file or its folder cannot be written";
        case SQLITE_CANTOPEN:
            return "the file cannot be opened or created; check that its folder exists and "
                   "can be written";
        case SQLITE_PERM:
        case SQLITE_AUTH:
            return "permission denied";
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return "another program kept the register busy for too long";
        case SQLITE_IOERR:
            return "the disk could not be read or written";
        case SQLITE_NOMEM:
            return "out of memory";
        default:
            return "the database reported an error";
    }
}

}  // namespace

std::unique_ptr<SqliteEngine> SqliteEngine::Open(const std::string& path, const Options& options) {
    std::error_code ec;
    // Both checks take an error_code, so a failing file-system query counts as false instead of
    // throwing. A folder or a missing parent folder is reported in plain words before SQLite could
    // give a vaguer open error.
    if (std::filesystem::is_directory(path, ec)) {
        throw RegisterError("Site register " + path + ": this is a folder, not a register file.");
    }
    const auto folder = std::filesystem::path(path).parent_path();
    if (!folder.empty() && !std::filesystem::is_directory(folder, ec)) {
        throw RegisterError("Site register " + path + ": the folder " + folder.string() +
                            " does not exist.");
    }
    sqlite3* db = nullptr;
    const int code = sqlite3_open_v2(
        path.c_str(), &db,
        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE,
        nullptr);
    // The engine takes the handle even when opening failed. The destructor then closes it, and
    // Fail can read the handle's own message.
    std::unique_ptr<SqliteEngine> engine(new SqliteEngine(path, db, options));
    if (code != SQLITE_OK) {
        engine->Fail(code, "cannot open");
    }
    // Set before the first statement, so even the catalogue read waits out another process's lock.
    sqlite3_busy_timeout(db, options.busyTimeoutMs);
    // Reading the catalogue fails on a file that is not a database, before
    // anything could be written into it.
    engine->Run("SELECT count(*) FROM sqlite_master");
    return engine;
}

SqliteEngine::SqliteEngine(std::string path, sqlite3* db, const Options& options)
    : path_(std::move(path)), db_(db), options_(options) {}

SqliteEngine::~SqliteEngine() {
    for (auto& [text, statement] : statements_) {
        sqlite3_finalize(statement);
    }
    sqlite3_close_v2(db_);
}

// Prefers the connection's latest message, which is more specific, and falls back to the code's
// generic text when there is no connection.
void SqliteEngine::Fail(int code, const std::string& doing) const {
    std::string detail = db_ != nullptr ? sqlite3_errmsg(db_) : sqlite3_errstr(code);
    throw RegisterError("Site register " + path_ + ": " + doing + ": " + Explain(code) + " (" +
                        detail + ").");
}

void SqliteEngine::PrepareForWriting() {
    const auto mode = Run("PRAGMA journal_mode=WAL");
    if (mode.empty() || !mode[0][0] || *mode[0][0] != "wal") {
        throw RegisterError("Site register " + path_ +
                            ": cannot switch to write-ahead logging; the file system may not "
                            "support it.");
    }
    // Every commit reaches the disk before the call returns: a killed process
    // or a lost battery costs at most the write under way.
    Run("PRAGMA synchronous=FULL");
    // A limit is set only when positive, so the default 0 leaves the file bounded by the disk
    // alone.
    if (options_.maxPageCount > 0) {
        Run("PRAGMA max_page_count=" + std::to_string(options_.maxPageCount));
    }
}

// Cached by full statement text. A failed prepare throws before the emplace, so no null statement
// is ever cached.
sqlite3_stmt* SqliteEngine::Prepare(std::string_view sql) {
    auto found = statements_.find(std::string(sql));
    if (found != statements_.end()) {
        return found->second;
    }
    sqlite3_stmt* statement = nullptr;
    const int code =
        sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &statement, nullptr);
    if (code != SQLITE_OK) {
        Fail(code, "cannot read");
    }
    statements_.emplace(std::string(sql), statement);
    return statement;
}

std::vector<SqlRow> SqliteEngine::RunChecked(std::string_view sql,
                                             std::span<const SqlValue> params) {
    sqlite3_stmt* statement = Prepare(sql);
    // Resets and clears bindings on every exit, Fail's throw included. The cached statement is
    // then ready for the next call and keeps no text bound from this one.
    struct Reset {
        sqlite3_stmt* s;
        ~Reset() {
            sqlite3_reset(s);
            sqlite3_clear_bindings(s);
        }
    } reset{statement};
    for (size_t i = 0; i < params.size(); ++i) {
        // SQLite numbers parameters from 1.
        const int index = static_cast<int>(i + 1);
        int code = SQLITE_OK;
        if (const auto* number = std::get_if<int64_t>(&params[i])) {
            code = sqlite3_bind_int64(statement, index, *number);
        } else if (const auto* text = std::get_if<std::string>(&params[i])) {
            // SQLITE_TRANSIENT makes SQLite copy the bytes, so `params` need not outlive the call.
            code = sqlite3_bind_text(statement, index, text->data(), static_cast<int>(text->size()),
                                     SQLITE_TRANSIENT);
        } else {
            code = sqlite3_bind_null(statement, index);
        }
        if (code != SQLITE_OK) {
            Fail(code, "cannot record");
        }
    }
    std::vector<SqlRow> rows;
    const int columns = sqlite3_column_count(statement);
    // SQLite answers "busy" at once, without waiting, where waiting could
    // deadlock two programs: while a new file is switched to write-ahead
    // logging, for one. Outside a transaction nothing has happened yet, so
    // the statement is simply asked again until the busy time-out.
    const auto giveUp =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(options_.busyTimeoutMs);
    for (;;) {
        const int code = sqlite3_step(statement);
        if (code == SQLITE_DONE) {
            break;
        }
        // Retries only before any row was collected, so no row is duplicated, and only outside a
        // transaction. With the default 15000 ms time-out this allows roughly 3000 attempts 5 ms
        // apart.
        if ((code & 0xFF) == SQLITE_BUSY && rows.empty() && sqlite3_get_autocommit(db_) != 0 &&
            std::chrono::steady_clock::now() < giveUp) {
            sqlite3_reset(statement);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            continue;
        }
        if (code != SQLITE_ROW) {
            // The message says read or record according to whether the statement writes.
            Fail(code, sqlite3_stmt_readonly(statement) ? "cannot read" : "cannot record");
        }
        SqlRow row(static_cast<size_t>(columns));
        for (int c = 0; c < columns; ++c) {
            // NULL cells stay empty. Other values come back as SQLite's text form, copied by byte
            // length.
            if (sqlite3_column_type(statement, c) != SQLITE_NULL) {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, c));
                row[static_cast<size_t>(c)] =
                    std::string(text, static_cast<size_t>(sqlite3_column_bytes(statement, c)));
            }
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

void SqliteEngine::Begin() {
    // IMMEDIATE takes the write lock at once rather than at the first write.
    Run("BEGIN IMMEDIATE");
}

void SqliteEngine::Commit() {
    Run("COMMIT");
}

void SqliteEngine::Rollback() noexcept {
    // Rolls back only while a transaction is open, so calling it after a failed Begin or a
    // finished COMMIT does nothing. Errors are ignored to keep the call noexcept.
    if (sqlite3_get_autocommit(db_) == 0) {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
}

bool SqliteEngine::HasTable(std::string_view name) {
    // The type filter keeps an index or view of the same name from counting as a table.
    return !Run("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?",
                {SqlValue{std::string(name)}})
                .empty();
}

}  // namespace reg
