// Push: sends another register the records it does not have yet.
#include <algorithm>
#include <array>
#include <unordered_set>

#include "register/RegisterRows.h"
#include "register/SiteRegister.h"

namespace reg {

namespace {

// Rows per committed batch; a stop or a lost connection costs at most one.
constexpr size_t kBatchParameters = 12000;
// The row count is also capped by kBatchParameters divided by the table's column count. A
// 10-column table gets 500 rows per batch; a 30-column table gets 12000 / 30 = 400.
constexpr size_t kMaxBatchRows = 500;

// Pairs a table with the PushReport field that counts its rows, so one routine can push all five
// tables.
struct PushStep {
    const TableSpec& (*table)();
    int64_t PushReport::*count;
};

// The tables are pushed in this order, and PushTo stops between them when asked.
constexpr std::array<PushStep, 5> kPushSteps = {{
    {LuminaireTable, &PushReport::luminaires},
    {NameTable, &PushReport::names},
    {VisitTable, &PushReport::visits},
    {ReadingTable, &PushReport::readings},
    {ActionTable, &PushReport::actions},
}};

}  // namespace

RegisterStatus SiteRegister::PushTo(SiteRegister& target, PushReport& report, std::stop_token stop,
                                    const std::function<void(const PushReport&)>& progress) {
    report = {};
    // Refused before either lock is taken.
    if (&target == this) {
        return {"A register cannot be pushed into itself."};
    }
    for (size_t i = 0; i < kPushSteps.size(); ++i) {
        auto status = PushTable(target, i, report, stop, progress);
        if (!status.Ok()) {
            return status;
        }
        // A stop returns success with report.complete still false; running the push again sends
        // the rest.
        if (stop.stop_requested()) {
            return {};
        }
    }
    // Set only when every table has been paged through to the end.
    report.complete = true;
    return {};
}

RegisterStatus SiteRegister::PushTable(SiteRegister& target, size_t step, PushReport& report,
                                       const std::stop_token& stop,
                                       const std::function<void(const PushReport&)>& progress) {
    const TableSpec& table = kPushSteps[step].table();
    // Points into `report`, so the progress callback sees the count grow.
    int64_t& sent = report.*(kPushSteps[step].count);
    const bool isVisit = table.name == VisitTable().name;
    const std::string keyText(table.key);
    const std::string tableText(table.name);

    // What the target has: keys, and for visits whether their end is known.
    std::unordered_set<std::string> present;
    std::unordered_set<std::string> open;  // visits without an end at the target
    // The target's keys are read once, before paging; rows the target gains after this are not in
    // `present`.
    auto status = target.Guarded([&] {
        const std::string sql = "SELECT " + keyText +
                                (isVisit ? ", CASE WHEN ended_ms IS NULL THEN 1 ELSE 0 END" : "") +
                                " FROM " + tableText;
        for (const auto& row : target.engine_->Run(sql)) {
            if (row[0]) {
                // Open visits are also in `present`. They are resent only when the source knows
                // their end.
                if (isVisit && row[1] == "1") {
                    open.insert(*row[0]);
                }
                present.insert(*row[0]);
            }
        }
    });
    if (!status.Ok()) {
        return status;
    }

    // Keys first, page by page; whole rows only for the keys the target
    // lacks, so a push with little to send reads little.
    const size_t columns = table.columns.size();
    // Dividing by `columns` keeps a full multi-row insert within kBatchParameters bound values.
    const size_t batch = std::min(kMaxBatchRows, kBatchParameters / columns);
    const std::string keyPage = "SELECT " + keyText +
                                (isVisit ? ", CASE WHEN ended_ms IS NULL THEN 1 ELSE 0 END" : "") +
                                " FROM " + tableText + " WHERE " + keyText + " > ? ORDER BY " +
                                keyText + " LIMIT " + std::to_string(batch);
    std::string rowsByKey =
        "SELECT " + ColumnList(table) + " FROM " + tableText + " WHERE " + keyText + " IN (";
    for (size_t i = 0; i < batch; ++i) {
        rowsByKey += i == 0 ? "?" : ", ?";
    }
    rowsByKey += ")";
    // Starts empty, so the first page takes every key greater than "" in key order. Each later
    // page starts after the last key seen.
    std::string after;
    for (;;) {
        // Checked before each page, so a stop lands between committed batches.
        if (stop.stop_requested()) {
            return {};
        }
        std::vector<SqlRow> keys;
        status = Guarded([&] { keys = engine_->Run(keyPage, {SqlValue{after}}); });
        if (!status.Ok()) {
            return status;
        }
        if (keys.empty()) {
            return {};
        }
        // A page with no missing keys moves `after` on and continues with the next page.
        after = keys.back()[0].value_or("");
        std::vector<SqlValue> missing;
        for (const auto& row : keys) {
            const std::string& key = row[0].value_or("");
            const bool absent = present.find(key) == present.end();
            // A visit counts as missing at the target when the source has its end ("0") and the
            // target's copy has none.
            const bool endMissing = isVisit && row[1] == "0" && open.find(key) != open.end();
            if (absent || endMissing) {
                missing.push_back(SqlValue{key});
            }
        }
        if (missing.empty()) {
            continue;
        }
        const size_t count = missing.size();
        // Padding repeats the last key, so rowsByKey is always prepared with `batch` parameters.
        // The IN list returns each row once, so `rows` holds at most `count` rows.
        missing.resize(batch, missing.back());  // one statement for every batch
        std::vector<SqlRow> rows;
        status = Guarded([&] { rows = engine_->Run(rowsByKey, missing); });
        if (!status.Ok()) {
            return status;
        }
        // The source's lock was released after reading, so the two registers' mutexes are never
        // held at the same time.
        status = target.Guarded([&] {
            auto append = [&](std::vector<SqlValue>& values, const SqlRow& row) {
                for (const auto& cell : row) {
                    values.push_back(cell ? SqlValue{*cell} : SqlValue{});
                }
            };
            SqlTransaction transaction(*target.engine_);
            // Only a page where every key was missing fills the batch. That page uses one
            // multi-row insert; smaller sets are inserted one row at a time.
            if (rows.size() == batch) {
                std::vector<SqlValue> values;
                values.reserve(batch * columns);
                for (const auto& row : rows) {
                    append(values, row);
                }
                target.engine_->Run(InsertStatement(table, batch), values);
            } else {
                const std::string single = InsertStatement(table, 1);
                for (const auto& row : rows) {
                    std::vector<SqlValue> values;
                    append(values, row);
                    target.engine_->Run(single, values);
                }
            }
            transaction.Commit();
        });
        if (!status.Ok()) {
            return status;
        }
        // Counts rows fetched and passed to the target's insert. Because the insert leaves
        // existing rows alone, a row the target gained meanwhile is still counted.
        sent += static_cast<int64_t>(std::min(count, rows.size()));
        if (progress) {
            progress(report);
        }
    }
}

}  // namespace reg
