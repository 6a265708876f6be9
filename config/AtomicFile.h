#pragma once

#include <cstdint>
#include <filesystem>
#include <span>

namespace config {

// Replaces a file's contents all at once: the bytes go to a temporary file
// in the same folder, are flushed and synced, and the temporary is then
// renamed over the target. A crash or a full disk midway leaves the previous
// file as it was and no partial file behind.
//
//   if (!AtomicFile::Write("Tarvek5.dat", bytes)) { /* old file intact */ }
class AtomicFile {
public:
    // The step a test makes fail.
    enum class Step : uint8_t { None, Create, Write, Sync, Rename };

    [[nodiscard]] static bool Write(const std::filesystem::path& path,
                                    std::span<const uint8_t> bytes);

    // Test hook: while alive, every Write fails at `step`. A failing Write
    // step has already written half of the bytes, as a full disk would.
    class ScopedFailure {
    public:
        explicit ScopedFailure(Step step);
        ~ScopedFailure();
        ScopedFailure(const ScopedFailure&) = delete;
        ScopedFailure& operator=(const ScopedFailure&) = delete;

    private:
        Step previous_;
    };
};

}  // namespace config
