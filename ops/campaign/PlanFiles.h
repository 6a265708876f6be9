#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace ops {

// Where a plan reader gets the files a plan names: the disk, or memory in tests.
class PlanFiles {
public:
    struct Contents {
        enum class Status { Ok, Missing, TooLarge, Unreadable };
        Status status = Status::Ok;
        std::string bytes;
    };

    virtual ~PlanFiles() = default;
    // At most `maxBytes`; a larger file is TooLarge and not read.
    virtual Contents Read(const std::filesystem::path& path, size_t maxBytes) = 0;
};

class DiskPlanFiles final : public PlanFiles {
public:
    Contents Read(const std::filesystem::path& path, size_t maxBytes) override;
};

}  // namespace ops
