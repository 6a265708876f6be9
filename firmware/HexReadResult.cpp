/*
 * Maps a read error to the message ids shown to the user, in order: for OutOfMemory, the
 * critical-error message comes before the corruption message.
 */
#include "firmware/HexReadResult.h"

#include "app/StringIds.h"

namespace firmware {

std::vector<uint32_t> HexReadResult::MessageIds() const {
    switch (error) {
        case HexReadError::None:
            return {};
        case HexReadError::OutOfMemory:
            return {app::ids::kCriticalError, app::ids::kHexFileCorrupted};
        default:
            return {app::ids::kHexFileCorrupted};
    }
}

}  // namespace firmware
