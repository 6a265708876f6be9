/*
 * Checks the registry's command wrappers against the emulated luminaire firmware. It covers the
 * request bytes each wrapper sends, how status, factory, date, clock, name and description answers
 * decode, how login level and output state become the access state and its text, and how texts are
 * fitted into fixed code-page fields. Tests either set the emulated firmware through its setters,
 * or replace an answer with Answer before calling the registry. They then compare the decoded
 * record, the luminaire object's copy, or the last request recorded for a letter. The registry,
 * emu, firmware, lum, clock, sink and boxes are members taken over from CommandTest.
 */
#include <functional>
#include <string>

#include "CommandFixture.h"
#include "link/AnswerSink.h"
#include "link/StatusRecord.h"
#include "link/WireFields.h"

using lnk::AccessState;
using lnk::CommandResult;
using lnk::LightProfile;
using lnk::LuminaireRegistry;
using lnk::Message;
using platform::DateFields;
using platform::DateTime;
using testing_link::Padded;

namespace {

class AccessCommands : public testing_link::CommandTest {};

// Copies the text's bytes unchanged; no code-page conversion takes place.
std::vector<uint8_t> Bytes(std::string_view text) {
    return {text.begin(), text.end()};
}

// A status record with a distinct value in every field, laid out by hand.
std::vector<uint8_t> DistinctStatus(uint8_t loginLevel = 2, uint8_t outputState = 1) {
    // Each write goes in the order the decoder reads fields. Every value is distinct, so two
    // fields swapped would show up as a mismatch.
    platform::ByteWriter w;
    w.U16(0x0102).U16(0x0304);
    w.U32(0x11121314).U32(0x21222324).U32(0x31323334);
    w.I16(-123);
    w.U8(loginLevel);
    w.U16(0x4142);
    w.U8(outputState);
    w.U8(5);
    w.U16(0x5152);
    // These four bytes sit between systemStarts and reserved29, and StatusRecordDecodesEveryField
    // checks none of them.
    w.U8(0xEE).U8(0xEE).U8(0xEE).U8(0xEE);
    w.U8(0x61);
    w.U16(0x7172);
    // Twelve work-time counters, 1000 to 1011. Their sum is 12 × 1000 + (0 + … + 11) = 12066.
    for (uint32_t i = 0; i < 12; ++i) {
        w.U32(1000 + i);
    }
    w.U32(2001).U32(2002).U32(2003);
    w.U32(3001).U32(3002);
    w.I16(456).I16(-78);
    w.U8(6);
    w.U8(58).U8(9).U8(21).U8(4).U8(7).U8(26);  // 2026-07-04 21:09:58
    // Eight energy counters, 4000 to 4007. Their sum is 8 × 4000 + 28.
    for (uint32_t i = 0; i < 8; ++i) {
        w.U32(4000 + i);
    }
    return std::move(w).Take();
}

}  // namespace

TEST_F(AccessCommands, EveryWrapperSendsItsRequestBytes) {
    struct Case {
        const char* name;
        std::function<CommandResult(LuminaireRegistry&)> call;
        Message request;
    };
    // The 'R' request sends the fields from seconds up to a two-digit year, then 1 for the
    // daylight-saving flag passed as true.
    const auto when = DateTime::FromFields({2026, 3, 29, 2, 30, 15});
    const std::vector<Case> cases = {
        {"e", [](auto& r) { return r.ReadStatus(kIndex, lnk::kReportErrors).result; },
         Message::Request('e')},
        {"b", [](auto& r) { return r.ReadFactoryRecord(kIndex, lnk::kReportErrors).result; },
         Message::Request('b')},
        {"s", [](auto& r) { return r.ReadServiceDates(kIndex, lnk::kReportErrors).result; },
         Message::Request('s')},
        {"r", [](auto& r) { return r.ReadClock(kIndex, lnk::kReportErrors).result; },
         Message::Request('r')},
        {"R", [&](auto& r) { return r.WriteClock(kIndex, when, true); },
         Message::Request('R', {15, 30, 2, 29, 3, 26, 1})},
        {"o", [](auto& r) { return r.ReadName(kIndex, lnk::kReportErrors).result; },
         Message::Request('o')},
        {"O", [](auto& r) { return r.WriteName(kIndex, "Lamp S\u00fcd", 0x07); },
         Message::Request('O',
                          [] {
                              // The UTF-8 'ü' becomes the single byte 0xFC. The name is padded to
                              // 30 bytes, and the attribute byte follows.
                              auto d = Padded({'L', 'a', 'm', 'p', ' ', 'S', 0xFC, 'd'}, 30);
                              d.push_back(0x07);
                              return d;
                          }())},
        {"t", [](auto& r) { return r.ReadDescription(kIndex, lnk::kReportErrors).result; },
         Message::Request('t')},
        {"T", [](auto& r) { return r.WriteDescription(kIndex, "Mast 4"); },
         Message::Request('T', Padded(Bytes("Mast 4"), 240))},
        {"z", [](auto& r) { return r.ReadSensorSerial(kIndex).result; }, Message::Request('z')},
        {"L", [](auto& r) { return r.Login(kIndex, "1234"); },
         Message::Request('L', {'1', '2', '3', '4'})},
        {"W", [](auto& r) { return r.ChangePassword(kIndex, "1234", "5678"); },
         Message::Request('W',
                          {0x01, '1', '2', '3', '4', 0, 0, 0, 0, '5', '6', '7', '8', 0, 0, 0, 0})},
        {"N with the blink settings", [](auto& r) { return r.Blink(kIndex); },
         Message::Request('N', {5, 3, 3})},
        {"U start with the selection settings",
         [](auto& r) {
             return r.SelectionSignal(kIndex, LuminaireRegistry::Signal::Start, lnk::kSilent);
         },
         Message::Request('U', {1, 5, 3, 3, 30, 0, 0xE8, 0x03, 0xF4, 0x01})},
        {"U stop",
         [](auto& r) {
             return r.SelectionSignal(kIndex, LuminaireRegistry::Signal::Stop, lnk::kSilent);
         },
         Message::Request('U', {0, 5, 3, 3, 30, 0, 0xE8, 0x03, 0xF4, 0x01})},
        {"U level form", [](auto& r) { return r.SelectionLevel(kIndex, 0x0123); },
         Message::Request('U', {1, 0, 0, 0, 10, 0, 0x23, 0x01, 0x23, 0x01})},
        {"Y on", [](auto& r) { return r.Force100(kIndex, LuminaireRegistry::kForceOn); },
         Message::Request('Y', {0})},
        {"Y off", [](auto& r) { return r.Force100(kIndex, LuminaireRegistry::kForceOff); },
         Message::Request('Y', {2})},
        {"H",
         [](auto& r) { return r.PirPreview(kIndex, LightProfile::Pir(20, 800, 30, 200, true)); },
         Message::Request('H', {50, 0, 20, 0, 0x20, 0x03, 100, 0, 30, 0, 200, 0, 1, 50, 0})},
        {"P has equal levels and no fades",
         [](auto& r) { return r.FixPreview(kIndex, LightProfile::Fix(600)); },
         Message::Request('P', {20, 0, 0, 0, 0x58, 0x02, 60, 0, 0, 0, 0x58, 0x02, 0, 20, 0})},
        {"H stop", [](auto& r) { return r.StopPirPreview(kIndex); },
         Message::Request('H', std::vector<uint8_t>(15, 0))},
        {"P stop", [](auto& r) { return r.StopFixPreview(kIndex); },
         Message::Request('P', std::vector<uint8_t>(15, 0))},
        {"p", [](auto& r) { return r.ReadProgress(kIndex).result; }, Message::Request('p')},
        {"*", [](auto& r) { return r.ResetPirMaximum(kIndex); }, Message::Request('*')},
    };
    for (const auto& c : cases) {
        // Each case logs in again and clears the record. Only the last request is compared, so a
        // wrapper that sends more than one request is judged by its final one.
        LogIn();
        emu->ClearRequests();
        const CommandResult result = c.call(*registry);
        EXPECT_TRUE(result.Answered()) << c.name;
        ASSERT_FALSE(emu->Requests().empty()) << c.name;
        EXPECT_EQ(emu->Requests().back(), c.request) << c.name;
    }
    EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(AccessCommands, KeepAliveCarriesThePassCounterAndAnswersAsynchronously) {
    // KeepAlive returns before the answer arrives. The answer comes through the sink as a notice
    // carrying the list index and the letter 'K'.
    ASSERT_TRUE(registry->KeepAlive(kIndex, 0xFE, {.markError = true}));
    const auto note = sink.Take(5000);
    ASSERT_TRUE(note.has_value());
    EXPECT_EQ(note->listIndex, kIndex);
    EXPECT_EQ(*note, (lnk::AnswerNotice{kIndex, 'K', 0, true}));
    EXPECT_EQ(LastRequest('K'), Message::Request('K', {0xFE}));
    // The pass counter 0xFE must reach the firmware as the request's single data byte.
    EXPECT_EQ(firmware->LastPassCounter(), 0xFE);
}

TEST_F(AccessCommands, StatusRecordDecodesEveryField) {
    Answer('e', 0, DistinctStatus());
    const auto read = registry->ReadStatus(kIndex, lnk::kSilent);
    ASSERT_TRUE(read.Succeeded());
    const lnk::StatusRecord& s = *read;
    // The registry also keeps the decoded record on the luminaire object, and the list reads it
    // from there.
    EXPECT_EQ(lum->Status(), s);  // kept for the list
    EXPECT_EQ(s.head0, 0x0102);
    EXPECT_EQ(s.head1, 0x0304);
    EXPECT_EQ(s.errorsCurrent, 0x11121314u);
    EXPECT_EQ(s.errorsSinceReset, 0x21222324u);
    EXPECT_EQ(s.errorsSinceInstallation, 0x31323334u);
    EXPECT_EQ(s.pcbTemperature, -123);
    EXPECT_EQ(s.loginLevel, 2);
    EXPECT_EQ(s.reserved19, 0x4142);
    EXPECT_EQ(s.outputState, 1);
    EXPECT_EQ(s.daliDrivers, 5);
    EXPECT_EQ(s.systemStarts, 0x5152);
    EXPECT_EQ(s.reserved29, 0x61);
    EXPECT_EQ(s.pirMaximum, 0x7172);
    for (uint32_t i = 0; i < 12; ++i) {
        EXPECT_EQ(s.workTime[i], 1000 + i) << i;
    }
    // 12000 plus the 66 from the offsets 0 to 11.
    EXPECT_EQ(s.TotalWorkTime(), 12 * 1000 + 66u);
    EXPECT_EQ(s.pirModeTime, 2001u);
    EXPECT_EQ(s.dlsModeTime, 2002u);
    EXPECT_EQ(s.fixModeTime, 2003u);
    EXPECT_EQ(s.pirActivations, 3001u);
    EXPECT_EQ(s.dlsActivations, 3002u);
    EXPECT_EQ(s.pcbTemperatureMax, 456);
    EXPECT_EQ(s.pcbTemperatureMin, -78);
    EXPECT_EQ(s.workMode, 6);
    EXPECT_EQ(s.lastChange, DateTime::FromFields({2026, 7, 4, 21, 9, 58}));
    for (uint32_t i = 0; i < 8; ++i) {
        EXPECT_EQ(s.energy[i], 4000 + i) << i;
    }
    // 32000 plus 0 + … + 7 = 28.
    EXPECT_EQ(s.TotalEnergy(), 8 * 4000 + 28u);
    EXPECT_TRUE(lum->statusValid);
    EXPECT_EQ(lum->loginLevel, 2);
    EXPECT_EQ(lum->accessState, AccessState::LoggedIn);
}

TEST_F(AccessCommands, LoginLevelAndOutputStateGiveTheAccessState) {
    struct Case {
        const char* name;
        uint8_t loginLevel, outputState;
        uint8_t storedLevel;
        const char* shown;
    };
    // Levels 0 and 7 are both stored as 0 and show "PASSWORD". Output state 3 shows "100%" with or
    // without a login, while state 2 leaves the login text.
    const std::vector<Case> cases = {
        {"level 7 is no login", 7, 0, 0, "PASSWORD"},
        {"level 0", 0, 0, 0, "PASSWORD"},
        {"level 1", 1, 0, 1, "LOGGED"},
        {"level 2", 2, 0, 2, "LOGGED"},
        {"forced without login", 0, 3, 0, "100%"},
        {"forced and logged in", 1, 3, 1, "100%"},
        {"other output state", 1, 2, 1, "LOGGED"},
    };
    for (const auto& c : cases) {
        Answer('e', 0, DistinctStatus(c.loginLevel, c.outputState));
        const auto read = registry->ReadStatus(kIndex, lnk::kSilent);
        ASSERT_TRUE(read.Succeeded()) << c.name;
        EXPECT_EQ(read->loginLevel, c.storedLevel) << c.name;
        EXPECT_EQ(lum->loginLevel, c.storedLevel) << c.name;
        EXPECT_EQ(lum->CommunicationText(), c.shown) << c.name;
    }
}

TEST_F(AccessCommands, StatusFromTheFirmwareFollowsLoginAndForcing) {
    // The emulated firmware starts without a login. Forcing to 100% then changes the next status
    // read.
    ASSERT_TRUE(registry->ReadStatus(kIndex, lnk::kSilent).Succeeded());
    EXPECT_EQ(lum->CommunicationText(), "PASSWORD");
    EXPECT_EQ(registry->Force100(kIndex, LuminaireRegistry::kForceOn).code, 0);
    const auto forced = registry->ReadStatus(kIndex, lnk::kSilent);
    ASSERT_TRUE(forced.Succeeded());
    EXPECT_EQ(forced->outputState, lnk::StatusRecord::kOutputForced100);
    EXPECT_EQ(lum->accessState, AccessState::Forced100);
}

TEST_F(AccessCommands, LoginAndPasswordChange) {
    firmware->SetPassword("4711");
    // The wrong password is refused with its own code, and the status still shows no login.
    EXPECT_EQ(registry->Login(kIndex, "1234").code, sim::LuminaireFirmware::kCodeWrongPassword);
    ASSERT_TRUE(registry->ReadStatus(kIndex, lnk::kSilent).Succeeded());
    EXPECT_EQ(lum->CommunicationText(), "PASSWORD");

    firmware->SetGrantedLevel(2);
    EXPECT_TRUE(registry->Login(kIndex, "4711").Succeeded());
    ASSERT_TRUE(registry->ReadStatus(kIndex, lnk::kSilent).Succeeded());
    EXPECT_EQ(lum->CommunicationText(), "LOGGED");
    EXPECT_EQ(lum->loginLevel, 2);

    // A wrong old password leaves the stored password unchanged. A new password of five characters
    // is refused, and its field goes out as zeros.
    EXPECT_EQ(registry->ChangePassword(kIndex, "1111", "2222").code,
              sim::LuminaireFirmware::kCodeWrongOldPassword);
    EXPECT_EQ(firmware->Password(), "4711");
    EXPECT_EQ(registry->ChangePassword(kIndex, "4711", "12345").code,
              sim::LuminaireFirmware::kCodeBadNewPassword);  // goes out as zeros
    EXPECT_TRUE(registry->ChangePassword(kIndex, "4711", "2222").Succeeded());
    EXPECT_EQ(firmware->Password(), "2222");
    EXPECT_EQ(registry->Login(kIndex, "4711").code, sim::LuminaireFirmware::kCodeWrongPassword);
    EXPECT_TRUE(registry->Login(kIndex, "2222").Succeeded());
}

TEST_F(AccessCommands, FactoryRecordAndServiceDates) {
    LogIn();
    firmware->SetFactoryTexts("LUM-Z4-60W", "SN\u00c50042");
    firmware->SetSensorsEnabled(false, true);
    for (size_t i = 0; i < 8; ++i) {
        // The installation values sum to 3600 and the counters to 36000.
        firmware->SetEnergyAtInstallation(i, static_cast<uint32_t>(100 * (i + 1)));
        firmware->SetEnergyCounter(i, static_cast<uint32_t>(1000 * (i + 1)));
    }
    const auto factory = registry->ReadFactoryRecord(kIndex, lnk::kReportErrors);
    ASSERT_TRUE(factory.Succeeded());
    const lnk::FactoryRecord& f = *factory;
    EXPECT_EQ(f.textA, "LUM-Z4-60W");
    EXPECT_EQ(f.textB, "SN\u00c50042");
    EXPECT_EQ(f.Text(), "LUM-Z4-60W SN\u00c50042");
    EXPECT_EQ(f.factoryValue1, 0x01020304u);
    EXPECT_EQ(f.factoryValue2, 0x05060708u);
    EXPECT_EQ(f.factoryValue3, 0x090A0B0Cu);
    EXPECT_FALSE(f.dlsEnabled);
    EXPECT_TRUE(f.pirEnabled);
    EXPECT_EQ(f.factoryByte, 0x5A);
    for (size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(f.energyAtInstallation[i], 100 * (i + 1)) << i;
    }
    const auto status = registry->ReadStatus(kIndex, lnk::kSilent);
    ASSERT_TRUE(status.Succeeded());
    // (36000 - 3600) Wh
    EXPECT_EQ(lnk::EnergySinceInstallationKwh(*status, f), 32u);
    lnk::FactoryRecord larger = f;
    // An installation value larger than the current total gives 0 instead of a negative or wrapped
    // number.
    larger.energyAtInstallation[0] = 100000;
    EXPECT_EQ(lnk::EnergySinceInstallationKwh(*status, larger), 0u);

    firmware->SetInstallationDate(DateTime::FromFields({2024, 2, 29, 23, 59, 58}));
    auto dates = registry->ReadServiceDates(kIndex, lnk::kReportErrors);
    ASSERT_TRUE(dates.Succeeded());
    EXPECT_EQ(dates->installation, DateTime::FromFields({2024, 2, 29, 23, 59, 58}));
    EXPECT_EQ(dates->lastChange, firmware->LastChange());

    // Each date keeps its own validity.
    Answer('s', 0, {9, 9, 9, 9, 9, 9, 0, 0, 12, 31, 4, 26, 1, 2, 3, 4, 5, 26});
    dates = registry->ReadServiceDates(kIndex, lnk::kReportErrors);
    ASSERT_TRUE(dates.Succeeded());
    EXPECT_EQ(dates->installation.GetStatus(), DateTime::Invalid);  // 31 April
    EXPECT_EQ(dates->lastChange, DateTime::FromFields({2026, 5, 4, 3, 2, 1}));
}

TEST_F(AccessCommands, ClockRunsFromTheValueSetAndKeepsDaylightSaving) {
    LogIn();
    const auto set = DateTime::FromFields({2026, 10, 25, 2, 59, 30});
    ASSERT_TRUE(registry->WriteClock(kIndex, set, true).Answered());
    // 90'000 on the test clock moves the luminaire clock 90 s, from 2:59:30 to 3:01:00. No hour is
    // taken off, and the flag stays as written.
    clock.Advance(90'000);
    const auto read = registry->ReadClock(kIndex, lnk::kReportErrors);
    ASSERT_TRUE(read.Succeeded());
    EXPECT_EQ(read->time, DateTime::FromFields({2026, 10, 25, 3, 1, 0}));
    EXPECT_TRUE(read->daylightSaving);
}

TEST_F(AccessCommands, ClockDateTimesThatAreNotRealAreInvalid) {
    LogIn();
    struct Case {
        const char* name;
        std::vector<uint8_t> answer;
        DateTime expected;
        bool dst;
    };
    // Answer bytes run second, minute, hour, day, month, year, then the daylight-saving flag. Any
    // non-zero flag reads as true. The year byte is signed and added to 2000, so 0xFF gives 1999.
    const std::vector<Case> cases = {
        {"month 13", {0, 0, 12, 1, 13, 26, 0}, DateTime::MakeInvalid(), false},
        {"29 February of a common year", {0, 0, 12, 29, 2, 25, 0}, DateTime::MakeInvalid(), false},
        {"hour 24", {0, 0, 24, 1, 1, 26, 1}, DateTime::MakeInvalid(), true},
        {"second 60", {60, 0, 0, 1, 1, 26, 0}, DateTime::MakeInvalid(), false},
        {"day 0", {0, 0, 0, 0, 1, 26, 0}, DateTime::MakeInvalid(), false},
        {"leap day", {1, 2, 3, 29, 2, 28, 2}, DateTime::FromFields({2028, 2, 29, 3, 2, 1}), true},
        {"signed year byte",
         {0, 0, 0, 1, 1, 0xFF, 0},
         DateTime::FromFields({1999, 1, 1, 0, 0, 0}),
         false},
    };
    for (const auto& c : cases) {
        Answer('r', 0, c.answer);
        const auto read = registry->ReadClock(kIndex, lnk::kReportErrors);
        ASSERT_TRUE(read.Succeeded()) << c.name;
        EXPECT_EQ(read->time, c.expected) << c.name;
        EXPECT_EQ(read->daylightSaving, c.dst) << c.name;
    }
}

TEST_F(AccessCommands, ClockThatCannotBeSentIsNotSent) {
    LogIn();
    // An invalid date, a null date and a year whose offset of 200 is more than the signed year
    // byte holds are all refused before any request goes out.
    for (const DateTime& bad : {DateTime::MakeInvalid(), DateTime::MakeNull(),
                                DateTime::FromFields({2200, 1, 1, 0, 0, 0})}) {
        emu->ClearRequests();
        EXPECT_TRUE(registry->WriteClock(kIndex, bad, false).Failed());
        EXPECT_TRUE(emu->Requests().empty());
    }
}

TEST_F(AccessCommands, TextsTravelInTheCodePage) {
    LogIn();
    struct Case {
        const char* name;
        std::string sent;
        std::string stored;  // what the luminaire holds afterwards
        uint16_t code;
    };
    const std::string thirty(30, 'x');
    // The name field holds 30 code-page bytes. Fifteen 'a' plus fifteen 'é' are 45 UTF-8 bytes but
    // 30 characters, so they fit. An empty `stored` means the luminaire holds exactly what was
    // sent.
    const std::vector<Case> cases = {
        {"code page characters", "Stra\u00dfe Nord \u20ac", "Stra\u00dfe Nord \u20ac", 0},
        {"exactly 30 bytes", thirty, thirty, 0},
        {"30 characters of two UTF-8 bytes each",
         std::string(15, 'a') +
             [] {
                 std::string s;
                 for (int i = 0; i < 15; ++i)
                     s += "\u00e9";
                 return s;
             }(),
         "", 0},
        {"31 bytes go out as zeros", thirty + "y", "", sim::LuminaireFirmware::kCodeEmptyText},
        {"a character outside the code page", "Lamp \u2603", "",
         sim::LuminaireFirmware::kCodeEmptyText},
        {"broken UTF-8", "Lamp \xC3", "", sim::LuminaireFirmware::kCodeEmptyText},
    };
    for (const auto& c : cases) {
        firmware->SetNameText("before", 0);
        const CommandResult result = registry->WriteName(kIndex, c.sent, 0x42);
        ASSERT_TRUE(result.Answered()) << c.name;
        EXPECT_EQ(result.code, c.code) << c.name;
        const Message request = LastRequest('O');
        const auto data = request.Data();
        ASSERT_EQ(data.size(), 31u) << c.name;
        EXPECT_EQ(data[30], 0x42) << c.name;
        // A name that can't travel is still sent: 30 zero bytes plus the attribute. The firmware
        // answers with kCodeEmptyText.
        if (c.code != 0) {
            EXPECT_EQ(std::vector<uint8_t>(data.begin(), data.begin() + 30),
                      std::vector<uint8_t>(30, 0))
                << c.name;
            continue;
        }
        const auto read = registry->ReadName(kIndex, lnk::kReportErrors);
        ASSERT_TRUE(read.Succeeded());
        const std::string expected = c.stored.empty() ? c.sent : c.stored;
        EXPECT_EQ(read->name, expected) << c.name;
        EXPECT_EQ(read->attribute, 0x42) << c.name;
    }

    // An empty description clears the text; one that can't travel is never
    // sent, so the luminaire keeps what it has.
    ASSERT_TRUE(registry->WriteDescription(kIndex, "Mast 3").Succeeded());
    ASSERT_TRUE(registry->WriteDescription(kIndex, "").Succeeded());
    auto text = registry->ReadDescription(kIndex, lnk::kReportErrors);
    ASSERT_TRUE(text.Succeeded());
    EXPECT_EQ(*text, "");
    ASSERT_TRUE(registry->WriteDescription(kIndex, "Mast 4, \u00e0 c\u00f4t\u00e9").Succeeded());
    text = registry->ReadDescription(kIndex, lnk::kReportErrors);
    ASSERT_TRUE(text.Succeeded());
    EXPECT_EQ(*text, "Mast 4, \u00e0 c\u00f4t\u00e9");
    // The description field holds 240 bytes. Unlike the name, an unfit description is never sent,
    // so the request count for 'T' stays the same.
    for (const std::string& unfit : {std::string(241, 'd'), std::string("Lamp \u2603")}) {
        const size_t sent = Requests('T');
        EXPECT_TRUE(registry->WriteDescription(kIndex, unfit).Failed());
        EXPECT_EQ(Requests('T'), sent);
    }
    text = registry->ReadDescription(kIndex, lnk::kReportErrors);
    ASSERT_TRUE(text.Succeeded());
    EXPECT_EQ(*text, "Mast 4, \u00e0 c\u00f4t\u00e9");

    firmware->SetSensorSerial("PIR-4711");
    const auto serial = registry->ReadSensorSerial(kIndex);
    ASSERT_TRUE(serial.Succeeded());
    EXPECT_EQ(*serial, "PIR-4711");
}

TEST_F(AccessCommands, ReceivedTextFieldsStopAtZeroOrGiveEmpty) {
    struct Case {
        const char* name;
        std::vector<uint8_t> field;
        std::string text;
    };
    // One undefined byte makes the whole received text empty, not just that character. A field
    // with no zero uses all 30 bytes.
    const std::vector<Case> cases = {
        {"cut at the first zero", Padded({'A', 'b', 0, 'c'}, 30), "Ab"},
        {"full field without zero", std::vector<uint8_t>(30, 'n'), std::string(30, 'n')},
        {"code page byte", Padded({0xE9, 't', 0xE9}, 30), "\u00e9t\u00e9"},
        {"undefined byte gives empty", Padded({'A', 0x81, 'B'}, 30), ""},
    };
    for (const auto& c : cases) {
        auto data = c.field;
        // The attribute byte follows the 30-byte field as the 31st byte of the answer.
        data.push_back(0x09);
        Answer('o', 0, data);
        const auto read = registry->ReadName(kIndex, lnk::kReportErrors);
        ASSERT_TRUE(read.Succeeded()) << c.name;
        EXPECT_EQ(read->name, c.text) << c.name;
        EXPECT_EQ(read->attribute, 0x09) << c.name;
    }
}
