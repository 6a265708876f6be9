#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "app/DataFolder.h"
#include "app/Settings.h"
#include "tests/app/TempWorkDir.h"
#include "tests/support/ScopedEnv.h"

namespace {

using app::DataFolder;
using app::test::ScopedWorkDir;
using app::test::TempDir;
namespace fs = std::filesystem;
using test_support::ScopedEnv;

// Folders to choose from: working folders with and without the user's
// files, a folder and a plain file to name with --data-dir.
class DataFolderRules : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* folder : {"with-ini", "with-dat", "empty", "site"}) {
            fs::create_directory(root_.Path() / folder);
        }
        root_.Write("with-ini/Tarvek5.ini", "[Options]\n");
        root_.Write("with-dat/Tarvek5.dat", "");
        root_.Write("plain", "");
    }
    void TearDown() override { DataFolder::Use({}); }

    TempDir root_;
};

TEST_F(DataFolderRules, ChoosesByTheRulesInOrder) {
    struct Case {
        const char* name;
        const char* chosen;
        const char* working;  // under the root
        const char* xdg;      // "@" stands for the root
        const char* home;
        const char* folder;  // expected, "@" for the root; nullptr: an error
        const char* error;   // part of the expected error
    };
    const Case cases[] = {
        {"--data-dir wins over a working folder with data", "@/site", "with-ini", "/x", "/h",
         "@/site", ""},
        {"--data-dir relative to the working folder", "../site", "empty", "", "/h", "@/site", ""},
        {"--data-dir that does not exist", "@/nowhere", "with-ini", "", "/h", nullptr,
         "no such folder"},
        {"--data-dir that is a file", "@/plain", "empty", "", "/h", nullptr, "not a folder"},
        {"working folder with the settings", "", "with-ini", "/x", "/h", "@/with-ini", ""},
        {"working folder with the library", "", "with-dat", "/x", "/h", "@/with-dat", ""},
        {"XDG_DATA_HOME", "", "empty", "/x/data", "/h", "/x/data/tarvek5", ""},
        {"relative XDG_DATA_HOME is ignored", "", "empty", "data", "/h", "/h/.local/share/tarvek5",
         ""},
        {"HOME without XDG_DATA_HOME", "", "empty", "", "/h", "/h/.local/share/tarvek5", ""},
        {"neither", "", "empty", "", "", nullptr, "--data-dir"},
        {"relative HOME is no home", "", "empty", "", "h", nullptr, "HOME"},
    };
    const auto expand = [&](const std::string& text) {
        return text.starts_with("@") ? root_.Path().string() + text.substr(1) : text;
    };
    for (const Case& c : cases) {
        std::string error;
        const auto choice = DataFolder::Resolve(
            {expand(c.chosen), root_.Path() / c.working, expand(c.xdg), c.home}, error);
        if (c.folder == nullptr) {
            EXPECT_FALSE(choice) << c.name;
            EXPECT_NE(error.find(c.error), std::string::npos) << c.name << ": " << error;
            continue;
        }
        ASSERT_TRUE(choice) << c.name << ": " << error;
        EXPECT_EQ(choice->folder, fs::path(expand(c.folder))) << c.name;
    }
}

// First start of the installed program: the user data folder is made, private,
// and the settings and library are read from it, not from the working folder.
TEST_F(DataFolderRules, FirstStartMakesThePrivateFolderAndUsesIt) {
    ScopedWorkDir cwd(root_.Path() / "empty");
    ScopedEnv xdg("XDG_DATA_HOME", (root_.Path() / "share").string());
    std::string error;
    ASSERT_TRUE(DataFolder::Prepare("", error)) << error;
    const fs::path folder = root_.Path() / "share" / "tarvek5";
    struct stat st {};
    ASSERT_EQ(::stat(folder.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(DataFolder::Current(), folder);
    EXPECT_EQ(fs::path(app::Settings::Path()), folder / "Tarvek5.ini");
    EXPECT_EQ(DataFolder::File("Tarvek5.dat"), folder / "Tarvek5.dat");

    DataFolder::Use({});  // without a choice: the working folder, as before
    EXPECT_EQ(DataFolder::Current(), root_.Path() / "empty");
    EXPECT_EQ(DataFolder::File("Tarvek5.dat"), fs::path("Tarvek5.dat"));
}

TEST_F(DataFolderRules, FolderThatCannotBeMadeIsAnError) {
    ScopedWorkDir cwd(root_.Path() / "empty");
    ScopedEnv xdg("XDG_DATA_HOME", (root_.Path() / "plain").string());  // a file in the way
    std::string error;
    EXPECT_FALSE(DataFolder::Prepare("", error));
    EXPECT_NE(error.find("data folder"), std::string::npos) << error;
}

}  // namespace
