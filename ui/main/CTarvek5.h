#pragma once

#include <string>

namespace ui {

// The application: start notice, Bluetooth backend, main window, orderly
// end. One run per process.
//
//   int main(int argc, char** argv) { return ui::CTarvek5::Run(argc, argv); }
class CTarvek5 {
public:
    struct Options {
        bool acceptNotice = false;  // skip the start notice (scripts, benchmarks)
        std::string backend;        // sim, tcp or bluez; empty: the environment's
    };

    static int Run(int argc, char** argv);
    // The program's name and icon on the QApplication just made.
    static void NameApplication();
    // The part after QApplication exists, for tests and benchmarks.
    static int RunWith(const Options& options);
};

}  // namespace ui
