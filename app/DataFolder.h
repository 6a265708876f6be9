#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace app {

// The folder of the user's settings (Tarvek5.ini) and configuration library
// (Tarvek5.dat), chosen once at start, in this order:
//   1. --data-dir DIR: that folder, which must exist;
//   2. a working folder that holds Tarvek5.ini or Tarvek5.dat: that folder;
//   3. $XDG_DATA_HOME/tarvek5 when XDG_DATA_HOME is an absolute path;
//   4. $HOME/.local/share/tarvek5.
// A folder from 3 or 4 is made on first start (private to the user).
//
//   std::string error;
//   if (!DataFolder::Prepare(dataDirOption, error)) { /* tell, stop */ }
//   auto library = DataFolder::File("Tarvek5.dat");
class DataFolder {
public:
    static constexpr std::string_view kSettingsFile = "Tarvek5.ini";
    static constexpr std::string_view kLibraryFile = "Tarvek5.dat";

    enum class Source : uint8_t { Chosen, WorkingFolder, UserData };

    // What the choice depends on.
    struct Inputs {
        std::string chosen;  // --data-dir; empty when not given
        std::filesystem::path workingFolder;
        std::string xdgDataHome;  // the environment's, empty when unset
        std::string home;
    };
    struct Choice {
        std::filesystem::path folder;
        Source source = Source::UserData;
    };

    // The rules above; nothing, with the reason in `error`, when --data-dir
    // names no folder or no user folder can be found. Touches nothing.
    static std::optional<Choice> Resolve(const Inputs& inputs, std::string& error);

    // Resolves from the process (working folder, XDG_DATA_HOME, HOME), makes
    // a user data folder that is missing, and uses the folder from then on.
    // False, with the reason, when there is none.
    static bool Prepare(const std::string& chosen, std::string& error);

    // The folder in use; before Prepare (and after Use({})), the working
    // folder, as tests expect.
    static std::filesystem::path Current();
    // `name` inside the folder in use (a relative name when that is the
    // working folder).
    static std::filesystem::path File(std::string_view name);
    static void Use(const std::filesystem::path& folder);
};

}  // namespace app
