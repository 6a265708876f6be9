#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace platform {

// The program's own version, four numbers from the build.
struct ProgramVersion {
    static std::array<uint16_t, 4> Parts();
    // "%u.%u.%u.%u"
    static std::string Text();
};

}  // namespace platform
