/*
 * Turns an ops::FileRequest into Qt file dialogs. Filters builds the filter string; ChooseOpen
 * uses the static open dialog, and ChooseSave uses a configured save dialog. Both return nullopt
 * when nothing is chosen.
 */
#include "ui/ports/QtFileChooser.h"

#include <QFileDialog>
#include <QStringList>

#include "ui/ports/UiText.h"

namespace ui {

QString QtFileChooser::Filters(const ops::FileRequest& request) {
    QStringList lines;
    for (const auto& filter : request.filters) {
        QStringList patterns;
        for (const auto& pattern : filter.patterns) {
            patterns << ToQ(pattern);
        }
        // A filter named "Images" with patterns "*.png" and "*.jpg" becomes "Images (*.png
        // *.jpg)"; entries are joined by ";;", and no filters give an empty string.
        lines << QStringLiteral("%1 (%2)").arg(ToQ(filter.name), patterns.join(QLatin1Char(' ')));
    }
    return lines.join(QStringLiteral(";;"));
}

std::optional<std::filesystem::path> QtFileChooser::ChooseOpen(const ops::FileRequest& request) {
    const QString path =
        QFileDialog::getOpenFileName(owner_, ToQ(request.title), QString(), Filters(request));
    // The static dialog returns an empty string on cancel.
    if (path.isEmpty()) {
        return std::nullopt;
    }
    return std::filesystem::path(path.toStdString());
}

std::optional<std::filesystem::path> QtFileChooser::ChooseSave(const ops::FileRequest& request) {
    QFileDialog dialog(owner_, ToQ(request.title), QString(), Filters(request));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // An empty extension or suggested name is skipped, leaving Qt's defaults.
    if (!request.defaultExtension.empty()) {
        dialog.setDefaultSuffix(ToQ(request.defaultExtension));
    }
    if (!request.suggestedName.empty()) {
        dialog.selectFile(ToQ(request.suggestedName));
    }
    // A rejected dialog or an empty selection gives nullopt; otherwise the first selected file is
    // returned.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return std::filesystem::path(dialog.selectedFiles().front().toStdString());
}

}  // namespace ui
