/*
 * Builds the cached texts of one list row from a luminaire. Name and communication come straight
 * from the luminaire. The modified date and work mode are shown only for a valid status outside
 * the bootloader, and every unknown or invalid value becomes the string table's no-value text. At
 * maps a column number to its text for sorting.
 */
#include "ops/luminaires/RowTexts.h"

#include <array>
#include <cstdio>

#include "app/StringIds.h"
#include "app/StringTable.h"
#include "link/CCommunicationLuminaire.h"

namespace ops {

namespace {

struct ModeText {
    uint8_t mode;
    uint32_t id;
};

// Looked up linearly by mode value, so the order here does not matter; a mode not listed shows the
// no-value text.
constexpr std::array<ModeText, 5> kModes{{
    {0, app::ids::kWorkModeFix},
    {1, app::ids::kWorkModePir},
    {5, app::ids::kWorkModeDls},
    {3, app::ids::kWorkModeScheduler},
    {6, app::ids::kWorkModeDlsPir},
}};

std::string NoValue() {
    return app::StringTable::Load(app::ids::kNoValue);
}

std::string ModifiedText(const lnk::CCommunicationLuminaire& lum,
                         const platform::DateFields& today) {
    platform::DateFields changed;
    const platform::DateTime& lastChange = lum.Status().lastChange;
    // An invalid stamp, or one that cannot be split into fields, shows the no-value text.
    if (!lastChange.IsValid() || !lastChange.ToFields(changed)) {
        return NoValue();
    }
    // snprintf truncates rather than overflows if a loaded pattern produces more than 47
    // characters.
    char text[48];
    // Only the same calendar day as `today` shows the time; any other day, including yesterday,
    // shows the full year-month-day date.
    if (changed.year == today.year && changed.month == today.month && changed.day == today.day) {
        // "Today %02d:%02d"
        const std::string pattern = app::StringTable::Load(app::ids::kModifiedToday);
        std::snprintf(text, sizeof text, pattern.c_str(), changed.hour, changed.minute);
    } else {
        std::snprintf(text, sizeof text, "%04d-%02d-%02d", changed.year, changed.month,
                      changed.day);
    }
    return text;
}

std::string ModeTextOf(uint8_t mode) {
    for (const ModeText& row : kModes) {
        if (row.mode == mode) {
            return app::StringTable::Load(row.id);
        }
    }
    return NoValue();
}

}  // namespace

const std::string& RowTexts::At(int column) const {
    // Number and any unknown column return the number, matching SortsBefore's fallback to the
    // first column.
    switch (column) {
        case Name:
            return name;
        case Communication:
            return communication;
        case Modified:
            return modified;
        case Mode:
            return mode;
        default:
            return number;
    }
}

RowTexts RowTexts::Build(const lnk::CCommunicationLuminaire& luminaire,
                         const platform::DateFields& today) {
    RowTexts texts;
    texts.name = luminaire.Name();
    texts.communication = luminaire.CommunicationText();
    // Bootloader luminaires and luminaires with an invalid status show no date or mode, even if an
    // old status is still stored.
    const bool known = !luminaire.bootloader && luminaire.statusValid;
    texts.modified = known ? ModifiedText(luminaire, today) : NoValue();
    texts.mode = known ? ModeTextOf(luminaire.Status().workMode) : NoValue();
    return texts;
}

}  // namespace ops
