#pragma once

#include <optional>
#include <string>
#include <vector>

namespace lnk {
class LuminaireRegistry;
}

namespace cli {

// Which of the connected luminaires a run works on: each target is a
// Bluetooth address (any case) or a name pattern with shell wildcards
// ("Main St *"); --all takes every connected one. Registry order, each
// luminaire once.
struct LuminaireSelection {
    std::vector<std::string> targets;
    bool all = false;

    // True when a target looks like a Bluetooth address rather than a name.
    static bool IsAddress(const std::string& target);

    // The registry indices chosen, or nothing (with `error` set) when a
    // target matches no connected luminaire.
    std::optional<std::vector<int>> Resolve(const lnk::LuminaireRegistry& registry,
                                            std::string& error) const;
};

}  // namespace cli
