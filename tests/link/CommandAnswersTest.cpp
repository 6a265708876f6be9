// How the command wrappers treat refused, short and asynchronous answers.

#include <functional>
#include <map>
#include <set>
#include <string>

#include "CommandFixture.h"
#include "app/WaitCursor.h"
#include "link/AnswerSink.h"

using lnk::AccessState;
using lnk::CommandResult;
using lnk::LightProfile;
using lnk::LuminaireRegistry;
using lnk::Message;
using platform::DateTime;

namespace {

class CommandAnswers : public testing_link::CommandTest {
protected:
    // Out values a wrapper must leave alone unless it is Done.
    struct Outs {
        DateTime clock{12345.25, DateTime::Valid};
        bool dst = true;
        std::string text = "caller's";
        uint8_t attribute = 0x33;
        uint16_t progress = 77;
        uint8_t procedure = 9;
        bool operator==(const Outs&) const = default;
    };
    struct Call {
        const char* name;
        uint8_t command;
        std::function<CommandResult(LuminaireRegistry&, Outs&)> run;
    };
    static std::vector<Call> Calls() {
        return {
            {"e", 'e', [](auto& r, auto&) { return r.ReadStatus(kIndex, false, false); }},
            {"b", 'b', [](auto& r, auto&) { return r.ReadFactoryRecord(kIndex, false); }},
            {"s", 's', [](auto& r, auto&) { return r.ReadServiceDates(kIndex, false, false); }},
            {"r", 'r',
             [](auto& r, Outs& o) { return r.ReadClock(kIndex, o.clock, o.dst, false, false); }},
            {"R", 'R',
             [](auto& r, auto&) {
                 return r.WriteClock(kIndex, DateTime::FromFields({2026, 1, 1, 0, 0, 0}), false);
             }},
            {"o", 'o',
             [](auto& r, Outs& o) {
                 return r.ReadName(kIndex, o.text, o.attribute, false, false);
             }},
            {"O", 'O', [](auto& r, auto&) { return r.WriteName(kIndex, "New", 0); }},
            {"t", 't',
             [](auto& r, Outs& o) { return r.ReadDescription(kIndex, o.text, false, false); }},
            {"T", 'T', [](auto& r, auto&) { return r.WriteDescription(kIndex, "New"); }},
            {"z", 'z', [](auto& r, Outs& o) { return r.ReadSensorSerial(kIndex, o.text); }},
            {"L", 'L', [](auto& r, auto&) { return r.Login(kIndex, "1234"); }},
            {"W", 'W', [](auto& r, auto&) { return r.ChangePassword(kIndex, "1234", "4321"); }},
            {"N", 'N', [](auto& r, auto&) { return r.Blink(kIndex); }},
            {"U", 'U', [](auto& r, auto&) { return r.SelectionSignal(kIndex, true, false); }},
            {"U level", 'U', [](auto& r, auto&) { return r.SelectionLevel(kIndex, 0); }},
            {"Y", 'Y', [](auto& r, auto&) { return r.Force100(kIndex, 0); }},
            {"H", 'H',
             [](auto& r, auto&) { return r.PirPreview(kIndex, LightProfile::Pir(1, 2, 3, 4, 0)); }},
            {"P", 'P', [](auto& r, auto&) { return r.FixPreview(kIndex, LightProfile::Fix(5)); }},
            {"H stop", 'H', [](auto& r, auto&) { return r.StopPirPreview(kIndex); }},
            {"P stop", 'P', [](auto& r, auto&) { return r.StopFixPreview(kIndex); }},
            {"p", 'p',
             [](auto& r, Outs& o) { return r.ReadProgress(kIndex, o.progress, o.procedure); }},
            {"*", '*', [](auto& r, auto&) { return r.ResetPirMaximum(kIndex); }},
        };
    }
    // Stored records, to see that nothing was decoded.
    void ExpectRecordsUntouched(const char* name) {
        EXPECT_EQ(lum->status, lnk::StatusRecord{}) << name;
        EXPECT_EQ(lum->factory, lnk::FactoryRecord{}) << name;
        EXPECT_EQ(lum->serviceDates, lnk::ServiceDates{}) << name;
        EXPECT_FALSE(lum->statusValid) << name;
    }
};

}  // namespace

TEST_F(CommandAnswers, TestedCommandsRefusedWithoutLoginDecodeNothing) {
    // Which commands look at flag 0x20: the others decode what comes.
    const std::set<std::string> untested = {"e", "o", "L", "Y"};
    for (const auto& call : Calls()) {
        Answer(call.command, lnk::kFlagNotLoggedIn, std::vector<uint8_t>(250, 0));
        lum->status = {};
        lum->statusValid = false;
        Outs outs;
        const CommandResult result = call.run(*registry, outs);
        if (untested.count(call.name) != 0) {
            EXPECT_TRUE(result.Answered()) << call.name;
            continue;
        }
        EXPECT_TRUE(result.NotLoggedIn()) << call.name;
        EXPECT_EQ(outs, Outs{}) << call.name;
        ExpectRecordsUntouched(call.name);
    }
}

TEST_F(CommandAnswers, FirmwareRefusesTestedCommandsUntilLoggedIn) {
    const std::set<std::string> open = {"e", "o", "L", "Y"};
    for (const auto& call : Calls()) {
        emu->SetLoginLevel(0);
        Outs outs;
        const CommandResult result = call.run(*registry, outs);
        EXPECT_EQ(result.NotLoggedIn(), open.count(call.name) == 0) << call.name;
        if (result.NotLoggedIn()) {
            EXPECT_EQ(outs, Outs{}) << call.name;
        }
    }
}

TEST_F(CommandAnswers, ShortAnswersFailAndDecodeNothing) {
    // The data length each answer's layout needs.
    const std::map<std::string, size_t> needs = {
        {"e", 143}, {"b", 78},  {"s", 18}, {"r", 7}, {"o", 31}, {"O", 3}, {"t", 240},
        {"T", 3},   {"z", 240}, {"L", 2},  {"W", 3}, {"Y", 3},  {"p", 5},
    };
    LogIn();
    for (const auto& call : Calls()) {
        const auto it = needs.find(call.name);
        if (it == needs.end()) {
            continue;  // flags-only answers
        }
        // Enough bytes decode; one fewer fails.
        Answer(call.command, 0, std::vector<uint8_t>(it->second, 1));
        Outs full;
        EXPECT_TRUE(call.run(*registry, full).Answered()) << call.name;

        lum->status = {};
        lum->factory = {};
        lum->serviceDates = {};
        lum->statusValid = false;
        Answer(call.command, 0, std::vector<uint8_t>(it->second - 1, 1));
        Outs outs;
        EXPECT_TRUE(call.run(*registry, outs).Failed()) << call.name;
        EXPECT_EQ(outs, Outs{}) << call.name;
        ExpectRecordsUntouched(call.name);
    }
    EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(CommandAnswers, ResultCodeWithCleanFlagsIsDoneWithThatCode) {
    Answer('Y', 0, {0, 0x5A, 0x02});
    const CommandResult result = registry->Force100(kIndex, LuminaireRegistry::kForceOn);
    EXPECT_TRUE(result.Answered());
    EXPECT_FALSE(result.Succeeded());
    EXPECT_EQ(result.code, 602);

    Answer('p', 0, {0xE8, 0x03, 0x2C, 0x01, 4});
    uint16_t progress = 0;
    uint8_t procedure = 0;
    const CommandResult p = registry->ReadProgress(kIndex, progress, procedure);
    EXPECT_EQ(p.code, 300);
    EXPECT_EQ(progress, 1000);
    EXPECT_EQ(procedure, 4);
}

TEST_F(CommandAnswers, FailedRequestReportsOnlyWhereAsked) {
    emu->SetSilent('O', true);
    emu->SetSilent('o', true);
    EXPECT_TRUE(registry->WriteName(kIndex, "x", 0).Failed());
    ASSERT_EQ(boxes.Texts().size(), 1u);
    EXPECT_EQ(boxes.Texts()[0], "Error during communication with luminaire.\nLuminaire: Lamp 1");
    boxes.Clear();
    std::string name = "kept";
    uint8_t attribute = 5;
    EXPECT_TRUE(registry->ReadName(kIndex, name, attribute, false, false).Failed());
    EXPECT_TRUE(boxes.Shown().empty());
    EXPECT_EQ(name, "kept");
    EXPECT_EQ(attribute, 5);
    EXPECT_TRUE(lum->communicationError);
}

TEST_F(CommandAnswers, BadIndexIsCriticalErrorAndSendsNothing) {
    EXPECT_TRUE(registry->Login(3, "1234").Failed());
    EXPECT_FALSE(registry->KeepAlive(-1, 0, true));
    EXPECT_TRUE(registry->StoreAsyncStatus(7, lnk::AnswerParam(true, 'e', 0)).Failed());
    EXPECT_EQ(boxes.Texts(), (std::vector<std::string>(2,
                                                       "Critical error, please restart "
                                                       "application.")));
    EXPECT_TRUE(emu->Requests().empty());
}

TEST_F(CommandAnswers, AsynchronousStatusIsStoredOnItsNotification) {
    LogIn();
    ASSERT_TRUE(registry->ReadStatusAsync(kIndex, true));
    auto note = sink.Take(5000);
    ASSERT_TRUE(note.has_value());
    EXPECT_EQ(note->lParam, lnk::AnswerParam(true, 'e', 0));
    ASSERT_TRUE(registry->StoreAsyncStatus(note->listIndex, note->lParam).Succeeded());
    EXPECT_TRUE(lum->statusValid);
    EXPECT_EQ(lum->accessState, AccessState::LoggedIn);
    EXPECT_EQ(lum->loginLevel, 1);
    EXPECT_EQ(lum->status.daliDrivers, 2);

    // Refused: the status is dropped and the luminaire asks for a password.
    Answer('e', lnk::kFlagNotLoggedIn, {});
    ASSERT_TRUE(registry->ReadStatusAsync(kIndex, true));
    note = sink.Take(5000);
    ASSERT_TRUE(note.has_value());
    EXPECT_TRUE(registry->StoreAsyncStatus(note->listIndex, note->lParam).NotLoggedIn());
    EXPECT_FALSE(lum->statusValid);
    EXPECT_EQ(lum->accessState, AccessState::PasswordNeeded);
    EXPECT_EQ(lum->loginLevel, 0);
    EXPECT_EQ(lum->CommunicationText(), "PASSWORD");
}

TEST_F(CommandAnswers, FailedOrShortAsynchronousStatusClearsStatusValid) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
    };
    const std::vector<Case> cases = {
        {"no answer", [&] { emu->SetSilent('e', true); }},
        {"short answer", [&] { Answer('e', 0, std::vector<uint8_t>(142, 0)); }},
    };
    for (const auto& c : cases) {
        firmware = sim::LuminaireFirmware::Install(*emu);
        emu->SetSilent('e', false);
        ASSERT_TRUE(registry->ReadStatus(kIndex, false, false).Succeeded()) << c.name;
        const lnk::StatusRecord before = lum->status;
        c.arrange();
        ASSERT_TRUE(registry->ReadStatusAsync(kIndex, true)) << c.name;
        const auto note = sink.Take(5000);
        ASSERT_TRUE(note.has_value()) << c.name;
        EXPECT_TRUE(registry->StoreAsyncStatus(note->listIndex, note->lParam).Failed()) << c.name;
        EXPECT_FALSE(lum->statusValid) << c.name;
        EXPECT_EQ(lum->status, before) << c.name;
    }
}

TEST_F(CommandAnswers, NotificationOfAnotherCommandIsNotAStatus) {
    ASSERT_TRUE(registry->KeepAlive(kIndex, 1, true));
    const auto note = sink.Take(5000);
    ASSERT_TRUE(note.has_value());
    EXPECT_TRUE(registry->StoreAsyncStatus(note->listIndex, note->lParam).Failed());
    EXPECT_FALSE(lum->statusValid);
    EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(CommandAnswers, WrappersShowWaitCursorAndReportErrorsAsTheirCommandsDo) {
    // -1: the caller chooses (the row runs once with each choice).
    constexpr int kCaller = -1;
    struct Row {
        const char* name;
        uint8_t command;
        int waitCursor, reportErrors;
        std::function<CommandResult(LuminaireRegistry&, bool)> run;
    };
    const std::vector<Row> rows = {
        {"e", 'e', kCaller, kCaller, [](auto& r, bool c) { return r.ReadStatus(kIndex, c, c); }},
        {"b", 'b', 0, kCaller, [](auto& r, bool c) { return r.ReadFactoryRecord(kIndex, c); }},
        {"s", 's', kCaller, kCaller,
         [](auto& r, bool c) { return r.ReadServiceDates(kIndex, c, c); }},
        {"r", 'r', kCaller, kCaller,
         [](auto& r, bool c) {
             DateTime t;
             bool dst = false;
             return r.ReadClock(kIndex, t, dst, c, c);
         }},
        {"R", 'R', 0, 1,
         [](auto& r, bool) {
             return r.WriteClock(kIndex, DateTime::FromFields({2026, 1, 1, 0, 0, 0}), false);
         }},
        {"o", 'o', kCaller, kCaller,
         [](auto& r, bool c) {
             std::string n;
             uint8_t a = 0;
             return r.ReadName(kIndex, n, a, c, c);
         }},
        {"O", 'O', 0, 1, [](auto& r, bool) { return r.WriteName(kIndex, "n", 0); }},
        {"t", 't', kCaller, kCaller,
         [](auto& r, bool c) {
             std::string t;
             return r.ReadDescription(kIndex, t, c, c);
         }},
        {"T", 'T', 0, 1, [](auto& r, bool) { return r.WriteDescription(kIndex, "d"); }},
        {"z", 'z', 1, 1,
         [](auto& r, bool) {
             std::string s;
             return r.ReadSensorSerial(kIndex, s);
         }},
        {"L", 'L', 0, 0, [](auto& r, bool) { return r.Login(kIndex, "1234"); }},
        {"W", 'W', 0, 1, [](auto& r, bool) { return r.ChangePassword(kIndex, "1", "2"); }},
        {"N", 'N', 0, 0, [](auto& r, bool) { return r.Blink(kIndex); }},
        {"U", 'U', 1, kCaller, [](auto& r, bool c) { return r.SelectionSignal(kIndex, true, c); }},
        {"U level", 'U', 1, 1, [](auto& r, bool) { return r.SelectionLevel(kIndex, 0); }},
        {"Y", 'Y', 0, 0, [](auto& r, bool) { return r.Force100(kIndex, 0); }},
        {"H", 'H', 0, 1, [](auto& r, bool) { return r.StopPirPreview(kIndex); }},
        {"P", 'P', 0, 1, [](auto& r, bool) { return r.StopFixPreview(kIndex); }},
        {"p", 'p', 0, 1,
         [](auto& r, bool) {
             uint16_t p = 0;
             uint8_t b = 0;
             return r.ReadProgress(kIndex, p, b);
         }},
        {"*", '*', 1, 1, [](auto& r, bool) { return r.ResetPirMaximum(kIndex); }},
    };
    int cursors = 0;
    app::WaitCursor::Install([&] { ++cursors; }, [] {});
    for (const Row& row : rows) {
        Answer(row.command, 0x04, {});  // refused: the request fails at once
        for (const bool choice : {false, true}) {
            cursors = 0;
            boxes.Clear();
            EXPECT_TRUE(row.run(*registry, choice).Failed()) << row.name;
            const bool cursor = row.waitCursor == kCaller ? choice : row.waitCursor == 1;
            const bool report = row.reportErrors == kCaller ? choice : row.reportErrors == 1;
            EXPECT_EQ(cursors, cursor ? 1 : 0) << row.name << " choice " << choice;
            EXPECT_EQ(boxes.Shown().size(), report ? 1u : 0u) << row.name << " choice " << choice;
        }
    }
    app::WaitCursor::Install(nullptr, nullptr);
}
