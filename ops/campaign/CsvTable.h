#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "ops/campaign/PlanError.h"

namespace ops {

// Comma-separated records as RFC 4180 writes them: fields in double quotes
// may hold commas, line breaks and doubled quotes; records end in CRLF or LF.
// A leading UTF-8 byte order mark is skipped; the text must be UTF-8.
//
// A record that breaks the syntax is reported with the line it starts on and
// skipped, so that one pass finds every broken record.
//
//   CsvTable table = CsvTable::Parse(text);
//   for (const auto& record : table.records) { record.line; record.fields[0]; }
struct CsvTable {
    struct Record {
        size_t line = 0;  // the 1-based line the record starts on
        std::vector<std::string> fields;
    };
    static constexpr size_t kMaxRecordBytes = 4096;
    static constexpr size_t kMaxRecords = 10001;  // a header and ten thousand rows

    std::vector<Record> records;
    std::vector<PlanError> errors;

    static CsvTable Parse(std::string_view text);
};

// The length of the valid UTF-8 sequence at the start of `text` (shortest
// form, no surrogates, at most U+10FFFF); 0 when it is not one.
size_t Utf8SequenceLength(std::string_view text);

}  // namespace ops
