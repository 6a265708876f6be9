#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "firmware/HexReadResult.h"

namespace firmware {

// Turns Intel HEX text into firmware blocks, line by line, without
// allocating per line. Text may arrive in pieces; a line cut at the end of a
// piece is left unconsumed for the next one.
//
//   HexParser parser;
//   parser.Feed(text, /*last=*/true);
//   HexReadResult result = std::move(parser).Finish();
class HexParser {
public:
    // Processes every complete line of `text` ('\n' ends a line, a CR before it
    // is dropped). With `last`, a trailing piece without a line end is a line
    // too. Returns how many characters were consumed. Stops at the first fault.
    size_t Feed(std::string_view text, bool last);

    bool Failed() const { return result_.error != HexReadError::None; }
    // Marks the source unreadable (an I/O error while reading).
    void FailRead() { Fail(HexReadError::CannotRead); }

    // The blocks when the whole text was good, otherwise the first fault.
    [[nodiscard]] HexReadResult Finish() &&;

private:
    void Line(std::string_view line);
    void Record(std::span<const uint8_t> record);
    void Data(uint32_t offset, std::span<const uint8_t> data);
    void CloseBlock();
    void Fail(HexReadError error);

    HexReadResult result_;
    size_t lineNumber_ = 0;
    uint32_t base_ = 0;       // upper 16 address bits from the last extended linear address
    bool blockOpen_ = false;  // the last block of result_.blocks is still being filled
    bool endSeen_ = false;
};

}  // namespace firmware
