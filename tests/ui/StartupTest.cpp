#include <gtest/gtest.h>

#include <QPushButton>

#include "tests/ui/ModalAnswer.h"
#include "ui/main/CDlgStartInfo.h"
#include "ui/main/CTarvek5.h"
#include "wcl/Backend.h"

namespace ui {
namespace {

TEST(StartNotice, RejectEndsBeforeAnyBluetooth) {
    wcl::Backends::Install(nullptr);
    bool sawNotice = false;
    test::ModalAnswer::Next([&](QWidget* modal) {
        sawNotice = qobject_cast<CDlgStartInfo*>(modal) != nullptr;
        modal->findChild<QPushButton*>(QStringLiteral("reject"))->click();
    });
    EXPECT_EQ(CTarvek5::RunWith({}), 0);
    EXPECT_TRUE(sawNotice);
    EXPECT_EQ(wcl::Backends::Current(), nullptr);
}

TEST(StartNotice, EscapeRejectsToo) {
    CDlgStartInfo notice;
    test::ModalAnswer::Next([](QWidget* modal) { static_cast<QDialog*>(modal)->reject(); });
    EXPECT_EQ(notice.exec(), QDialog::Rejected);
}

}  // namespace
}  // namespace ui
