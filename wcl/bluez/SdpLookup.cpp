/*
 * Finds a service's RFCOMM channel on a remote device without blocking. Start opens a non-blocking
 * SDP session, and the caller then polls Fd for Events and calls Step whenever it is ready. The
 * first Step checks the finished connect and sends one search-attribute request, which turns
 * Events from POLLOUT to POLLIN. Later Steps feed the reply to sdp_process, which calls OnAnswer
 * to store a channel or a negative errno in result_.
 */
#include "wcl/bluez/SdpLookup.h"

#include <poll.h>
#include <sys/socket.h>

#include <cerrno>

namespace wcl::bluez {

namespace {

// The RFCOMM channel in one record's protocol descriptor list, or 0.
int ChannelOf(const sdp_record_t* record) {
    sdp_list_t* protocols = nullptr;
    if (sdp_get_access_protos(record, &protocols) != 0) {
        return 0;
    }
    const int port = sdp_get_proto_port(protocols, RFCOMM_UUID);
    // Each node of the outer list holds an inner list, so the inner lists are freed before the
    // outer nodes.
    for (sdp_list_t* p = protocols; p != nullptr; p = p->next) {
        sdp_list_free(static_cast<sdp_list_t*>(p->data), nullptr);
    }
    sdp_list_free(protocols, nullptr);
    // A missing or non-positive port becomes 0, which ChannelIn reads as no channel in this
    // record.
    return port > 0 ? port : 0;
}

}  // namespace

int SdpLookup::Start(const bdaddr_t& local, const bdaddr_t& device, const uuid_t& service,
                     std::unique_ptr<ChannelLookup>& lookup) {
    // Cleared so that a failure which leaves errno untouched reports -EHOSTUNREACH rather than a
    // stale code.
    errno = 0;
    sdp_session_t* session = sdp_connect(&local, &device, SDP_NON_BLOCKING);
    if (session == nullptr) {
        return errno != 0 ? -errno : -EHOSTUNREACH;
    }
    lookup = std::make_unique<SdpLookup>(session, service);
    return 0;
}

SdpLookup::SdpLookup(sdp_session_t* session, const uuid_t& service)
    : session_(session), service_(service) {}

SdpLookup::~SdpLookup() {
    sdp_close(session_);
}

int SdpLookup::Fd() const {
    return sdp_get_socket(session_);
}

short SdpLookup::Events() const {
    // Before the request is sent, the wait is for the connect to finish; after it, the wait is for
    // the reply.
    return sent_ ? POLLIN : POLLOUT;
}

int SdpLookup::Step() {
    if (!sent_) {
        // The L2CAP connect has ended: its result first.
        int error = 0;
        socklen_t length = sizeof error;
        // SO_ERROR holds the outcome of the non-blocking connect that made the socket writable.
        if (getsockopt(Fd(), SOL_SOCKET, SO_ERROR, &error, &length) != 0) {
            return -errno;
        }
        if (error != 0) {
            return -error;
        }
        const int r = SendRequest();
        if (r < 0) {
            return r;
        }
        // Returning 0 here makes the caller poll again, this time for reading.
        sent_ = true;
        return 0;
    }
    // 0: a continuation was asked for, more is to come. Otherwise the
    // transaction is over and OnAnswer has said how.
    if (sdp_process(session_) == 0) {
        return 0;
    }
    // result_ is still 0 only if OnAnswer never ran, and that case becomes -EIO.
    return result_ != 0 ? result_ : -EIO;
}

int SdpLookup::SendRequest() {
    if (sdp_set_notify(session_, &SdpLookup::OnAnswer, this) < 0) {
        return -EIO;
    }
    uint32_t range = 0x0000FFFF;
    // The lists point at service_ and the local range, and freeing them with no free function
    // releases only their nodes.
    sdp_list_t* search = sdp_list_append(nullptr, &service_);
    sdp_list_t* attributes = sdp_list_append(nullptr, &range);
    errno = 0;
    const int r = search && attributes ? sdp_service_search_attr_async(
                                             session_, search, SDP_ATTR_REQ_RANGE, attributes)
                                       : -1;
    // Saved before the frees so that they cannot overwrite it.
    const int error = errno;
    sdp_list_free(search, nullptr);
    sdp_list_free(attributes, nullptr);
    return r < 0 ? (error != 0 ? -error : -EIO) : 0;
}

void SdpLookup::OnAnswer(uint8_t type, uint16_t status, uint8_t* answer, size_t size, void* self) {
    auto* lookup = static_cast<SdpLookup*>(self);
    if (type == SDP_ERROR_RSP || status != 0 || answer == nullptr) {
        // Only that status takes its error from the session; every other failure becomes -EIO.
        const int error = status == 0xFFFF ? sdp_get_error(lookup->session_) : 0;
        lookup->result_ = error > 0 ? -error : -EIO;
        return;
    }
    lookup->result_ = ChannelIn(answer, size);
}

int SdpLookup::ChannelIn(const uint8_t* lists, size_t size) {
    // Sizes past INT32_MAX are refused because the parsers take an int length.
    if (lists == nullptr || size == 0 || size > INT32_MAX) {
        return -ENOENT;
    }
    uint8_t type = 0;
    int length = 0;
    const int header = sdp_extract_seqtype(lists, static_cast<int>(size), &type, &length);
    if (header <= 0) {
        return -ENOENT;
    }
    // Records follow the sequence header back to back. For example, a 2-byte header and a first
    // record that uses 40 bytes put the second record at offset 42.
    for (size_t at = static_cast<size_t>(header); at < size;) {
        int used = 0;
        sdp_record_t* record = sdp_extract_pdu(lists + at, static_cast<int>(size - at), &used);
        if (record == nullptr) {
            break;
        }
        const int channel = used > 0 ? ChannelOf(record) : 0;
        sdp_record_free(record);
        if (channel > 0) {
            return channel;
        }
        // A record that consumed no bytes would repeat forever, so the scan stops.
        if (used <= 0) {
            break;
        }
        at += static_cast<size_t>(used);
    }
    return -ENOENT;
}

}  // namespace wcl::bluez
