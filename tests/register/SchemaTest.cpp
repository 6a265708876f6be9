/*
 * Checks how a register records and guards its schema version, once per engine: a new store gets
 * the last built-in step's version, a store marked newer or marked as another format is refused
 * and left unchanged, an added step migrates an existing store and keeps its visits, and
 * concurrent openers of an empty store build one schema. The version is read back through a raw
 * engine connection rather than through SiteRegister alone.
 */
#include <gtest/gtest.h>

#include <array>
#include <thread>

#include "register/RegisterSchema.h"
#include "register/SqliteEngine.h"
#include "tests/register/RegisterTestSupport.h"

namespace reg::test {
namespace {

// Gives an empty string when the row is missing or its value is null, so it compares directly with
// std::to_string of a step's version.
std::string Version(SqlEngine& engine) {
    const auto rows = engine.Run("SELECT value FROM reg_info WHERE name = 'schema_version'");
    return rows.empty() ? "" : rows[0][0].value_or("");
}

class SchemaTest : public ::testing::TestWithParam<SqlEngine::Kind> {
protected:
    // A store that cannot be prepared skips the test (or fails it when a server is required)
    // before any test body runs.
    void SetUp() override { TARVEK_PREPARE_STORE(store_); }
    RegisterStore store_{GetParam()};
};

TEST_P(SchemaTest, NewRegisterRecordsTheVersionItWasMadeWith) {
    auto site = store_.Open();
    ASSERT_TRUE(site);
    EXPECT_EQ(site->SchemaVersion(), RegisterSchemaSteps().back().version);
    auto raw = store_.Raw();
    EXPECT_EQ(Version(*raw), std::to_string(RegisterSchemaSteps().back().version));
}

// Version 7 is written straight into reg_info; opening must then fail and leave the version, the
// earlier visit and, for SQLite, every byte of the file as they were.
TEST_P(SchemaTest, NewerRegisterIsRefusedAndLeftAlone) {
    Visit visit;
    {
        auto site = store_.Open();
        ASSERT_TRUE(site);
        ASSERT_TRUE(site->BeginVisit("00:1A:7D:DA:71:10", "Main St 1", visit).Ok());
    }
    store_.Raw()->Run("UPDATE reg_info SET value = '7' WHERE name = 'schema_version'");
    // For PostgreSQL there is no file to compare, so only the row checks below apply.
    const std::string before =
        store_.Kind() == SqlEngine::Kind::Sqlite ? ReadAll(store_.Where()) : "";

    std::string error;
    EXPECT_FALSE(store_.Open(error));
    EXPECT_NE(error.find("newer program"), std::string::npos) << error;
    EXPECT_NE(error.find("version 7"), std::string::npos) << error;
    auto raw = store_.Raw();
    EXPECT_EQ(Version(*raw), "7");
    EXPECT_EQ(raw->Run("SELECT id FROM reg_visit").size(), 1u);
    if (store_.Kind() == SqlEngine::Kind::Sqlite) {
        EXPECT_EQ(ReadAll(store_.Where()), before);
    }
}

// A later version as a future program would add it: a column and a table.
constexpr std::array<std::string_view, 2> kVersion2 = {
    "ALTER TABLE reg_visit ADD COLUMN weather TEXT",
    "CREATE TABLE reg_campaign (id TEXT PRIMARY KEY, title TEXT NOT NULL)",
};

// The built-in steps plus one more at last+1 go in through options.schema; opening must run only
// the new step and keep the earlier visit visible through History.
TEST_P(SchemaTest, MigrationTakesARegisterToTheNextVersionKeepingItsRecords) {
    Visit visit;
    {
        auto site = store_.Open();
        ASSERT_TRUE(site);
        ASSERT_TRUE(site->BeginVisit("00:1A:7D:DA:71:10", "Main St 1", visit).Ok());
    }
    std::vector<SchemaStep> steps(RegisterSchemaSteps().begin(), RegisterSchemaSteps().end());
    const int next = steps.back().version + 1;
    steps.push_back({next, kVersion2});
    RegisterOptions options;
    options.schema = steps;
    std::string error;
    {
        auto site = store_.Open(error, options);
        ASSERT_TRUE(site) << error;
        EXPECT_EQ(site->SchemaVersion(), next);
        LuminaireHistory history;
        ASSERT_TRUE(site->History(visit.address, history).Ok());
        ASSERT_EQ(history.visits.size(), 1u);
        EXPECT_EQ(history.visits[0].visit.id, visit.id);
    }
    auto raw = store_.Raw();
    EXPECT_EQ(Version(*raw), std::to_string(next));
    EXPECT_TRUE(raw->HasTable("reg_campaign"));
    raw.reset();
    // Opening again takes no step twice; this program's own steps now refuse it.
    EXPECT_TRUE(store_.Open(error, options)) << error;
    // Without options the built-in steps end one version below the store, so this open is refused
    // as a newer-program case.
    EXPECT_FALSE(store_.Open(error));
    EXPECT_NE(error.find("newer program"), std::string::npos) << error;
}

// Every error slot must stay empty, reg_visit must hold one row per thread, and reg_info one
// schema_version row.
TEST_P(SchemaTest, ProgramsOpeningANewRegisterAtOnceMakeOneSchema) {
    constexpr int kOpeners = 4;
    std::vector<std::thread> threads;
    std::array<std::string, kOpeners> errors;
    for (int i = 0; i < kOpeners; ++i) {
        threads.emplace_back([&, i] {
            // Each thread writes only errors[i], so no two threads share a slot.
            auto site = store_.Open(errors[static_cast<size_t>(i)]);
            Visit visit;
            if (site && !site->BeginVisit("00:1A:7D:DA:71:10", "x", visit).Ok()) {
                errors[static_cast<size_t>(i)] = "visit not recorded";
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    for (const auto& error : errors) {
        EXPECT_EQ(error, "");
    }
    auto raw = store_.Raw();
    EXPECT_EQ(raw->Run("SELECT id FROM reg_visit").size(), static_cast<size_t>(kOpeners));
    EXPECT_EQ(raw->Run("SELECT name FROM reg_info WHERE name = 'schema_version'").size(), 1u);
}

// A reg_info table whose format is someone else's must be refused before reg_visit is created in
// it.
TEST_P(SchemaTest, StoreMarkedAsSomethingElseIsRefused) {
    auto raw = store_.Raw();
    raw->Run("CREATE TABLE reg_info (name TEXT PRIMARY KEY, value TEXT NOT NULL)");
    raw->Run("INSERT INTO reg_info (name, value) VALUES ('format', 'someone else')");
    raw.reset();
    std::string error;
    EXPECT_FALSE(store_.Open(error));
    EXPECT_NE(error.find("not a site register"), std::string::npos) << error;
    EXPECT_FALSE(store_.Raw()->HasTable("reg_visit"));
}

INSTANTIATE_TEST_SUITE_P(Engines, SchemaTest,
                         ::testing::Values(SqlEngine::Kind::Sqlite, SqlEngine::Kind::Postgres),
                         EngineName);

}  // namespace
}  // namespace reg::test
