/*
 * FormatMessageText scans the pattern and copies plain characters. It turns "%%" into '%' and
 * replaces "%N" or "%N!fmt!" with argument N, rendered by Render through snprintf. FormatMessageId
 * first loads the pattern from StringTable.
 */
#include "app/MessageFormat.h"

#include <cstdio>
#include <vector>

#include "app/StringTable.h"

namespace app {

namespace {

// Renders one argument with a printf conversion such as "s", "u", "08X".
std::string Render(const MessageArg& arg, std::string_view format) {
    // A bare "%1" arrives with an empty format and is rendered as text.
    if (format.empty()) {
        format = "s";
    }
    const char conversion = format.back();
    const std::string flags(format.substr(0, format.size() - 1));
    // Only width and zero/left flags are honoured; anything else is dropped.
    for (char c : flags) {
        if (!(c == '-' || c == '0' || (c >= '1' && c <= '9'))) {
            return {};
        }
    }
    char buffer[64];
    if (const auto* text = std::get_if<std::string>(&arg.Value())) {
        // A text argument under a numeric conversion is returned unformatted.
        if (conversion != 's' && conversion != 'S') {
            return *text;
        }
        const std::string fmt = "%" + flags + "s";
        // The first call measures the output; size()+1 lets the second call write its terminator
        // into the slot std::string keeps after its last character.
        const int need = std::snprintf(nullptr, 0, fmt.c_str(), text->c_str());
        std::string out(static_cast<size_t>(need > 0 ? need : 0), '\0');
        std::snprintf(out.data(), out.size() + 1, fmt.c_str(), text->c_str());
        return out;
    }
    const int64_t number = std::get<int64_t>(arg.Value());
    switch (conversion) {
        case 'd':
        case 'i':
            std::snprintf(buffer, sizeof buffer, ("%" + flags + "lld").c_str(),
                          static_cast<long long>(number));
            break;
        case 'u':
            // 'u', 'x' and 'X' take the low 32 bits, so -1 prints as 4294967295 or FFFFFFFF.
            std::snprintf(buffer, sizeof buffer, ("%" + flags + "lu").c_str(),
                          static_cast<unsigned long>(static_cast<uint32_t>(number)));
            break;
        case 'x':
        case 'X':
            std::snprintf(buffer, sizeof buffer, ("%" + flags + "l" + conversion).c_str(),
                          static_cast<unsigned long>(static_cast<uint32_t>(number)));
            break;
        default:
            // Any other conversion drops the flags and prints plain decimal.
            std::snprintf(buffer, sizeof buffer, "%lld", static_cast<long long>(number));
            break;
    }
    return buffer;
}

}  // namespace

std::string FormatMessageText(std::string_view pattern, std::initializer_list<MessageArg> args) {
    const std::vector<MessageArg> list(args);
    std::string out;
    out.reserve(pattern.size() + 32);
    for (size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (c != '%' || i + 1 >= pattern.size()) {
            out += c;
            continue;
        }
        if (pattern[i + 1] == '%') {
            out += '%';
            ++i;
            continue;
        }
        size_t j = i + 1;
        size_t index = 0;
        // At most two digits are read, so "%123" means argument 12 followed by a literal '3'.
        while (j < pattern.size() && pattern[j] >= '0' && pattern[j] <= '9' && j - i <= 2) {
            index = index * 10 + static_cast<size_t>(pattern[j] - '0');
            ++j;
        }
        // With no digits, index 0, or too few arguments, only the '%' is copied here. The digits
        // after it are copied as plain text on later turns, so "%3" with two arguments stays "%3".
        if (j == i + 1 || index == 0 || index > list.size()) {
            out += c;
            continue;
        }
        std::string_view format;
        // A '!' with no closing '!' leaves the format empty and j on the '!', which is then copied
        // as text.
        if (j < pattern.size() && pattern[j] == '!') {
            const size_t close = pattern.find('!', j + 1);
            if (close != std::string_view::npos) {
                format = pattern.substr(j + 1, close - j - 1);
                j = close + 1;
            }
        }
        out += Render(list[index - 1], format);
        // The loop's ++i then lands on the first character after the insert.
        i = j - 1;
    }
    return out;
}

std::string FormatMessageId(uint32_t id, std::initializer_list<MessageArg> args) {
    return FormatMessageText(StringTable::Load(id), args);
}

}  // namespace app
