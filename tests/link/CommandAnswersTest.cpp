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

// Runs each command wrapper of LuminaireRegistry against the fixture's one emulated luminaire, as
// a table of calls that the tests below replay under refused, short and unanswered answers.
class CommandAnswers : public testing_link::CommandTest {
protected:
    // Whether a wrapper gave a value: never unless it is Done.
    struct Outs {
        // Set only by rows that return a lnk::Read; writers and signals leave it false, so Outs{}
        // compares equal for them in every case.
        bool valueGiven = false;
        bool operator==(const Outs&) const = default;
    };
    template <typename T>
    static CommandResult Keep(const lnk::Read<T>& read, Outs& outs) {
        // Records whether the read handed back a value and passes its result through, so one table
        // row can both run the read and expose what it produced.
        outs.valueGiven = read.value.has_value();
        return read.result;
    }
    // name tells rows apart and keys the expected sets and maps; command is the byte the emulator
    // answers, shared by rows such as "U" and "U level" or "H" and "H stop".
    struct Call {
        const char* name;
        uint8_t command;
        std::function<CommandResult(LuminaireRegistry&, Outs&)> run;
    };
    // Reads take kSilent where they accept options, so a failing read row shows no box unless its
    // wrapper reports regardless of options.
    static std::vector<Call> Calls() {
        return {
            {"e", 'e',
             [](auto& r, Outs& o) { return Keep(r.ReadStatus(kIndex, lnk::kSilent), o); }},
            {"b", 'b',
             [](auto& r, Outs& o) { return Keep(r.ReadFactoryRecord(kIndex, lnk::kSilent), o); }},
            {"s", 's',
             [](auto& r, Outs& o) { return Keep(r.ReadServiceDates(kIndex, lnk::kSilent), o); }},
            {"r", 'r', [](auto& r, Outs& o) { return Keep(r.ReadClock(kIndex, lnk::kSilent), o); }},
            {"R", 'R',
             [](auto& r, auto&) {
                 return r.WriteClock(kIndex, DateTime::FromFields({2026, 1, 1, 0, 0, 0}), false);
             }},
            {"o", 'o', [](auto& r, Outs& o) { return Keep(r.ReadName(kIndex, lnk::kSilent), o); }},
            {"O", 'O', [](auto& r, auto&) { return r.WriteName(kIndex, "New", 0); }},
            {"t", 't',
             [](auto& r, Outs& o) { return Keep(r.ReadDescription(kIndex, lnk::kSilent), o); }},
            {"T", 'T', [](auto& r, auto&) { return r.WriteDescription(kIndex, "New"); }},
            {"z", 'z', [](auto& r, Outs& o) { return Keep(r.ReadSensorSerial(kIndex), o); }},
            {"L", 'L', [](auto& r, auto&) { return r.Login(kIndex, "1234"); }},
            {"W", 'W', [](auto& r, auto&) { return r.ChangePassword(kIndex, "1234", "4321"); }},
            {"N", 'N', [](auto& r, auto&) { return r.Blink(kIndex); }},
            {"U", 'U',
             [](auto& r, auto&) {
                 return r.SelectionSignal(kIndex, LuminaireRegistry::Signal::Start, lnk::kSilent);
             }},
            {"U level", 'U', [](auto& r, auto&) { return r.SelectionLevel(kIndex, 0); }},
            {"Y", 'Y', [](auto& r, auto&) { return r.Force100(kIndex, 0); }},
            {"H", 'H',
             [](auto& r, auto&) { return r.PirPreview(kIndex, LightProfile::Pir(1, 2, 3, 4, 0)); }},
            {"P", 'P', [](auto& r, auto&) { return r.FixPreview(kIndex, LightProfile::Fix(5)); }},
            {"H stop", 'H', [](auto& r, auto&) { return r.StopPirPreview(kIndex); }},
            {"P stop", 'P', [](auto& r, auto&) { return r.StopFixPreview(kIndex); }},
            {"p", 'p', [](auto& r, Outs& o) { return Keep(r.ReadProgress(kIndex), o); }},
            {"*", '*', [](auto& r, auto&) { return r.ResetPirMaximum(kIndex); }},
        };
    }
    // Stores an empty record and then clears validity, so ExpectStatusUntouched can tell a decode
    // into the stored status from nothing having happened.
    void ResetStoredStatus() {
        lum->StoreStatus({});
        lum->ClearStatus();
    }
    // The stored status, to see that nothing was decoded into it.
    void ExpectStatusUntouched(const char* name) {
        EXPECT_EQ(lum->Status(), lnk::StatusRecord{}) << name;
        EXPECT_FALSE(lum->statusValid) << name;
    }
};

}  // namespace

// Each wrapper is answered with the not-logged-in flag and 250 zero bytes, more than the longest
// layout here (240). A wrapper that ignored the refusal would therefore decode a value or a status
// instead of failing on length.
TEST_F(CommandAnswers, TestedCommandsRefusedWithoutLoginDecodeNothing) {
    // Which commands look at flag 0x20: the others decode what comes.
    const std::set<std::string> untested = {"e", "o", "L", "Y"};
    for (const auto& call : Calls()) {
        Answer(call.command, lnk::kFlagNotLoggedIn, std::vector<uint8_t>(250, 0));
        ResetStoredStatus();
        Outs outs;
        const CommandResult result = call.run(*registry, outs);
        // These still come back Answered, because the data is long enough for them.
        if (untested.count(call.name) != 0) {
            EXPECT_TRUE(result.Answered()) << call.name;
            continue;
        }
        // A refusal hands back no value and leaves the stored status as ResetStoredStatus left it.
        EXPECT_TRUE(result.NotLoggedIn()) << call.name;
        EXPECT_EQ(outs, Outs{}) << call.name;
        ExpectStatusUntouched(call.name);
    }
}

// Here the refusal comes from the emulated firmware at login level 0 rather than from a fixed
// answer: the same four commands work without logging in, and every other one reports NotLoggedIn.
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

// For each layout in needs, exactly that many bytes decode and one byte fewer fails. For example,
// "r" needs 7, so 6 bytes of data give Failed with no value.
TEST_F(CommandAnswers, ShortAnswersFailAndDecodeNothing) {
    // The data length each answer's layout needs.
    const std::map<std::string, size_t> needs = {
        {"e", 143}, {"b", 78},  {"s", 18}, {"r", 7}, {"o", 31}, {"O", 3}, {"t", 240},
        {"T", 3},   {"z", 240}, {"L", 2},  {"W", 3}, {"Y", 3},  {"p", 5},
    };
    // Logged in first, so no row is refused before its length is checked.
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

        // The full-length run stored a status and may have shown a box; both are reset so the
        // short run is judged on its own.
        ResetStoredStatus();
        boxes.Clear();
        Answer(call.command, 0, std::vector<uint8_t>(it->second - 1, 1));
        Outs outs;
        const CommandResult result = call.run(*registry, outs);
        EXPECT_TRUE(result.Failed()) << call.name;
        EXPECT_EQ(outs, Outs{}) << call.name;
        ExpectStatusUntouched(call.name);
        // A failed exchange like any other: marked, and told once where the
        // wrapper reports errors (these rows run the caller's choice silent).
        EXPECT_TRUE(lum->communicationError) << call.name;
        EXPECT_EQ(boxes.Shown().size(), result.reported ? 1u : 0u) << call.name;
    }
}

// ReadStatus needs 143 bytes, so 142 fails. Run once silent and once reporting, the failure marks
// communicationError both times, but only the reporting run shows the one error box naming the
// luminaire.
TEST_F(CommandAnswers, ShortAnswerIsReportedOnceWhereErrorsAreReported) {
    LogIn();
    Answer('e', 0, std::vector<uint8_t>(142, 0));
    for (const bool report : {false, true}) {
        boxes.Clear();
        const auto status =
            registry->ReadStatus(kIndex, {.waitCursor = false, .reportErrors = report});
        EXPECT_TRUE(status.Failed()) << report;
        EXPECT_EQ(status.Reported(), report);
        EXPECT_TRUE(lum->communicationError) << report;
        EXPECT_EQ(boxes.Texts(), report
                                     ? std::vector<std::string>{"Error during communication with "
                                                                "luminaire.\nLuminaire: Lamp 1"}
                                     : std::vector<std::string>{});
    }
    // The next good answer clears the mark.
    Answer('e', 0, std::vector<uint8_t>(143, 0));
    EXPECT_TRUE(registry->ReadStatus(kIndex, lnk::kReportErrors).Answered());
    EXPECT_FALSE(lum->communicationError);
}

// Flags 0 with a nonzero result code count as Answered but not Succeeded.
TEST_F(CommandAnswers, ResultCodeWithCleanFlagsIsDoneWithThatCode) {
    // Bytes 1 and 2 form a little-endian code: 0x5A + 0x02 * 256 = 602.
    Answer('Y', 0, {0, 0x5A, 0x02});
    const CommandResult result = registry->Force100(kIndex, LuminaireRegistry::kForceOn);
    EXPECT_TRUE(result.Answered());
    EXPECT_FALSE(result.Succeeded());
    EXPECT_EQ(result.code, 602);

    // The progress answer holds progress first and the code second, both little-endian: 0x03E8 =
    // 1000 and 0x012C = 300, then the procedure byte 4.
    Answer('p', 0, {0xE8, 0x03, 0x2C, 0x01, 4});
    const auto p = registry->ReadProgress(kIndex);
    EXPECT_EQ(p.Code(), 300);
    ASSERT_TRUE(p.value.has_value());
    EXPECT_EQ(p->progress, 1000);
    EXPECT_EQ(p->procedure, 4);
}

// With the emulator silent for both commands, WriteName shows its failure although it takes no
// options. ReadName with kSilent fails without a box but still marks communicationError.
TEST_F(CommandAnswers, FailedRequestReportsOnlyWhereAsked) {
    emu->SetSilent('O', true);
    emu->SetSilent('o', true);
    EXPECT_TRUE(registry->WriteName(kIndex, "x", 0).Failed());
    ASSERT_EQ(boxes.Texts().size(), 1u);
    EXPECT_EQ(boxes.Texts()[0], "Error during communication with luminaire.\nLuminaire: Lamp 1");
    boxes.Clear();
    const auto name = registry->ReadName(kIndex, lnk::kSilent);
    EXPECT_TRUE(name.Failed());
    EXPECT_FALSE(name.Reported());
    EXPECT_FALSE(name.value.has_value());
    EXPECT_TRUE(boxes.Shown().empty());
    EXPECT_TRUE(lum->communicationError);
}

// Indexes 3, -1 and 7 lie outside a registry of one luminaire. All three calls fail, two
// critical-error boxes appear between them, and the emulator receives no request.
TEST_F(CommandAnswers, BadIndexIsCriticalErrorAndSendsNothing) {
    EXPECT_TRUE(registry->Login(3, "1234").Failed());
    EXPECT_FALSE(registry->KeepAlive(-1, 0, {.markError = true}));
    EXPECT_TRUE(registry->StoreAsyncStatus({7, 'e', 0, true}).Failed());
    EXPECT_EQ(boxes.Texts(), (std::vector<std::string>(2,
                                                       "Critical error, please restart "
                                                       "application.")));
    EXPECT_TRUE(emu->Requests().empty());
}

// ReadStatusAsync only sends; the answer comes back as an AnswerNotice through the sink.
// StoreAsyncStatus then decodes it into the luminaire, after which the luminaire shows LoggedIn at
// level 1.
TEST_F(CommandAnswers, AsynchronousStatusIsStoredOnItsNotification) {
    LogIn();
    ASSERT_TRUE(registry->ReadStatusAsync(kIndex, {.markError = true}));
    // An empty optional means no notice arrived within the wait.
    auto note = sink.Take(5000);
    ASSERT_TRUE(note.has_value());
    // The notice carries index, command, flags and an ok mark: flags 0 and ok true here.
    EXPECT_EQ(*note, (lnk::AnswerNotice{kIndex, 'e', 0, true}));
    ASSERT_TRUE(registry->StoreAsyncStatus(*note).Succeeded());
    EXPECT_TRUE(lum->statusValid);
    EXPECT_EQ(lum->accessState, AccessState::LoggedIn);
    EXPECT_EQ(lum->loginLevel, 1);
    EXPECT_EQ(lum->Status().daliDrivers, 2);

    // Refused: the status is dropped and the luminaire asks for a password.
    Answer('e', lnk::kFlagNotLoggedIn, {});
    ASSERT_TRUE(registry->ReadStatusAsync(kIndex, {.markError = true}));
    note = sink.Take(5000);
    ASSERT_TRUE(note.has_value());
    EXPECT_TRUE(registry->StoreAsyncStatus(*note).NotLoggedIn());
    EXPECT_FALSE(lum->statusValid);
    EXPECT_EQ(lum->accessState, AccessState::PasswordNeeded);
    EXPECT_EQ(lum->loginLevel, 0);
    // PasswordNeeded shows as "PASSWORD" in the communication text.
    EXPECT_EQ(lum->CommunicationText(), "PASSWORD");
}

// A missing answer and a 142-byte answer both make StoreAsyncStatus fail and clear statusValid,
// while the record decoded earlier stays as it was.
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
        // Each case starts with the firmware installed afresh and 'e' answered, so the synchronous
        // read succeeds and leaves a valid status to compare against.
        firmware = sim::LuminaireFirmware::Install(*emu);
        emu->SetSilent('e', false);
        ASSERT_TRUE(registry->ReadStatus(kIndex, lnk::kSilent).Succeeded()) << c.name;
        const lnk::StatusRecord before = lum->Status();
        c.arrange();
        ASSERT_TRUE(registry->ReadStatusAsync(kIndex, {.markError = true})) << c.name;
        const auto note = sink.Take(5000);
        ASSERT_TRUE(note.has_value()) << c.name;
        EXPECT_TRUE(registry->StoreAsyncStatus(*note).Failed()) << c.name;
        EXPECT_FALSE(lum->statusValid) << c.name;
        EXPECT_EQ(lum->Status(), before) << c.name;
    }
}

// A KeepAlive notice belongs to another command, so StoreAsyncStatus fails without touching the
// status and without showing a box.
TEST_F(CommandAnswers, NotificationOfAnotherCommandIsNotAStatus) {
    ASSERT_TRUE(registry->KeepAlive(kIndex, 1, {.markError = true}));
    const auto note = sink.Take(5000);
    ASSERT_TRUE(note.has_value());
    EXPECT_TRUE(registry->StoreAsyncStatus(*note).Failed());
    EXPECT_FALSE(lum->statusValid);
    EXPECT_TRUE(boxes.Shown().empty());
}

// Each row says whether its wrapper shows the wait cursor and reports a failure: 1 means always, 0
// never, and kCaller whatever options the row is given.
TEST_F(CommandAnswers, WrappersShowWaitCursorAndReportErrorsAsTheirCommandsDo) {
    // -1: the caller chooses (the row runs once with each choice).
    constexpr int kCaller = -1;
    struct Row {
        const char* name;
        uint8_t command;
        int waitCursor, reportErrors;
        std::function<CommandResult(LuminaireRegistry&, bool)> run;
    };
    // Ties both options to the one choice, so a kCaller row run with true expects both the cursor
    // and the box.
    const auto choose = [](bool c) {
        return lnk::RequestOptions{.waitCursor = c, .reportErrors = c};
    };
    const std::vector<Row> rows = {
        {"e", 'e', kCaller, kCaller,
         [&](auto& r, bool c) { return r.ReadStatus(kIndex, choose(c)).result; }},
        {"b", 'b', 0, kCaller,
         [&](auto& r, bool c) { return r.ReadFactoryRecord(kIndex, choose(c)).result; }},
        {"s", 's', kCaller, kCaller,
         [&](auto& r, bool c) { return r.ReadServiceDates(kIndex, choose(c)).result; }},
        {"r", 'r', kCaller, kCaller,
         [&](auto& r, bool c) { return r.ReadClock(kIndex, choose(c)).result; }},
        {"R", 'R', 0, 1,
         [](auto& r, bool) {
             return r.WriteClock(kIndex, DateTime::FromFields({2026, 1, 1, 0, 0, 0}), false);
         }},
        {"o", 'o', kCaller, kCaller,
         [&](auto& r, bool c) { return r.ReadName(kIndex, choose(c)).result; }},
        {"O", 'O', 0, 1, [](auto& r, bool) { return r.WriteName(kIndex, "n", 0); }},
        {"t", 't', kCaller, kCaller,
         [&](auto& r, bool c) { return r.ReadDescription(kIndex, choose(c)).result; }},
        {"T", 'T', 0, 1, [](auto& r, bool) { return r.WriteDescription(kIndex, "d"); }},
        {"z", 'z', 1, 1, [](auto& r, bool) { return r.ReadSensorSerial(kIndex).result; }},
        {"L", 'L', 0, 0, [](auto& r, bool) { return r.Login(kIndex, "1234"); }},
        {"W", 'W', 0, 1, [](auto& r, bool) { return r.ChangePassword(kIndex, "1", "2"); }},
        {"N", 'N', 0, 0, [](auto& r, bool) { return r.Blink(kIndex); }},
        {"U", 'U', 1, kCaller,
         [&](auto& r, bool c) {
             return r.SelectionSignal(kIndex, LuminaireRegistry::Signal::Start, choose(c));
         }},
        {"U level", 'U', 1, 1, [](auto& r, bool) { return r.SelectionLevel(kIndex, 0); }},
        {"Y", 'Y', 0, 0, [](auto& r, bool) { return r.Force100(kIndex, 0); }},
        {"H", 'H', 0, 1, [](auto& r, bool) { return r.StopPirPreview(kIndex); }},
        {"P", 'P', 0, 1, [](auto& r, bool) { return r.StopFixPreview(kIndex); }},
        {"p", 'p', 0, 1, [](auto& r, bool) { return r.ReadProgress(kIndex).result; }},
        {"*", '*', 1, 1, [](auto& r, bool) { return r.ResetPirMaximum(kIndex); }},
    };
    int cursors = 0;
    // Counts each time the cursor is shown; the hide callback does nothing.
    app::WaitCursor::Install([&] { ++cursors; }, [] {});
    for (const Row& row : rows) {
        Answer(row.command, 0x04, {});  // refused: the request fails at once
        for (const bool choice : {false, true}) {
            cursors = 0;
            boxes.Clear();
            const CommandResult result = row.run(*registry, choice);
            EXPECT_TRUE(result.Failed()) << row.name;
            // For example, row "b" with choice true: waitCursor 0 gives no cursor, and
            // reportErrors kCaller gives a report, so one box and reported true.
            const bool cursor = row.waitCursor == kCaller ? choice : row.waitCursor == 1;
            const bool report = row.reportErrors == kCaller ? choice : row.reportErrors == 1;
            EXPECT_EQ(result.reported, report) << row.name << " choice " << choice;
            EXPECT_EQ(cursors, cursor ? 1 : 0) << row.name << " choice " << choice;
            EXPECT_EQ(boxes.Shown().size(), report ? 1u : 0u) << row.name << " choice " << choice;
        }
    }
    // Removed because the show callback refers to this test's local counter, which no longer
    // exists once the test returns.
    app::WaitCursor::Install(nullptr, nullptr);
}
