/*
 * Converts between the wire forms of dates and texts and their platform types. A wire date-time is
 * six bytes: second, minute, hour, day, month, and the year as a signed offset from 2000. A text
 * field has a fixed width, holds code-page bytes and is padded with zeros. The readers pull from a
 * shared ByteReader, so callers can chain them with other fields.
 */
#include "link/WireFields.h"

#include <algorithm>

#include "platform/CodePage.h"

namespace lnk {

using platform::DateFields;
using platform::DateTime;

namespace {

constexpr int kYearBase = 2000;

}  // namespace

DateTime ReadWireDateTime(platform::ByteReader& reader) {
    DateFields fields;
    fields.second = reader.U8();
    fields.minute = reader.U8();
    fields.hour = reader.U8();
    fields.day = reader.U8();
    fields.month = reader.U8();
    // The year byte is signed. A byte of 24 gives 2024, and 0xFF, read as -1, gives 1999.
    fields.year = kYearBase + reader.I8();
    if (!reader.Ok()) {
        return DateTime::MakeInvalid();
    }
    const DateTime value = DateTime::FromFields(fields);
    DateFields back;
    // Fields that do not convert back unchanged give an invalid value instead of an adjusted date.
    if (!value.ToFields(back) || back != fields) {
        return DateTime::MakeInvalid();
    }
    return value;
}

bool WriteWireDateTime(platform::ByteWriter& writer, const DateTime& value) {
    DateFields fields;
    if (!value.ToFields(fields)) {
        return false;
    }
    const int year = fields.year - kYearBase;
    // Only years from 1872 to 2127 fit the signed offset. Anything outside fails before a byte is
    // written.
    if (year < INT8_MIN || year > INT8_MAX) {
        return false;
    }
    writer.U8(static_cast<uint8_t>(fields.second))
        .U8(static_cast<uint8_t>(fields.minute))
        .U8(static_cast<uint8_t>(fields.hour))
        .U8(static_cast<uint8_t>(fields.day))
        .U8(static_cast<uint8_t>(fields.month))
        .I8(static_cast<int8_t>(year));
    return true;
}

std::vector<uint8_t> TextField(std::string_view utf8, size_t width) {
    std::vector<uint8_t> field(width, 0);
    const auto bytes = platform::CodePage::FromUtf8(utf8);
    // A text that cannot be converted, or that is longer than the field, yields a field of all
    // zeros rather than a truncated text. A 241-byte text in a 240-byte field is one example.
    if (!bytes || bytes->size() > width) {
        return field;
    }
    std::copy(bytes->begin(), bytes->end(), field.begin());
    return field;
}

std::string ReadTextField(platform::ByteReader& reader, size_t width) {
    const auto field = reader.Bytes(width);
    // When fewer than width bytes remain, the result is an empty string. Callers tell this apart
    // from an empty text by the reader's state.
    if (field.size() != width) {
        return {};
    }
    return platform::CodePage::FieldToUtf8(field);
}

}  // namespace lnk
