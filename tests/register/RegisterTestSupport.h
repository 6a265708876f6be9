#pragma once

#include <gtest/gtest.h>
#include <sys/random.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "register/SiteRegister.h"
#ifdef TARVEK_REGISTER_POSTGRES
#include "register/PgEngine.h"
#endif

namespace reg::test {

// A fresh folder, removed with everything in it at the end.
class TempFolder {
public:
    TempFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "tarvek-register-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("mkdtemp failed");
        }
        path_ = pattern;
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    std::string File(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

inline std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteAll(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The PostgreSQL server the tests use: TARVEK_TEST_PG_URL, or libpq's own
// environment (PGHOST, PGPORT, PGUSER, PGDATABASE, PGSERVICE). A test that
// finds none skips, saying why, unless TARVEK_REQUIRE_PG=1 makes it fail.
struct PgServer {
    static std::string Url() {
        const char* url = std::getenv("TARVEK_TEST_PG_URL");
        return url != nullptr && *url != 0 ? url : "postgresql://";
    }
    static bool Required() {
        const char* required = std::getenv("TARVEK_REQUIRE_PG");
        return required != nullptr && std::string(required) == "1";
    }
};

// One store per test: a file in a fresh folder, or a fresh schema on the
// server, dropped at the end.
class RegisterStore {
public:
    explicit RegisterStore(SqlEngine::Kind kind) : kind_(kind) {}
    ~RegisterStore() {
#ifdef TARVEK_REGISTER_POSTGRES
        if (admin_) {
            try {
                admin_->Run("DROP SCHEMA " + schema_ + " CASCADE");
            } catch (const std::exception&) {
            }
        }
#endif
    }

    // Empty when usable; otherwise why not (then the test skips or fails).
    std::string Prepare() {
        if (kind_ == SqlEngine::Kind::Sqlite) {
            where_ = folder_.File("register.sqlite");
            return {};
        }
#ifdef TARVEK_REGISTER_POSTGRES
        where_ = PgServer::Url();
        try {
            admin_ = PgEngine::Connect(where_);
            schema_ = "tarvek_test_" + NewRecordId().substr(0, 8) + NewRecordId().substr(0, 8);
            admin_->Run("CREATE SCHEMA " + schema_);
            options_.pgSearchPath = schema_;
        } catch (const std::exception& e) {
            admin_.reset();
            return std::string(
                       "no PostgreSQL server answered (set TARVEK_TEST_PG_URL or "
                       "PGHOST/PGPORT/PGUSER/PGDATABASE): ") +
                   e.what();
        }
        return {};
#else
        return "this build has no PostgreSQL support (libpq-dev was not found)";
#endif
    }

    // `serverWords`: more libpq URL parameters ("application_name=x").
    std::unique_ptr<SiteRegister> Open(std::string& error, RegisterOptions options = {},
                                       const std::string& serverWords = {}) const {
        options.pgSearchPath = options_.pgSearchPath;
        std::string where = where_;
        if (!serverWords.empty()) {
            where += (where.find('?') == std::string::npos ? "?" : "&") + serverWords;
        }
        return SiteRegister::Open(where, error, options);
    }
    std::unique_ptr<SiteRegister> Open() const {
        std::string error;
        auto site = Open(error);
        EXPECT_TRUE(site) << error;
        return site;
    }

    const std::string& Where() const {
        return where_;
    }
    SqlEngine::Kind Kind() const {
        return kind_;
    }
    const TempFolder& Folder() const {
        return folder_;
    }
    // A raw connection to the store, for tests that tamper with it.
    std::unique_ptr<SqlEngine> Raw() const;

private:
    SqlEngine::Kind kind_;
    TempFolder folder_;
    std::string where_;
    RegisterOptions options_;
    std::string schema_;
#ifdef TARVEK_REGISTER_POSTGRES
    std::unique_ptr<PgEngine> admin_;
#endif
};

inline std::string EngineName(const ::testing::TestParamInfo<SqlEngine::Kind>& info) {
    return info.param == SqlEngine::Kind::Sqlite ? "Sqlite" : "Postgres";
}

// Skips (or fails, where a server is required) a test whose store is not
// there.
#define TARVEK_PREPARE_STORE(store)                                   \
    do {                                                              \
        const std::string why = (store).Prepare();                    \
        if (!why.empty()) {                                           \
            if ((store).Kind() == ::reg::SqlEngine::Kind::Postgres && \
                ::reg::test::PgServer::Required()) {                  \
                FAIL() << "TARVEK_REQUIRE_PG=1 but " << why;          \
            }                                                         \
            GTEST_SKIP() << why;                                      \
        }                                                             \
    } while (false)

// Plausible records for tests.
Reading FullReading(uint64_t workHours, uint64_t energyWh);
Action MakeAction(ActionKind kind, Outcome outcome, const std::string& detail = {},
                  const std::string& from = {}, const std::string& to = {});

}  // namespace reg::test
