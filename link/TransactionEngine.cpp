/*
 * Runs one request over the link and waits for its answer. Transact adds repetition while the
 * luminaire reports busy, plus polling with 'A' while it works in the background, all under the
 * caller's time-out. Exchange sends the frame up to kAttempts times. Receive gathers bytes for at
 * most kWindowMs per attempt, and Pause sleeps between busy repetitions. Every wait runs in
 * kSliceMs slices and checks the host's pending command afterwards, so a quit, a disconnect or an
 * async request ends the transaction early with false.
 */
#include "link/TransactionEngine.h"

#include "platform/Clock.h"

namespace lnk {

using platform::SteadyNowMs;

bool TransactionEngine::Transact(const Message& request, int64_t timeoutMs, Message& answer) {
    // Nothing is sent when the link is down or the request is malformed.
    if (!host_.Connected() || !request.IsWellFormed()) {
        return false;
    }
    const uint8_t command = request.Command();
    int64_t start = SteadyNowMs();
    // The time-out covers all busy repetitions together. With 5000 ms and 100 ms pauses, that
    // allows roughly 50 repetitions at most, fewer when exchanges take their full windows.
    while (SteadyNowMs() - start < timeoutMs) {
        // Bytes left over from an earlier exchange are dropped here, so they cannot be gathered
        // into this answer.
        rx_.Clear();
        Message reply;
        if (!Exchange(request, reply)) {
            return false;
        }
        const uint8_t flags = reply.Flags();
        // A refusal ends the transaction at once, with no repetition.
        if ((flags & kFlagRefused) != 0) {
            return false;
        }
        if ((flags & kFlagBackground) != 0) {
            // The luminaire works on in the background; poll until it is done.
            const Message poll = Message::Request('A', {command});
            // The poll loop restarts the clock, so background work gets its own full timeoutMs.
            // The whole transaction can therefore last about twice the time-out.
            start = SteadyNowMs();
            while (SteadyNowMs() - start < timeoutMs) {
                rx_.Clear();
                Message polled;
                if (!Exchange(poll, polled) || (polled.Flags() & kFlagRefused) != 0) {
                    return false;
                }
                if ((polled.Flags() & kFlagBusy) != 0) {
                    if (!Pause(kBusySleepMs)) {
                        return false;
                    }
                    continue;
                }
                // The answer to 'A' is what the caller receives, not the first reply that
                // announced the background work.
                answer = std::move(polled);
                return true;
            }
            return false;
        }
        if ((flags & kFlagBusy) != 0) {
            if (!Pause(kBusySleepMs)) {
                return false;
            }
            continue;
        }
        answer = std::move(reply);
        return true;
    }
    return false;
}

bool TransactionEngine::Exchange(const Message& request, Message& answer) {
    // All attempts share one sequence number, so a late answer to an earlier attempt still matches
    // the current gather.
    const uint8_t sequence = FrameCodec::NextSequence();
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        const auto frame = FrameCodec::Encode(request.Bytes(), sequence);
        // A failed encode, a failed write and a silent window each use up one attempt.
        if (frame && host_.WriteFrame(*frame) && Receive(sequence, answer)) {
            return true;
        }
        if (Interrupts(host_.PendingCommand())) {
            return false;
        }
    }
    return false;
}

std::optional<uint8_t> TransactionEngine::NextByte() {
    if (auto b = rx_.Next()) {
        return b;
    }
    // The queue is pumped only when the buffer is empty, and only once, so NextByte returns
    // promptly with nothing rather than blocking.
    host_.PumpOnce();
    return rx_.Next();
}

bool TransactionEngine::Receive(uint8_t sequence, Message& answer) {
    gatherer_.Reset();
    const int64_t start = SteadyNowMs();
    // Each attempt gets its own 150 ms. Three silent attempts therefore take about 450 ms before
    // Exchange gives up.
    while (SteadyNowMs() - start < kWindowMs) {
        while (const auto b = NextByte()) {
            if (gatherer_.Gather(*b, sequence)) {
                answer = gatherer_.Result().message;
                return true;
            }
            // A peer that never stops sending must not hold the window open.
            if (SteadyNowMs() - start >= kWindowMs) {
                return false;
            }
        }
        // Nothing left: wait for more bytes, or for a command that ends the
        // wait. Both waits return as soon as an event is queued.
        if (host_.PendingCommand() != kCmdNone) {
            // While a command is already pending, only library events are awaited. Per the host's
            // contract, WaitForWork would make a newly posted command the pending one.
            host_.WaitForEvent(kSliceMs);
        } else {
            host_.WaitForWork(kSliceMs);
        }
        // Only quit, disconnect and async request end the wait. A pending sync request or connect
        // lets the window run on.
        if (Interrupts(host_.PendingCommand())) {
            return false;
        }
    }
    return false;
}

// Returns true only when the whole pause passed with no interrupting command. Received bytes are
// pumped but belong to no exchange; the next exchange clears them.
bool TransactionEngine::Pause(int64_t ms) {
    const int64_t start = SteadyNowMs();
    while (SteadyNowMs() - start < ms) {
        if (host_.PendingCommand() != kCmdNone) {
            host_.WaitForEvent(kSliceMs);
        } else {
            host_.WaitForWork(kSliceMs);
        }
        // Bytes that arrive now belong to no exchange; keep the queue moving,
        // but no longer than the pause lasts.
        while (SteadyNowMs() - start < ms && host_.PumpOnce()) {
        }
        if (Interrupts(host_.PendingCommand())) {
            return false;
        }
    }
    return true;
}

}  // namespace lnk
