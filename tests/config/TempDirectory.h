/*
 * Test helpers for files on disk: TempDirectory creates a unique directory under the system
 * temporary path, makes it the process's working directory while the object lives, and on
 * destruction switches back and deletes the directory with everything in it. ReadBytes and
 * WriteBytes read and write whole files as raw bytes.
 */
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace config::test {

// A fresh directory made current for the lifetime of the object; the
// library file lives in the working directory.
class TempDirectory {
public:
    // previous_ is taken in the initializer, before the working directory changes. mkdtemp
    // replaces the trailing XXXXXX in the buffer itself, which is why the pattern is a mutable
    // std::string whose data() is passed and then read back as the path.
    TempDirectory() : previous_(std::filesystem::current_path()) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "tarvek-config-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            // On failure the constructor throws before changing directory, so no destructor runs
            // and there is nothing to undo.
            throw std::runtime_error("mkdtemp failed");
        }
        path_ = pattern;
        std::filesystem::current_path(path_);
    }
    // The error_code overloads keep the destructor from throwing; the working directory is
    // restored before the tree is removed, so the process is not left inside a deleted directory.
    ~TempDirectory() {
        std::error_code ec;
        std::filesystem::current_path(previous_, ec);
        std::filesystem::remove_all(path_, ec);
    }
    TempDirectory(const TempDirectory&) = delete;
    TempDirectory& operator=(const TempDirectory&) = delete;

    const std::filesystem::path& Path() const { return path_; }

    // Names of the entries, sorted.
    std::vector<std::string> Entries() const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(path_)) {
            names.push_back(e.path().filename().string());
        }
        // directory_iterator yields entries in no set order, so the names are sorted to make
        // comparisons in tests stable.
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    std::filesystem::path previous_;
    std::filesystem::path path_;
};

// A file that can't be opened reads as an empty vector, since the iterator on a failed stream
// equals the end iterator at once.
inline std::vector<uint8_t> ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

}  // namespace config::test
