#pragma once

#include <bluetooth/bluetooth.h>
#include <bluetooth/sdp.h>
#include <bluetooth/sdp_lib.h>

#include <cstddef>
#include <cstdint>

#include "wcl/bluez/LinkSocket.h"

namespace wcl::bluez {

// The RFCOMM channel of one service, asked of a device over a non-blocking
// SDP session: first the L2CAP connect completes (poll for writing), then
// the request goes out and the answer is read as it comes (poll for
// reading), so nothing here waits.
class SdpLookup final : public ChannelLookup {
public:
    // Starts the session: 0 with `lookup` set, or -errno.
    static int Start(const bdaddr_t& local, const bdaddr_t& device, const uuid_t& service,
                     std::unique_ptr<ChannelLookup>& lookup);
    ~SdpLookup() override;
    SdpLookup(const SdpLookup&) = delete;
    SdpLookup& operator=(const SdpLookup&) = delete;

    int Fd() const override;
    short Events() const override;
    int Step() override;

    // The RFCOMM channel in an answer's attribute lists (one per record, as
    // the callback gets them): the first record with one, or -ENOENT.
    static int ChannelIn(const uint8_t* lists, size_t size);

    SdpLookup(sdp_session_t* session, const uuid_t& service);

private:
    static void OnAnswer(uint8_t type, uint16_t status, uint8_t* answer, size_t size, void* self);
    int SendRequest();

    sdp_session_t* session_;
    uuid_t service_;
    bool sent_ = false;
    int result_ = 0;  // set by OnAnswer: the channel or -errno
};

}  // namespace wcl::bluez
