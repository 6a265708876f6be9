#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "ops/ports/FileChooser.h"

namespace ops {

// The string table keeps file filters as "Name (*.ext)|*.ext;*.ex2|...||";
// the file chooser takes them neutral: {"Name", {"*.ext", "*.ex2"}}, one
// per name and pattern pair.
//
//   FileFiltersFromTable("Intel HEX files (*.hex)|*.hex||")
//       == {{"Intel HEX files", {"*.hex"}}}
std::vector<FileFilter> FileFiltersFromTable(std::string_view table);
// The same for the string of an id.
std::vector<FileFilter> FileFiltersFromId(uint32_t id);

}  // namespace ops
