/*
 * Builds snapshot file names from a luminaire's address and time. Save writes the encoded snapshot
 * through AtomicFile under the first name not yet taken in the folder. Load reads a file of
 * bounded size and hands its bytes to DecodeConfigSnapshot.
 */
#include "ops/maintenance/ConfigSnapshotFile.h"

#include <cctype>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

#include "config/AtomicFile.h"

namespace ops {

namespace {

// A bound on the "-n" suffixes tried, so a folder we can't list never loops.
constexpr int kMostPerSecond = 1000;
// Far larger than any snapshot; a bigger file is not read into memory.
constexpr std::uintmax_t kMostBytes = 1 << 20;

}  // namespace

std::string ConfigSnapshotFile::FileName(const std::string& address,
                                         const platform::DateTime& taken) {
    std::string name = kPrefix;
    for (const char c : address) {
        // Only letters and digits are kept, in upper case: an address "00:11:aa" contributes
        // "0011AA".
        if (std::isalnum(static_cast<unsigned char>(c)) != 0) {
            name += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
    }
    const std::string time = taken.Format("%Y%m%d-%H%M%S");
    // An empty formatted time gives "undated" in place of the timestamp.
    name += "-" + (time.empty() ? std::string("undated") : time);
    return name + kExtension;
}

std::optional<std::filesystem::path> ConfigSnapshotFile::Save(const std::filesystem::path& folder,
                                                              const ConfigSnapshot& snapshot) {
    const std::string base = FileName(snapshot.address, snapshot.taken);
    // The stem is the name without its extension, so that n = 2 turns "...-193005.t5s" into
    // "...-193005-2.t5s".
    const std::string stem = base.substr(0, base.size() - std::string(kExtension).size());
    const std::vector<uint8_t> bytes = EncodeConfigSnapshot(snapshot);
    for (int n = 1; n <= kMostPerSecond; ++n) {
        const std::filesystem::path path =
            folder / (n == 1 ? base : stem + "-" + std::to_string(n) + kExtension);
        std::error_code error;
        // A path whose existence can't be checked is skipped like a taken one; after
        // kMostPerSecond candidates Save gives nothing.
        if (std::filesystem::exists(path, error) || error) {
            continue;
        }
        // A failed write gives nothing at once; no other name is tried.
        if (!config::AtomicFile::Write(path, bytes)) {
            return std::nullopt;
        }
        return path;
    }
    return std::nullopt;
}

std::optional<ConfigSnapshot> ConfigSnapshotFile::Load(const std::filesystem::path& path) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    // kMostBytes is 1 << 20, i.e. 1,048,576 bytes; a file of unknown size is rejected as well.
    if (error || size > kMostBytes) {
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                     std::istreambuf_iterator<char>()};
    // A file that could not be opened leaves the stream failed without end-of-file, so it gives
    // nothing.
    if (!in.good() && !in.eof()) {
        return std::nullopt;
    }
    return DecodeConfigSnapshot(bytes);
}

}  // namespace ops
