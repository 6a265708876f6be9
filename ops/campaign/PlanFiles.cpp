/*
 * Reads a file into memory after checking that it exists, is a regular file and fits the size
 * limit.
 */
#include "ops/campaign/PlanFiles.h"

#include <fstream>
#include <system_error>

namespace ops {

PlanFiles::Contents DiskPlanFiles::Read(const std::filesystem::path& path, size_t maxBytes) {
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    // A failed status query is reported as Missing, not Unreadable.
    if (ec || !std::filesystem::exists(status)) {
        return {Contents::Status::Missing, {}};
    }
    if (!std::filesystem::is_regular_file(status)) {
        return {Contents::Status::Unreadable, {}};
    }
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) {
        return {Contents::Status::Unreadable, {}};
    }
    if (size > maxBytes) {
        return {Contents::Status::TooLarge, {}};
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return {Contents::Status::Unreadable, {}};
    }
    // One byte more than the size: the file may grow meanwhile.
    std::string bytes(static_cast<size_t>(size) + 1, '\0');
    // Asking for size + 1 bytes lets growth show: a file at the limit that gained a byte comes
    // back one over and is TooLarge.
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Reaching the end early sets only failbit and eofbit, so a short read is kept; gcount gives
    // its length.
    if (in.bad()) {
        return {Contents::Status::Unreadable, {}};
    }
    bytes.resize(static_cast<size_t>(in.gcount()));
    if (bytes.size() > maxBytes) {
        return {Contents::Status::TooLarge, {}};
    }
    return {Contents::Status::Ok, std::move(bytes)};
}

}  // namespace ops
