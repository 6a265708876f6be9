#include "cli/ScanWindow.h"

namespace cli {

bool ScanWindow::Create() {
    if (shown_) {
        err_ << "Scanning..." << std::flush;
    }
    return true;
}

void ScanWindow::SetCountText(const std::string& text) {
    if (shown_) {
        err_ << "\r\x1b[2KScanning... " << text << " found" << std::flush;
    }
}

void ScanWindow::Close() {
    if (shown_) {
        err_ << "\r\x1b[2K" << std::flush;
    }
}

}  // namespace cli
