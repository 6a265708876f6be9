// Feeds arbitrary bytes to the campaign plan reader as the plan's text. The
// files a plan names come from memory: one valid image and configuration,
// everything else missing. Nothing may crash, hang or read out of bounds; a
// refused plan keeps no rows, an accepted one points only at what it read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "config/ExportFile.h"
#include "ops/campaign/PlanReader.h"

namespace {

class FuzzFiles final : public ops::PlanFiles {
public:
    Contents Read(const std::filesystem::path& path, size_t maxBytes) override {
        const std::string name = path.filename().string();
        std::string bytes;
        if (name == "plan.cfg") {
            const auto encoded = config::ExportFile::Encode(config::CLuminaireConfig{});
            bytes.assign(encoded.begin(), encoded.end());
        } else if (name == "plan.hex") {
            bytes = ":020000040800F2\n:0C2A000041423031010203005157585090\n:00000001FF\n";
        } else {
            return {Contents::Status::Missing, {}};
        }
        if (bytes.size() > maxBytes) {
            return {Contents::Status::TooLarge, {}};
        }
        return {Contents::Status::Ok, std::move(bytes)};
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const config::ConfigLibrary library = [] {
        config::ConfigLibrary lib;
        auto street = std::make_unique<config::CLuminaireConfig>();
        street->name = "Street";
        lib.Append(std::move(street));
        return lib;
    }();
    FuzzFiles files;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const ops::PlanReadResult read = ops::PlanReader::Parse(text, "/site/plan.csv", library, files);
    if (!read.Ok()) {
        if (!read.plan.rows.empty() || read.errors.size() > ops::PlanReader::kMaxErrors + 1) {
            std::abort();
        }
        return 0;
    }
    if (read.plan.rows.empty()) {
        std::abort();  // an accepted plan names at least one luminaire
    }
    for (const auto& row : read.plan.rows) {
        if (row.target.empty() || row.line < 2 ||
            (row.configuration && *row.configuration >= read.plan.configurations.size()) ||
            (row.firmware && *row.firmware >= read.plan.firmware.size())) {
            std::abort();
        }
    }
    return 0;
}
