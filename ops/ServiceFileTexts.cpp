/*
 * Formats the values the service file writes: printf-style helpers into std::string, temperature
 * and time texts, mode names looked up in small code tables, and scheduler entries. It also
 * converts the finished UTF-8 text to the file's 8-bit bytes, which ToFileBytes does by walking
 * the text one code point at a time with NextCodePoint.
 */
#include "ops/ServiceFileTexts.h"

#include <array>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "platform/CodePage.h"

namespace ops {

namespace {

constexpr std::array<const char*, 7> kDayNames = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                  "Thursday", "Friday", "Saturday"};

struct ModeName {
    uint8_t code;
    std::string_view text;
};
// Modes are looked up by code, not by index, so gaps between codes need no placeholders. An
// unlisted code gives "-".
constexpr ModeName kWorkModes[] = {
    {0, "FIX"}, {1, "PIR"}, {5, "DLS"}, {3, "Scheduler"}, {6, "DLS+PIR"}};
constexpr ModeName kEntryModes[] = {
    {config::entry_mode::kPir, "PIR"},
    {config::entry_mode::kDls, "DLS"},
    {config::entry_mode::kOff, "OFF"},
};

std::string_view EntryModeText(uint8_t mode) {
    for (const auto& m : kEntryModes) {
        if (m.code == mode) {
            return m.text;
        }
    }
    // Any mode not in the table, the FIX code included, reads as "FIX".
    return "FIX";
}

// One code point from UTF-8 at `pos`, moving past it; nullopt (and one byte
// skipped) for a malformed sequence.
std::optional<char32_t> NextCodePoint(std::string_view s, size_t& pos) {
    // Requires pos < s.size(), which ToFileBytes's loop keeps. The position moves past the lead
    // byte before any check, so a bad lead skips exactly one byte.
    const auto lead = static_cast<uint8_t>(s[pos++]);
    if (lead < 0x80) {
        return lead;
    }
    size_t extra = 0;
    char32_t cp = 0;
    if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        cp = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        cp = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        cp = lead & 0x07;
    } else {
        return std::nullopt;
    }
    // A sequence cut off by the end of the text fails with only the lead byte consumed.
    if (s.size() - pos < extra) {
        return std::nullopt;
    }
    for (size_t i = 0; i < extra; ++i) {
        const auto next = static_cast<uint8_t>(s[pos + i]);
        if ((next & 0xC0) != 0x80) {
            return std::nullopt;
        }
        // Example: E2 82 AC starts from 0x02, then (0x02 << 6) | 0x02 = 0x82, then (0x82 << 6) |
        // 0x2C = 0x20AC.
        cp = (cp << 6) | (next & 0x3F);
    }
    pos += extra;
    return cp;
}

}  // namespace

std::string VPrintf(const char* format, va_list args) {
    va_list copy;
    // The length pass works on a copy, because vsnprintf consumes a va_list and args is needed
    // again for the second call.
    va_copy(copy, args);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text;
    if (length > 0) {
        // One extra byte holds the terminating zero vsnprintf writes, and it is dropped
        // afterwards. A zero or negative length, meaning empty output or an error, returns an
        // empty string.
        text.resize(static_cast<size_t>(length) + 1);
        std::vsnprintf(text.data(), text.size(), format, args);
        text.resize(static_cast<size_t>(length));
    }
    return text;
}

std::string Printf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = VPrintf(format, args);
    va_end(args);
    return text;
}

std::string TemperatureText(int16_t tenths) {
    const int t = tenths;
    const int magnitude = std::abs(t);
    // Sign and magnitude are printed separately so values from -9 to -1 keep their minus: -5 has
    // magnitude 5, which gives 0 and 5, so "-0.5".
    return Printf("%s%d.%01d", t < 0 ? "-" : "", magnitude / 10, magnitude % 10);
}

std::string MinutesSecondsText(uint16_t tenths) {
    // Tenths below a whole second are dropped, so 1205 gives 120 seconds, "2:00". Minutes are
    // never folded into hours: 36000 gives "60:00".
    const unsigned seconds = tenths / 10u;
    return Printf("%u:%02u", seconds / 60u, seconds % 60u);
}

std::string_view WorkModeText(uint8_t code) {
    for (const auto& m : kWorkModes) {
        if (m.code == code) {
            return m.text;
        }
    }
    return "-";
}

std::string_view BoolText(bool value) {
    return value ? "TRUE" : "FALSE";
}

std::string SchedulerEntryText(const config::SchedulerTable& table, int day, int entry) {
    const auto d = static_cast<size_t>(day);
    const auto i = static_cast<size_t>(entry);
    // A day or entry out of range gives an empty text, the same as a free entry.
    if (d >= kDayNames.size() || i >= config::SchedulerTable::kEntries ||
        table.mode[d][i] == config::entry_mode::kEmpty) {
        return {};
    }
    std::string text = kDayNames[d];
    text += Printf("; %02d:%02d", table.hour[d][i], table.minute[d][i]);
    const size_t next = i + 1;
    // An entry ends where the next one starts. The last entry, or one followed by a free slot,
    // runs to "24:00".
    if (next >= config::SchedulerTable::kEntries ||
        table.mode[d][next] == config::entry_mode::kEmpty) {
        text += "; 24:00; ";
    } else {
        text += Printf("; %02d:%02d; ", table.hour[d][next], table.minute[d][next]);
    }
    text += EntryModeText(table.mode[d][i]);
    if (table.mode[d][i] == config::entry_mode::kFix) {
        // The %% prints a literal percent, giving "; 50; [%]" for level 50. Other modes end with a
        // lone ";".
        text += Printf("; %d; [%%]", table.level[d][i]);
    } else {
        text += ";";
    }
    return text;
}

std::string ToFileBytes(std::string_view utf8) {
    std::string bytes;
    bytes.reserve(utf8.size());
    size_t pos = 0;
    while (pos < utf8.size()) {
        const size_t start = pos;
        const std::optional<char32_t> cp = NextCodePoint(utf8, pos);
        if (!cp) {
            bytes += '?';
        } else if (*cp < 0x100) {
            bytes += static_cast<char>(*cp);
        } else if (auto mapped = platform::CodePage::FromUtf8(utf8.substr(start, pos - start));
                   mapped && mapped->size() == 1) {
            bytes += *mapped;
        } else {
            bytes += '?';
        }
    }
    return bytes;
}

}  // namespace ops
