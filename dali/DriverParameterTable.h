/*
 * Builds the fixed list of driver parameters at compile time and checks it; each entry holds a
 * name, memory bank, offset, byte size and display kind. MakeDriverParameterTable fills the array
 * row by row, and a loop adds the light-output profile pairs. If the row count differs from
 * kDriverParameterCount it throws, which makes the constant evaluation fail. A static_assert then
 * requires every name to be non-empty and unique, and every display kind to match its entry's
 * size. FindParameter looks an entry up by exact name, and FormatParameterValue renders a value
 * that has been read.
 */
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "dali/DriverParameter.h"

namespace dali {

// 26 rows before the profile loop, 32 from it (16 pairs), and 16 after it: 26 + 32 + 16 = 74.
inline constexpr size_t kDriverParameterCount = 74;
using DriverParameterTable = std::array<DriverParameter, kDriverParameterCount>;

namespace detail {

constexpr DriverParameter Entry(std::string_view name, uint8_t bank, uint8_t offset, uint8_t size,
                                DisplayKind display) {
    return DriverParameter{ParameterName(name), bank, offset, size, display};
}

// The driver's light-output profile: sixteen (percent, working hours) byte
// pairs in bank 0x6E from offset 0x04, listed pair by pair.
constexpr DriverParameter CloProfileEntry(unsigned k, bool workingHours) {
    ParameterName name(workingHours ? "CLOPROFILE_WORKINGHOURS_" : "CLOPROFILE_PERCENT_");
    name.AppendNumber(k);
    // Worked example: k = 3 with working hours gives 0x04 + 6 + 1 = 0x0A. The last pair, k = 15,
    // lands at 0x22 and 0x23, just below OLI_ACTIVATION_TIME at 0x24 in the same bank.
    const auto offset = static_cast<uint8_t>(0x04 + 2 * k + (workingHours ? 1 : 0));
    return DriverParameter{name, 0x6E, offset, 1, DisplayKind::U8};
}

constexpr DriverParameterTable MakeDriverParameterTable() {
    using enum DisplayKind;
    // Value-initialised so that every element is defined, as constant evaluation requires, before
    // the rows overwrite them.
    DriverParameterTable t{};
    // Counts the rows written. Writing more than kDriverParameterCount rows would index past the
    // array, and constant evaluation rejects that.
    size_t i = 0;
    t[i++] = Entry("AOC_PGM_OR_RSET", 0x6A, 0x0E, 1, U8);
    t[i++] = Entry("AOC_PGM_VALUE", 0x6A, 0x05, 2, U16);
    t[i++] = Entry("DIMINTERFACE_SELECTION", 0x6A, 0x0D, 1, U8);
    t[i++] = Entry("VESPRA_SCENESEQUENCER_LEVEL1_STARTHOUR", 0x6D, 0x03, 1, U8);
    t[i++] = Entry("VESPRA_SCENESEQUENCER_LEVEL1_STARTMIN", 0x6D, 0x04, 1, U8);
    t[i++] = Entry("VESPRA_SCENESEQUENCER_LEVEL1_DIMLEVEL", 0x6D, 0x05, 1, U8);
    t[i++] = Entry("VESPRA_SCENESEQUENCER_LEVEL2_STARTHOUR", 0x6D, 0x07, 1, U8);
    t[i++] = Entry("VESPRA_SCENESEQUENCER_LEVEL2_STARTMIN", 0x6D, 0x08, 1, U8);
    t[i++] = Entry("VESPRA_SCENESEQUENCER_LEVEL2_DIMLEVEL", 0x6D, 0x09, 1, U8);
    t[i++] = Entry("VESPRA_SCENESEQUENCER_LEVEL3_STARTHOUR", 0x6D, 0x0B, 1, U8);
    t[i++] = Entry("VESPRA_SCENESEQUENCER_LEVEL3_STARTMIN", 0x6D, 0x0C, 1, U8);
    t[i++] = Entry("VESPRA_SCENESEQUENCER_LEVEL3_DIMLEVEL", 0x6D, 0x0D, 1, U8);
    t[i++] = Entry("VESPRA_SCENESEQUENCER_LEVEL4_STARTHOUR", 0x6D, 0x0F, 1, U8);
    t[i++] = Entry("VESPRA_SCENESEQUENCER_LEVEL4_STARTMIN", 0x6D, 0x10, 1, U8);
    t[i++] = Entry("VESPRA_SCENESEQUENCER_LEVEL4_DIMLEVEL", 0x6D, 0x11, 1, U8);
    t[i++] = Entry("VESPRA_SCENESEQUENCER_LEVEL5_STARTHOUR", 0x6D, 0x13, 1, U8);
    t[i++] = Entry("VESPRA_SCENESEQUENCER_LEVEL5_STARTMIN", 0x6D, 0x14, 1, U8);
    t[i++] = Entry("VESPRA_SCENESEQUENCER_LEVEL5_DIMLEVEL", 0x6D, 0x15, 1, U8);
    t[i++] = Entry("PROFILE_VESPRA_MIDPOINTSHIFT", 0x6C, 0x0F, 2, S16);
    t[i++] = Entry("PROFILE_VESPRA_LOCATION_INDEX", 0x6D, 0x17, 1, U8);
    t[i++] = Entry("MODTEMP_SELECTION", 0x6A, 0x1A, 1, U8);
    t[i++] = Entry("MODTEMP_NTC_WARN", 0x6A, 0x1B, 1, U8);
    t[i++] = Entry("MODTEMP_NTC_MAX", 0x6A, 0x1C, 1, U8);
    t[i++] = Entry("MODTEMP_NTC_MINDIMLEVEL", 0x6A, 0x1D, 1, U8);
    t[i++] = Entry("STARTFADEUP_TIME_VALUE", 0x6A, 0x0F, 2, U16);
    t[i++] = Entry("CLOPROFILE_SELECTION", 0x6E, 0x03, 1, U8);
    // Each pair adds the percent row and then the working-hours row, so the table order matches
    // the byte order in the bank.
    for (unsigned k = 0; k < 16; ++k) {
        t[i++] = CloProfileEntry(k, false);
        t[i++] = CloProfileEntry(k, true);
    }
    t[i++] = Entry("CLO_SETWORKINGHOURS_VALUE", 0x6F, 0x03, 4, U32);
    t[i++] = Entry("OLI_SELECTION", 0x6A, 0x1F, 1, U8);
    t[i++] = Entry("OLI_ACTIVATION_TIME", 0x6E, 0x24, 1, U8);
    t[i++] = Entry("MODTEMP_NTC_SELECTION_INDEX", 0x6A, 0x20, 1, U8);
    t[i++] = Entry("ZERO2TEN_MINDIMLEVEL", 0x70, 0x0C, 1, U8);
    t[i++] = Entry("DIAGNOSTIC_MODULE_VOLTAGE", 0x68, 0x46, 2, U16);
    t[i++] = Entry("DIAGNOSTIC_MODULE_CURRENT", 0x68, 0x48, 2, U16);
    t[i++] = Entry("DIAGNOSTIC_MODULE_TEMPERATURE", 0x68, 0x4C, 1, S8);
    t[i++] = Entry("DIAGNOSTIC_DRIVER_TEMPERATURE", 0x68, 0x4D, 1, S8);
    t[i++] = Entry("DIAGNOSTIC_MODULE_DIMLEVEL", 0x68, 0x4E, 1, U8);
    t[i++] = Entry("DIAGNOSTIC_SYSTEM_STARTS", 0x68, 0x4F, 2, U16);
    t[i++] = Entry("DIAGNOSTIC_SYSTEM_ON_TIME", 0x68, 0x51, 4, U32);
    t[i++] = Entry("DIAGNOSTIC_MODULE_ON_TIME", 0x68, 0x55, 4, U32);
    t[i++] = Entry("DIAGNOSTIC_MODULE_ENERGY_CONSUMED", 0x68, 0x5B, 4, U32);
    t[i++] = Entry("DIAGNOSTIC_STATUS (offset 6)", 0x6F, 0x06, 2, Hex16);
    t[i++] = Entry("DIAGNOSTIC_STATUS (offset 8)", 0x6F, 0x08, 2, Hex16);
    // Catches a row that was added or removed without updating kDriverParameterCount. Because
    // kDriverParameters is constexpr, the throw becomes a compile error.
    if (i != kDriverParameterCount) {
        throw "driver parameter table: wrong number of rows";  // stops the constant evaluation
    }
    return t;
}

}  // namespace detail

// The known driver parameters, in the order the user picks them from; an
// entry's index is its identity.
inline constexpr DriverParameterTable kDriverParameters = detail::MakeDriverParameterTable();

namespace detail {

// Each display kind reads exactly the bytes its entry's size covers.
constexpr bool DisplayMatchesSize(const DriverParameter& p) {
    // The grouped cases share one size rule: one byte for 8-bit kinds, two for 16-bit and hex
    // kinds, four for U32.
    switch (p.display) {
        case DisplayKind::U8:
        case DisplayKind::S8:
            return p.size == 1;
        case DisplayKind::U16:
        case DisplayKind::S16:
        case DisplayKind::Hex16:
            return p.size == 2;
        case DisplayKind::U32:
            return p.size == 4;
    }
    // Reached only for a display value outside the listed enumerators, which then counts as a
    // mismatch.
    return false;
}

// Compares each row with every earlier row, which is quadratic, but it runs only at compile time
// on 74 rows. It returns false on the first bad row.
constexpr bool TableIsConsistent(const DriverParameterTable& table) {
    for (size_t i = 0; i < table.size(); ++i) {
        if (table[i].Name().empty() || !DisplayMatchesSize(table[i])) {
            return false;
        }
        for (size_t j = 0; j < i; ++j) {
            if (table[i].Name() == table[j].Name()) {
                return false;  // a name lookup would never reach row i
            }
        }
    }
    return true;
}

}  // namespace detail

// The build stops if any row has an empty name, a duplicate name, or a size that does not fit its
// display kind.
static_assert(detail::TableIsConsistent(kDriverParameters));

// Index of the entry with exactly this name, or -1.
constexpr int FindParameter(std::string_view name) {
    // Linear scan by exact, case-sensitive match. Names are unique, so the first hit is the only
    // one.
    for (size_t i = 0; i < kDriverParameters.size(); ++i) {
        if (kDriverParameters[i].Name() == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// The value as the display kind shows it, e.g. S8 of 0xF6 gives "-10".
std::string FormatParameterValue(DisplayKind kind, uint32_t value);
// The same by table index; an index outside the table gives an empty text.
std::string FormatParameterValue(int index, uint32_t value);

}  // namespace dali
