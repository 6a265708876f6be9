#include <gtest/gtest.h>

#include <thread>

#include "tests/register/RegisterTestSupport.h"

namespace reg::test {
namespace {

// A laptop's register with `luminaires` luminaires of `visits` visits each,
// every visit with a reading and an action.
std::unique_ptr<SiteRegister> Laptop(const TempFolder& folder, const std::string& name,
                                     int luminaires, int visits, TimeMs day) {
    RegisterOptions options;
    options.computer = name;
    std::string error;
    auto site = SiteRegister::Open(folder.File(name + ".sqlite"), error, options);
    EXPECT_TRUE(site) << error;
    std::vector<VisitRecord> records;
    for (int l = 0; l < luminaires; ++l) {
        char address[32];
        std::snprintf(address, sizeof address, "00:1A:7D:DA:%02X:%02X", (l / 256) & 0xFF, l % 256);
        for (int v = 0; v < visits; ++v) {
            VisitRecord record;
            record.visit.address = address;
            record.visit.startedMs = day + v * 60'000 + l;
            record.visit.endedMs = record.visit.startedMs + 30'000;
            record.name = "Lamp " + std::to_string(l);
            Reading reading = FullReading(static_cast<uint64_t>(100 + v), 4000);
            reading.readMs = record.visit.startedMs + 1;
            record.readings.push_back(reading);
            Action action = MakeAction(ActionKind::Clock, Outcome::Ok);
            action.atMs = record.visit.startedMs + 2;
            record.actions.push_back(action);
            records.push_back(record);
        }
    }
    EXPECT_TRUE(site->RecordVisits(records).Ok());
    return site;
}

std::vector<SiteRow> SiteOf(SiteRegister& site) {
    std::vector<SiteRow> rows;
    const auto status = site.SiteList(rows);
    EXPECT_TRUE(status.Ok()) << status.error;
    return rows;
}

class PushTest : public ::testing::TestWithParam<SqlEngine::Kind> {
protected:
    void SetUp() override {
        TARVEK_PREPARE_STORE(store_);
        target_ = store_.Open();
        ASSERT_TRUE(target_);
    }

    PushReport Push(SiteRegister& from) {
        PushReport report;
        const auto status = from.PushTo(*target_, report);
        EXPECT_TRUE(status.Ok()) << status.error;
        EXPECT_TRUE(report.complete);
        return report;
    }

    static constexpr TimeMs kDay = 1'765'000'000'000;
    TempFolder laptops_;
    RegisterStore store_{GetParam()};
    std::unique_ptr<SiteRegister> target_;
};

TEST_P(PushTest, FirstPushSendsEverythingAndTheNextSendsNothing) {
    auto laptop = Laptop(laptops_, "laptop-a", 3, 4, kDay);
    const PushReport first = Push(*laptop);
    EXPECT_EQ(first.luminaires, 3);
    EXPECT_EQ(first.names, 3);
    EXPECT_EQ(first.visits, 12);
    EXPECT_EQ(first.readings, 12);
    EXPECT_EQ(first.actions, 12);
    EXPECT_EQ(SiteOf(*target_), SiteOf(*laptop));
    LuminaireHistory there, here;
    ASSERT_TRUE(target_->History("00:1A:7D:DA:00:01", there).Ok());
    ASSERT_TRUE(laptop->History("00:1A:7D:DA:00:01", here).Ok());
    ASSERT_EQ(there.visits.size(), here.visits.size());
    for (size_t i = 0; i < here.visits.size(); ++i) {
        EXPECT_EQ(there.visits[i].visit, here.visits[i].visit);
        EXPECT_EQ(there.visits[i].readings, here.visits[i].readings);
        EXPECT_EQ(there.visits[i].actions, here.visits[i].actions);
    }
    EXPECT_EQ(there.names, here.names);

    EXPECT_EQ(Push(*laptop).Total(), 0);
}

TEST_P(PushTest, LaterPushSendsOnlyWhatIsNewIncludingAVisitsEnd) {
    auto laptop = Laptop(laptops_, "laptop-a", 2, 2, kDay);
    Visit open;
    ASSERT_TRUE(laptop->BeginVisit("00:1A:7D:DA:00:00", "Lamp 0", open).Ok());
    Push(*laptop);

    ASSERT_TRUE(laptop->EndVisit(open).Ok());
    Reading reading = FullReading(300, 9000);
    reading.visitId = open.id;
    ASSERT_TRUE(laptop->AddReading(reading).Ok());
    const PushReport second = Push(*laptop);
    EXPECT_EQ(second.visits, 1);  // the end, filled in
    EXPECT_EQ(second.readings, 1);
    EXPECT_EQ(second.Total(), 2);

    LuminaireHistory there;
    ASSERT_TRUE(target_->History("00:1A:7D:DA:00:00", there).Ok());
    ASSERT_EQ(there.visits.size(), 3u);
    EXPECT_EQ(there.visits.back().visit.endedMs, open.endedMs);
    EXPECT_EQ(Push(*laptop).Total(), 0);
}

TEST_P(PushTest, InterruptedPushCompletesWhenRepeated) {
    auto laptop = Laptop(laptops_, "laptop-a", 40, 30, kDay);  // several batches per table
    std::stop_source stop;
    PushReport partial;
    int batches = 0;
    ASSERT_TRUE(laptop
                    ->PushTo(*target_, partial, stop.get_token(),
                             [&](const PushReport& report) {
                                 ++batches;
                                 if (report.visits > 0) {
                                     stop.request_stop();
                                 }
                             })
                    .Ok());
    EXPECT_FALSE(partial.complete);
    EXPECT_GT(partial.visits, 0);
    EXPECT_LT(partial.visits, 1200);
    EXPECT_EQ(partial.readings, 0);

    const PushReport rest = Push(*laptop);
    EXPECT_EQ(rest.luminaires, 0);
    EXPECT_EQ(rest.visits, 1200 - partial.visits);
    EXPECT_EQ(rest.readings, 1200);
    EXPECT_EQ(SiteOf(*target_), SiteOf(*laptop));
    EXPECT_EQ(Push(*laptop).Total(), 0);
}

TEST_P(PushTest, TwoLaptopsPushingTheSameDayNeverCollide) {
    // The same luminaires, visited by both on the same day.
    auto a = Laptop(laptops_, "laptop-a", 5, 3, kDay);
    auto b = Laptop(laptops_, "laptop-b", 5, 3, kDay);
    PushReport ra, rb;
    RegisterStatus sa, sb;
    std::thread ta([&] { sa = a->PushTo(*target_, ra); });
    std::thread tb([&] { sb = b->PushTo(*target_, rb); });
    ta.join();
    tb.join();
    ASSERT_TRUE(sa.Ok()) << sa.error;
    ASSERT_TRUE(sb.Ok()) << sb.error;
    EXPECT_EQ(ra.visits + rb.visits, 30);
    EXPECT_EQ(ra.readings + rb.readings, 30);

    const auto rows = SiteOf(*target_);
    ASSERT_EQ(rows.size(), 5u);
    for (const auto& row : rows) {
        EXPECT_EQ(row.visits, 6) << row.address;
    }
    EXPECT_EQ(Push(*a).Total(), 0);
    EXPECT_EQ(Push(*b).Total(), 0);
    // Both noted the same name: the target's history shows it once.
    LuminaireHistory history;
    ASSERT_TRUE(target_->History("00:1A:7D:DA:00:03", history).Ok());
    ASSERT_EQ(history.names.size(), 1u);
    EXPECT_EQ(history.names[0].name, "Lamp 3");
}

TEST_P(PushTest, TargetsRecordsComeBackTheOtherWay) {
    auto a = Laptop(laptops_, "laptop-a", 2, 2, kDay);
    Push(*a);
    auto fresh = Laptop(laptops_, "laptop-b", 0, 0, kDay);
    PushReport back;
    ASSERT_TRUE(target_->PushTo(*fresh, back).Ok());
    EXPECT_EQ(back.visits, 4);
    EXPECT_EQ(SiteOf(*fresh), SiteOf(*a));
}

INSTANTIATE_TEST_SUITE_P(Engines, PushTest,
                         ::testing::Values(SqlEngine::Kind::Sqlite, SqlEngine::Kind::Postgres),
                         EngineName);

#ifdef TARVEK_REGISTER_POSTGRES
TEST(PostgresRegisterTest, LostConnectionStopsThePushAndTheRepeatSendsTheRest) {
    RegisterStore store(SqlEngine::Kind::Postgres);
    TARVEK_PREPARE_STORE(store);
    TempFolder folder;
    auto laptop = Laptop(folder, "laptop-a", 40, 30, 1'765'000'000'000);
    const std::string app = "tarvek_test_" + NewRecordId().substr(0, 8);
    std::string error;
    auto target = store.Open(error, {}, "application_name=" + app);
    ASSERT_TRUE(target) << error;
    auto admin = store.Raw();

    PushReport partial;
    bool cut = false;
    const auto status = laptop->PushTo(*target, partial, {}, [&](const PushReport& report) {
        if (!cut && report.visits > 0) {
            admin->Run(
                "SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                "WHERE application_name = ?",
                {SqlValue{app}});
            cut = true;
        }
    });
    ASSERT_TRUE(cut);
    EXPECT_FALSE(status.Ok());
    EXPECT_NE(status.error.find("connection was lost"), std::string::npos) << status.error;
    EXPECT_FALSE(partial.complete);
    EXPECT_GT(partial.visits, 0);

    target = store.Open(error);
    ASSERT_TRUE(target) << error;
    PushReport rest;
    ASSERT_TRUE(laptop->PushTo(*target, rest).Ok());
    EXPECT_TRUE(rest.complete);
    EXPECT_EQ(partial.visits + rest.visits, 1200);
    EXPECT_EQ(rest.readings, 1200);
    EXPECT_EQ(SiteOf(*target), SiteOf(*laptop));
}

TEST(PostgresRegisterTest, RefusedLoginGivesAClearError) {
    RegisterStore store(SqlEngine::Kind::Postgres);
    TARVEK_PREPARE_STORE(store);
    if (PgServer::Url() != "postgresql://") {
        GTEST_SKIP() << "needs the server named by the PG* variables";
    }
    std::string error;
    EXPECT_FALSE(SiteRegister::Open("postgresql://tarvek_no_such_role@", error));
    EXPECT_NE(error.find("cannot connect"), std::string::npos) << error;
    EXPECT_NE(error.find("tarvek_no_such_role"), std::string::npos) << error;
}

TEST(PostgresRegisterTest, UnreachableServerGivesAClearErrorWithoutThePassword) {
    std::string error;
    EXPECT_FALSE(SiteRegister::Open(
        "postgresql://engineer:s3cr3t-pw@127.0.0.1:1/site?connect_timeout=2", error));
    EXPECT_NE(error.find("cannot connect"), std::string::npos) << error;
    EXPECT_NE(error.find("127.0.0.1"), std::string::npos) << error;
    EXPECT_EQ(error.find("s3cr3t-pw"), std::string::npos) << error;
}
#endif

}  // namespace
}  // namespace reg::test
