#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <vector>

#include "wcl/bluez/RfcommSocket.h"
#include "wcl/bluez/SdpLookup.h"

using wcl::bluez::RfcommSocket;
using wcl::bluez::SdpLookup;

namespace {

using Bytes = std::vector<uint8_t>;

// SDP data elements, as a device sends them.
Bytes Seq(const std::vector<Bytes>& parts) {
    Bytes body;
    for (const auto& p : parts) {
        body.insert(body.end(), p.begin(), p.end());
    }
    Bytes out = {0x35, static_cast<uint8_t>(body.size())};
    out.insert(out.end(), body.begin(), body.end());
    return out;
}
Bytes Attribute(uint16_t id) {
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
    std::vector<Bytes> stack = {Seq({Uuid16(0x0100)})};
    if (channel != 0) {
        stack.push_back(Seq({Uuid16(0x0003), U8(channel)}));
    }
    return Seq({Attribute(0x0001), Seq({Uuid16(serviceClass)}), Attribute(0x0004), Seq(stack)});
}

TEST(SdpLookup, ChannelFromTheAnswersRecords) {
    const Bytes spp = Seq({Record(0x1101, 3)});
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
            EXPECT_EQ(uuid.value.uuid16, c.value) << c.service;
        } else if (c.type == SDP_UUID32) {
            EXPECT_EQ(uuid.value.uuid32, c.value) << c.service;
        }
    }
}

}  // namespace
