#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "platform/DateTime.h"

namespace lnk {

// The service dates a luminaire answers to `s`: when it was installed and
// when its parameters last changed, each with its own validity.
struct ServiceDates {
    static constexpr size_t kSize = 18;

    platform::DateTime installation = platform::DateTime::MakeNull();
    platform::DateTime lastChange = platform::DateTime::MakeNull();

    bool operator==(const ServiceDates&) const = default;
};

// Decodes the answer data of `s`; nothing when it is shorter than the layout.
std::optional<ServiceDates> DecodeServiceDates(std::span<const uint8_t> data);

}  // namespace lnk
