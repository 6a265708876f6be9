#include "cli/LuminaireSelection.h"

#include <fnmatch.h>

#include <algorithm>
#include <cctype>

#include "link/CCommunicationLuminaire.h"
#include "link/LuminaireRegistry.h"

namespace cli {

namespace {

bool SameAddress(const std::string& a, const std::string& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::toupper(static_cast<unsigned char>(x)) ==
               std::toupper(static_cast<unsigned char>(y));
    });
}

bool Matches(const lnk::CCommunicationLuminaire& lum, const std::string& target) {
    if (LuminaireSelection::IsAddress(target)) {
        return SameAddress(lum.Address(), target);
    }
    return fnmatch(target.c_str(), lum.Name().c_str(), 0) == 0;
}

}  // namespace

bool LuminaireSelection::IsAddress(const std::string& target) {
    // Six hex pairs separated by colons.
    if (target.size() != 17) {
        return false;
    }
    for (size_t i = 0; i < target.size(); ++i) {
        const bool separator = i % 3 == 2;
        if (separator ? target[i] != ':' : !std::isxdigit(static_cast<unsigned char>(target[i]))) {
            return false;
        }
    }
    return true;
}

std::optional<std::vector<int>> LuminaireSelection::Resolve(const lnk::LuminaireRegistry& registry,
                                                            std::string& error) const {
    std::vector<bool> chosen(static_cast<size_t>(registry.Count()), false);
    auto connected = [&](int i) { return registry.At(i)->connectedInScan.load(); };
    if (all) {
        for (int i = 0; i < registry.Count(); ++i) {
            chosen[static_cast<size_t>(i)] = connected(i);
        }
    }
    for (const auto& target : targets) {
        bool any = false;
        for (int i = 0; i < registry.Count(); ++i) {
            if (connected(i) && Matches(*registry.At(i), target)) {
                chosen[static_cast<size_t>(i)] = true;
                any = true;
            }
        }
        if (!any) {
            error = "no connected luminaire matches \"" + target + "\"";
            return std::nullopt;
        }
    }
    std::vector<int> indices;
    for (int i = 0; i < registry.Count(); ++i) {
        if (chosen[static_cast<size_t>(i)]) {
            indices.push_back(i);
        }
    }
    return indices;
}

}  // namespace cli
