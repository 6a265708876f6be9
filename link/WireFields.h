#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"
#include "platform/DateTime.h"

namespace lnk {

// Field encodings that luminaire commands share.
//
// A date-time travels as six bytes: second, minute, hour, day, month and
// year - 2000 as a signed byte. Texts travel as fixed-length fields in the
// 8-bit code page, padded with zero bytes.
//
//   platform::ByteReader r(answer.Data());
//   platform::DateTime when = ReadWireDateTime(r);   // Invalid for month 13
//   std::string name = ReadTextField(r, 30);

inline constexpr size_t kWireDateTimeSize = 6;

// Reads six bytes; the value is Invalid unless the fields name a real date
// and time that converts back to the same six fields.
platform::DateTime ReadWireDateTime(platform::ByteReader& reader);
// Writes six bytes. False (nothing written) when the value is not valid or
// its year can't be carried by the signed year byte.
[[nodiscard]] bool WriteWireDateTime(platform::ByteWriter& writer, const platform::DateTime& value);

// The field bytes of a text: exactly `width` bytes, all zero when the text
// doesn't fit or has a character the code page lacks.
std::vector<uint8_t> TextField(std::string_view utf8, size_t width);
// A text field read up to its first zero byte; empty when it can't be
// converted (or the reader has run out).
std::string ReadTextField(platform::ByteReader& reader, size_t width);

}  // namespace lnk
