#pragma once

#include <memory>
#include <string>

#include "register/SqlEngine.h"

struct pg_conn;

namespace reg {

// A team's shared register on a PostgreSQL server, reached with libpq's own
// conventions: a `postgresql://` URL or `key=value` words, completed from
// PGHOST, PGPORT, PGUSER, PGDATABASE, PGSERVICE, ~/.pgpass and sslmode.
class PgEngine : public SqlEngine {
public:
    // `searchPath`, when given, names the schema that holds the register's
    // tables (a trusted name chosen by the program, never user text).
    // Throws RegisterError when the server cannot be reached or refuses.
    static std::unique_ptr<PgEngine> Connect(const std::string& conninfo,
                                             const std::string& searchPath = {});
    ~PgEngine() override;

    Kind GetKind() const override { return Kind::Postgres; }
    std::string Where() const override { return where_; }
    void Begin() override;
    void Commit() override;
    void Rollback() noexcept override;
    bool HasTable(std::string_view name) override;
    void LockSchema() override;
    void PrepareForWriting() override {}

    // The server process that serves this connection.
    int BackendPid() const;

protected:
    std::vector<SqlRow> RunChecked(std::string_view sql, std::span<const SqlValue> params) override;

private:
    PgEngine(pg_conn* conn, std::string where) : conn_(conn), where_(std::move(where)) {}

    pg_conn* conn_ = nullptr;
    std::string where_;
};

// `?` placeholders numbered as `$1`, `$2` ...; quoted text is left alone.
std::string NumberPlaceholders(std::string_view sql);

}  // namespace reg
