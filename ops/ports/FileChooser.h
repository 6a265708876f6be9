#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace ops {

// One entry of a file dialog's type list, toolkit-neutral:
//   {"Intel HEX files", {"*.hex"}}
struct FileFilter {
    std::string name;
    std::vector<std::string> patterns;
    bool operator==(const FileFilter&) const = default;
};

// What a file dialog is asked for.
struct FileRequest {
    std::string title;
    std::vector<FileFilter> filters;
    // Added to a typed name without one ("hex", no dot).
    std::string defaultExtension;
    // The file name the dialog starts with, if any ("Lamp 3 2026-12-12.csv").
    std::string suggestedName = {};
    bool operator==(const FileRequest&) const = default;
};

// The open and save dialogs. Open offers only existing files; save asks
// before overwriting and wants an existing folder. Nothing after Cancel.
class FileChooser {
public:
    virtual ~FileChooser() = default;
    virtual std::optional<std::filesystem::path> ChooseOpen(const FileRequest& request) = 0;
    virtual std::optional<std::filesystem::path> ChooseSave(const FileRequest& request) = 0;
};

}  // namespace ops
