#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

#include "firmware/HexReadResult.h"

#include "ops/maintenance/UpgradeSnapshot.h"
#include "ops/ports/Ports.h"

namespace lnk {
class LuminaireRegistry;
}

namespace ops {

// "Firmware upgrade" for one luminaire: its version gate (a firmware kind
// the tool doesn't know is refused), the run state and access check, the HEX file chosen
// and read, the current identity, the upgrade dialog (UpgradeDialog) with
// its snapshot and progress, the closing message and the luminaire read
// back and re-identified in its row; then the configuration is compared
// with the snapshot and offered back when it changed. The page is busy from
// the identity read to the end. The flow reads the ports' stop request
// between its steps; the upgrade itself reads it as UpgradeWorker says.
//
//   auto outcome = FirmwareUpgradeFlow::Run(registry, index, ports, ".");
class FirmwareUpgradeFlow {
public:
    enum class Outcome : uint8_t {
        NotStarted,  // refused or cancelled before the dialog, or the image refused
        Cancelled,   // the dialog closed with Cancel: nothing was sent
        Upgraded,
        Failed,
        Stopped,    // a stop request came before anything was erased
        Abandoned,  // left mid-step on an abandoning stop request
    };
    struct Result {
        Outcome outcome = Outcome::NotStarted;
        UpgradeSnapshot::After snapshot = UpgradeSnapshot::After::NothingTaken;
        size_t blocks = 0;         // in the image
        size_t blocksWritten = 0;  // accepted by the bootloader
        // The bootloader still ran at the end: no application was started.
        bool inBootloader = false;
        // Where the configuration from before the upgrade is kept, if taken.
        std::optional<std::filesystem::path> snapshotFile;
    };

    // `snapshotFolder` is the configuration library's folder. With `image`
    // (a HEX file read once for many luminaires) no file is asked for.
    static Result Run(lnk::LuminaireRegistry& registry, int index, const Ports& ports,
                      const std::filesystem::path& snapshotFolder,
                      const firmware::HexReadResult* image = nullptr);

    // What the open dialog is asked for: title, HEX filter, extension.
    static FileRequest HexFileRequest();
};

}  // namespace ops
