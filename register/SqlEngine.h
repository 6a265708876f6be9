#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace reg {

// A failure of the register's storage, with a message meant for the user.
// It never leaves the register's public calls; they turn it into a status.
class RegisterError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A bound parameter: NULL, an integer or UTF-8 text.
using SqlValue = std::variant<std::monostate, int64_t, std::string>;
// One result row; every cell as text, nothing for NULL.
using SqlRow = std::vector<std::optional<std::string>>;

// The little the register needs from a database engine. Statements are the
// register's own constant texts with `?` for every parameter; values are
// always bound, never written into the text.
//
//   engine.Run("SELECT name FROM reg_name WHERE address = ?", {SqlValue{address}});
class SqlEngine {
public:
    enum class Kind { Sqlite, Postgres };

    virtual ~SqlEngine() = default;

    virtual Kind GetKind() const = 0;
    // Where the register lives, for messages. Never holds a password.
    virtual std::string Where() const = 0;

    // Runs one statement and returns its rows. Text parameters must be UTF-8
    // without NUL characters. Throws RegisterError.
    std::vector<SqlRow> Run(std::string_view sql, std::span<const SqlValue> params = {});
    std::vector<SqlRow> Run(std::string_view sql, std::initializer_list<SqlValue> params) {
        return Run(sql, std::span<const SqlValue>(params.begin(), params.size()));
    }

    // A write transaction that holds the write lock from its start, so two
    // writers wait for each other instead of failing half-way.
    virtual void Begin() = 0;
    virtual void Commit() = 0;
    virtual void Rollback() noexcept = 0;

    virtual bool HasTable(std::string_view name) = 0;
    // Inside a transaction: keeps other processes from changing the schema
    // at the same time.
    virtual void LockSchema() = 0;
    // Settings that only a register may get (journal mode and the like);
    // called once the store is known to be a register or empty.
    virtual void PrepareForWriting() = 0;

protected:
    virtual std::vector<SqlRow> RunChecked(std::string_view sql,
                                           std::span<const SqlValue> params) = 0;
};

// Commits at Commit(), rolls back when left without it (error or exception).
class SqlTransaction {
public:
    explicit SqlTransaction(SqlEngine& engine) : engine_(engine) { engine_.Begin(); }
    ~SqlTransaction() {
        if (!done_) {
            engine_.Rollback();
        }
    }
    SqlTransaction(const SqlTransaction&) = delete;
    SqlTransaction& operator=(const SqlTransaction&) = delete;

    void Commit() {
        engine_.Commit();
        done_ = true;
    }

private:
    SqlEngine& engine_;
    bool done_ = false;
};

// True when the bytes are well-formed UTF-8 (no overlong forms, no
// surrogates) and hold no NUL.
bool IsStorableText(std::string_view text);

}  // namespace reg
