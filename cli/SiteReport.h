#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "cli/LuminaireResult.h"

namespace cli {

// The site commissioning report: one row per luminaire from the report
// subcommand's results, as CSV and as a self-contained HTML page (a table,
// and per luminaire a small bar chart of its hours per light level). Both
// files are replaced atomically, so a failed write leaves the old report.
//
//   SiteReport report(results, "2026-06-01 12:30:00");
//   if (!report.WriteCsv("street.csv")) ...
class SiteReport {
public:
    // The columns, in order, as the CSV header names them; each is the
    // result field of the same name.
    static const std::vector<std::string>& Columns();

    SiteReport(std::vector<LuminaireResult> rows, std::string created)
        : rows_(std::move(rows)), created_(std::move(created)) {}

    std::string Csv() const;
    std::string Html() const;
    [[nodiscard]] bool WriteCsv(const std::filesystem::path& path) const;
    [[nodiscard]] bool WriteHtml(const std::filesystem::path& path) const;

private:
    std::string Cell(const LuminaireResult& row, const std::string& column) const;

    std::vector<LuminaireResult> rows_;
    std::string created_;
};

}  // namespace cli
