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
#include <optional>

#include "wcl/bluez/BluezObjects.h"

namespace wcl::bluez {

namespace {

// The 128-bit form of a UUID text such as 00001101-0000-1000-8000-00805F9B34FB.
std::optional<std::array<uint8_t, 16>> ParseUuid(const std::string& text) {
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

bdaddr_t Address(const std::string& text) {
    bdaddr_t address{};
    if (!text.empty()) {
        str2ba(text.c_str(), &address);
    }
    return address;
}

}  // namespace

int RfcommSocket::Open(const ConnectParams& params) {
    const int fd = socket(AF_BLUETOOTH, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, BTPROTO_RFCOMM);
    if (fd < 0) {
        return -errno;
    }
    bt_security security{};
    security.level =
        params.encryption || params.authentication ? BT_SECURITY_MEDIUM : BT_SECURITY_LOW;
    if (setsockopt(fd, SOL_BLUETOOTH, BT_SECURITY, &security, sizeof security) != 0) {
        const int error = errno;
        close(fd);
        return -error;
    }
    return fd;
}

int RfcommSocket::Connect(int fd, const ConnectParams& params, const std::string& localAddress) {
    if (!IsDeviceAddress(params.address) ||
        (!localAddress.empty() && !IsDeviceAddress(localAddress))) {
        return -EINVAL;
    }
    if (!localAddress.empty()) {
        sockaddr_rc local{};
        local.rc_family = AF_BLUETOOTH;
        local.rc_bdaddr = Address(localAddress);
        if (bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
            return -errno;
        }
    }
    const int channel = params.channel > 0
                            ? params.channel
                            : FindChannel(localAddress, params.address, params.service);
    if (channel < 0) {
        return channel;
    }
    if (channel < 1 || channel > 30) {
        return -EINVAL;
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

ssize_t RfcommSocket::Read(int fd, uint8_t* buffer, size_t size) {
    return recv(fd, buffer, size, 0);
}

ssize_t RfcommSocket::Write(int fd, const uint8_t* bytes, size_t size) {
    return send(fd, bytes, size, MSG_NOSIGNAL);
}

void RfcommSocket::Close(int fd) {
    close(fd);
}

int RfcommSocket::FindChannel(const std::string& localAddress, const std::string& address,
                              const std::string& service) {
    bdaddr_t local = Address(localAddress);
    bdaddr_t target = Address(address);
    sdp_session_t* session = sdp_connect(&local, &target, SDP_RETRY_IF_BUSY);
    if (session == nullptr) {
        return errno != 0 ? -errno : -EHOSTUNREACH;
    }
    uuid_t uuid{};
    const auto bytes = ParseUuid(service);
    // UUIDs on the Bluetooth base (xxxxxxxx-0000-1000-8000-00805F9B34FB) are
    // searched in their short form, as devices register them.
    constexpr std::array<uint8_t, 12> kBase = {0x00, 0x00, 0x10, 0x00, 0x80, 0x00,
                                               0x00, 0x80, 0x5F, 0x9B, 0x34, 0xFB};
    if (!bytes || std::memcmp(bytes->data() + 4, kBase.data(), kBase.size()) == 0) {
        const uint32_t shortUuid = bytes ? static_cast<uint32_t>((*bytes)[0]) << 24 |
                                               (*bytes)[1] << 16 | (*bytes)[2] << 8 | (*bytes)[3]
                                         : SERIAL_PORT_SVCLASS_ID;
        sdp_uuid32_create(&uuid, shortUuid);
    } else {
        uint128_t value{};
        std::memcpy(&value, bytes->data(), bytes->size());
        sdp_uuid128_create(&uuid, &value);
    }
    uint32_t range = 0x0000FFFF;
    sdp_list_t* search = sdp_list_append(nullptr, &uuid);
    sdp_list_t* attributes = sdp_list_append(nullptr, &range);
    sdp_list_t* records = nullptr;
    int channel = -ENOENT;
    if (sdp_service_search_attr_req(session, search, SDP_ATTR_REQ_RANGE, attributes, &records) !=
        0) {
        channel = errno != 0 ? -errno : -EIO;
    }
    for (sdp_list_t* it = records; it != nullptr; it = it->next) {
        auto* record = static_cast<sdp_record_t*>(it->data);
        sdp_list_t* protocols = nullptr;
        if (channel < 0 && sdp_get_access_protos(record, &protocols) == 0) {
            const int port = sdp_get_proto_port(protocols, RFCOMM_UUID);
            if (port > 0) {
                channel = port;
            }
            for (sdp_list_t* p = protocols; p != nullptr; p = p->next) {
                sdp_list_free(static_cast<sdp_list_t*>(p->data), nullptr);
            }
            sdp_list_free(protocols, nullptr);
        }
        sdp_record_free(record);
    }
    sdp_list_free(records, nullptr);
    sdp_list_free(search, nullptr);
    sdp_list_free(attributes, nullptr);
    sdp_close(session);
    return channel;
}

}  // namespace wcl::bluez
