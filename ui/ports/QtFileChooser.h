#pragma once

#include <QString>

#include "ops/ports/FileChooser.h"

class QWidget;

namespace ui {

// The open and save file dialogs, with the flows' neutral filters turned
// into Qt's "Name (*.a *.b)" lines.
class QtFileChooser final : public ops::FileChooser {
public:
    explicit QtFileChooser(QWidget* owner) : owner_(owner) {}
    std::optional<std::filesystem::path> ChooseOpen(const ops::FileRequest& request) override;
    std::optional<std::filesystem::path> ChooseSave(const ops::FileRequest& request) override;

    static QString Filters(const ops::FileRequest& request);

private:
    QWidget* owner_;
};

}  // namespace ui
