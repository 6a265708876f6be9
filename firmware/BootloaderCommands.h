#pragma once

#include <cstdint>

#include "firmware/CFirmwareRecord.h"
#include "firmware/FirmwareIdentity.h"
#include "link/CommandResult.h"
#include "link/LuminaireRegistry.h"

namespace firmware {

// The commands of the luminaire's bootloader (and the two the application
// also knows: `v` identity and `0` run state), one free function each, in the
// registry's command-wrapper pattern: luminaire index first, Failed on a bad
// index, a failed request or an answer shorter than its layout; a read gives
// its value only when the answer was decoded. Commands whose answer carries
// an accept byte give it as the result's code (0 = accepted). They run
// silently unless the options given say otherwise.
//
//   const auto state = QueryRunState(registry, i);
//   if (state.Failed()) ...; else if (*state == boot::kBootloaderRuns) ...
//   if (!StartImage(registry, i, info.totalLength).Succeeded()) ...
namespace boot {

inline constexpr uint8_t kIdentity = 'v';
inline constexpr uint8_t kRunState = '0';
inline constexpr uint8_t kStartImage = '1';
inline constexpr uint8_t kWriteBlock = '2';
inline constexpr uint8_t kLeave = '3';
inline constexpr uint8_t kStatus = '4';
inline constexpr uint8_t kCheckCrc = '5';
inline constexpr uint8_t kFinish = '6';
inline constexpr uint8_t kEnter = '7';
inline constexpr uint8_t kConfirm = '8';

// Run state (`0`, data 0).
inline constexpr uint8_t kApplicationRuns = 0;
inline constexpr uint8_t kBootloaderRuns = 1;

// Operation status (`4`, data 17).
inline constexpr uint8_t kStatusReady = 1;
inline constexpr uint8_t kStatusErasing = 3;
inline constexpr uint8_t kStatusWriting = 5;

// The fixed byte `7` carries, and the key `8` carries.
inline constexpr uint8_t kEnterArgument = 0x0A;
inline constexpr uint32_t kConfirmKey = 0xAA55A55A;
// `2` data: a tag byte, then length, address, CRC and the block's bytes.
inline constexpr uint8_t kBlockTag = 0x01;
inline constexpr size_t kBlockHeaderSize = 8;

// Answer layouts.
inline constexpr size_t kIdentitySize = 7;      // `v`: name[4], major, minor, patch
inline constexpr size_t kStatusSize = 18;       // `4`: up to the status byte
inline constexpr size_t kStatusIdentityAt = 4;  // `4`: application name[4], major, minor, patch
inline constexpr size_t kStatusByteAt = 17;

}  // namespace boot

// `v`: identity of the running program.
lnk::Read<FirmwareIdentity> ReadIdentity(lnk::LuminaireRegistry& registry, int index,
                                         const lnk::RequestOptions& options = lnk::kSilent);
// `0`: boot::kApplicationRuns or boot::kBootloaderRuns (other values as sent).
lnk::Read<uint8_t> QueryRunState(lnk::LuminaireRegistry& registry, int index,
                                 const lnk::RequestOptions& options = lnk::kSilent);
// `7`: the answer is not evaluated.
lnk::CommandResult EnterBootloader(lnk::LuminaireRegistry& registry, int index);
// `1`: erase for an image of `totalLength` bytes; code = accept byte.
lnk::CommandResult StartImage(lnk::LuminaireRegistry& registry, int index, uint32_t totalLength);
// `4`: the operation status byte.
lnk::Read<uint8_t> ReadBootStatus(lnk::LuminaireRegistry& registry, int index);
// `4`: the identity of the application the bootloader holds.
lnk::Read<FirmwareIdentity> ReadBootIdentity(lnk::LuminaireRegistry& registry, int index);
// `2`: one block; code = accept byte.
lnk::CommandResult WriteBlock(lnk::LuminaireRegistry& registry, int index,
                              const CFirmwareRecord& block);
// `5`: the CRC of the whole image; code = accept byte.
lnk::CommandResult CheckImageCrc(lnk::LuminaireRegistry& registry, int index, uint16_t imageCrc);
// `6`: code = accept byte.
lnk::CommandResult FinishImage(lnk::LuminaireRegistry& registry, int index);
// `3`: leave the bootloader and start the application; code = accept byte.
lnk::CommandResult LeaveBootloader(lnk::LuminaireRegistry& registry, int index,
                                   const lnk::RequestOptions& options = lnk::kSilent);
// `8`: NotLoggedIn when the answer carries flag 0x20 (the new application
// runs and wants a login: that confirms it too), else code = data byte 0.
lnk::CommandResult ConfirmApplication(lnk::LuminaireRegistry& registry, int index);

// Whether a `8` result confirms the new application.
inline bool Confirmed(const lnk::CommandResult& result) {
    return result.NotLoggedIn() || result.Succeeded();
}

}  // namespace firmware
