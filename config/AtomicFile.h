#pragma once

#include <cstdint>
#include <filesystem>
#include <span>

namespace config {

// Replaces a file's contents all at once: the bytes go to a temporary file
// in the same folder, are flushed and synced, and the temporary is then
// renamed over the target. A crash or a full disk midway leaves the previous
// file as it was; a temporary a killed process could not remove is removed
// by the next Write to the same file (or RemoveStaleTemporaries).
//
//   if (!AtomicFile::Write("Tarvek5.dat", bytes)) { /* old file intact */ }
class AtomicFile {
public:
    // The step a test makes fail.
    enum class Step : uint8_t { None, Create, Write, Sync, Rename };

    [[nodiscard]] static bool Write(const std::filesystem::path& path,
                                    std::span<const uint8_t> bytes);

    // Removes the temporaries an interrupted Write of `path` left behind:
    // regular files in its folder named ".<name>.XXXXXX" (six letters or
    // digits) and untouched for a minute, so that a Write still in progress
    // in another process keeps its own. Never touches `path` itself.
    static void RemoveStaleTemporaries(const std::filesystem::path& path);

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
