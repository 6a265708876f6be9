/*
 * Tests SdpLookup and RfcommSocket::SearchUuid against answers built byte by byte as SDP data
 * elements. The helpers nest: Attribute, Uuid16 and U8 make single elements, Seq wraps them in a
 * sequence, Record lays out one service record, and Response and AttributeLists frame a whole PDU.
 * ChannelIn is checked on bare attribute lists, and SearchUuid on service strings. A socketpair
 * stands in for the device's SDP server: each case drives one request and one answer through Step,
 * polling Fd and Events between steps.
 */
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <functional>
#include <vector>

#include "wcl/bluez/RfcommSocket.h"
#include "wcl/bluez/SdpLookup.h"

using wcl::bluez::RfcommSocket;
using wcl::bluez::SdpLookup;

namespace {

using Bytes = std::vector<uint8_t>;

// SDP data elements, as a device sends them.
Bytes Seq(const std::vector<Bytes>& parts) {
    // The length goes in a single byte, so a body must stay under 256 bytes. For example,
    // Seq({Uuid16(0x1101)}) gives {0x35, 0x03, 0x19, 0x11, 0x01}, the pattern the session test
    // expects in its request.
    Bytes body;
    for (const auto& p : parts) {
        body.insert(body.end(), p.begin(), p.end());
    }
    Bytes out = {0x35, static_cast<uint8_t>(body.size())};
    out.insert(out.end(), body.begin(), body.end());
    return out;
}
Bytes Attribute(uint16_t id) {
    // The id is written big-endian, high byte first: Attribute(0x0004) gives {0x09, 0x00, 0x04}.
    return {0x09, static_cast<uint8_t>(id >> 8), static_cast<uint8_t>(id)};
}
Bytes Uuid16(uint16_t uuid) {
    return {0x19, static_cast<uint8_t>(uuid >> 8), static_cast<uint8_t>(uuid)};
}
Bytes U8(uint8_t value) {
    return {0x08, value};
}

// A service record: its class and protocol stack (L2CAP, then RFCOMM on
// `channel` unless 0).
Bytes Record(uint16_t serviceClass, uint8_t channel) {
    // The stack always starts with the L2CAP entry, so a record with channel 0 still has a
    // protocol list, just with no RFCOMM entry in it.
    std::vector<Bytes> stack = {Seq({Uuid16(0x0100)})};
    if (channel != 0) {
        stack.push_back(Seq({Uuid16(0x0003), U8(channel)}));
    }
    return Seq({Attribute(0x0001), Seq({Uuid16(serviceClass)}), Attribute(0x0004), Seq(stack)});
}

TEST(SdpLookup, ChannelFromTheAnswersRecords) {
    const Bytes spp = Seq({Record(0x1101, 3)});
    // spp is 29 bytes long. Cutting the last 4 leaves the RFCOMM sequence header claiming 5 bytes
    // when only one is left, and the channel byte is gone. ChannelIn must then report -ENOENT
    // instead of reading past the end.
    Bytes truncated = spp;
    truncated.resize(spp.size() - 4);
    struct Case {
        const char* name;
        Bytes answer;
        int channel;
    };
    const std::vector<Case> cases = {
        {"serial port on channel 3", spp, 3},
        {"a record without RFCOMM first", Seq({Record(0x1101, 0), Record(0x1101, 5)}), 5},
        {"no RFCOMM at all", Seq({Record(0x1101, 0)}), -ENOENT},
        {"no record", Seq({}), -ENOENT},
        {"answer cut short", truncated, -ENOENT},
        {"nothing", {}, -ENOENT},
        {"not a sequence", {0x08, 0x03}, -ENOENT},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SdpLookup::ChannelIn(c.answer.data(), c.answer.size()), c.channel) << c.name;
    }
}

TEST(SdpLookup, ServiceIsSearchedInItsShortestForm) {
    struct Case {
        const char* service;
        bool valid;
        uint8_t type;
        uint32_t value;  // for the short forms
    };
    const Case cases[] = {
        {"", true, SDP_UUID16, 0x1101},  // Serial Port
        {"00001101-0000-1000-8000-00805F9B34FB", true, SDP_UUID16, 0x1101},
        {"00001101-0000-1000-8000-00805f9b34fb", true, SDP_UUID16, 0x1101},
        {"0001FFFF-0000-1000-8000-00805F9B34FB", true, SDP_UUID32, 0x0001FFFF},
        {"8CE255C0-200A-11E0-AC64-0800200C9A66", true, SDP_UUID128, 0},
        {"not a uuid", false, 0, 0},
        {"00001101-0000-1000-8000-00805F9B34", false, 0, 0},
        {"00001101-0000-1000-8000-00805F9B34FB00", false, 0, 0},
    };
    for (const auto& c : cases) {
        uuid_t uuid{};
        ASSERT_EQ(RfcommSocket::SearchUuid(c.service, uuid), c.valid) << c.service;
        if (!c.valid) {
            continue;
        }
        EXPECT_EQ(uuid.type, c.type) << c.service;
        if (c.type == SDP_UUID16) {
            // Only the short forms are compared by value; for 128-bit UUIDs only the type is
            // checked.
            EXPECT_EQ(uuid.value.uuid16, c.value) << c.service;
        } else if (c.type == SDP_UUID32) {
            EXPECT_EQ(uuid.value.uuid32, c.value) << c.service;
        }
    }
}

// The device's SDP server at the far end of a socketpair: answers one
// request with `answer(tid)`, the PDU it sends back.
Bytes Response(uint8_t pdu, uint16_t tid, const Bytes& parameters) {
    // PDU header: id, transaction id big-endian, then the parameter length big-endian, followed by
    // the parameters.
    Bytes out = {pdu, static_cast<uint8_t>(tid >> 8), static_cast<uint8_t>(tid),
                 static_cast<uint8_t>(parameters.size() >> 8),
                 static_cast<uint8_t>(parameters.size())};
    out.insert(out.end(), parameters.begin(), parameters.end());
    return out;
}
Bytes AttributeLists(const Bytes& lists) {
    // Byte count of the lists first, then the lists, then a zero continuation state, so the answer
    // is complete in a single PDU.
    Bytes out = {static_cast<uint8_t>(lists.size() >> 8), static_cast<uint8_t>(lists.size())};
    out.insert(out.end(), lists.begin(), lists.end());
    out.push_back(0);  // no continuation
    return out;
}

TEST(SdpLookup, SearchOverARealSession) {
    const Bytes spp = Seq({Record(0x1101, 3)});
    struct Case {
        const char* name;
        std::function<Bytes(uint16_t tid)> answer;  // empty: the server hangs up
        int result;
    };
    const std::vector<Case> cases = {
        {"serial port on channel 3",
         [&](uint16_t tid) { return Response(0x07, tid, AttributeLists(spp)); }, 3},
        {"no such service",
         [&](uint16_t tid) { return Response(0x07, tid, AttributeLists(Seq({}))); }, -ENOENT},
        {"error answer",
         [](uint16_t tid) {
             return Response(0x01, tid, {0x00, 0x03});
         },
         -EIO},
        {"answer to another request",
         [&](uint16_t tid) {
             return Response(0x07, static_cast<uint16_t>(tid + 1), AttributeLists(spp));
         },
         -EPROTO},
        {"answer shorter than it says",
         [&](uint16_t tid) {
             Bytes pdu = Response(0x07, tid, AttributeLists(spp));
             pdu.resize(pdu.size() - 3);
             return pdu;
         },
         -EPROTO},
        {"server hangs up", nullptr, 0},
    };
    for (const auto& c : cases) {
        int fds[2] = {-1, -1};
        // SOCK_SEQPACKET keeps each send as one packet, so a read returns exactly the PDU the test
        // built. Non-blocking means Step cannot hang on an empty socket.
        ASSERT_EQ(socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, fds), 0);
        sdp_session_t* session = sdp_create(fds[0], 0);
        ASSERT_NE(session, nullptr);
        uuid_t service{};
        ASSERT_TRUE(RfcommSocket::SearchUuid("", service));
        // From here on only fds[1] is closed by the test; fds[0] is released through the lookup.
        SdpLookup lookup(session, service);  // owns fds[0] now

        // Connected: the request goes out.
        pollfd ready{lookup.Fd(), lookup.Events(), 0};
        ASSERT_EQ(poll(&ready, 1, 1000), 1) << c.name;
        // The first Step only sends the request; 0 means the lookup is not finished yet.
        ASSERT_EQ(lookup.Step(), 0) << c.name;
        uint8_t request[256];
        const ssize_t n = recv(fds[1], request, sizeof request, 0);
        ASSERT_GE(n, 5) << c.name;
        EXPECT_EQ(request[0], 0x06) << c.name;  // a service search attribute request
        // Searched for: the Serial Port class as a 16-bit UUID.
        EXPECT_EQ(Bytes(request + 5, request + 10), (Bytes{0x35, 0x03, 0x19, 0x11, 0x01}))
            << c.name;
        // The answer echoes this id. The "another request" case adds 1 to it, and Step must reject
        // that with -EPROTO.
        const auto tid = static_cast<uint16_t>(request[1] << 8 | request[2]);

        // Once the request is out, the lookup waits only for readability.
        EXPECT_EQ(lookup.Events(), POLLIN) << c.name;
        if (c.answer) {
            const Bytes pdu = c.answer(tid);
            ASSERT_EQ(send(fds[1], pdu.data(), pdu.size(), 0), static_cast<ssize_t>(pdu.size()));
        } else {
            // Closing the peer makes the next read see end of stream. Only the sign of Step's
            // result is checked then, so that case's result of 0 is never used.
            close(fds[1]);
            fds[1] = -1;
        }
        ready = {lookup.Fd(), lookup.Events(), 0};
        ASSERT_EQ(poll(&ready, 1, 1000), 1) << c.name;
        const int result = lookup.Step();
        if (c.answer) {
            EXPECT_EQ(result, c.result) << c.name;
        } else {
            EXPECT_LT(result, 0) << c.name;
        }
        if (fds[1] >= 0) {
            close(fds[1]);
        }
    }
}

}  // namespace
