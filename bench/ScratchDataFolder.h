#pragma once

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "app/DataFolder.h"

namespace bench {

// A fresh folder that the program's settings, library and snapshots go to
// for the bench's life, then removed: a bench never leaves files in the
// folder it runs in.
class ScratchDataFolder {
public:
    ScratchDataFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "tarvek-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("mkdtemp failed");
        }
        path_ = pattern;
        app::DataFolder::Use(path_);
    }
    ~ScratchDataFolder() {
        app::DataFolder::Use({});
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchDataFolder(const ScratchDataFolder&) = delete;
    ScratchDataFolder& operator=(const ScratchDataFolder&) = delete;

private:
    std::filesystem::path path_;
};

}  // namespace bench
