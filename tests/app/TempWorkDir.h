#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>

namespace app::test {

// A fresh directory under the system temp folder, removed with everything in it.
class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tarvek-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("mkdtemp failed");
        }
        path_ = pattern;
    }
    ~TempDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return path_; }

    void Write(const std::string& name, std::string_view contents) const {
        std::ofstream out(path_ / name, std::ios::binary | std::ios::trunc);
        out << contents;
    }

private:
    std::filesystem::path path_;
};

// Makes `dir` the working directory until the guard ends, then restores the old one.
class ScopedWorkDir {
public:
    explicit ScopedWorkDir(const std::filesystem::path& dir)
        : previous_(std::filesystem::current_path()) {
        std::filesystem::current_path(dir);
    }
    ~ScopedWorkDir() {
        std::error_code ignored;
        std::filesystem::current_path(previous_, ignored);
    }
    ScopedWorkDir(const ScopedWorkDir&) = delete;
    ScopedWorkDir& operator=(const ScopedWorkDir&) = delete;

private:
    std::filesystem::path previous_;
};

// A temp directory that is the working directory for the guard's life.
class TempWorkDir {
public:
    TempWorkDir() : cwd_(dir_.Path()) {}
    void WriteIni(std::string_view contents) const { dir_.Write("Tarvek5.ini", contents); }

private:
    TempDir dir_;
    ScopedWorkDir cwd_;
};

}  // namespace app::test
