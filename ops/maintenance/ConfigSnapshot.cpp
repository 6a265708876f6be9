/*
 * Reads a luminaire's configuration, name and description silently into a snapshot, giving nothing
 * at the first read that fails. Two snapshots can be compared field by field. A snapshot is
 * restored by writing its configuration through ConfigurationSendFlow::Write, and then its name
 * and description only where they differ from `current`; Written reports refusals and error codes
 * along the way. Encode and Decode keep the fields in one fixed order behind a magic number and a
 * format number, and decoding must use up every byte.
 */
#include "ops/maintenance/ConfigSnapshot.h"

#include "app/MessageFormat.h"
#include "app/StringIds.h"
#include "config/ArchiveString.h"
#include "config/ConfigTransfer.h"
#include "link/CCommunicationLuminaire.h"
#include "link/LuminaireRegistry.h"
#include "ops/LuminaireErrors.h"
#include "ops/configurations/ConfigurationSendFlow.h"
#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"

namespace ops {

namespace {

constexpr uint32_t kMagic = 0x53433554;  // "T5CS"
constexpr uint16_t kFormat = 1;

// Names the luminaire in messages: the name it reported, as the list shows it.
std::string LuminaireName(lnk::LuminaireRegistry& registry, int index) {
    const lnk::CCommunicationLuminaire* lum = registry.At(index);
    // An index with no luminaire gives an empty name in messages.
    return lum != nullptr ? lum->Name() : std::string();
}

// A written step's result: false on a failed or refused request, and on a
// luminaire error code; refusals and codes are reported.
bool Written(lnk::LuminaireRegistry& registry, int index, const lnk::CommandResult& result,
             app::OwnerWindow owner) {
    // The not-logged-in message is shown first; the Answered check below still decides the result.
    if (result.NotLoggedIn()) {
        registry.Boxes().ShowText(
            owner, app::FormatMessageId(app::ids::kNotLoggedIn, {LuminaireName(registry, index)}),
            app::MessageIcon::Error);
    }
    if (!result.Answered()) {
        return false;
    }
    if (result.code != 0) {
        ReportLuminaireError(registry.Boxes(), owner, result.code, LuminaireName(registry, index));
        return false;
    }
    return true;
}

}  // namespace

std::optional<ConfigSnapshot> ReadConfigSnapshot(lnk::LuminaireRegistry& registry, int index) {
    // An index with no luminaire gives nothing before any request is sent.
    const lnk::CCommunicationLuminaire* lum = registry.At(index);
    if (lum == nullptr) {
        return std::nullopt;
    }
    ConfigSnapshot snapshot;
    snapshot.address = lum->Address();
    // `taken` is stamped before the reads, so it records when reading began.
    snapshot.taken = platform::DateTime::Now();
    const auto name = registry.ReadName(index, lnk::kSilent);
    if (!name.Answered()) {
        return std::nullopt;
    }
    const auto description = registry.ReadDescription(index, lnk::kSilent);
    if (!description.Answered()) {
        return std::nullopt;
    }
    snapshot.name = name->name;
    snapshot.nameAttribute = name->attribute;
    snapshot.description = *description;
    config::CLuminaireConfig& cfg = snapshot.configuration;
    // For the parameter block only whether an answer came back is checked; each scheduler row must
    // also have succeeded, so a row with an error code aborts the snapshot.
    if (!config::ReadParameters(registry, index, cfg).Answered()) {
        return std::nullopt;
    }
    for (int row = 0; row < config::SchedulerTable::kRows; ++row) {
        if (!config::ReadSchedulerRow(registry, index, cfg, row).Succeeded()) {
            return std::nullopt;
        }
    }
    return snapshot;
}

std::vector<config::ConfigDifference> CompareSnapshots(const ConfigSnapshot& before,
                                                       const ConfigSnapshot& after) {
    std::vector<config::ConfigDifference> differences;
    // Name and description are compared first, so they head the list.
    if (before.name != after.name) {
        differences.push_back({"Luminaire name", before.name, after.name});
    }
    if (before.description != after.description) {
        differences.push_back({"Luminaire description", before.description, after.description});
    }
    for (auto& d : config::CompareConfigurations(before.configuration, after.configuration)) {
        differences.push_back(std::move(d));
    }
    return differences;
}

bool RestoreConfigSnapshot(lnk::LuminaireRegistry& registry, int index,
                           const ConfigSnapshot& snapshot, const ConfigSnapshot& current,
                           const Ports& ports) {
    // The bar spans one luminaire's write steps and is hidden whatever the outcome.
    ports.list.ShowProgress(ConfigurationSendFlow::kStepsPerLuminaire);
    // Write returns true on failure; the configuration is written under the RestoreConfiguration
    // gate, not the send command's.
    const bool failed = ConfigurationSendFlow::Write(
        registry, index, snapshot.configuration, GateOf(GatedAction::RestoreConfiguration), ports);
    ports.list.HideProgress();
    if (failed) {
        return false;
    }
    const app::OwnerWindow owner = ports.list.Owner();
    // The name is written, with the snapshot's attribute byte, only when it differs from the
    // current one; a failure here stops before the description.
    if (snapshot.name != current.name &&
        !Written(registry, index, registry.WriteName(index, snapshot.name, snapshot.nameAttribute),
                 owner)) {
        return false;
    }
    // Short-circuit: the description is written only when it differs, and the result is that
    // write's.
    return snapshot.description == current.description ||
           Written(registry, index, registry.WriteDescription(index, snapshot.description), owner);
}

std::vector<uint8_t> EncodeConfigSnapshot(const ConfigSnapshot& snapshot) {
    platform::ByteWriter w;
    // Byte layout: magic, format, address, time status and days, name, attribute byte,
    // description, configuration. DecodeConfigSnapshot must read in exactly this order.
    w.U32(kMagic).U16(kFormat);
    config::ArchiveString::Write(w, snapshot.address);
    w.I32(static_cast<int32_t>(snapshot.taken.GetStatus())).F64(snapshot.taken.Days());
    config::ArchiveString::Write(w, snapshot.name);
    w.U8(snapshot.nameAttribute);
    config::ArchiveString::Write(w, snapshot.description);
    snapshot.configuration.Serialize(w);
    return std::move(w).Take();
}

std::optional<ConfigSnapshot> DecodeConfigSnapshot(std::span<const uint8_t> bytes) {
    platform::ByteReader r(bytes);
    // These run left to right, so a wrong magic stops before the format is compared; Ok() then
    // rejects a file too short for the header.
    if (r.U32() != kMagic || r.U16() != kFormat || !r.Ok()) {
        return std::nullopt;
    }
    ConfigSnapshot s;
    if (!config::ArchiveString::Read(r, s.address)) {
        return std::nullopt;
    }
    const int32_t status = r.I32();
    const double days = r.F64();
    // Only status values from Valid through Null are accepted before a DateTime is built from
    // them.
    if (status < platform::DateTime::Valid || status > platform::DateTime::Null) {
        return std::nullopt;
    }
    s.taken = platform::DateTime(days, static_cast<platform::DateTime::Status>(status));
    if (!config::ArchiveString::Read(r, s.name)) {
        return std::nullopt;
    }
    s.nameAttribute = r.U8();
    if (!config::ArchiveString::Read(r, s.description) || !s.configuration.Serialize(r) ||
        !r.Ok() || r.Remaining() != 0) {
        return std::nullopt;
    }
    return s;
}

}  // namespace ops
