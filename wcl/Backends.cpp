/*
 * Holds the process's one backend behind a mutex, empty until Install is called. Current returns a
 * shared copy, so a caller keeps its backend alive even if Install replaces it.
 */
#include <mutex>

#include "wcl/Backend.h"

namespace wcl {

namespace {
std::mutex gMutex;
std::shared_ptr<Backend> gBackend;
}  // namespace

std::shared_ptr<Backend> Backends::Current() {
    std::lock_guard lock(gMutex);
    return gBackend;
}

void Backends::Install(std::shared_ptr<Backend> backend) {
    std::lock_guard lock(gMutex);
    gBackend = std::move(backend);
}

}  // namespace wcl
