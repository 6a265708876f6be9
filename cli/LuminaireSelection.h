#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli/LuminaireResult.h"

namespace lnk {
class CCommunicationLuminaire;
class LuminaireRegistry;
}  // namespace lnk

namespace cli {

// Which of the luminaires in range a run works on: each target is a
// Bluetooth address (any case) or a name pattern with shell wildcards
// ("Main St *"); --all takes every one the scan found. The scan connects
// the wanted ones first (see Wants); a wanted luminaire that did not get a
// link is left out of the work and accounted for as not done. Registry
// order, each luminaire once.
struct LuminaireSelection {
    std::vector<std::string> targets;
    bool all = false;

    // The luminaires chosen after a scan.
    struct Chosen {
        std::vector<int> work;     // connected: the work runs on these
        std::vector<int> leftOut;  // found and wanted, but not connected
    };

    // True when a target looks like a Bluetooth address rather than a name.
    static bool IsAddress(const std::string& target);

    // Whether the run wants this luminaire: --all, or a target names it.
    bool Wants(const lnk::CCommunicationLuminaire& lum) const;

    // The registry indices chosen, or nothing (with `error` set) when a
    // target matches no luminaire the scan found.
    std::optional<Chosen> Resolve(const lnk::LuminaireRegistry& registry, std::string& error) const;

    // The result of a wanted luminaire that the scan did not connect: not
    // done, with why (seven links in use, or why its connect failed) and
    // its "connection" field.
    static LuminaireResult LeftOut(const lnk::CCommunicationLuminaire& lum);
    // Why a luminaire has no link, or "connected".
    static std::string ConnectionText(const lnk::CCommunicationLuminaire& lum);
};

}  // namespace cli
