/*
 * Exercises SiteRegister's recording and reading paths on both engines: visits with readings and
 * actions, the per-luminaire site list, the name history, refusal of bad input and of damaged
 * stored values, repeated records, and concurrent writers. The fixture opens one register per test
 * in SetUp; its helpers begin a visit or fetch History or SiteList while already expecting the
 * call to succeed. Tests then compare whole records from History with what they stored.
 */
#include <gtest/gtest.h>

#include <thread>

#include "tests/register/RegisterTestSupport.h"

namespace reg::test {
namespace {

// The form the register hands back; tests pass other spellings of this address and expect this one
// in return.
constexpr const char* kAddress = "00:1A:7D:DA:71:10";

class SiteRegisterTest : public ::testing::TestWithParam<SqlEngine::Kind> {
protected:
    // A failed assertion here stops SetUp, and gtest then does not run the test body.
    void SetUp() override {
        TARVEK_PREPARE_STORE(store_);
        site_ = store_.Open();
        ASSERT_TRUE(site_);
    }

    // EXPECT rather than ASSERT, since ASSERT cannot be used in a function that returns a value;
    // on failure the caller gets whatever BeginVisit left in the visit.
    Visit Begin(const std::string& address = kAddress, const std::string& name = "Main St 1") {
        Visit visit;
        EXPECT_TRUE(site_->BeginVisit(address, name, visit).Ok());
        return visit;
    }

    LuminaireHistory HistoryOf(const std::string& address = kAddress) {
        LuminaireHistory history;
        const auto status = site_->History(address, history);
        EXPECT_TRUE(status.Ok()) << status.error;
        return history;
    }

    std::vector<SiteRow> Site() {
        std::vector<SiteRow> rows;
        const auto status = site_->SiteList(rows);
        EXPECT_TRUE(status.Ok()) << status.error;
        return rows;
    }

    RegisterStore store_{GetParam()};
    std::unique_ptr<SiteRegister> site_;
};

// The visit starts with a dash-separated lowercase address and is read back with a colon-separated
// lowercase one; both must map to kAddress.
TEST_P(SiteRegisterTest, VisitComesBackWithEverythingReadAndDone) {
    Visit visit = Begin("00-1a-7d-da-71-10", "Main St 1");
    EXPECT_EQ(visit.address, kAddress);
    // 36 characters is the length of a UUID in its usual hyphenated text form.
    EXPECT_EQ(visit.id.size(), 36u);

    Reading reading = FullReading(12000, 480000);
    reading.visitId = visit.id;
    ASSERT_TRUE(site_->AddReading(reading).Ok());
    Reading partial;  // only the clock was read
    partial.visitId = visit.id;
    // One millisecond after the full reading, which fixes the order the two readings are expected
    // in.
    partial.readMs = reading.readMs + 1;
    partial.clock = ClockRead{"2026-12-13 08:03:00", "2026-12-13 08:00:00", 180};
    ASSERT_TRUE(site_->AddReading(partial).Ok());

    std::vector<Action> actions = {
        MakeAction(ActionKind::Login, Outcome::Ok, "level 2"),
        MakeAction(ActionKind::Name, Outcome::Ok, "", "Main St 1", "Main Street 1"),
        MakeAction(ActionKind::FirmwareUpgrade, Outcome::Failed, "", "5.2.1", "5.3.0"),
        MakeAction(ActionKind::ServiceFileWrite, Outcome::Ok, "/home/eng/service/lum.txt"),
    };
    for (size_t i = 0; i < actions.size(); ++i) {
        actions[i].visitId = visit.id;
        // 10 ms after the reading plus the index gives each action a distinct, rising time in the
        // same order as the list compared below.
        actions[i].atMs = reading.readMs + 10 + static_cast<TimeMs>(i);
        const auto status = site_->AddAction(actions[i]);
        ASSERT_TRUE(status.Ok()) << status.error;
    }
    ASSERT_TRUE(site_->EndVisit(visit).Ok());
    ASSERT_TRUE(visit.endedMs.has_value());

    const auto history = HistoryOf("00:1a:7d:da:71:10");
    ASSERT_EQ(history.visits.size(), 1u);
    EXPECT_EQ(history.visits[0].visit, visit);
    ASSERT_EQ(history.visits[0].readings.size(), 2u);
    EXPECT_EQ(history.visits[0].readings[0], reading);
    EXPECT_EQ(history.visits[0].readings[1], partial);
    EXPECT_FALSE(history.visits[0].readings[1].status.has_value());
    EXPECT_EQ(history.visits[0].actions, actions);
    // NoteName was never called; the single name is the one given to BeginVisit, and the Name
    // action to Main Street 1 adds none.
    ASSERT_EQ(history.names.size(), 1u);
    EXPECT_EQ(history.names[0].name, "Main St 1");
    EXPECT_EQ(history.names[0].visitId, visit.id);
}

// SiteList must take the newest firmware from either a reading or a successful action, ignore a
// failed configuration write, count visits, and report the last action even when it was cancelled.
TEST_P(SiteRegisterTest, SiteListShowsTheLatestOfEachLuminaire) {
    // Luminaire A: read, then upgraded and given a new configuration later.
    Visit first = Begin(kAddress, "Main St 1");
    Reading old = FullReading(100, 4000);
    old.visitId = first.id;
    old.readMs = first.startedMs;
    ASSERT_TRUE(site_->AddReading(old).Ok());
    Visit second = Begin(kAddress, "Main Street 1");
    // Actions start one second after the reading and step by 1 ms, so the upgrade is newer than
    // the reading and the Clock action is last.
    TimeMs at = old.readMs + 1000;
    for (auto action : {MakeAction(ActionKind::FirmwareUpgrade, Outcome::Ok, "", "5.2.1", "5.3.0"),
                        MakeAction(ActionKind::ConfigurationWrite, Outcome::Ok, "Full night"),
                        MakeAction(ActionKind::ConfigurationWrite, Outcome::Failed, "Broken"),
                        MakeAction(ActionKind::Clock, Outcome::Cancelled)}) {
        action.visitId = second.id;
        action.atMs = at++;
        ASSERT_TRUE(site_->AddAction(action).Ok());
    }
    // Luminaire B: seen once, nothing read.
    Visit other = Begin("00:1A:7D:DA:71:11", "Park Lane 1");

    const auto rows = Site();
    ASSERT_EQ(rows.size(), 2u);
    const SiteRow& a = rows[0];
    EXPECT_EQ(a.address, kAddress);
    EXPECT_EQ(a.name, "Main Street 1");
    ASSERT_TRUE(a.firmware);
    EXPECT_EQ(a.firmware->version, "5.3.0");   // the upgrade is newer than the reading
    EXPECT_EQ(a.configuration, "Full night");  // the failed write changed nothing
    EXPECT_EQ(a.lastVisitMs, second.startedMs);
    EXPECT_EQ(a.visits, 2);
    EXPECT_EQ(a.lastActionKind, ActionKind::Clock);
    EXPECT_EQ(a.lastOutcome, Outcome::Cancelled);

    const SiteRow& b = rows[1];
    EXPECT_EQ(b.name, "Park Lane 1");
    EXPECT_FALSE(b.firmware);
    EXPECT_EQ(b.configuration, "");
    EXPECT_EQ(b.lastVisitMs, other.startedMs);
    // B has no actions at all, so it has no last outcome either.
    EXPECT_FALSE(b.lastOutcome);
    EXPECT_EQ(b.visits, 1);
}

// Trace: Begin gives Main St 1; NoteName of the same name adds nothing; NoteName Main Street 1
// adds one; Begin with Main Street 1 adds nothing; Begin with Main St 1 adds one, since only a
// change from the previous name counts, giving three entries.
TEST_P(SiteRegisterTest, NamesOverTimeKeepEachChangeOnce) {
    Visit visit = Begin(kAddress, "Main St 1");
    ASSERT_TRUE(site_->NoteName(kAddress, "Main St 1", visit.id).Ok());
    ASSERT_TRUE(site_->NoteName(kAddress, "Main Street 1", visit.id).Ok());
    Begin(kAddress, "Main Street 1");
    Begin(kAddress, "Main St 1");
    std::vector<std::string> names;
    for (const auto& sighting : HistoryOf().names) {
        names.push_back(sighting.name);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Main St 1", "Main Street 1", "Main St 1"}));
}

// Each case breaks one input rule and must name it in its error; comparing History and SiteList
// before and after shows that no refused call wrote anything, name notes included.
TEST_P(SiteRegisterTest, BadInputIsRefusedAndRecordsNothing) {
    Visit visit = Begin();
    struct Case {
        const char* name;
        std::function<RegisterStatus(SiteRegister&)> call;
        const char* says;
    };
    const std::vector<Case> cases = {
        {"address too short",
         [](SiteRegister& s) {
             Visit v;
             // Five groups instead of six.
             return s.BeginVisit("00:1A:7D:DA:71", "x", v);
         },
         "not a Bluetooth address"},
        {"address with letters beyond hex",
         [](SiteRegister& s) { return s.NoteName("00:1A:7D:DA:71:1G", "x", ""); },
         "not a Bluetooth address"},
        {"reading of an unknown visit",
         [](SiteRegister& s) {
             Reading r = FullReading(1, 1);
             r.visitId = "no-such-visit";
             return s.AddReading(r);
         },
         "no visit"},
        {"login carrying a value",
         [&](SiteRegister& s) {
             // A Login action carrying a to value; logins must be recorded without values.
             Action a = MakeAction(ActionKind::Login, Outcome::Ok, "", "", "1234");
             a.visitId = visit.id;
             return s.AddAction(a);
         },
         "without values"},
        {"action of unknown kind",
         [&](SiteRegister& s) {
             Action a = MakeAction(ActionKind::Unknown, Outcome::Ok);
             a.visitId = visit.id;
             return s.AddAction(a);
         },
         "unknown kind"},
        {"name that is not UTF-8",
         [](SiteRegister& s) { return s.NoteName(kAddress, "Main \xC3\x28 St", ""); },
         "not valid UTF-8"},
        {"name with a NUL character",
         [](SiteRegister& s) { return s.NoteName(kAddress, std::string("Main\0St", 7), ""); },
         "NUL"},
        {"overlong UTF-8 form",
         [](SiteRegister& s) { return s.NoteName(kAddress, "\xC0\xAF", ""); }, "not valid UTF-8"},
        {"reading with a text cut in a character",
         [&](SiteRegister& s) {
             // Only the firmware part is filled, so the cut text is the one thing to refuse.
             Reading r;
             r.visitId = visit.id;
             r.firmware = FirmwareRead{"application", "5.\xE2\x82"};
             return s.AddReading(r);
         },
         "not valid UTF-8"},
        {"ending a visit that does not exist",
         [](SiteRegister& s) {
             Visit v;
             // A well-formed id that no visit has, so the refusal is for the missing row rather
             // than the form of the id.
             v.id = "6b0e1f0c-0000-4000-8000-000000000000";
             return s.EndVisit(v);
         },
         "no visit"},
    };
    const auto before = HistoryOf();
    const auto siteBefore = Site();
    for (const auto& c : cases) {
        const auto status = c.call(*site_);
        EXPECT_FALSE(status.Ok()) << c.name;
        EXPECT_NE(status.error.find(c.says), std::string::npos) << c.name << ": " << status.error;
    }
    const auto after = HistoryOf();
    EXPECT_EQ(after.names, before.names);
    // The one visit is the one Begin made above; none of the cases added a visit, reading or
    // action.
    ASSERT_EQ(after.visits.size(), 1u);
    EXPECT_TRUE(after.visits[0].readings.empty());
    EXPECT_TRUE(after.visits[0].actions.empty());
    EXPECT_EQ(Site(), siteBefore);
}

// Each case stores a good reading, spoils one column of its row through a raw connection, and
// expects History to report a damaged value instead of returning a wrong reading.
TEST_P(SiteRegisterTest, DamagedValuesGiveAnErrorInsteadOfAWrongHistory) {
    // Another program (or a disk) may have changed rows behind our back.
    struct Case {
        const char* name;
        const char* update;  // the reading's id is the one parameter
    };
    const std::vector<Case> cases = {
        {"hours per light level cut short",
         "UPDATE reg_reading SET work_time_bins = '1 2 3' WHERE id = ?"},
        {"hours per light level with a word",
         "UPDATE reg_reading SET work_time_bins = '1 2 3 4 5 6 7 8 9 10 11 lots' WHERE id = ?"},
        {"negative energy", "UPDATE reg_reading SET total_energy_wh = -5 WHERE id = ?"},
        {"temperature beyond its field",
         "UPDATE reg_reading SET pcb_temperature_dc = 40000 WHERE id = ?"},
        {"error flags beyond 32 bits",
         "UPDATE reg_reading SET errors_current = 1099511627776 WHERE id = ?"},
        {"status without its counters", "UPDATE reg_reading SET system_starts = NULL WHERE id = ?"},
    };
    Visit visit = Begin();
    auto raw = store_.Raw();
    for (const auto& c : cases) {
        Reading reading = FullReading(10, 400);
        reading.visitId = visit.id;
        ASSERT_TRUE(site_->AddReading(reading).Ok());
        // The reading's id binds to the single ? of the update.
        raw->Run(c.update, {SqlValue{reading.id}});
        LuminaireHistory history;
        const auto status = site_->History(kAddress, history);
        EXPECT_FALSE(status.Ok()) << c.name;
        EXPECT_NE(status.error.find("damaged value"), std::string::npos)
            << c.name << ": " << status.error;
        // Removing the spoiled row lets the next case start from one visit with no readings.
        raw->Run("DELETE FROM reg_reading WHERE id = ?", {SqlValue{reading.id}});
    }
    EXPECT_EQ(HistoryOf().visits.size(), 1u);
}

// The ids are set before the first write, so sending the record twice and its reading once more
// must each be taken as a repeat, leaving one visit, one reading, one action and one name.
TEST_P(SiteRegisterTest, RecordingTheSameRecordTwiceKeepsOne) {
    VisitRecord record;
    record.visit.id = NewRecordId();
    record.visit.address = kAddress;
    record.visit.startedMs = 1'700'000'000'000;
    record.visit.endedMs = 1'700'000'060'000;
    record.name = "Main St 1";
    record.readings.push_back(FullReading(10, 400));
    record.readings[0].id = NewRecordId();
    record.readings[0].readMs = record.visit.startedMs + 5;
    record.actions.push_back(MakeAction(ActionKind::Clock, Outcome::Ok));
    record.actions[0].id = NewRecordId();
    record.actions[0].atMs = record.visit.startedMs + 6;
    const std::vector<VisitRecord> records{record};
    ASSERT_TRUE(site_->RecordVisits(records).Ok());
    ASSERT_TRUE(site_->RecordVisits(records).Ok());
    Reading again = record.readings[0];
    again.visitId = record.visit.id;
    ASSERT_TRUE(site_->AddReading(again).Ok());

    const auto history = HistoryOf();
    ASSERT_EQ(history.visits.size(), 1u);
    EXPECT_EQ(history.visits[0].readings.size(), 1u);
    EXPECT_EQ(history.visits[0].actions.size(), 1u);
    EXPECT_EQ(history.names.size(), 1u);
    EXPECT_FALSE(history.visits[0].visit.computer.empty());  // this computer's name
    // The record set neither the computer nor the program version, so both come from the register.
    EXPECT_FALSE(history.visits[0].visit.programVersion.empty());
}

// Four threads share one SiteRegister, each recording 25 visits with a reading for its own address
// ending 10 to 13; no call may fail and SiteList must show four luminaires with 25 visits each.
TEST_P(SiteRegisterTest, ThreadsRecordingAtOnceLoseNothing) {
    constexpr int kThreads = 4;
    constexpr int kVisits = 25;
    std::vector<std::thread> threads;
    std::atomic<int> failures{0};
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            const std::string address = "00:1A:7D:DA:72:1" + std::to_string(t);
            for (int i = 0; i < kVisits; ++i) {
                Visit visit;
                Reading reading = FullReading(static_cast<uint64_t>(i), 1);
                if (!site_->BeginVisit(address, "Lamp", visit).Ok()) {
                    ++failures;
                    continue;
                }
                reading.visitId = visit.id;
                if (!site_->AddReading(reading).Ok() || !site_->EndVisit(visit).Ok()) {
                    ++failures;
                }
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(failures, 0);
    const auto rows = Site();
    ASSERT_EQ(rows.size(), static_cast<size_t>(kThreads));
    for (const auto& row : rows) {
        EXPECT_EQ(row.visits, kVisits) << row.address;
    }
}

// An address never visited gives an OK status with empty lists, not an error; the Begin call keeps
// the register from being empty.
TEST_P(SiteRegisterTest, UnknownLuminaireHasAnEmptyHistory) {
    Begin();
    const auto history = HistoryOf("00:00:00:00:00:01");
    EXPECT_TRUE(history.visits.empty());
    EXPECT_TRUE(history.names.empty());
}

// EngineName adds the Sqlite or Postgres suffix to each test name.
INSTANTIATE_TEST_SUITE_P(Engines, SiteRegisterTest,
                         ::testing::Values(SqlEngine::Kind::Sqlite, SqlEngine::Kind::Postgres),
                         EngineName);

}  // namespace
}  // namespace reg::test
