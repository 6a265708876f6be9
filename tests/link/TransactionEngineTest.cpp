/*
 * Tests the transaction engine, which sends one request frame and waits for its answer, against a
 * scripted host. Frames the engine writes are decoded and logged with their sequence and time. A
 * per-test luminaire function answers each frame, and its byte blocks queue until the engine
 * pumps. The tests cover a plain answer, busy answers retried under a new sequence until the
 * time-out, background work polled to completion, refusal flags, a zero time-out and no
 * connection, lost answers retried under one sequence, commands that interrupt the wait, and an
 * answer split among noise and a stale frame.
 */
#include <gtest/gtest.h>

#include <deque>
#include <functional>

#include "link/TransactionEngine.h"
#include "platform/Clock.h"

using lnk::FrameCodec;
using lnk::Message;
using lnk::TransactionEngine;
using Bytes = std::vector<uint8_t>;

namespace {

// A communication thread stand-in: frames written go to a scripted
// luminaire, whose answer frames wait in a queue until the engine pumps.
class ScriptedHost final : public lnk::TransactionHost {
public:
    struct Sent {
        uint8_t sequence;
        Message message;
        int64_t atMs;
    };
    // Returns the deliveries (byte blocks) answering one request.
    using Luminaire = std::function<std::vector<Bytes>(const Message& request, uint8_t sequence)>;

    explicit ScriptedHost(Luminaire luminaire) : luminaire_(std::move(luminaire)) {}

    void Attach(TransactionEngine& engine) { engine_ = &engine; }

    bool Connected() const override { return connected; }
    // Only frames the codec can decode are accepted. The reply is queued, not delivered, so the
    // engine sees it only on its next pump.
    bool WriteFrame(std::span<const uint8_t> frame) override {
        const auto decoded = FrameCodec::DecodeAny(frame);
        if (!decoded) {
            return false;
        }
        sent.push_back({decoded->sequence, decoded->message, platform::SteadyNowMs()});
        for (auto& block : luminaire_(decoded->message, decoded->sequence)) {
            queue_.push_back(std::move(block));
        }
        return true;
    }
    // Delivers every queued block at once: two deliveries before the engine
    // reads must both survive.
    bool PumpOnce() override {
        if (queue_.empty()) {
            return false;
        }
        while (!queue_.empty()) {
            engine_->Buffer().Append(queue_.front().data(), queue_.front().size());
            queue_.pop_front();
        }
        return true;
    }
    void WaitForWork(int64_t ms) override { Wait(ms); }
    void WaitForEvent(int64_t ms) override { Wait(ms); }
    uint8_t PendingCommand() const override { return pending; }

    bool connected = true;
    uint8_t pending = 0;
    std::function<void()> onWait;  // runs at each wait, may set `pending`
    std::vector<Sent> sent;
    int waits = 0;

private:
    // Sleeps for real only when nothing is queued. A waiting answer is therefore pumped at once,
    // while lost answers and busy pauses still take the real time the time-out checks need.
    void Wait(int64_t ms) {
        ++waits;
        if (onWait) {
            onWait();
        }
        if (queue_.empty()) {
            platform::SleepRealMs(ms);
        }
    }

    Luminaire luminaire_;
    TransactionEngine* engine_ = nullptr;
    std::deque<Bytes> queue_;
};

// Builds the frame a luminaire would send for an answer under a given sequence.
Bytes Frame(const Message& answer, uint8_t sequence) {
    return *FrameCodec::Encode(answer.Bytes(), sequence);
}

// An engine wired to a scripted luminaire.
struct Rig {
    // host is declared before engine, so it exists when the engine is built on it; Attach then
    // lets the host reach the engine's buffer when pumping.
    explicit Rig(ScriptedHost::Luminaire luminaire) : host(std::move(luminaire)), engine(host) {
        host.Attach(engine);
    }
    ScriptedHost host;
    TransactionEngine engine;
};

// A luminaire that answers every request with the request's own command, the given flags and data,
// under the request's sequence.
ScriptedHost::Luminaire AnswerWith(uint8_t flags, Bytes data = {}) {
    return [flags, data](const Message& request, uint8_t seq) {
        return std::vector<Bytes>{Frame(Message::Answer(request.Command(), flags, data), seq)};
    };
}

}  // namespace

TEST(TransactionEngine, PlainAnswerSucceeds) {
    Rig rig(AnswerWith(0x00, {1, 2, 3}));
    Message answer;
    ASSERT_TRUE(rig.engine.Transact(Message::Request('e'), 5000, answer));
    // Answer bytes are the command, the flags, the data length, then the data.
    EXPECT_EQ(answer.Bytes(), (Bytes{'e', 0x00, 3, 1, 2, 3}));
    ASSERT_EQ(rig.host.sent.size(), 1u);
}

TEST(TransactionEngine, BusyAnswerRepeatsUnderNewSequenceUntilTimeout) {
    constexpr int64_t kTimeoutMs = 450;
    Rig rig(AnswerWith(lnk::kFlagBusy));
    // Pre-filled so the check below can show that a failed transaction leaves it untouched.
    Message answer = Message::Answer('x', 0, {9});
    const int64_t start = platform::SteadyNowMs();
    EXPECT_FALSE(rig.engine.Transact(Message::Request('e'), kTimeoutMs, answer));
    EXPECT_EQ(answer, Message::Answer('x', 0, {9}));  // left as it was
    const auto& sent = rig.host.sent;
    ASSERT_GE(sent.size(), 3u);
    // At most one send per 100 ms pause within the time-out, plus the first.
    EXPECT_LE(sent.size(), static_cast<size_t>(kTimeoutMs / TransactionEngine::kBusySleepMs + 1));
    for (size_t i = 1; i < sent.size(); ++i) {
        EXPECT_NE(sent[i].sequence, sent[i - 1].sequence);
        EXPECT_EQ(sent[i].message, Message::Request('e'));
        // The 100 ms pause lies between two sends (the clock counts whole ms).
        EXPECT_GE(sent[i].atMs - sent[i - 1].atMs, TransactionEngine::kBusySleepMs - 1) << i;
    }
    // No send starts once the time-out has passed.
    EXPECT_LT(sent.back().atMs - start, kTimeoutMs);
}

TEST(TransactionEngine, BackgroundWorkIsPolledAndLastPollAnswerReturned) {
    int polls = 0;
    // 'Q' only starts background work. The engine then polls with 'A' carrying 'Q'; the first poll
    // is answered busy and the second with the result.
    Rig rig([&](const Message& request, uint8_t seq) {
        if (request.Command() == 'Q') {
            return std::vector<Bytes>{Frame(Message::Answer('Q', lnk::kFlagBackground), seq)};
        }
        const uint8_t flags = polls++ == 0 ? lnk::kFlagBusy : 0x00;
        return std::vector<Bytes>{Frame(Message::Answer('A', flags, {0x2A}), seq)};
    });
    Message answer;
    ASSERT_TRUE(rig.engine.Transact(Message::Request('Q', {1, 2}), 5000, answer));
    EXPECT_EQ(answer, Message::Answer('A', 0x00, {0x2A}));
    // One request plus two polls.
    ASSERT_EQ(rig.host.sent.size(), 3u);
    EXPECT_EQ(rig.host.sent[1].message, Message::Request('A', {'Q'}));
    EXPECT_EQ(rig.host.sent[2].message, Message::Request('A', {'Q'}));
}

TEST(TransactionEngine, RefusalFlagsFailAtOnce) {
    // Each of these flag values ends the transaction after its single send, with no retry.
    for (const uint8_t flags : {0x04, 0x08, 0x05, 0x0C, 0x14}) {
        Rig rig(AnswerWith(flags));
        Message answer;
        EXPECT_FALSE(rig.engine.Transact(Message::Request('e'), 5000, answer)) << int(flags);
        EXPECT_EQ(rig.host.sent.size(), 1u) << int(flags);
    }
}

TEST(TransactionEngine, ZeroTimeoutOrNoConnectionSendsNothing) {
    Rig rig(AnswerWith(0x00));
    Message answer;
    // A zero time-out fails before any send, as does a link that is not connected.
    EXPECT_FALSE(rig.engine.Transact(Message::Request('e'), 0, answer));
    rig.host.connected = false;
    EXPECT_FALSE(rig.engine.Transact(Message::Request('e'), 5000, answer));
    EXPECT_TRUE(rig.host.sent.empty());
}

TEST(TransactionEngine, LostAnswersCostThreeAttemptsUnderOneSequence) {
    Rig rig([](const Message&, uint8_t) { return std::vector<Bytes>{}; });
    Message answer;
    EXPECT_FALSE(rig.engine.Transact(Message::Request('e'), 5000, answer));
    ASSERT_EQ(rig.host.sent.size(), 3u);
    // Unlike busy retries, resends after silence keep the same sequence, and they stop after three
    // attempts.
    EXPECT_EQ(rig.host.sent[0].sequence, rig.host.sent[1].sequence);
    EXPECT_EQ(rig.host.sent[1].sequence, rig.host.sent[2].sequence);
}

TEST(TransactionEngine, InterruptingCommandEndsTheWait) {
    for (const uint8_t command : {lnk::kCmdQuit, lnk::kCmdDisconnect, lnk::kCmdAsyncRequest}) {
        Rig rig([](const Message&, uint8_t) { return std::vector<Bytes>{}; });
        // The command becomes pending at the first wait, so the engine sees it right after its
        // first send.
        rig.host.onWait = [&] { rig.host.pending = command; };
        Message answer;
        EXPECT_FALSE(rig.engine.Transact(Message::Request('e'), 5000, answer));
        EXPECT_EQ(rig.host.sent.size(), 1u) << int(command);
        EXPECT_EQ(rig.host.waits, 1) << "gave up at the first slice";
    }
}

TEST(TransactionEngine, NewSyncRequestDoesNotInterrupt) {
    int requests = 0;
    Rig rig([&](const Message& request, uint8_t seq) {
        // The first attempt is lost; the second answered.
        if (requests++ == 0) {
            return std::vector<Bytes>{};
        }
        return std::vector<Bytes>{Frame(Message::Answer(request.Command(), 0), seq)};
    });
    // A pending sync request is not an interruption: the lost first attempt is resent and its
    // answer accepted.
    rig.host.onWait = [&] { rig.host.pending = lnk::kCmdSyncRequest; };
    Message answer;
    EXPECT_TRUE(rig.engine.Transact(Message::Request('e'), 5000, answer));
    EXPECT_EQ(rig.host.sent.size(), 2u);
}

TEST(TransactionEngine, AnswerInPiecesWithNoiseAndStaleFrame) {
    Rig rig([](const Message& request, uint8_t seq) {
        // seq - 1 builds a frame under the previous sequence, which the engine has to skip.
        const Bytes stale = Frame(Message::Answer(request.Command(), 0, {0xEE}), seq - 1);
        Bytes good = Frame(Message::Answer(request.Command(), 0, {0x10, 0x02}), seq);
        // 0x55 and 0x03 are bytes outside any frame.
        Bytes first{0x55, 0x03};
        first.insert(first.end(), stale.begin(), stale.end());
        first.insert(first.end(), good.begin(), good.begin() + 4);
        // The good frame is split after its fourth byte across two deliveries, which PumpOnce
        // appends one after the other.
        return std::vector<Bytes>{first, Bytes(good.begin() + 4, good.end())};
    });
    Message answer;
    ASSERT_TRUE(rig.engine.Transact(Message::Request('e'), 5000, answer));
    EXPECT_EQ(answer, Message::Answer('e', 0, {0x10, 0x02}));
}
