#include "ui/configurations/CDlgMainTab2.h"

#include <QHeaderView>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/StringIds.h"
#include "ui/ports/UiText.h"

namespace ui {

CDlgMainTab2::CDlgMainTab2(CDlgMain& main, config::ConfigLibrary& library,
                           app::MessageBoxService& boxes)
    : main_(main), library_(library), boxes_(boxes), list_(new QTreeWidget(this)) {
    setObjectName(QStringLiteral("CDlgMainTab2"));
    list_->setRootIsDecorated(false);
    list_->setHeaderLabels({QStringLiteral("Name")});
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list_);
}

void CDlgMainTab2::Refill() {
    list_->clear();
    for (size_t i = 0; i < library_.Size(); ++i) {
        auto* item = new QTreeWidgetItem(list_);
        item->setText(0, ToQ(library_.At(i).name));
    }
}

void CDlgMainTab2::FocusList() {
    list_->setFocus();
}

}  // namespace ui
