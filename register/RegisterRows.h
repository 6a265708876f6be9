#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "register/RegisterRecords.h"
#include "register/SqlEngine.h"

namespace reg {

// A register table as push copies it: its key and its columns in the order
// that the row codecs below use.
struct TableSpec {
    std::string_view name;
    std::string_view key;
    std::span<const std::string_view> columns;
};

const TableSpec& LuminaireTable();
const TableSpec& NameTable();
const TableSpec& VisitTable();
const TableSpec& ReadingTable();
const TableSpec& ActionTable();

// "c1, c2, ..." of a table.
std::string ColumnList(const TableSpec& table);
// INSERT of `rows` rows that leaves rows already there alone (a visit's
// missing end is filled in).
std::string InsertStatement(const TableSpec& table, size_t rows);

// Records to bound values and back, in the tables' column order. The
// decoders throw RegisterError on a damaged value.
std::vector<SqlValue> NameValues(const NameSighting& name);
std::vector<SqlValue> VisitValues(const Visit& visit);
std::vector<SqlValue> ReadingValues(const Reading& reading);
std::vector<SqlValue> ActionValues(const Action& action);
NameSighting NameFromRow(const SqlRow& row);
Visit VisitFromRow(const SqlRow& row);
Reading ReadingFromRow(const SqlRow& row);
Action ActionFromRow(const SqlRow& row);

// A number cell; throws RegisterError when it is missing or not a number.
int64_t NumberCell(const SqlRow& row, size_t column);

}  // namespace reg
