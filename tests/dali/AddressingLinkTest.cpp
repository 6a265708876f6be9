/*
 * Tests AddressingProcedure against an emulated luminaire. The procedure sends one 'D' start
 * request, polls with 'p' until the luminaire reports an end, moves a scripted progress bar and
 * shows one message box for the outcome. The Addressing fixture builds a fresh procedure for each
 * run over the registry scanned by the base fixture. ScriptProgress swaps the emulated progress
 * handler for a fixed queue of replies, so the parameterised cases can drive each branch. All
 * waiting runs on the fake clock.
 */
#include <gtest/gtest.h>

#include <deque>
#include <string>

#include "DaliLinkFixture.h"
#include "app/ScriptedProgress.h"
#include "app/StringIds.h"
#include "app/StringTable.h"
#include "dali/AddressingProcedure.h"
#include "platform/ByteWriter.h"

namespace {

using dali::AddressingProcedure;
using Outcome = AddressingProcedure::Outcome;
using Reply = sim::EmulatedLuminaire::Reply;

// Builds the payload of a normal 'p' answer: the progress word, the code word, then the addressing
// procedure id. The flag is 0, so the link treats it as answered.
Reply ProgressReply(uint16_t progress, uint16_t code) {
    platform::ByteWriter w;
    w.U16(progress).U16(code).U8(sim::EmulatedDaliDrivers::kAddressingProcedure);
    return Reply{0, std::move(w).Take()};
}

// The not-logged-in flag with an empty payload, which stands for a refused progress query.
const Reply kRefused{lnk::kFlagNotLoggedIn, {}};

class Addressing : public testing_dali::DaliLinkTest {
protected:
    // Binds each procedure to luminaire kIndex and to the fixture's display, so display counters
    // add up across one test.
    AddressingProcedure::Result Run(uint8_t driverCount) {
        AddressingProcedure procedure(*registry, kIndex, display);
        return procedure.Run(driverCount);
    }
    // `p` answers these in turn, then the last one for ever; each query
    // takes `transactionMs` of the clock.
    void ScriptProgress(std::vector<Reply> replies, int64_t transactionMs = 0) {
        // The queue is held in a shared_ptr so that every copy of the handler lambda pops from the
        // same queue, and the queue lives as long as the handler.
        auto script = std::make_shared<std::deque<Reply>>(replies.begin(), replies.end());
        emu->SetHandler('p', [this, script, transactionMs](const lnk::Message&) {
            // The clock is advanced before answering, so each poll costs transactionMs on top of
            // the procedure's own wait between polls.
            clock.Advance(transactionMs);
            Reply reply = script->front();
            // The last reply is never popped, so the queue never empties and front() always has an
            // element.
            if (script->size() > 1) {
                script->pop_front();
            }
            return reply;
        });
    }
    // Builds the expected error box text, e.g. code 901 with 5 drivers gives "...error code
    // 901.\nNumber of drivers to address 5.\nPlease try again.".
    std::string ErrorText(unsigned code, unsigned drivers) const {
        return "Error during addressing procedure, error code " + std::to_string(code) +
               ".\nNumber of drivers to address " + std::to_string(drivers) +
               ".\nPlease try again.";
    }

    // Records opens, closes, the ranges set, each move and the final position, so tests can check
    // the whole bar history.
    app::ScriptedProgress display;
};

// With a 3000 ms emulated addressing, the real emulated drivers answer every poll and finish the
// procedure.
TEST_F(Addressing, MatchingCountSucceedsAndAddressesTheDrivers) {
    drivers->SetAddressingDurationMs(3000);
    uint8_t reported = 0;
    drivers->OnAddressed([&reported](uint8_t count) { reported = count; });
    const int64_t start = clock.NowMs();

    const auto result = Run(kFittedDrivers);

    EXPECT_EQ(result.outcome, Outcome::Succeeded);
    EXPECT_EQ(result.code, 0);
    const auto sent = RequestsFor('D');
    ASSERT_EQ(sent.size(), 1u);
    // The 'D' command byte, a zero byte and a one-byte length, then the requested driver count as
    // the only data byte.
    EXPECT_EQ(sent[0].Bytes(), (std::vector<uint8_t>{0x44, 0x00, 0x01, kFittedDrivers}));
    // Polled every 50 ms until the luminaire finished, the bar rising to the end.
    const auto polls = RequestsFor('p');
    // Polls fall at 0, 50, …, 3000 ms. That is 61 polls, and the last one sees the procedure
    // finished.
    EXPECT_EQ(polls.size(), 3000u / 50u + 1u);
    EXPECT_EQ(polls[0].Bytes(), (std::vector<uint8_t>{0x70, 0x00, 0x00}));
    EXPECT_GE(clock.NowMs() - start, 3000);
    // The bar is given a single range of 1000, which is the progress scale the luminaire reports.
    EXPECT_EQ(display.Ranges(), std::vector<int>{1000});
    EXPECT_EQ(display.Position(), 1000);
    // The emulated progress only rises, so no move may go backwards.
    for (const int move : display.Moves()) {
        EXPECT_GE(move, 0);
    }
    EXPECT_EQ(display.Opens(), 1);
    EXPECT_EQ(display.Closes(), 1);
    EXPECT_EQ(reported, kFittedDrivers);
    EXPECT_EQ(drivers->AddressedDrivers(), kFittedDrivers);
    const auto shown = boxes.Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "Addressing procedure ended successfully.");
    EXPECT_EQ(shown[0].icon, app::MessageIcon::Information);
}

// Asking for 5 drivers when 3 are fitted makes the emulated drivers end with code 901. The box
// then quotes that code and the requested count.
TEST_F(Addressing, CountThatDoesNotMatchTheDriversEndsWithTheLuminairesCode) {
    drivers->SetAddressingDurationMs(1000);
    const auto result = Run(5);
    EXPECT_EQ(result.outcome, Outcome::Error);
    EXPECT_EQ(result.code, sim::EmulatedDaliDrivers::kCodeFewerDriversFound);
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{ErrorText(901, 5)});
    EXPECT_EQ(boxes.Shown()[0].icon, app::MessageIcon::Error);
    EXPECT_EQ(drivers->AddressedDrivers(), kFittedDrivers);  // as before
    EXPECT_EQ(display.Closes(), 1);
}

// A bar that fails to show stops the procedure before any 'D' request goes out, and only the
// critical error box appears.
TEST_F(Addressing, BarThatCannotBeShownIsCriticalErrorAndStartsNothing) {
    app::ScriptedProgress broken(false);
    AddressingProcedure procedure(*registry, kIndex, broken);
    EXPECT_EQ(procedure.Run(kFittedDrivers).outcome, Outcome::RequestFailed);
    EXPECT_TRUE(RequestsFor('D').empty());
    EXPECT_EQ(boxes.Texts(),
              std::vector<std::string>{"Critical error, please restart application."});
}

// One scripted run. `moves` lists the expected bar deltas in order, `polls` is the expected number
// of 'p' requests, and `texts` lists every message box shown.
struct ScriptCase {
    const char* name;
    uint8_t driverCount;
    std::vector<Reply> replies;
    Outcome outcome;
    uint16_t code;
    std::vector<int> moves;
    size_t polls;
    std::vector<std::string> texts;
};

class ScriptedAddressing : public Addressing, public testing::WithParamInterface<ScriptCase> {};

// Every case, whatever its outcome, opens and closes the bar exactly once.
TEST_P(ScriptedAddressing, FollowsWhatTheLuminaireReports) {
    const ScriptCase& c = GetParam();
    ScriptProgress(c.replies);
    const auto result = Run(c.driverCount);
    EXPECT_EQ(result.outcome, c.outcome);
    EXPECT_EQ(result.code, c.code);
    EXPECT_EQ(display.Moves(), c.moves);
    EXPECT_EQ(RequestsFor('p').size(), c.polls);
    EXPECT_EQ(boxes.Texts(), c.texts);
    EXPECT_EQ(display.Opens(), 1);
    EXPECT_EQ(display.Closes(), 1);
}

const std::string kSuccess = "Addressing procedure ended successfully.";

// Worked traces: 400, 300, 1000 gives moves +400, −100, +700. For 500 then 1500, the second value
// is taken as finished and the bar moves only up to 1000, so the move is +500 after two polls. A
// refused poll between 300 and 1000 leaves the bar alone and polling goes on. A refused first poll
// ends as an Error with code 1. A three-byte answer ends the run as RequestFailed with a single
// communication box.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScriptedAddressing,
    testing::Values(
        ScriptCase{"CodeReportedWithTheExpectedCount",
                   7,
                   {ProgressReply(200, 0), ProgressReply(300, 3)},
                   Outcome::Error,
                   3,
                   {200},
                   2,
                   {"Error during addressing procedure, error code 3.\nNumber of drivers to "
                    "address 7.\nPlease try again."}},
        ScriptCase{"ProgressGoingDownMovesTheBarBack",
                   2,
                   {ProgressReply(400, 0), ProgressReply(300, 0), ProgressReply(1000, 0)},
                   Outcome::Succeeded,
                   0,
                   {400, -100, 700},
                   3,
                   {kSuccess}},
        ScriptCase{"ProgressAboveFinishedCountsAsFinished",
                   2,
                   {ProgressReply(500, 0), ProgressReply(1500, 0), ProgressReply(600, 0)},
                   Outcome::Succeeded,
                   0,
                   {500, 500},
                   2,
                   {kSuccess}},
        ScriptCase{"RefusedQueryKeepsTheBarAndGoesOn",
                   2,
                   {ProgressReply(300, 0), kRefused, ProgressReply(1000, 0)},
                   Outcome::Succeeded,
                   0,
                   {300, 700},
                   3,
                   {kSuccess}},
        ScriptCase{"RefusedFirstQueryIsNotYetSuccessful",
                   4,
                   {kRefused},
                   Outcome::Error,
                   1,
                   {},
                   1,
                   {"Error during addressing procedure, error code 1.\nNumber of drivers to "
                    "address 4.\nPlease try again."}},
        // An unusable answer after good ones must not end as a success.
        // A short answer is a failed exchange: the link reports it, once.
        ScriptCase{"ShortAnswerAfterProgressFails",
                   2,
                   {ProgressReply(300, 0), Reply{0, {0xE8, 0x03, 0x00}}},
                   Outcome::RequestFailed,
                   1,
                   {300},
                   2,
                   {"Error during communication with luminaire.\nLuminaire: Lamp 1"}}),
    [](const testing::TestParamInfo<ScriptCase>& info) { return std::string(info.param.name); });

// The start answers only after 3000 ms, and progress stays at 500, so the run can end only by the
// two-minute limit.
TEST_F(Addressing, TimesOutTwoMinutesAfterOkWithTheStartIncluded) {
    emu->SetHandler('D', [this](const lnk::Message&) {
        clock.Advance(3000);  // a slow start counts against the limit
        return Reply{0, {}};
    });
    ScriptProgress({ProgressReply(500, 0)}, 1000);
    const auto result = Run(2);
    EXPECT_EQ(result.outcome, Outcome::TimedOut);
    EXPECT_EQ(result.code, 1);
    // 3000 ms for `D`, then 1000 + 50 ms per poll: the 112th poll passes 120 s.
    EXPECT_EQ(RequestsFor('p').size(), 112u);
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"Error during addressing procedure - timeout "
                                                      "occurred.\nPlease try again."});
    EXPECT_EQ(display.Closes(), 1);
}

// At login level 0 the start is refused. No polls follow, the box names the luminaire from the
// registry, and the emulated drivers never begin addressing.
TEST_F(Addressing, NotLoggedInStartsNothing) {
    emu->SetLoginLevel(0);
    const auto result = Run(3);
    EXPECT_EQ(result.outcome, Outcome::NotLoggedIn);
    EXPECT_TRUE(RequestsFor('p').empty());
    const std::string name = registry->At(kIndex)->Name();
    EXPECT_EQ(boxes.Texts(),
              std::vector<std::string>{"You can't execute this operation.\nLuminaire: " + name +
                                       "\nLog in and try again."});
    EXPECT_EQ(display.Closes(), 1);
    EXPECT_FALSE(drivers->AddressingRunning());
}

}  // namespace
