/*
 * Shows the scan as one terminal line, rewritten in place with a carriage return and line erase on
 * each Count text, and wiped on Close.
 */
#include "cli/ScanWindow.h"

namespace cli {

bool ScanWindow::Open() {
    if (shown_) {
        err_ << "Scanning..." << std::flush;
    }
    return true;
}

void ScanWindow::SetText(app::ProgressText field, const std::string& text) {
    if (shown_ && field == app::ProgressText::Count) {
        err_ << "\r\x1b[2KScanning... " << text << " found" << std::flush;
    }
}

void ScanWindow::Close() {
    if (shown_) {
        err_ << "\r\x1b[2K" << std::flush;
    }
}

}  // namespace cli
