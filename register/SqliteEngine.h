#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "register/SqlEngine.h"

struct sqlite3;
struct sqlite3_stmt;

namespace reg {

// The embedded engine: one file, write-ahead log, a busy time-out so that
// several processes take turns. Open() only reads; nothing is written until
// PrepareForWriting(), so a foreign file is never touched.
class SqliteEngine : public SqlEngine {
public:
    struct Options {
        int busyTimeoutMs = 15000;
        // Largest size in pages, 0 for no limit beyond the disk's.
        int64_t maxPageCount = 0;
    };

    // Opens the file, creating it when missing. Throws RegisterError.
    static std::unique_ptr<SqliteEngine> Open(const std::string& path, const Options& options);
    ~SqliteEngine() override;

    Kind GetKind() const override { return Kind::Sqlite; }
    std::string Where() const override { return path_; }
    void Begin() override;
    void Commit() override;
    void Rollback() noexcept override;
    bool HasTable(std::string_view name) override;
    void LockSchema() override {}  // Begin() already holds the only write lock
    void PrepareForWriting() override;

protected:
    std::vector<SqlRow> RunChecked(std::string_view sql, std::span<const SqlValue> params) override;

private:
    SqliteEngine(std::string path, sqlite3* db, const Options& options);
    [[noreturn]] void Fail(int code, const std::string& doing) const;
    sqlite3_stmt* Prepare(std::string_view sql);

    std::string path_;
    sqlite3* db_ = nullptr;
    Options options_;
    std::unordered_map<std::string, sqlite3_stmt*> statements_;
};

}  // namespace reg
