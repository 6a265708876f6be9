/*
 * Decides which luminaires in the registry a run works on. A target that passes IsAddress is
 * compared with the address ignoring case; any other target is a shell glob matched against the
 * name with fnmatch. Resolve first checks that every target matches something this scan found,
 * then splits the wanted, found luminaires into those with a link and those without, which LeftOut
 * turns into not-done results carrying ConnectionText's reason.
 */
#include "cli/LuminaireSelection.h"

#include <fnmatch.h>

#include <algorithm>
#include <cctype>

#include "link/CCommunicationLuminaire.h"
#include "link/LuminaireRegistry.h"

namespace cli {

namespace {

// std::equal over both ranges also compares lengths, so strings of different length never match.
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
    // fnmatch returns 0 on a match; with no flags, wildcards also match '/' and leading dots.
    return fnmatch(target.c_str(), lum.Name().c_str(), 0) == 0;
}

}  // namespace

bool LuminaireSelection::IsAddress(const std::string& target) {
    // Six hex pairs separated by colons.
    if (target.size() != 17) {
        return false;
    }
    for (size_t i = 0; i < target.size(); ++i) {
        // Positions 2, 5, 8, 11 and 14 must be colons and all others hex digits, so
        // "aa:BB:0c:11:22:33" passes while the same length with dashes fails.
        const bool separator = i % 3 == 2;
        if (separator ? target[i] != ':' : !std::isxdigit(static_cast<unsigned char>(target[i]))) {
            return false;
        }
    }
    return true;
}

bool LuminaireSelection::Wants(const lnk::CCommunicationLuminaire& lum) const {
    // With --all the targets are not consulted.
    return all || std::any_of(targets.begin(), targets.end(),
                              [&](const std::string& target) { return Matches(lum, target); });
}

std::optional<LuminaireSelection::Chosen> LuminaireSelection::Resolve(
    const lnk::LuminaireRegistry& registry, std::string& error) const {
    // Only what this scan found counts; a luminaire known from an earlier
    // scan but out of range now is not the run's business.
    auto found = [&](int i) { return registry.At(i)->foundInDiscovery.load(); };
    // Every target must match at least one found luminaire; the first that matches none ends
    // Resolve with an error naming it, so a mistyped target stops the whole run. The inner loop
    // stops at the first match.
    for (const auto& target : targets) {
        bool any = false;
        for (int i = 0; i < registry.Count() && !any; ++i) {
            any = found(i) && Matches(*registry.At(i), target);
        }
        if (!any) {
            error = "no luminaire in range matches \"" + target + "\"";
            return std::nullopt;
        }
    }
    Chosen chosen;
    // One pass over the registry, so each luminaire appears at most once and in registry order
    // even when several targets name it.
    for (int i = 0; i < registry.Count(); ++i) {
        const auto& lum = *registry.At(i);
        if (!found(i) || !Wants(lum)) {
            continue;
        }
        (lum.connectedInScan ? chosen.work : chosen.leftOut).push_back(i);
    }
    return chosen;
}

std::string LuminaireSelection::ConnectionText(const lnk::CCommunicationLuminaire& lum) {
    if (lum.connectedInScan) {
        return "connected";
    }
    // NotTried and Connected without a scan link fall through to the busy-links text below.
    switch (lum.connectState.load()) {
        case lnk::ConnectState::NoLink:
            return "connect failed: the link did not open (out of range, refused or not paired)";
        case lnk::ConnectState::NoIdentity:
            return "connect failed: linked, but it did not say which program it runs";
        case lnk::ConnectState::Cancelled:
            return "connect failed: the scan was stopped";
        case lnk::ConnectState::NotTried:
        case lnk::ConnectState::Connected:
            break;
    }
    return "not connected: all seven links were in use";
}

LuminaireResult LuminaireSelection::LeftOut(const lnk::CCommunicationLuminaire& lum) {
    LuminaireResult result;
    result.address = lum.Address();
    result.name = lum.Name();
    const std::string connection = ConnectionText(lum);
    // Keeps the text before the first colon: "connect failed: the scan was stopped" gives "connect
    // failed", and "connected" has no colon, so find returns npos and the whole text stays.
    result.fields["connection"] = connection.substr(0, connection.find(':'));
    result.NotDone(connection);
    return result;
}

}  // namespace cli
