/*
 * Tests of CCommunicationLuminaire over the emulated air: connecting and identifying, and requests
 * that are answered, lost, retried, overtaken or cut off. They also check how failures show in
 * communicationError, CommunicationText and message boxes. Most tests add an open luminaire and
 * take a connected object from Connected; a few build the object by hand and start its thread,
 * without which Request fails. Status requests carry a token byte that the emulator turns into a
 * 143-byte answer, so a stale or damaged answer can't match. The fault tests also bound how long
 * each request may take.
 */
#include <atomic>

#include "LinkFixture.h"
#include "app/StringIds.h"
#include "app/StringTable.h"
#include "platform/Clock.h"

using lnk::AnswerNotice;
using lnk::CCommunicationLuminaire;
using lnk::Message;
using sim::EmulatedLuminaire;

namespace {

class CommunicationLuminaire : public testing_link::AirTest {};

// Cancels on its n-th question.
class CountingCancel final : public lnk::CancelSource {
public:
    explicit CountingCancel(int cancelAt) : cancelAt_(cancelAt) {}
    // asked_ counts every call, including the cancelling one; with cancelAt 3, the first two calls
    // return false and every later call returns true.
    bool CancelRequested() override { return ++asked_ >= cancelAt_; }

private:
    int cancelAt_;
    std::atomic<int> asked_{0};
};

}  // namespace

namespace {

// The status answer to request number `token`: 143 bytes that differ from
// one request to the next and need stuffing, so a stale, shifted or
// corrupted answer can't pass for the right one.
std::vector<uint8_t> TokenAnswer(uint8_t token) {
    std::vector<uint8_t> data(143);
    for (size_t i = 0; i < data.size(); ++i) {
        // Indexes divisible by three add i * 0x10 and the others add i, all wrapping mod 256. For
        // token 1, byte 3 is 7 + 48 = 55 and byte 4 is 7 + 4 = 11.
        data[i] = static_cast<uint8_t>(token * 7 + i * (i % 3 == 0 ? 0x10 : 1));
    }
    data[0] = token;
    return data;
}

void AnswerTokens(EmulatedLuminaire& emu) {
    emu.SetHandler('e', [](const Message& request) {
        const auto data = request.Data();
        // A request without data is answered as token 0.
        return EmulatedLuminaire::Reply{0, TokenAnswer(data.empty() ? 0 : data[0])};
    });
}

}  // namespace

// Identity fields 3, 7 and 9 format as "3.07.09", and kind Z4EV without the flag is no bootloader.
// A synchronous request then returns the handler's three bytes with flags 0, and success shows no
// box.
TEST_F(CommunicationLuminaire, ConnectIdentifiesAndRequestRoundTrips) {
    auto& emu = AddOpenLuminaire("00:00:00:00:00:01");
    emu.SetIdentity({"Z4EV", 3, 7, 9, false});
    emu.SetHandler('e', [](const Message&) { return EmulatedLuminaire::Reply{0, {1, 2, 3}}; });
    auto lum = Connected("00:00:00:00:00:01");
    EXPECT_EQ(lum->FirmwareKind(), "Z4EV");
    EXPECT_EQ(lum->VersionText(), "3.07.09");
    EXPECT_EQ(lum->VersionMajor(), 3);
    EXPECT_EQ(lum->VersionMinor(), 7);
    EXPECT_FALSE(lum->bootloader);
    EXPECT_FALSE(lum->communicationError);

    Message answer;
    ASSERT_TRUE(lum->Request(Message::Request('e'), answer, lnk::kReportErrors));
    EXPECT_EQ(answer, Message::Answer('e', 0, {1, 2, 3}));
    EXPECT_EQ(emu.Requests().back(), Message::Request('e'));
    EXPECT_TRUE(boxes.Shown().empty());
}

// The bootloader mark comes from either the BOOT kind or the identity flag, and CommunicationText
// then reads "BOOT"; otherwise a connected luminaire that is not logged in reads "PASSWORD".
TEST_F(CommunicationLuminaire, BootloaderFromKindOrFlag) {
    struct Case {
        const char* name;
        EmulatedLuminaire::Identity identity;
        bool bootloader;
    };
    const std::vector<Case> cases = {
        {"application", {"Z4EV", 1, 0, 0, false}, false},
        {"kind BOOT without flag", {"BOOT", 1, 2, 0, false}, true},
        {"flag 0x80", {"Z4EV", 1, 0, 0, true}, true},
    };
    int n = 0;
    for (const auto& c : cases) {
        // Each case needs its own luminaire, so addresses run 00:00:00:00:01:00, :01 and :02.
        const std::string address = "00:00:00:00:01:0" + std::to_string(n++);
        AddOpenLuminaire(address).SetIdentity(c.identity);
        auto lum = Connected(address);
        EXPECT_EQ(lum->bootloader, c.bootloader) << c.name;
        EXPECT_EQ(lum->CommunicationText(), c.bootloader ? "BOOT" : "PASSWORD") << c.name;
    }
}

// A silent identify makes ConnectLuminaire fail, set the error mark and close the link; the three
// requests seen are the attempts of a single 'v' exchange.
TEST_F(CommunicationLuminaire, SilentIdentifyFailsAndClosesTheLink) {
    AddOpenLuminaire("00:00:00:00:00:02").SetSilent('v', true);
    CCommunicationLuminaire lum(wcl::CwclBluetoothRadio(0, 0), "00:00:00:00:00:02", &sink, &boxes);
    ASSERT_TRUE(lum.StartThread());
    EXPECT_FALSE(lum.ConnectLuminaire(nullptr));
    EXPECT_TRUE(lum.communicationError);
    EXPECT_EQ(air->Find("00:00:00:00:00:02")->Requests().size(), 3u);  // one exchange
    EXPECT_EQ(air->OpenConnections(), 0);
}

TEST_F(CommunicationLuminaire, ConnectCancelledWhileConnecting) {
    AddOpenLuminaire("00:00:00:00:00:03").SetConnectDelayMs(3000);
    CCommunicationLuminaire lum(wcl::CwclBluetoothRadio(0, 0), "00:00:00:00:00:03", &sink, &boxes);
    ASSERT_TRUE(lum.StartThread());
    CountingCancel cancel(3);  // before connecting, after Connect, then in the wait
    EXPECT_FALSE(lum.ConnectLuminaire(&cancel));
    // Cancelled before the delayed connect completes, so the luminaire never counts a connection.
    EXPECT_EQ(air->Find("00:00:00:00:00:03")->ConnectCount(), 0);
    EXPECT_EQ(air->OpenConnections(), 0);
    // The next connect starts from closed and succeeds.
    air->Find("00:00:00:00:00:03")->SetConnectDelayMs(0);
    EXPECT_TRUE(lum.ConnectLuminaire(nullptr));
}

// A refused connect leaves CommunicationText at "ERROR".
TEST_F(CommunicationLuminaire, RefusedConnectFails) {
    sim::LinkFaults faults;
    faults.refuseConnect = true;
    AddOpenLuminaire("00:00:00:00:00:04").SetFaults(faults);
    CCommunicationLuminaire lum(wcl::CwclBluetoothRadio(0, 0), "00:00:00:00:00:04", &sink, &boxes);
    ASSERT_TRUE(lum.StartThread());
    EXPECT_FALSE(lum.ConnectLuminaire(nullptr));
    EXPECT_EQ(lum.CommunicationText(), "ERROR");
}

// Without StartThread, Request fails and marks the error but shows no box even with
// kWaitCursorAndReport, and RequestAsync is refused.
TEST_F(CommunicationLuminaire, RequestWithoutThreadFailsSilently) {
    CCommunicationLuminaire lum(wcl::CwclBluetoothRadio(0, 0), "00:00:00:00:00:05", &sink, &boxes);
    lum.communicationError = false;
    Message answer;
    EXPECT_FALSE(lum.Request(Message::Request('e'), answer, lnk::kWaitCursorAndReport));
    EXPECT_TRUE(lum.communicationError);
    EXPECT_FALSE(lum.RequestAsync(Message::Request('e'), {.markError = true}));
    EXPECT_TRUE(boxes.Shown().empty());
}

// The report names the luminaire and uses the Error icon and the application caption; with kSilent
// the same failure only sets the mark.
TEST_F(CommunicationLuminaire, FailedRequestReportsOnlyWhenAsked) {
    AddOpenLuminaire("00:00:00:00:00:06").SetSilent('e', true);
    auto lum = Connected("00:00:00:00:00:06");
    Message answer;
    EXPECT_FALSE(lum->Request(Message::Request('e'), answer, lnk::kSilent));
    EXPECT_TRUE(boxes.Shown().empty());
    EXPECT_TRUE(lum->communicationError);

    EXPECT_FALSE(lum->Request(Message::Request('e'), answer, lnk::kReportErrors));
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text,
              "Error during communication with luminaire.\nLuminaire: Lamp 06");
    EXPECT_EQ(boxes.Shown()[0].icon, app::MessageIcon::Error);
    EXPECT_EQ(boxes.Shown()[0].caption, "Tarvek5 LED zed2");
}

// Disconnecting drops the status, resets access to PasswordNeeded and shows "ERROR". A request
// then fails because nothing is connected, and a fresh connect brings back "PASSWORD".
TEST_F(CommunicationLuminaire, DisconnectShowsErrorUntilNextSuccess) {
    AddOpenLuminaire("00:00:00:00:00:07");
    auto lum = Connected("00:00:00:00:00:07");
    lum->accessState = lnk::AccessState::LoggedIn;
    lum->statusValid = true;
    lum->DisconnectLuminaire(nullptr);
    EXPECT_EQ(lum->CommunicationText(), "ERROR");
    EXPECT_FALSE(lum->statusValid);
    EXPECT_EQ(lum->accessState, lnk::AccessState::PasswordNeeded);
    EXPECT_EQ(air->OpenConnections(), 0);
    Message answer;
    EXPECT_FALSE(lum->Request(Message::Request('v'), answer, lnk::kSilent));  // not connected
    ASSERT_TRUE(lum->ConnectLuminaire(nullptr));
    EXPECT_EQ(lum->CommunicationText(), "PASSWORD");
}

// The notice carries the object's listIndex (4 here), the command, the answer's flags 0x20 and ok
// true, while the answer stays available from LastAsyncAnswer. When no answer comes, a notice
// still arrives with flags 0 and ok false.
TEST_F(CommunicationLuminaire, AsyncAnswerIsPostedWithIndexAndFlags) {
    auto& emu = AddOpenLuminaire("00:00:00:00:00:08");
    emu.SetHandler('K', [](const Message&) { return EmulatedLuminaire::Reply{0x20, {}}; });
    auto lum = Connected("00:00:00:00:00:08");
    lum->listIndex = 4;
    ASSERT_TRUE(lum->RequestAsync(Message::Request('K', {1}), {.markError = true}));
    const auto posted = sink.Take(5000);
    ASSERT_TRUE(posted);
    EXPECT_EQ(*posted, (AnswerNotice{4, 'K', 0x20, true}));
    Message answer;
    ASSERT_TRUE(lum->LastAsyncAnswer(answer));
    EXPECT_EQ(answer, Message::Answer('K', 0x20, {}));

    emu.SetSilent('K', true);
    ASSERT_TRUE(lum->RequestAsync(Message::Request('K', {2}), {.markError = true}));
    const auto failed = sink.Take(5000);
    ASSERT_TRUE(failed);
    EXPECT_EQ(*failed, (AnswerNotice{4, 'K', 0, false}));
}

// A second RequestAsync while the first waits on a silent 'K' takes over: only 'v' is posted.
TEST_F(CommunicationLuminaire, OvertakenAsyncRequestPostsNothing) {
    auto& emu = AddOpenLuminaire("00:00:00:00:00:09");
    emu.SetSilent('K', true);
    auto lum = Connected("00:00:00:00:00:09");
    ASSERT_TRUE(lum->RequestAsync(Message::Request('K'), {.markError = true}));
    ASSERT_TRUE(lum->RequestAsync(Message::Request('v'), {.markError = true}));
    const auto posted = sink.Take(5000);
    ASSERT_TRUE(posted);
    EXPECT_EQ(posted->command, 'v');
    EXPECT_TRUE(posted->ok);
    // Nothing arrives within 300.
    EXPECT_FALSE(sink.Take(300));  // nothing for the overtaken 'K'
    // The overtaken exchange gave up at once instead of trying three times.
    size_t ks = 0;
    for (const auto& request : emu.Requests()) {
        ks += request.Command() == 'K' ? 1 : 0;
    }
    EXPECT_EQ(ks, 1u);
}

// Disconnecting ends the pending wait for 'K' without posting any notice.
TEST_F(CommunicationLuminaire, DisconnectDuringAnswerWaitEndsTheExchange) {
    auto& emu = AddOpenLuminaire("00:00:00:00:00:10");
    emu.SetSilent('K', true);
    auto lum = Connected("00:00:00:00:00:10");
    ASSERT_TRUE(lum->RequestAsync(Message::Request('K'), {.markError = true}));
    lum->DisconnectLuminaire(nullptr);
    EXPECT_EQ(air->OpenConnections(), 0);
    EXPECT_FALSE(sink.Take(300));
    EXPECT_EQ(emu.Requests().size(), 2u);  // 'v' and one attempt of 'K'
}

// StopThread during a pending wait ends the thread, closes the link, unpairs the luminaire paired
// in the scan and sends no retry.
TEST_F(CommunicationLuminaire, StopDuringAnswerWaitQuitsAndUnpairs) {
    // Paired by a real scan (the PIN answered by the scan thread).
    air->AddLuminaire("00:00:00:00:00:11", "Lamp");
    auto registry = testing_link::ScannedRegistry(boxes, sink, 1);
    CCommunicationLuminaire* lum = registry->At(0);
    ASSERT_TRUE(lum->connectedInScan);
    ASSERT_TRUE(air->IsPaired("00:00:00:00:00:11"));
    auto& emu = *air->Find("00:00:00:00:00:11");
    emu.SetSilent('K', true);
    emu.ClearRequests();
    ASSERT_TRUE(lum->RequestAsync(Message::Request('K'), {.markError = true}));
    lum->StopThread();
    EXPECT_FALSE(lum->ThreadRunning());
    EXPECT_EQ(air->OpenConnections(), 0);
    EXPECT_FALSE(air->IsPaired("00:00:00:00:00:11"));
    EXPECT_EQ(emu.Requests().size(), 1u);  // one attempt of 'K', ended by the quit
}

// Lost answers are retried within one exchange, up to three attempts.
TEST_F(CommunicationLuminaire, LostAnswersAreRetriedUpToThreeAttempts) {
    struct Case {
        const char* name;
        int dropped;
        bool answered;
        size_t attempts;
    };
    const std::vector<Case> cases = {
        {"nothing lost", 0, true, 1},
        {"first answer lost", 1, true, 2},
        {"two answers lost", 2, true, 3},
        {"three answers lost", 3, false, 3},
    };
    auto& emu = AddOpenLuminaire("00:00:00:00:00:13");
    AnswerTokens(emu);
    auto lum = Connected("00:00:00:00:00:13");
    uint8_t token = 0;
    for (const auto& c : cases) {
        // attempts counts every send of the request, so three dropped answers use up all three
        // attempts and the request fails.
        emu.DropNextAnswers('e', c.dropped);
        emu.ClearRequests();
        Message answer;
        // Pre-increment gives tokens 1 to 4, so each case expects a different answer and a late
        // answer from an earlier case can't match.
        EXPECT_EQ(lum->Request(Message::Request('e', {++token}), answer, lnk::kSilent), c.answered)
            << c.name;
        EXPECT_EQ(emu.Requests().size(), c.attempts) << c.name;
        if (c.answered) {
            EXPECT_EQ(answer, Message::Answer('e', 0, TokenAnswer(token))) << c.name;
        }
    }
}

// With disconnect probability 1.0 the peer drops the link during the request. Once the faults are
// cleared, ConnectLuminaire really connects again, seen as a second connect count.
TEST_F(CommunicationLuminaire, PeerDropThenReconnect) {
    sim::LinkFaults faults;
    faults.disconnect = 1.0;
    auto& emu = AddOpenLuminaire("00:00:00:00:00:12");
    auto lum = Connected("00:00:00:00:00:12");
    emu.SetFaults(faults);
    Message answer;
    EXPECT_FALSE(lum->Request(Message::Request('e'), answer, lnk::kSilent));
    EXPECT_EQ(air->OpenConnections(), 0);
    emu.SetFaults({});
    // The thread noticed the drop: a connect really connects again.
    ASSERT_TRUE(lum->ConnectLuminaire(nullptr));
    EXPECT_EQ(emu.ConnectCount(), 2);
    EXPECT_TRUE(lum->Request(Message::Request('v'), answer, lnk::kSilent));
}

// Ten token requests per fault set: every accepted answer must be the exact one for its token, and
// each request must end within its bound. Fault sets that lose answers don't require any
// successes.
TEST_F(CommunicationLuminaire, FaultMatrixEndsEveryTransactionWithinBound) {
    struct Case {
        const char* name;
        sim::LinkFaults faults;
        bool allSucceed;
        int64_t boundMs;  // the longest one request may take
    };
    auto with = [](auto set) {
        sim::LinkFaults f;
        // A fixed seed makes the random faults repeat from one run to the next.
        f.seed = 7;
        set(f);
        return f;
    };
    // A transaction that keeps meeting busy answers ends within about 11 s;
    // one whose exchange fails, within three 150 ms windows.
    constexpr int64_t kBusyBound = 12000;
    constexpr int64_t kExchangeBound = 2000;
    const std::vector<Case> cases = {
        {"no faults", with([](auto&) {}), true, kExchangeBound},
        {"split answers", with([](auto& f) { f.splitAnswer = 1.0; }), true, kExchangeBound},
        {"noise before STX", with([](auto& f) { f.noiseBeforeStx = 1.0; }), true, kExchangeBound},
        {"latency", with([](auto& f) { f.latencyMs = 40; }), true, kExchangeBound},
        {"busy storms", with([](auto& f) {
             f.busyStorm = 0.5;
             f.busyStormLength = 3;
         }),
         true, kBusyBound},
        {"10 % of answers lost", with([](auto& f) { f.dropAnswer = 0.1; }), false, kExchangeBound},
        {"30 % of answers lost", with([](auto& f) { f.dropAnswer = 0.3; }), false, kExchangeBound},
        {"some bytes corrupted", with([](auto& f) { f.corruptByte = 0.3; }), false, kExchangeBound},
        {"every answer lost", with([](auto& f) { f.dropAnswer = 1.0; }), false, kExchangeBound},
        {"disconnect mid-exchange", with([](auto& f) { f.disconnect = 0.3; }), false,
         kExchangeBound},
        {"never-ending answer", with([](auto& f) { f.floodMs = 2000; }), false, kExchangeBound},
        {"mixed", with([](auto& f) {
             f.dropAnswer = 0.1;
             f.corruptByte = 0.1;
             f.splitAnswer = 0.5;
             f.noiseBeforeStx = 0.3;
             f.busyStorm = 0.1;
             f.latencyMs = 5;
         }),
         false, kBusyBound},
    };
    int n = 0;
    for (const auto& c : cases) {
        // Addresses 00:00:00:00:02:10 upward, one per case.
        const std::string address = "00:00:00:00:02:" + std::to_string(10 + n++);
        auto& emu = AddOpenLuminaire(address);
        AnswerTokens(emu);
        auto lum = Connected(address);
        emu.SetFaults(c.faults);
        int ok = 0;
        for (uint8_t token = 1; token <= 10; ++token) {
            Message answer;
            const int64_t start = platform::SteadyNowMs();
            if (lum->Request(Message::Request('e', {token}), answer, lnk::kSilent)) {
                ++ok;
                // No wrong data is ever accepted.
                EXPECT_EQ(answer, Message::Answer('e', 0, TokenAnswer(token))) << c.name;
            }
            EXPECT_LT(platform::SteadyNowMs() - start, c.boundMs) << c.name;
        }
        if (c.allSucceed) {
            EXPECT_EQ(ok, 10) << c.name;
        }
        // Only a set that loses every answer must give no success at all.
        if (c.faults.dropAnswer == 1.0) {
            EXPECT_EQ(ok, 0) << c.name;
        }
        emu.SetFaults({});
        // A fresh link: a flood still running ends with the old one.
        lum->DisconnectLuminaire(nullptr);
        if (!lum->ConnectLuminaire(nullptr)) {
            ADD_FAILURE() << c.name << ": no connect after the faults";
            continue;
        }
        Message answer;
        // Token 99 differs from every earlier token, so only a fresh answer passes.
        EXPECT_TRUE(lum->Request(Message::Request('e', {99}), answer, lnk::kSilent)) << c.name;
        EXPECT_EQ(answer, Message::Answer('e', 0, TokenAnswer(99))) << c.name;
    }
}

// The faults' seed decides a run: set after connecting, the same seed
// replays the same losses and another seed gives others.
TEST_F(CommunicationLuminaire, FaultSeedDecidesTheRun) {
    // Twelve requests at a 40 % drop rate; the per-request results together with the total sends
    // identify a run.
    auto attempts = [&](uint32_t seed, const std::string& address) {
        auto& emu = AddOpenLuminaire(address);
        AnswerTokens(emu);
        auto lum = Connected(address);
        sim::LinkFaults faults;
        faults.seed = seed;
        faults.dropAnswer = 0.4;
        emu.SetFaults(faults);
        emu.ClearRequests();
        std::vector<bool> results;
        for (uint8_t token = 1; token <= 12; ++token) {
            Message answer;
            results.push_back(lum->Request(Message::Request('e', {token}), answer, lnk::kSilent));
        }
        return std::make_pair(results, emu.Requests().size());
    };
    const auto first = attempts(7, "00:00:00:00:02:90");
    EXPECT_EQ(attempts(7, "00:00:00:00:02:91"), first);
    EXPECT_NE(attempts(8, "00:00:00:00:02:92"), first);
}
