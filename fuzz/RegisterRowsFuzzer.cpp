// Rows read back from a register (a file or a server that another program
// may have written) decoded into records: a damaged row is an error, never
// a crash, and a row that decodes encodes back to the same record.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "register/RegisterRows.h"

namespace {

// Cells are separated by 0x1F; a cell holding just 0x1E is NULL.
reg::SqlRow Cells(const uint8_t* data, size_t size) {
    reg::SqlRow row;
    std::string cell;
    auto finish = [&] {
        if (cell == "\x1E") {
            row.emplace_back();
        } else {
            row.emplace_back(cell);
        }
        cell.clear();
    };
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0x1F) {
            finish();
        } else {
            cell += static_cast<char>(data[i]);
        }
    }
    finish();
    return row;
}

reg::SqlRow Back(const std::vector<reg::SqlValue>& values) {
    reg::SqlRow row;
    for (const auto& value : values) {
        if (const auto* number = std::get_if<int64_t>(&value)) {
            row.emplace_back(std::to_string(*number));
        } else if (const auto* text = std::get_if<std::string>(&value)) {
            row.emplace_back(*text);
        } else {
            row.emplace_back();
        }
    }
    return row;
}

template <typename Decode, typename Encode>
void RoundTrip(const reg::SqlRow& row, Decode decode, Encode encode) {
    try {
        const auto record = decode(row);
        if (!(decode(Back(encode(record))) == record)) {
            std::abort();
        }
    } catch (const reg::RegisterError&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    const reg::SqlRow row = Cells(data + 1, size - 1);
    switch (data[0] % 4) {
        case 0:
            RoundTrip(row, reg::NameFromRow, reg::NameValues);
            break;
        case 1:
            RoundTrip(row, reg::VisitFromRow, reg::VisitValues);
            break;
        case 2:
            RoundTrip(row, reg::ReadingFromRow, reg::ReadingValues);
            break;
        default:
            RoundTrip(row, reg::ActionFromRow, reg::ActionValues);
            break;
    }
    reg::IsStorableText(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
