/*
 * Checks the file name suggested for a service file, the save-dialog request built around it, and
 * the parsing of file filters from a string-table entry. The name comes from the luminaire name,
 * cleaned for use as a file name, followed by the day, and it falls back to a fixed word when
 * nothing usable is left.
 */
#include <gtest/gtest.h>

#include "app/StringIds.h"
#include "app/StringTable.h"
#include "ops/ServiceFileName.h"
#include "ops/ports/FileFilters.h"

namespace {

TEST(ServiceFileName, LuminaireNameAndDay) {
    // Only the date part of the time appears in the name. The hour, minutes and seconds are
    // dropped.
    const auto day = platform::DateTime::FromFields({2026, 12, 12, 19, 30, 0});
    const struct {
        const char* name;
        const char* file;
    } cases[] = {
        {"Lamp 3", "Lamp 3 2026-12-12.csv"},
        {"Pole 7/8: east?", "Pole 7_8_ east_ 2026-12-12.csv"},
        {"  ..Lamp.. ", "Lamp 2026-12-12.csv"},
        {"Tab\there", "Tab_here 2026-12-12.csv"},
        {"Ulica Główna", "Ulica Główna 2026-12-12.csv"},
        {"", "luminaire 2026-12-12.csv"},
        {"***", "luminaire 2026-12-12.csv"},
        {"..", "luminaire 2026-12-12.csv"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ops::SuggestServiceFileName(c.name, day), c.file) << c.name;
    }
    // An invalid date leaves out the space and the date, so the name is just the luminaire name
    // and `.csv`.
    EXPECT_EQ(ops::SuggestServiceFileName("Lamp", platform::DateTime::MakeInvalid()), "Lamp.csv");
}

// The request gathers the title from the string table, one CSV filter, the default extension
// without a dot, and the suggested name.
TEST(ServiceFileName, SaveDialogRequest) {
    const auto request =
        ops::ServiceFileRequest("Lamp 3", platform::DateTime::FromFields({2026, 1, 2, 0, 0, 0}));
    EXPECT_EQ(request.title, app::StringTable::Load(app::ids::kServiceFileSaveTitle));
    EXPECT_EQ(request.filters, (std::vector<ops::FileFilter>{{"Service files", {"*.csv"}}}));
    EXPECT_EQ(request.defaultExtension, "csv");
    EXPECT_EQ(request.suggestedName, "Lamp 3 2026-01-02.csv");
}

// The table form is `label|patterns|...||`, with `;` separating the patterns. A parenthesised
// pattern at the end of a label is dropped. Text with no `|` becomes one filter with no patterns.
// Empty text and a bare `||` give no filters.
TEST(FileFilters, FromTheStringTablesForm) {
    using ops::FileFilter;
    const struct {
        const char* table;
        std::vector<FileFilter> filters;
    } cases[] = {
        {"Intel HEX files (*.hex)|*.hex||", {{"Intel HEX files", {"*.hex"}}}},
        {"Images|*.hex;*.ihx|All files (*.*)|*.*||",
         {{"Images", {"*.hex", "*.ihx"}}, {"All files", {"*.*"}}}},
        {"No patterns", {{"No patterns", {}}}},
        {"", {}},
        {"||", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ops::FileFiltersFromTable(c.table), c.filters) << c.table;
    }
}

}  // namespace
