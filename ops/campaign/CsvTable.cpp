/*
 * Turns plan text into records in two passes: Utf8Errors rejects text that is not well-formed
 * UTF-8, and only then Parser walks the bytes once, cutting records and fields and adding each
 * broken record to the same error list. Parser keeps a byte offset and a file line that advances
 * on every line break it consumes, quoted ones included.
 */
#include "ops/campaign/CsvTable.h"

#include <cstdint>

namespace ops {

// Builds the code point from the lead byte's payload bits plus six bits per continuation byte,
// then refuses forms a shorter sequence could hold. Example: E2 82 AC builds 0x2, 0x82, then
// 0x20AC, which is at least 0x800, so 3; E0 80 80 builds 0, below 0x800, so 0.
size_t Utf8SequenceLength(std::string_view text) {
    if (text.empty()) {
        return 0;
    }
    const auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
    const uint8_t lead = byte(0);
    if (lead < 0x80) {
        return 1;
    }
    size_t length = 0;
    uint32_t code = 0;
    uint32_t lowest = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, code = lead & 0x1Fu, lowest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, code = lead & 0x0Fu, lowest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, code = lead & 0x07u, lowest = 0x10000;
    } else {
        return 0;
    }
    if (text.size() < length) {
        return 0;
    }
    for (size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) {
            return 0;
        }
        code = (code << 6) | (byte(i) & 0x3Fu);
    }
    // F4 90 80 80 builds 0x110000, past the top; ED A0 80 builds 0xD800, a surrogate.
    if (code < lowest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        return 0;
    }
    return length;
}

namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";

// Walks the text once, record by record.
class Parser {
public:
    Parser(std::string_view text, CsvTable& table) : text_(text), table_(table) {}

    void Run() {
        while (pos_ < text_.size()) {
            // The count includes the header, so the message names one fewer; it is checked only
            // while text remains, so exactly 10001 records pass.
            if (table_.records.size() >= CsvTable::kMaxRecords) {
                Fail(line_, "the plan has more than " + std::to_string(CsvTable::kMaxRecords - 1) +
                                " rows");
                return;
            }
            if (!ParseRecord()) {
                return;
            }
        }
    }

private:
    // False when nothing after this record can be read.
    bool ParseRecord() {
        // Errors and the length limit refer to the record's first byte and line, even after quoted
        // line breaks have moved line_.
        const size_t start = pos_;
        const size_t line = line_;
        CsvTable::Record record{line, {}};
        std::string field;
        for (;;) {
            // Past 4096 bytes the rest of the physical line is dropped and parsing resumes, so one
            // overlong row doesn't hide later rows' errors.
            if (pos_ - start > CsvTable::kMaxRecordBytes) {
                Fail(line, "the row is longer than " + std::to_string(CsvTable::kMaxRecordBytes) +
                               " bytes");
                SkipLine();
                return true;
            }
            if (pos_ < text_.size() && text_[pos_] == '"' && field.empty()) {
                if (!QuotedField(line, start, field)) {
                    return false;
                }
                if (pos_ - start > CsvTable::kMaxRecordBytes) {
                    continue;  // reported at the top of the loop
                }
                // Only a comma, a line end or the end of the text may follow a closing quote:
                // "ab"c is refused.
                if (pos_ < text_.size() && text_[pos_] != ',' && text_[pos_] != '\n' &&
                    text_[pos_] != '\r') {
                    Fail(line,
                         "text after a closing quote (a quote inside a field is written "
                         "twice)");
                    SkipLine();
                    return true;
                }
            } else {
                while (pos_ < text_.size() && text_[pos_] != ',' && text_[pos_] != '\n' &&
                       text_[pos_] != '\r' && pos_ - start <= CsvTable::kMaxRecordBytes) {
                    if (text_[pos_] == '"') {
                        Fail(line, "a quote inside a field that does not start with one");
                        SkipLine();
                        return true;
                    }
                    field += text_[pos_++];
                }
                if (pos_ - start > CsvTable::kMaxRecordBytes) {
                    continue;  // reported at the top of the loop
                }
            }
            record.fields.push_back(std::move(field));
            field.clear();
            if (pos_ >= text_.size()) {
                break;
            }
            const char c = text_[pos_];
            if (c == ',') {
                ++pos_;
                // A trailing comma still opens a field, so "a," at the end of the text gives "a"
                // and an empty field.
                if (pos_ >= text_.size()) {
                    record.fields.emplace_back();
                    break;
                }
                continue;
            }
            // A lone CR is an error; CR LF and LF both end the record, moving pos_ by 2 or 1.
            if (c == '\r' && (pos_ + 1 >= text_.size() || text_[pos_ + 1] != '\n')) {
                Fail(line, "a carriage return that does not end the line");
                SkipLine();
                return true;
            }
            pos_ += c == '\r' ? 2 : 1;
            ++line_;
            break;
        }
        table_.records.push_back(std::move(record));
        return true;
    }

    // At an opening quote; false when the file ends inside the field.
    bool QuotedField(size_t line, size_t start, std::string& field) {
        ++pos_;
        for (;;) {
            // Only this error ends the whole parse: with no closing quote, nothing shows where a
            // later record would start.
            if (pos_ >= text_.size()) {
                Fail(line, "a quoted field is not closed before the end of the file");
                return false;
            }
            if (pos_ - start > CsvTable::kMaxRecordBytes) {
                return true;  // the caller reports the length
            }
            const char c = text_[pos_++];
            if (c == '"') {
                // A doubled quote yields one: "a""b" gives a"b.
                if (pos_ < text_.size() && text_[pos_] == '"') {
                    field += '"';
                    ++pos_;
                    continue;
                }
                return true;
            }
            // Quoted line breaks stay in the field, CR included; counting them keeps later line
            // numbers true to the file.
            if (c == '\n') {
                ++line_;
            }
            field += c;
        }
    }

    // Skips to the start of the next physical line.
    void SkipLine() {
        while (pos_ < text_.size() && text_[pos_] != '\n') {
            ++pos_;
        }
        if (pos_ < text_.size()) {
            ++pos_;
            ++line_;
        }
    }

    void Fail(size_t line, std::string text) {
        table_.errors.push_back({line, {}, std::move(text)});
    }

    std::string_view text_;
    CsvTable& table_;
    size_t pos_ = 0;
    size_t line_ = 1;
};

// One error per line that holds bytes that are not UTF-8.
std::vector<PlanError> Utf8Errors(std::string_view text) {
    std::vector<PlanError> errors;
    size_t line = 1;
    // The line last reported; lines start at 1, so 0 means none yet, and a line with many bad
    // bytes gives one error.
    size_t reported = 0;
    for (size_t pos = 0; pos < text.size();) {
        const size_t length = Utf8SequenceLength(text.substr(pos));
        if (length == 0) {
            if (reported != line) {
                errors.push_back({line, {}, "not UTF-8 text (save the plan as UTF-8)"});
                reported = line;
            }
            ++pos;
            continue;
        }
        if (text[pos] == '\n') {
            ++line;
        }
        pos += length;
    }
    return errors;
}

}  // namespace

CsvTable CsvTable::Parse(std::string_view text) {
    CsvTable table;
    // The byte order mark is cut before the UTF-8 check, so it never reaches a field.
    if (text.starts_with(kBom)) {
        text.remove_prefix(kBom.size());
    }
    table.errors = Utf8Errors(text);
    // No records come back then, so a caller sees only the encoding errors.
    if (!table.errors.empty()) {
        return table;  // fields cut from such text would mislead
    }
    Parser(text, table).Run();
    return table;
}

}  // namespace ops
