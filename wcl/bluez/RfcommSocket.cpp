/*
 * Implements LinkSocket with the kernel's Bluetooth RFCOMM sockets and BlueZ's SDP library. Open()
 * makes a non-blocking socket and sets its security level. StartLookup() turns the params' service
 * text into an SDP search UUID and hands the search to SdpLookup. Connect() binds to the local
 * adapter when one is given and starts the connect to the checked channel. Addresses pass
 * IsDeviceAddress before str2ba parses them. Failures come back as negative errno, except
 * PendingError, which returns a positive one.
 */
#include "wcl/bluez/RfcommSocket.h"

#include <bluetooth/bluetooth.h>
#include <bluetooth/rfcomm.h>
#include <bluetooth/sdp.h>
#include <bluetooth/sdp_lib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>

#include "wcl/bluez/BluezObjects.h"
#include "wcl/bluez/SdpLookup.h"

namespace wcl::bluez {

namespace {

// The 128-bit form of a UUID text such as 00001101-0000-1000-8000-00805F9B34FB.
std::optional<std::array<uint8_t, 16>> ParseUuid(const std::string& text) {
    // Dashes are skipped wherever they stand, and each pair of hex digits makes one byte, high
    // digit first. Any non-hex character, or any number of digits other than 32, gives nullopt;
    // for example, 31 digits leave n at 15.
    std::array<uint8_t, 16> bytes{};
    size_t n = 0;
    int high = -1;
    for (const char c : text) {
        if (c == '-') {
            continue;
        }
        int v = -1;
        if (c >= '0' && c <= '9') {
            v = c - '0';
        } else if (c >= 'a' && c <= 'f') {
            v = c - 'a' + 10;
        } else if (c >= 'A' && c <= 'F') {
            v = c - 'A' + 10;
        }
        if (v < 0 || n == bytes.size()) {
            return std::nullopt;
        }
        if (high < 0) {
            high = v;
        } else {
            bytes[n++] = static_cast<uint8_t>(high << 4 | v);
            high = -1;
        }
    }
    if (n != bytes.size()) {
        return std::nullopt;
    }
    return bytes;
}

// Empty text gives an all-zero bdaddr_t; non-empty text is checked by callers before it gets here.
bdaddr_t Address(const std::string& text) {
    bdaddr_t address{};
    if (!text.empty()) {
        str2ba(text.c_str(), &address);
    }
    return address;
}

}  // namespace

int RfcommSocket::Open(const ConnectParams& params) {
    // SOCK_NONBLOCK makes connect() return EINPROGRESS instead of blocking, which RfcommConnection
    // relies on.
    const int fd = socket(AF_BLUETOOTH, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, BTPROTO_RFCOMM);
    if (fd < 0) {
        return -errno;
    }
    bt_security security{};
    security.level =
        params.encryption || params.authentication ? BT_SECURITY_MEDIUM : BT_SECURITY_LOW;
    if (setsockopt(fd, SOL_BLUETOOTH, BT_SECURITY, &security, sizeof security) != 0) {
        // errno is saved before close() can change it.
        const int error = errno;
        close(fd);
        return -error;
    }
    return fd;
}

int RfcommSocket::StartLookup(const ConnectParams& params, const std::string& localAddress,
                              std::unique_ptr<ChannelLookup>& lookup) {
    if (!IsDeviceAddress(params.address) ||
        (!localAddress.empty() && !IsDeviceAddress(localAddress))) {
        return -EINVAL;
    }
    uuid_t service{};
    if (!SearchUuid(params.service, service)) {
        return -EINVAL;
    }
    return SdpLookup::Start(Address(localAddress), Address(params.address), service, lookup);
}

int RfcommSocket::Connect(int fd, const ConnectParams& params, const std::string& localAddress,
                          int channel) {
    if (!IsDeviceAddress(params.address) ||
        (!localAddress.empty() && !IsDeviceAddress(localAddress)) || channel < 1 || channel > 30) {
        return -EINVAL;
    }
    // The socket is bound only when a local adapter address is given; otherwise it is left
    // unbound.
    if (!localAddress.empty()) {
        sockaddr_rc local{};
        local.rc_family = AF_BLUETOOTH;
        local.rc_bdaddr = Address(localAddress);
        if (bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
            return -errno;
        }
    }
    sockaddr_rc remote{};
    remote.rc_family = AF_BLUETOOTH;
    remote.rc_bdaddr = Address(params.address);
    remote.rc_channel = static_cast<uint8_t>(channel);
    if (connect(fd, reinterpret_cast<sockaddr*>(&remote), sizeof remote) == 0) {
        return 0;
    }
    return -errno;
}

int RfcommSocket::PendingError(int fd) {
    int error = 0;
    socklen_t length = sizeof error;
    // Returns a positive errno, also when getsockopt itself fails.
    if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0) {
        return errno;
    }
    return error;
}

ssize_t RfcommSocket::Read(int fd, uint8_t* buffer, size_t size) {
    return recv(fd, buffer, size, 0);
}

ssize_t RfcommSocket::Write(int fd, const uint8_t* bytes, size_t size) {
    // MSG_NOSIGNAL turns a broken link into an EPIPE error instead of a SIGPIPE for the process.
    return send(fd, bytes, size, MSG_NOSIGNAL);
}

void RfcommSocket::Close(int fd) {
    close(fd);
}

bool RfcommSocket::SearchUuid(const std::string& service, uuid_t& uuid) {
    if (service.empty()) {
        sdp_uuid16_create(&uuid, SERIAL_PORT_SVCLASS_ID);
        return true;
    }
    const auto bytes = ParseUuid(service);
    if (!bytes) {
        return false;
    }
    // UUIDs on the Bluetooth base (xxxxxxxx-0000-1000-8000-00805F9B34FB).
    constexpr std::array<uint8_t, 12> kBase = {0x00, 0x00, 0x10, 0x00, 0x80, 0x00,
                                               0x00, 0x80, 0x5F, 0x9B, 0x34, 0xFB};
    // Bytes 4 to 15 are compared with the base. When they differ, the full 128-bit UUID is kept,
    // with its bytes in text order.
    if (std::memcmp(bytes->data() + 4, kBase.data(), kBase.size()) != 0) {
        uint128_t value{};
        std::memcpy(&value, bytes->data(), bytes->size());
        sdp_uuid128_create(&uuid, &value);
        return true;
    }
    // The first four bytes are read big-endian. For example, 00001101-0000-1000-8000-00805F9B34FB
    // gives 0x00001101, which is at most 0xFFFF, so a 16-bit UUID of 0x1101 is created.
    const uint32_t shortUuid = static_cast<uint32_t>((*bytes)[0]) << 24 |
                               static_cast<uint32_t>((*bytes)[1]) << 16 |
                               static_cast<uint32_t>((*bytes)[2]) << 8 | (*bytes)[3];
    if (shortUuid <= 0xFFFF) {
        sdp_uuid16_create(&uuid, static_cast<uint16_t>(shortUuid));
    } else {
        sdp_uuid32_create(&uuid, shortUuid);
    }
    return true;
}

}  // namespace wcl::bluez
