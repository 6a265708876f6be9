/*
 * Builds toolkit-neutral FileFilter lists from a string-table entry laid out as
 * "name|patterns|name|patterns". FileFiltersFromTable walks the pairs and trims anything from " ("
 * onward off each name. Patterns splits each pattern field at semicolons and drops empty pieces.
 * Parsing stops at an empty name field or at the end of the table.
 */
#include "ops/ports/FileFilters.h"

#include <algorithm>
#include <string>

#include "app/StringTable.h"

namespace ops {

namespace {

// "*.hex;*.ihx" as its patterns.
std::vector<std::string> Patterns(std::string_view list) {
    std::vector<std::string> patterns;
    size_t start = 0;
    // The <= reads the piece after the last ';': "*.hex;*.ihx" gives two patterns, and ";;" gives
    // none.
    while (start <= list.size()) {
        const size_t end = std::min(list.find(';', start), list.size());
        if (end > start) {
            patterns.emplace_back(list.substr(start, end - start));
        }
        start = end + 1;
    }
    return patterns;
}

}  // namespace

std::vector<FileFilter> FileFiltersFromTable(std::string_view table) {
    std::vector<FileFilter> filters;
    // An empty name field, as in a trailing "||", ends the list.
    while (!table.empty() && table.front() != '|') {
        const size_t bar = table.find('|');
        std::string_view name = table.substr(0, bar);
        // The patterns in brackets are the old dialogs' way to show them.
        if (const size_t paren = name.find(" ("); paren != std::string_view::npos) {
            name = name.substr(0, paren);
        }
        if (bar == std::string_view::npos) {
            // A name with no '|' after it becomes a last filter with no patterns.
            filters.push_back({std::string(name), {}});
            break;
        }
        const size_t end = table.find('|', bar + 1);
        // When no closing '|' exists, end is npos and substr takes the rest of the table as the
        // patterns.
        filters.push_back({std::string(name), Patterns(table.substr(bar + 1, end - bar - 1))});
        if (end == std::string_view::npos) {
            break;
        }
        table.remove_prefix(end + 1);
    }
    return filters;
}

std::vector<FileFilter> FileFiltersFromId(uint32_t id) {
    return FileFiltersFromTable(app::StringTable::Load(id));
}

}  // namespace ops
