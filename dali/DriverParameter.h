#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace dali {

// How a parameter's raw 32-bit value is shown.
enum class DisplayKind : uint8_t {
    U8,     // low 8 bits, unsigned
    U16,    // low 16 bits, unsigned
    S16,    // low 16 bits, signed
    S8,     // low 8 bits, signed
    U32,    // all 32 bits, unsigned
    Hex16,  // low 16 bits as 0x%04X
};

// A parameter name kept inside the entry, so that the table (including the
// generated rows) is one constexpr value with no storage elsewhere.
class ParameterName {
public:
    static constexpr size_t kCapacity = 47;

    constexpr ParameterName() = default;
    // A name longer than kCapacity fails to compile in a constant expression.
    constexpr ParameterName(std::string_view text) { Append(text); }

    constexpr void Append(std::string_view text) {
        for (char c : text) {
            text_[length_++] = c;  // out of range: not a constant expression
        }
    }
    constexpr void AppendNumber(unsigned number) {
        char digits[10] = {};
        size_t count = 0;
        do {
            digits[count++] = static_cast<char>('0' + number % 10);
            number /= 10;
        } while (number != 0);
        while (count > 0) {
            text_[length_++] = digits[--count];
        }
    }
    constexpr std::string_view View() const { return {text_.data(), length_}; }

private:
    std::array<char, kCapacity> text_{};
    size_t length_ = 0;
};

// One readable value in a DALI driver's memory banks. The driver number is
// not part of the entry: it is given with each read.
struct DriverParameter {
    ParameterName name;
    uint8_t bank = 0;
    uint8_t offset = 0;
    uint8_t size = 0;  // bytes: 1, 2 or 4
    DisplayKind display = DisplayKind::U8;

    constexpr std::string_view Name() const { return name.View(); }
};

}  // namespace dali
