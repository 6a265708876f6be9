/*
 * Steps the stop level up atomically, and keeps one shared request that nobody ever raises.
 */
#include "app/StopRequest.h"

namespace app {

StopRequest::Level StopRequest::Raise() {
    uint8_t level = level_.load();
    // compare_exchange_weak reloads level when it fails, so a concurrent Raise is added to rather
    // than lost, and the loop stops at Abandoning.
    while (level < static_cast<uint8_t>(Level::Abandoning) &&
           !level_.compare_exchange_weak(level, static_cast<uint8_t>(level + 1))) {
    }
    return Current();
}

const StopRequest& StopRequest::Never() {
    static const StopRequest never;
    return never;
}

}  // namespace app
