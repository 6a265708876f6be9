/*
 * Builds the version from the four TARVEK_VERSION_* build macros and formats them as dot-separated
 * decimals such as 1.2.3.4.
 */
#include "platform/Version.h"

namespace platform {

std::array<uint16_t, 4> ProgramVersion::Parts() {
    return {TARVEK_VERSION_MAJOR, TARVEK_VERSION_MINOR, TARVEK_VERSION_PATCH, TARVEK_VERSION_TWEAK};
}

std::string ProgramVersion::Text() {
    const auto p = Parts();
    return std::to_string(p[0]) + "." + std::to_string(p[1]) + "." + std::to_string(p[2]) + "." +
           std::to_string(p[3]);
}

}  // namespace platform
