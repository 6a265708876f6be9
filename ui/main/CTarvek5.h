#pragma once

#include <string>

namespace ui {

// The application: start notice, data folder, Bluetooth backend (real
// Bluetooth unless --demo), main window, orderly end. One run per process.
//
//   int main(int argc, char** argv) { return ui::CTarvek5::Run(argc, argv); }
class CTarvek5 {
public:
    struct Options {
        bool acceptNotice = false;  // skip the start notice (scripts, benchmarks)
        std::string backend;        // sim, tcp or bluez; empty: the environment's
        bool demo = false;          // the emulated street (same as backend "sim")
        // --data-dir; empty: the data folder's rules (app::DataFolder), which
        // fall back to the user's data folder: a test that goes past the
        // start notice names a scratch folder here.
        std::string dataDir;
    };

    static int Run(int argc, char** argv);
    // The program's name and icon on the QApplication just made.
    static void NameApplication();
    // The part after QApplication exists, for tests and benchmarks.
    static int RunWith(const Options& options);
};

}  // namespace ui
