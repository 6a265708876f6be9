/*
 * Connects to a PostgreSQL server through libpq and runs the register's SQL on that one
 * connection. Connect opens the connection, builds a readable location string that every error
 * message carries, and silences server notices. RunChecked turns `?` placeholders into numbered
 * ones with NumberPlaceholders, sends parameters as text and returns each cell as optional text.
 * Begin, Commit and LockSchema go through Run, so the advisory lock from LockSchema only lasts
 * across later statements when it is taken after Begin. Rollback does nothing outside a
 * transaction and never throws, so it can run while unwinding.
 */
#include "register/PgEngine.h"

#include <libpq-fe.h>

#include <array>

namespace reg {

namespace {

// libpq messages end with a newline; stripping trailing newlines and spaces lets them sit inside a
// longer sentence.
std::string Trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) {
        text.pop_back();
    }
    return text;
}

// Drops every notice, so libpq's default processor does not print server chatter to stderr.
void IgnoreNotice(void*, const char*) {}

// Schema locks of all registers on one server share this key.
constexpr int64_t kSchemaLockKey = 0x54617276656B35;  // arbitrary, fixed

}  // namespace

// Copies the text byte by byte and tracks whether it is inside single or double quotes; outside
// them each `?` becomes the next `$n`. Example: "a = ? AND b = '?' AND c = ?" becomes "a = $1 AND
// b = '?' AND c = $2". A doubled quote closes and at once reopens the quote, so the text after it
// stays quoted.
std::string NumberPlaceholders(std::string_view sql) {
    std::string out;
    out.reserve(sql.size() + 16);
    int number = 0;
    char quote = 0;
    for (char c : sql) {
        if (quote != 0) {
            if (c == quote) {
                quote = 0;
            }
            out += c;
        } else if (c == '\'' || c == '"') {
            quote = c;
            out += c;
        } else if (c == '?') {
            out += '$' + std::to_string(++number);
        } else {
            out += c;
        }
    }
    return out;
}

std::unique_ptr<PgEngine> PgEngine::Connect(const std::string& conninfo,
                                            const std::string& searchPath) {
    // client_min_messages=warning stops notice-level messages from being sent at all; search_path
    // makes current_schema() and unqualified table names refer to the given schema.
    std::string options = "-c client_min_messages=warning";
    if (!searchPath.empty()) {
        options += " -c search_path=" + searchPath;
    }
    // The caller's words come last, so they win over these defaults.
    const std::array<const char*, 5> keys = {"options", "client_encoding", "application_name",
                                             "dbname", nullptr};
    const std::array<const char*, 5> values = {options.c_str(), "UTF8", "tarvek5", conninfo.c_str(),
                                               nullptr};
    // expand_dbname is 1, so the caller's text in the dbname slot is parsed as a URL or key=value
    // words rather than taken as a bare database name.
    pg_conn* conn = PQconnectdbParams(keys.data(), values.data(), 1);
    if (conn == nullptr) {
        throw RegisterError("Site register server: out of memory.");
    }
    // Only user, host, port and database go into this text, so a password given in conninfo never
    // appears in messages.
    std::string where = "postgresql://";
    if (PQuser(conn) != nullptr && *PQuser(conn) != 0) {
        where += std::string(PQuser(conn)) + "@";
    }
    where += PQhost(conn) != nullptr ? PQhost(conn) : "";
    if (PQport(conn) != nullptr && *PQport(conn) != 0) {
        where += std::string(":") + PQport(conn);
    }
    if (PQdb(conn) != nullptr) {
        where += std::string("/") + PQdb(conn);
    }
    // The engine owns the connection before the status check, so its destructor still calls
    // PQfinish when the throw below happens.
    std::unique_ptr<PgEngine> engine(new PgEngine(conn, where));
    if (PQstatus(conn) != CONNECTION_OK) {
        throw RegisterError("Site register server " + where +
                            ": cannot connect: " + Trimmed(PQerrorMessage(conn)));
    }
    PQsetNoticeProcessor(conn, IgnoreNotice, nullptr);
    return engine;
}

PgEngine::~PgEngine() {
    PQfinish(conn_);
}

int PgEngine::BackendPid() const {
    return PQbackendPID(conn_);
}

// Integers are sent as decimal text and strings point at the caller's storage. Any other
// alternative leaves a null pointer, which libpq sends as SQL NULL. Results come back in text
// format: a NULL cell stays an empty optional, and other cells keep their exact byte length.
std::vector<SqlRow> PgEngine::RunChecked(std::string_view sql, std::span<const SqlValue> params) {
    std::vector<std::string> texts(params.size());
    std::vector<const char*> values(params.size(), nullptr);
    for (size_t i = 0; i < params.size(); ++i) {
        if (const auto* number = std::get_if<int64_t>(&params[i])) {
            texts[i] = std::to_string(*number);
            values[i] = texts[i].c_str();
        } else if (const auto* text = std::get_if<std::string>(&params[i])) {
            values[i] = text->c_str();
        }
    }
    const std::string numbered = NumberPlaceholders(sql);
    PGresult* result = PQexecParams(conn_, numbered.c_str(), static_cast<int>(params.size()),
                                    nullptr, values.data(), nullptr, nullptr, 0);
    // Frees the result on every path, including the throws below; PQclear accepts a null result.
    struct Clear {
        PGresult* r;
        ~Clear() { PQclear(r); }
    } clear{result};
    const ExecStatusType status = result != nullptr ? PQresultStatus(result) : PGRES_FATAL_ERROR;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        // A broken link gets its own message, since the statement's error alone would not say that
        // the connection is gone.
        if (PQstatus(conn_) == CONNECTION_BAD) {
            throw RegisterError("Site register server " + where_ +
                                ": the connection was lost: " + Trimmed(PQerrorMessage(conn_)));
        }
        const char* message =
            result != nullptr ? PQresultErrorMessage(result) : PQerrorMessage(conn_);
        throw RegisterError("Site register server " + where_ + ": " + Trimmed(message));
    }
    std::vector<SqlRow> rows;
    const int count = PQntuples(result);
    const int columns = PQnfields(result);
    rows.reserve(static_cast<size_t>(count));
    for (int r = 0; r < count; ++r) {
        SqlRow row(static_cast<size_t>(columns));
        for (int c = 0; c < columns; ++c) {
            if (PQgetisnull(result, r, c) == 0) {
                row[static_cast<size_t>(c)] = std::string(
                    PQgetvalue(result, r, c), static_cast<size_t>(PQgetlength(result, r, c)));
            }
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

void PgEngine::Begin() {
    Run("BEGIN");
}

void PgEngine::Commit() {
    Run("COMMIT");
}

// Sends ROLLBACK only when a transaction is open or has failed, and drops its result and any error
// so this never throws.
void PgEngine::Rollback() noexcept {
    if (PQtransactionStatus(conn_) != PQTRANS_IDLE) {
        PGresult* result = PQexec(conn_, "ROLLBACK");
        PQclear(result);
    }
}

// Looks only in current_schema(), which follows the search_path set in Connect.
bool PgEngine::HasTable(std::string_view name) {
    return !Run("SELECT 1 FROM information_schema.tables "
                "WHERE table_schema = current_schema() AND table_name = ?",
                {SqlValue{std::string(name)}})
                .empty();
}

// A transaction-level advisory lock: it is held until COMMIT or ROLLBACK, and any other connection
// asking for it waits until then.
void PgEngine::LockSchema() {
    Run("SELECT pg_advisory_xact_lock(?)", {SqlValue{kSchemaLockKey}});
}

}  // namespace reg
