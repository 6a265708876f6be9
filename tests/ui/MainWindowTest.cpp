// The main window's own keys and the Help menu's manual, through the real
// window on a small emulated street.
#include <QAction>
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QTabBar>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextImageFormat>
#include <QUrl>

#include "tests/ui/WindowFixture.h"
#include "ui/main/CDlgHelp.h"

namespace ui::test {
namespace {

// The document may hand a resource back as a QImage, a QPixmap or raw bytes, so each form is tried
// in turn; the image counts as loaded if any of them decodes to a non-null image.
bool ImageLoads(QTextDocument& document, const QString& name) {
    const QVariant resource = document.resource(QTextDocument::ImageResource, QUrl(name));
    if (resource.canConvert<QImage>() && !resource.value<QImage>().isNull()) {
        return true;
    }
    if (resource.canConvert<QPixmap>() && !resource.value<QPixmap>().isNull()) {
        return true;
    }
    return !QImage::fromData(resource.toByteArray()).isNull();
}

// Help > Help, then the link to the manual: the manual shipped inside the
// program opens with every picture it shows and its trouble-shooting part.
TEST_F(WindowTest, HelpOpensTheShippedManualWithItsPictures) {
    OpenStreet(1);
    QString text;
    int pictures = 0;
    QStringList missing;
    // The outer answer handles the help dialog, and the inner answer queued inside it handles the
    // manual window that the link opens.
    ModalAnswer::Next([&](QWidget* help) {
        ASSERT_NE(qobject_cast<CDlgHelp*>(help), nullptr);
        ModalAnswer::Next(
            [&](QWidget* reader) {
                auto* browser = reader->findChild<QTextBrowser*>(QStringLiteral("manual"));
                if (browser != nullptr) {
                    text = browser->toPlainText();
                    QTextDocument& document = *browser->document();
                    // Every fragment of every block is visited; each one in image format counts as
                    // a picture, and its name goes to missing when ImageLoads cannot load it.
                    for (QTextBlock block = document.begin(); block.isValid();
                         block = block.next()) {
                        for (auto it = block.begin(); !it.atEnd(); ++it) {
                            const QTextCharFormat format = it.fragment().charFormat();
                            if (!format.isImageFormat()) {
                                continue;
                            }
                            ++pictures;
                            const QString name = format.toImageFormat().name();
                            if (!ImageLoads(document, name)) {
                                missing << name;
                            }
                        }
                    }
                }
                static_cast<QDialog*>(reader)->reject();
            },
            help);
        auto* link = help->findChild<QLabel*>(QStringLiteral("manualLink"));
        ASSERT_NE(link, nullptr);
        // The link signal is emitted directly with the manual's link text, which opens the manual
        // window while the help dialog is still up.
        emit link->linkActivated(QStringLiteral("manual:tarvek5"));
        static_cast<QDialog*>(help)->accept();
    });
    window->Action(CDlgMain::kHelp)->trigger();

    EXPECT_TRUE(text.contains(QStringLiteral("user manual"))) << text.left(200).toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("could not be opened")));
    for (const char* part : {"When something goes wrong", "No Bluetooth adapter", "Pairing refused",
                             "stuck in BOOT", "A damaged library", "cut by a lost link"}) {
        EXPECT_TRUE(text.contains(QString::fromLatin1(part))) << part;
    }
    // At least five pictures and none missing: the manual must show its pictures, not only link to
    // them.
    EXPECT_GE(pictures, 5);
    EXPECT_TRUE(missing.isEmpty()) << missing.join(QStringLiteral(", ")).toStdString();
}

// Esc closes the window from wherever the focus is, as the close box does.
TEST_F(WindowTest, EscapeClosesTheMainWindowWhereverTheFocusIs) {
    enum Focus { kList, kButton, kTabBar };
    const struct {
        const char* name;
        Focus focus;
    } cases[] = {{"luminaire list", kList}, {"a button", kButton}, {"the tab bar", kTabBar}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OpenStreet(2);
        window->show();
        QWidget* target = &View();
        if (c.focus == kButton) {
            target = Button(CDlgMainTab1::kRescan);
        } else if (c.focus == kTabBar) {
            target = window->findChild<QTabWidget*>()->tabBar();
        }
        ASSERT_NE(target, nullptr);
        // The key goes to the widget that has the focus, so each case proves that Esc reaches the
        // window from that widget and hides it.
        target->setFocus();
        QTest::keyClick(target, Qt::Key_Escape);
        EXPECT_FALSE(window->isVisible());
        // TearDown closes this case's window before the next case opens its own street.
        TearDown();
    }
}

}  // namespace
}  // namespace ui::test
