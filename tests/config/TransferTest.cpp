/*
 * Exercises the configuration transfer calls against one emulated luminaire running the
 * configuration firmware: parameter block and scheduler row reads and writes, checked for their
 * exact request bytes, how read values are normalised, the login they need, the refusal codes the
 * firmware answers, writes that finish in the background through polls, a full
 * read-change-write-read round trip, short answers and out-of-range indexes. The fixture scans one
 * luminaire at login level 1 and then clears its request log so each test sees only its own
 * traffic; Sent further drops the 'A' polls.
 */
#include <functional>

#include "config/ConfigTransfer.h"
#include "config/Scheduler.h"
#include "sim/ConfigFirmware.h"
#include "tests/link/LinkFixture.h"

using config::CLuminaireConfig;
using config::SchedulerTable;
using lnk::CommandResult;
using lnk::Message;
using sim::ConfigFirmware;
using sim::EmulatedLuminaire;
using Bytes = std::vector<uint8_t>;

namespace {

// One scanned, connected luminaire running the configuration firmware, logged in.
class Transfer : public testing_link::AirTest {
protected:
    void SetUp() override {
        AirTest::SetUp();
        lum = &air->AddLuminaire("00:00:00:00:04:01", "Lamp 1");
        firmware = sim::InstallConfigFirmware(*lum);
        lum->SetLoginLevel(1);
        registry = testing_link::ScannedRegistry(boxes, sink, 1);
        ASSERT_EQ(registry->Count(), 1);
        ASSERT_TRUE(registry->At(0)->connectedInScan);
        lum->ClearRequests();
    }
    void TearDown() override {
        registry.reset();
        firmware.reset();
        AirTest::TearDown();
    }

    // Requests the luminaire received, the background polls left out.
    std::vector<Message> Sent() const {
        std::vector<Message> out;
        for (const auto& m : lum->Requests()) {
            if (m.Command() != 'A') {
                out.push_back(m);
            }
        }
        return out;
    }

    // A completed command; a nonzero code is the refusal code the firmware answered with.
    static CommandResult Done(uint16_t code = 0) { return CommandResult::Done(code); }

    EmulatedLuminaire* lum = nullptr;
    std::shared_ptr<ConfigFirmware> firmware;
    std::unique_ptr<lnk::LuminaireRegistry> registry;
};

// Only outcome and code are compared, the two parts these tests state.
bool Same(const CommandResult& a, const CommandResult& b) {
    return a.outcome == b.outcome && a.code == b.code;
}

// A configuration with every transferred field away from both the record's
// and the firmware's defaults, rows already in the order a read gives.
CLuminaireConfig Modified() {
    CLuminaireConfig c;
    c.workMode = config::work_mode::kScheduler;
    c.pirOnLevel = 900;
    c.pirDimLevel = 150;
    c.pirOffAllowed = 1;
    c.pirFadeInTime = 70;
    c.pirDelayTime = 6000;
    c.pirFadeOutTime = 1300;
    c.dlsOnLevel = 950;
    c.dlsDimLevel = 250;
    c.dlsOffAllowed = 0;
    c.dlsOnThreshold = 120;
    c.dlsDimThreshold = 520;
    c.dlsFadeTime = 450;
    c.dlsDelayTime = 900;
    c.dlsFollowerLevel = 280;
    c.spare = {1, 2, 3, 4, 5, 0xFF};
    c.fixLevel = 730;
    c.pirSensitivity = 45;
    c.maxLightPower = 80;
    // Each row gets entry 0 in FIX mode at level 20 + row, entry 1 at (5 + row):30 in PIR mode and
    // entry 2 at 22:row in OFF mode; row 6, for example, holds 00:00, 11:30 and 22:06, already
    // ascending.
    for (int row = 0; row < SchedulerTable::kRows; ++row) {
        auto& s = c.scheduler;
        s.mode[row][0] = config::entry_mode::kFix;
        s.level[row][0] = static_cast<uint8_t>(20 + row);
        s.hour[row][1] = static_cast<uint8_t>(5 + row);
        s.minute[row][1] = 30;
        s.mode[row][1] = config::entry_mode::kPir;
        s.hour[row][2] = 22;
        s.minute[row][2] = static_cast<uint8_t>(row);
        s.mode[row][2] = config::entry_mode::kOff;
    }
    return c;
}

}  // namespace

// Writing and reading the defaults yields four requests in call order: parameter write, row 2
// write, parameter read and row 7 read; the row numbers show as 0x02 and 0x07 in the row requests.
TEST_F(Transfer, RequestsAreByteExact) {
    const CLuminaireConfig defaults;
    ASSERT_TRUE(config::WriteParameters(*registry, 0, defaults).Succeeded());
    ASSERT_TRUE(config::WriteSchedulerRow(*registry, 0, defaults, 2).Succeeded());
    CLuminaireConfig read;
    ASSERT_TRUE(config::ReadParameters(*registry, 0, read).Answered());
    ASSERT_TRUE(config::ReadSchedulerRow(*registry, 0, read, 7).Answered());

    Bytes writeRow = {0x58, 0x00, 0x21, 0x02, 0x00, 0x00, 0x04, 0x32};
    // A row request is 36 bytes, four leading bytes and then eight entries of hour, minute, mode
    // and level, 4 + 8 × 4 = 36; only entry 0 is nonzero in the default row.
    writeRow.resize(36, 0);
    const std::vector<Bytes> expected = {
        {0x51, 0x00, 0x28, 0x01, 0xE8, 0x03, 0x2C, 0x01, 0x1E, 0x00, 0x32, 0x00, 0xB0, 0x04, 0x00,
         0x00, 0x64, 0xE8, 0x03, 0x2C, 0x01, 0x2C, 0x01, 0x2C, 0x01, 0x2C, 0x01, 0x01, 0x58, 0x02,
         0xC8, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF4, 0x01, 0x00, 0xC8, 0x00},
        writeRow,
        {0x71, 0x00, 0x01, 0x01},
        {0x78, 0x00, 0x01, 0x07},
    };
    const auto sent = Sent();
    ASSERT_EQ(sent.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(sent[i].Bytes(), expected[i]) << "request " << i;
    }
}

// The firmware answers raw values: off-allowed bytes 0x07 and 0x80 both read as 1, the record's
// single DLS fade time takes the second fade field (222, not 111), and the unknown work mode 2 is
// kept unchanged. The name, date, factory flag and scheduler lie outside the parameter block and
// must come through the read untouched.
TEST_F(Transfer, ReadParametersNormalisesFlagsAndTakesSecondFadeField) {
    ConfigFirmware::Parameters p;
    p.pirOffAllowed = 0x07;
    p.dlsOffAllowed = 0x80;
    p.dlsFadeInTime = 111;   // offset 18
    p.dlsFadeOutTime = 222;  // offset 20
    p.workMode = 2;          // an old code comes as it stands
    firmware->SetParams(p);

    CLuminaireConfig cfg;
    cfg.name = "Kept";
    cfg.factory = 1;
    cfg.scheduler.level[4][0] = 77;
    const CLuminaireConfig before = cfg;
    ASSERT_TRUE(Same(config::ReadParameters(*registry, 0, cfg), Done()));
    EXPECT_EQ(cfg.pirOffAllowed, 1);
    EXPECT_EQ(cfg.dlsOffAllowed, 1);
    EXPECT_EQ(cfg.dlsFadeTime, 222);
    EXPECT_EQ(cfg.workMode, 2);
    // 1000 is the firmware's own default, not a value set here.
    EXPECT_EQ(cfg.fixLevel, 1000);
    EXPECT_EQ(cfg.name, before.name);
    EXPECT_EQ(cfg.date, before.date);
    EXPECT_EQ(cfg.factory, 1);
    EXPECT_EQ(cfg.scheduler, before.scheduler);
}

// The firmware keeps this row unsorted, with 18:00 before 06:15; the read returns it sorted, so
// 06:15 lands at index 1 and 18:00 at index 2, and the row's read code 412 comes back in the
// result.
TEST_F(Transfer, ReadRowCodeCountsOnlyWithItsFlag) {
    // A row stored out of order comes back sorted, whatever the code.
    ConfigFirmware::Row stored{};
    stored[0] = {0, 0, 4, 60};
    stored[1] = {18, 0, 3, 0};
    stored[2] = {6, 15, 1, 0};
    firmware->SetRow(3, stored);
    firmware->SetRowReadCode(3, 412);
    CLuminaireConfig cfg;
    ASSERT_TRUE(Same(config::ReadSchedulerRow(*registry, 0, cfg, 3), Done(412)));
    EXPECT_EQ(cfg.scheduler.hour[3][1], 6);
    EXPECT_EQ(cfg.scheduler.minute[3][1], 15);
    EXPECT_EQ(cfg.scheduler.hour[3][2], 18);
    EXPECT_EQ(cfg.scheduler.level[3][0], 60);

    // Code bytes without flag 0x02 mean nothing.
    Bytes data = {3, 0x9C, 0x01, 0};
    // Bytes 0x9C 0x01 would read as 412, but the reply flags are 0, so the result code is 0; entry
    // 0's mode and level sit at bytes 6 and 7, and the zeros after them replace the earlier
    // entries, leaving entry 1 with mode 0.
    data.resize(36, 0);
    data[6] = 4;
    data[7] = 90;
    lum->SetHandler('x', [data](const Message&) { return EmulatedLuminaire::Reply{0, data}; });
    ASSERT_TRUE(Same(config::ReadSchedulerRow(*registry, 0, cfg, 3), Done(0)));
    EXPECT_EQ(cfg.scheduler.level[3][0], 90);
    EXPECT_EQ(cfg.scheduler.mode[3][1], 0);
}

// Reads need the login as much as writes: a refused read fills nothing in.
TEST_F(Transfer, ReadsAndWritesNeedTheLogin) {
    // With login level 0 every call answers NotLoggedIn: the firmware keeps its parameters, row 0
    // and factory change date, and the local configuration keeps all of Modified's values.
    lum->SetLoginLevel(0);
    const CLuminaireConfig modified = Modified();
    const auto paramsBefore = firmware->Params();
    const auto rowBefore = firmware->GetRow(0);
    EXPECT_TRUE(config::WriteParameters(*registry, 0, modified).NotLoggedIn());
    EXPECT_TRUE(config::WriteSchedulerRow(*registry, 0, modified, 0).NotLoggedIn());
    EXPECT_EQ(firmware->Params(), paramsBefore);
    EXPECT_EQ(firmware->GetRow(0), rowBefore);
    EXPECT_EQ(firmware->LastChange(), ConfigFirmware::FactoryDate());

    CLuminaireConfig cfg = modified;
    EXPECT_TRUE(config::ReadParameters(*registry, 0, cfg).NotLoggedIn());
    EXPECT_TRUE(config::ReadSchedulerRow(*registry, 0, cfg, 0).NotLoggedIn());
    EXPECT_EQ(cfg, modified);

    // Once logged in, the same reads succeed and replace the values with the firmware's own.
    lum->SetLoginLevel(1);
    EXPECT_TRUE(config::ReadParameters(*registry, 0, cfg).Succeeded());
    EXPECT_TRUE(config::ReadSchedulerRow(*registry, 0, cfg, 0).Succeeded());
    EXPECT_NE(cfg, modified);
}

// Each case changes one value of a default configuration, sets the luminaire's major version, and
// expects the write to end as Done with the refusal code while the stored parameters and row 5
// stay as they were. Levels count in tenths of a percent and delays in tenths of a second:
// pirOnLevel 90 is 9 %, fixLevel 1010 is 101 % and pirDelayTime 290 is 29 s.
TEST_F(Transfer, RefusedValuesAnswerTheirCode) {
    struct Case {
        const char* name;
        std::function<void(CLuminaireConfig&)> change;
        int row;  // -1: the parameter block
        uint8_t major;
        uint16_t code;
    };
    using F = ConfigFirmware;
    const std::vector<Case> cases = {
        {"unknown work mode", [](auto& c) { c.workMode = 2; }, -1, 2, F::kBadWorkMode},
        {"PIR on level 9 %", [](auto& c) { c.pirOnLevel = 90; }, -1, 2, F::kBadPirOnLevel},
        {"PIR dim above on", [](auto& c) { c.pirDimLevel = 1000, c.pirOnLevel = 900; }, -1, 2,
         F::kBadPirDimLevel},
        {"PIR delay 29 s", [](auto& c) { c.pirDelayTime = 290; }, -1, 2, F::kBadPirDelay},
        {"FIX level 101 %", [](auto& c) { c.fixLevel = 1010; }, -1, 2, F::kBadFixLevel},
        {"light power 9 %", [](auto& c) { c.maxLightPower = 9; }, -1, 2, F::kBadMaxLightPower},
        {"follower 310 lx on version 3", [](auto& c) { c.dlsFollowerLevel = 310; }, -1, 3,
         F::kBadDlsFollower},
        {"on threshold 141 lx on version 3", [](auto& c) { c.dlsOnThreshold = 141; }, -1, 3,
         F::kBadDlsOnThreshold},
        {"dim threshold at on threshold", [](auto& c) { c.dlsDimThreshold = c.dlsOnThreshold; }, -1,
         2, F::kBadDlsDimThreshold},
        {"first entry at 01:00", [](auto& c) { c.scheduler.hour[5][0] = 1; }, 5, 2,
         F::kBadFirstEntry},
        {"minute 60",
         [](auto& c) {
             // The comma operator lets one statement set the minute, hour and mode of entry 1.
             c.scheduler.minute[5][1] = 60, c.scheduler.hour[5][1] = 2, c.scheduler.mode[5][1] = 3;
         },
         5, 2, F::kBadEntryTime},
        {"FIX entry at 5 %", [](auto& c) { c.scheduler.level[5][0] = 5; }, 5, 2, F::kBadEntryLevel},
        {"entry in use after an empty one",
         [](auto& c) { c.scheduler.hour[5][3] = 9, c.scheduler.mode[5][3] = 1; }, 5, 2,
         F::kBadEntryOrder},
    };
    for (const auto& c : cases) {
        // The identity is set per case because the follower and on-threshold limits apply to major
        // version 3 only.
        lum->SetIdentity({"Z4EV", c.major, 1, 0, false});
        CLuminaireConfig cfg;
        c.change(cfg);
        const auto paramsBefore = firmware->Params();
        const auto rowBefore = firmware->GetRow(5);
        const CommandResult r = c.row < 0 ? config::WriteParameters(*registry, 0, cfg)
                                          : config::WriteSchedulerRow(*registry, 0, cfg, c.row);
        EXPECT_TRUE(Same(r, Done(c.code))) << c.name << ": code " << r.code;
        EXPECT_EQ(firmware->Params(), paramsBefore) << c.name;
        EXPECT_EQ(firmware->GetRow(5), rowBefore) << c.name;
    }
    // The version 3 limits are not applied to other versions.
    lum->SetIdentity({"Z4EV", 2, 1, 0, false});
    // On version 2, values beyond the version 3 limits (400 lx against the refused 310 and 141)
    // are stored without a message box.
    CLuminaireConfig wide;
    wide.dlsFollowerLevel = 400;
    wide.dlsOnThreshold = 400;
    wide.dlsDimThreshold = 800;
    EXPECT_TRUE(config::WriteParameters(*registry, 0, wide).Succeeded());
    EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(Transfer, BackgroundWritesFinishThroughPolls) {
    // The firmware finishes writes later, so each write call polls with 'A' requests, whose single
    // data byte names the command, until the result arrives.
    firmware->SetBackgroundWrites(250);
    CLuminaireConfig cfg = Modified();
    EXPECT_TRUE(Same(config::WriteParameters(*registry, 0, cfg), Done()));
    EXPECT_TRUE(Same(config::WriteSchedulerRow(*registry, 0, cfg, 1), Done()));
    // Level 3 is refused, so this second row write ends with kBadEntryLevel through the same
    // polling and the stored level stays 21, the 20 + 1 of the first write.
    cfg.scheduler.level[1][0] = 3;
    EXPECT_TRUE(Same(config::WriteSchedulerRow(*registry, 0, cfg, 1),
                     Done(ConfigFirmware::kBadEntryLevel)));

    int pollsQ = 0;
    int pollsX = 0;
    for (const auto& m : lum->Requests()) {
        if (m.Command() == 'A') {
            ASSERT_EQ(m.Data().size(), 1u);
            pollsQ += m.Data()[0] == 'Q' ? 1 : 0;
            pollsX += m.Data()[0] == 'X' ? 1 : 0;
        }
    }
    EXPECT_GE(pollsQ, 2);  // at least one busy poll before the result
    // Two row writes, each with at least one busy poll and one result poll, give at least four 'X'
    // polls.
    EXPECT_GE(pollsX, 4);
    EXPECT_EQ(firmware->Params().fixLevel, 730);
    EXPECT_EQ(firmware->GetRow(1)[0].level, 21);
}

// Major version 3 makes the version 3 limits apply, and Modified stays within them. Name and date
// are copied in because they are not transferred, so the read-back can equal the written
// configuration in full.
TEST_F(Transfer, ReadModifyWriteRoundTripsEveryField) {
    lum->SetIdentity({"Z4EV", 3, 2, 0, false});
    CLuminaireConfig cfg;
    ASSERT_TRUE(config::ReadParameters(*registry, 0, cfg).Succeeded());
    for (int row = 0; row < SchedulerTable::kRows; ++row) {
        ASSERT_TRUE(config::ReadSchedulerRow(*registry, 0, cfg, row).Succeeded()) << row;
    }
    EXPECT_EQ(cfg.fixLevel, 1000);  // the firmware's factory configuration
    EXPECT_EQ(cfg.scheduler.level[6][0], 100);

    CLuminaireConfig changed = Modified();
    changed.name = cfg.name;
    changed.date = cfg.date;
    ASSERT_NE(changed, cfg);
    ASSERT_TRUE(config::WriteParameters(*registry, 0, changed).Succeeded());
    for (int row = 0; row < SchedulerTable::kRows; ++row) {
        ASSERT_TRUE(config::WriteSchedulerRow(*registry, 0, changed, row).Succeeded()) << row;
    }
    EXPECT_EQ(firmware->WorkMode(), config::work_mode::kScheduler);
    // A successful write stamps a new, valid change date in place of the factory one.
    EXPECT_NE(firmware->LastChange(), ConfigFirmware::FactoryDate());
    EXPECT_TRUE(firmware->LastChange().IsValid());

    CLuminaireConfig back;
    back.name = cfg.name;
    back.date = cfg.date;
    ASSERT_TRUE(config::ReadParameters(*registry, 0, back).Succeeded());
    for (int row = 0; row < SchedulerTable::kRows; ++row) {
        ASSERT_TRUE(config::ReadSchedulerRow(*registry, 0, back, row).Succeeded()) << row;
    }
    EXPECT_EQ(back, changed);
}

// Each answer is one byte short of its layout (40 bytes for the parameter read, 36 for a row read,
// 3 for a write reply) or empty, and carries the error-code flag; every call must fail without
// touching the configuration or showing a message box.
TEST_F(Transfer, ShortAnswersFailAndChangeNothing) {
    struct Case {
        const char* name;
        uint8_t command;
        size_t length;  // one byte short of the layout
        std::function<CommandResult(CLuminaireConfig&)> run;
    };
    auto& reg = *registry;
    const std::vector<Case> cases = {
        {"q", 'q', 39, [&](auto& c) { return config::ReadParameters(reg, 0, c); }},
        {"q empty", 'q', 0, [&](auto& c) { return config::ReadParameters(reg, 0, c); }},
        {"Q", 'Q', 2, [&](auto& c) { return config::WriteParameters(reg, 0, c); }},
        {"x", 'x', 35, [&](auto& c) { return config::ReadSchedulerRow(reg, 0, c, 4); }},
        {"x empty", 'x', 0, [&](auto& c) { return config::ReadSchedulerRow(reg, 0, c, 4); }},
        {"X", 'X', 2, [&](auto& c) { return config::WriteSchedulerRow(reg, 0, c, 4); }},
    };
    for (const auto& c : cases) {
        Bytes data(c.length, 0x33);
        lum->SetHandler(c.command, [data](const Message&) {
            return EmulatedLuminaire::Reply{lnk::kFlagErrorCode, data};
        });
        CLuminaireConfig cfg;
        const CLuminaireConfig before = cfg;
        EXPECT_TRUE(c.run(cfg).Failed()) << c.name;
        EXPECT_EQ(cfg, before) << c.name;
    }
    EXPECT_TRUE(boxes.Shown().empty());
}

// Index 1 is past the single scanned luminaire, so the call fails and shows the critical-error box
// once. Rows -1 and 8 lie outside the eight rows and fail quietly, and none of these calls sends a
// request.
TEST_F(Transfer, BadIndexOrRowSendsNothing) {
    CLuminaireConfig cfg;
    EXPECT_TRUE(config::ReadParameters(*registry, 1, cfg).Failed());
    ASSERT_EQ(boxes.Texts().size(), 1u);
    EXPECT_EQ(boxes.Texts()[0], "Critical error, please restart application.");
    boxes.Clear();
    for (const int row : {-1, 8}) {
        EXPECT_TRUE(config::ReadSchedulerRow(*registry, 0, cfg, row).Failed()) << row;
        EXPECT_TRUE(config::WriteSchedulerRow(*registry, 0, cfg, row).Failed()) << row;
    }
    EXPECT_TRUE(lum->Requests().empty());
    EXPECT_TRUE(boxes.Shown().empty());
}
