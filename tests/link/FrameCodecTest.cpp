#include <gtest/gtest.h>

#include <set>

#include "link/FrameCodec.h"

using lnk::FrameCodec;
using lnk::Message;
using Bytes = std::vector<uint8_t>;

namespace {

// Feeds bytes until a frame decodes; the message, or none.
std::optional<Message> GatherAll(const Bytes& bytes, uint8_t expected) {
    FrameCodec codec;
    for (uint8_t b : bytes) {
        if (codec.Gather(b, expected)) {
            return codec.Result().message;
        }
    }
    return std::nullopt;
}

Bytes Concat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

}  // namespace

TEST(FrameCodec, EncodesIdentifyRequest) {
    EXPECT_EQ(FrameCodec::Encode(Bytes{0x76, 0x00, 0x00}, 0x65),
              (Bytes{0x02, 0x00, 0x65, 0x76, 0x00, 0x00, 0x13, 0x03}));
}

TEST(FrameCodec, StuffsLengthAndDataBytes) {
    EXPECT_EQ(FrameCodec::Encode(Bytes{0x4E, 0x00, 0x03, 0x05, 0x03, 0x03}, 0x66),
              (Bytes{0x02, 0x00, 0x66, 0x4E, 0x00, 0x10, 0x13, 0x05, 0x10, 0x13, 0x10, 0x13, 0x2E,
                     0x03}));
}

TEST(FrameCodec, StuffsCheckByte) {
    // 0x65 ^ 0x67 = 0x02: the check byte itself needs stuffing.
    const auto frame = FrameCodec::Encode(Bytes{0x67, 0x00, 0x00}, 0x65);
    EXPECT_EQ(frame, (Bytes{0x02, 0x00, 0x65, 0x67, 0x00, 0x00, 0x10, 0x12, 0x03}));
    const auto decoded = FrameCodec::Decode(*frame, 0x65);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->Bytes(), (Bytes{0x67, 0x00, 0x00}));  // no check byte in the answer
}

TEST(FrameCodec, FrameLimitIs600Bytes) {
    // The codec counts bytes only, so a long body of stuffed bytes reaches
    // the limit without a 255-byte message.
    Bytes exact{0x41, 0x00, 0x00};
    exact.insert(exact.end(), 290, 0x10);  // 3 + 580 + check + 5 framing bytes
    auto frame = FrameCodec::Encode(exact, 0x65);
    ASSERT_TRUE(frame);
    const size_t size = frame->size();
    // Grow or shrink by plain bytes until the frame is exactly 600.
    Bytes tuned = exact;
    tuned.insert(tuned.end(), 600 - size, 0x41);
    frame = FrameCodec::Encode(tuned, 0x65);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->size(), 600u);
    tuned.push_back(0x41);
    EXPECT_FALSE(FrameCodec::Encode(tuned, 0x65));
}

TEST(FrameCodec, DecodeRejectsDamagedFrames) {
    const Bytes good{0x02, 0x00, 0x65, 0x76, 0x00, 0x00, 0x13, 0x03};
    struct Case {
        const char* name;
        Bytes frame;
        uint8_t expected;
    };
    const std::vector<Case> cases = {
        {"wrong sequence", good, 0x66},
        {"wrong check byte", {0x02, 0x00, 0x65, 0x76, 0x00, 0x00, 0x14, 0x03}, 0x65},
        {"length disagrees", {0x02, 0x00, 0x65, 0x76, 0x00, 0x01, 0x12, 0x03}, 0x65},
        {"non-zero address", {0x02, 0x01, 0x65, 0x76, 0x00, 0x00, 0x13, 0x03}, 0x65},
        {"too short", {0x02, 0x00, 0x65, 0x76, 0x13, 0x03}, 0x65},
        {"DLE before ETX", {0x02, 0x00, 0x65, 0x76, 0x00, 0x00, 0x10, 0x03}, 0x65},
        {"no STX", {0x01, 0x00, 0x65, 0x76, 0x00, 0x00, 0x13, 0x03}, 0x65},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(FrameCodec::Decode(c.frame, c.expected)) << c.name;
        EXPECT_FALSE(GatherAll(c.frame, c.expected)) << c.name;
    }
    EXPECT_TRUE(FrameCodec::Decode(good, 0x65));
}

TEST(FrameCodec, GatherSkipsNoiseAndRestartsOnStx) {
    const Bytes good{0x02, 0x00, 0x65, 0x76, 0x00, 0x00, 0x13, 0x03};
    const Bytes answer{0x76, 0x00, 0x00};
    struct Case {
        const char* name;
        Bytes stream;
    };
    const std::vector<Case> cases = {
        {"noise before STX", Concat({0x55, 0x03, 0xAA, 0x10, 0x03}, good)},
        {"second STX mid-frame", Concat({0x02, 0x00, 0x65, 0x76}, good)},
        {"damaged frame first", Concat({0x02, 0x00, 0x65, 0x76, 0x00, 0x00, 0x14, 0x03}, good)},
    };
    for (const auto& c : cases) {
        const auto message = GatherAll(c.stream, 0x65);
        ASSERT_TRUE(message) << c.name;
        EXPECT_EQ(message->Bytes(), answer) << c.name;
    }
}

TEST(FrameCodec, GatherRetriesDecodeOnLaterEtx) {
    // Data byte 0x03 sent unstuffed by a sloppy peer ends nothing: the first
    // ETX fails to decode and gathering goes on to the real one.
    const Bytes frame{0x02, 0x00, 0x65, 0x41, 0x00, 0x01, 0x03, 0x03};
    // check = 0x65^0x41^0x00^0x01^0x03 = 0x26
    Bytes stream = frame;
    stream.back() = 0x26;
    stream.push_back(0x03);
    const auto message = GatherAll(stream, 0x65);
    ASSERT_TRUE(message);
    EXPECT_EQ(message->Bytes(), (Bytes{0x41, 0x00, 0x01, 0x03}));
}

// Each byte tells whether the frame needs more, was closed but is not ours
// or broken, or is complete.
TEST(FrameCodec, GatherTellsInvalidFromNeedMore) {
    using Kind = FrameCodec::Gathered::Kind;
    const Bytes good = *FrameCodec::Encode(Bytes{0x76, 0x00, 0x00}, 0x65);
    Bytes wrongCheck = good;
    wrongCheck[wrongCheck.size() - 2] ^= 0x01;
    struct Case {
        const char* name;
        Bytes stream;
        Kind last;  // what the last byte gives; every earlier byte needs more
    };
    const std::vector<Case> cases = {
        {"complete frame", good, Kind::Complete},
        {"frame not finished", Bytes(good.begin(), good.end() - 1), Kind::NeedMore},
        {"noise without STX", {0x55, 0xAA, 0x41}, Kind::NeedMore},
        {"ETX of a frame too short", {0x02, 0x00, 0x65, 0x03}, Kind::Invalid},
        {"wrong check byte", wrongCheck, Kind::Invalid},
        {"other sequence number", *FrameCodec::Encode(Bytes{0x76, 0x00, 0x00}, 0x66),
         Kind::Invalid},
        {"ETX after a DLE", {0x02, 0x00, 0x65, 0x76, 0x00, 0x00, 0x10, 0x03}, Kind::NeedMore},
    };
    for (const auto& c : cases) {
        FrameCodec codec;
        for (size_t i = 0; i + 1 < c.stream.size(); ++i) {
            EXPECT_EQ(codec.Gather(c.stream[i], 0x65).What(), Kind::NeedMore) << c.name << i;
        }
        EXPECT_EQ(codec.Gather(c.stream.back(), 0x65).What(), c.last) << c.name;
    }
}

TEST(FrameCodec, GatherDropsBytesBeyond600) {
    FrameCodec codec;
    EXPECT_FALSE(codec.Gather(0x02, 0x65));
    for (int i = 0; i < 700; ++i) {
        EXPECT_FALSE(codec.Gather(0x41, 0x65));
    }
    EXPECT_FALSE(codec.Gather(0x03, 0x65));  // dropped: the buffer is full
    for (uint8_t b : Bytes{0x02, 0x00, 0x65, 0x76, 0x00, 0x00, 0x13}) {
        EXPECT_FALSE(codec.Gather(b, 0x65));
    }
    EXPECT_TRUE(codec.Gather(0x03, 0x65));
}

TEST(FrameCodec, SequenceRunsFrom100To200AndWraps) {
    std::set<int> seen;
    uint8_t previous = FrameCodec::NextSequence();
    for (int i = 0; i < 250; ++i) {
        const uint8_t next = FrameCodec::NextSequence();
        EXPECT_GE(next, 100);
        EXPECT_LE(next, 200);
        EXPECT_EQ(next, previous == 200 ? 100 : previous + 1);
        seen.insert(next);
        previous = next;
    }
    EXPECT_EQ(seen.size(), 101u);
}
