#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "config/SchedulerTable.h"
#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"
#include "platform/DateTime.h"

namespace config {

// Work-mode codes as luminaires and files carry them. 2 and 4 are old codes
// the editor reads as DLS and SCHEDULER.
namespace work_mode {
inline constexpr uint8_t kFix = 0;
inline constexpr uint8_t kPir = 1;
inline constexpr uint8_t kScheduler = 3;
inline constexpr uint8_t kDls = 5;
inline constexpr uint8_t kDlsPir = 6;
}  // namespace work_mode

// One named lighting configuration: a work mode and every setting the modes
// use. A plain value: copy it freely, every owner works on its own copy.
// Levels are in 0.1 % (1000 = 100 %), times in 0.1 s, thresholds in lux.
//
//   CLuminaireConfig cfg;          // defaults, empty name, dated now
//   cfg.name = "Street 40 %";
//   cfg.workMode = work_mode::kFix;
//   cfg.fixLevel = 400;
class CLuminaireConfig {
public:
    // Run-time class identity used by the library file.
    static constexpr std::string_view kClassName = "CLuminaireConfig";
    static constexpr uint16_t kSchema = 1;

    CLuminaireConfig() { SetDefaults(); }

    // Every field to its default except the name; the date becomes now.
    void SetDefaults();
    // Copies every field, factory flag, name and date included.
    void Copy(const CLuminaireConfig& source) { *this = source; }

    // The record payload, shared by the library and the export file.
    void Serialize(platform::ByteWriter& out) const;
    // Reads a payload; on failure (short data, bad string) the record is
    // left as it was.
    [[nodiscard]] bool Serialize(platform::ByteReader& in);

    // False when the work mode or any of the 64 scheduler entries (row 7 and
    // empty entries included) needs a sensor the luminaire lacks.
    [[nodiscard]] bool IsCompatible(bool dlsEnabled, bool pirEnabled) const;

    bool IsFactory() const { return factory != 0; }

    // The configuration created when the library cannot be read: defaults,
    // factory flag, FIX at 100 %, named "factory configuration FIX_100".
    static CLuminaireConfig MakeFactory();

    bool operator==(const CLuminaireConfig&) const = default;

    // Fields, in their stored order.
    uint8_t factory = 0;      // non-zero: never overwritten, removed or edited
    std::string name;         // UTF-8
    platform::DateTime date;  // time of the last save
    uint8_t workMode = work_mode::kFix;
    uint16_t pirOnLevel = 1000;
    uint16_t pirDimLevel = 300;
    uint8_t pirOffAllowed = 0;
    uint16_t pirFadeInTime = 30;
    uint16_t pirDelayTime = 1200;
    uint16_t pirFadeOutTime = 50;
    uint16_t dlsOnLevel = 1000;
    uint16_t dlsDimLevel = 300;
    uint8_t dlsOffAllowed = 1;
    uint16_t dlsOnThreshold = 200;   // lx
    uint16_t dlsDimThreshold = 600;  // lx
    uint16_t dlsFadeTime = 300;
    uint16_t dlsDelayTime = 300;
    uint16_t dlsFollowerLevel = 200;  // lx
    std::array<uint8_t, 6> spare{};   // carried unchanged through files and the wire
    uint16_t fixLevel = 500;
    SchedulerTable scheduler;
    uint8_t pirSensitivity = 0;   // %
    uint8_t maxLightPower = 100;  // whole %, 10..100

private:
    // Member defaults only: no scheduler rows, no clock read.
    struct NoDefaults {};
    explicit CLuminaireConfig(NoDefaults) {}
};

}  // namespace config
