// The maintenance tools through their real windows on a small emulated
// street: the status dialogs, the firmware upgrade with its snapshot
// difference view, and the service file from the menu.
#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "firmware/ImageInfo.h"
#include "link/CCommunicationLuminaire.h"
#include "ops/ServiceFileName.h"
#include "tests/firmware/HexText.h"
#include "tests/ui/WindowFixture.h"
#include "ui/maintenance/CCtrlWorkTimeChart.h"
#include "ui/maintenance/CDlgDriverInfo.h"
#include "ui/maintenance/CDlgFirmwareUpgrade.h"
#include "ui/maintenance/CDlgSetAddress.h"
#include "ui/maintenance/CDlgSnapshotDiff.h"
#include "ui/maintenance/CDlgStatus.h"
#include "ui/maintenance/CDlgStatusBasic.h"
#include "ui/maintenance/StatusFieldView.h"

namespace ui::test {
namespace {

using ops::StatusField;

// A missing label gives "<missing>" instead of a null dereference, so a renamed field fails as a
// text mismatch.
QString FieldText(QWidget* dialog, StatusField field) {
    auto* label = dialog->findChild<QLabel*>(StatusFieldView::ObjectName(field));
    return label != nullptr ? label->text() : QStringLiteral("<missing>");
}

// Looks a button up by its object name; the result is nullptr when no such button exists.
QPushButton* ButtonNamed(QWidget* dialog, const char* name) {
    return dialog->findChild<QPushButton*>(QString::fromLatin1(name));
}

// Types a whole path into a file dialog's name field, as a user may; the
// dialog takes it as it stands whatever its list shows yet.
void TypeFileName(QFileDialog* files, const std::filesystem::path& path) {
    files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))
        ->setText(QString::fromStdString(path.string()));
}

class MaintenanceTest : public WindowTest {
protected:
    // Addresses in the HEX file are this base plus an offset into the byte pattern, so a field's
    // fixed address minus the base gives where it goes in the buffer.
    static constexpr uint32_t kFlashBase = 0x08000000;

    // A HEX file of an image with a name, version and (unless left out) the
    // marker at their fixed addresses, in the scratch folder.
    std::filesystem::path WriteHex(uint8_t major, uint8_t minor, bool marker = true) {
        // The fields are written over a 0x3000-byte pattern in this order: the four-letter name,
        // the major and minor version bytes, two zero bytes, then four marker bytes; WriteHex(3,
        // 8) is what the upgrade dialog shows as name "Z4EV" and version "3.08.00".
        std::vector<uint8_t> bytes = firmware::test::Pattern(0x3000);
        const size_t at = firmware::kImageNameAddress - kFlashBase;
        const std::string fields = std::string("Z4EV") + char(major) + char(minor) + '\0' + '\0' +
                                   (marker ? "QWXP" : "NONE");
        std::copy(fields.begin(), fields.end(), bytes.begin() + static_cast<long>(at));
        // A new name each time: the file dialog caches what it has listed.
        const auto path =
            std::filesystem::path(dir_.Path()) / ("image-" + std::to_string(++hexFiles_) + ".hex");
        // HexText lays the whole buffer out at kFlashBase and ends with an end record, so the file
        // reads as one image.
        std::ofstream(path) << firmware::test::HexText().Image(kFlashBase, bytes).End().Text();
        return path;
    }

    // Answers the open dialog with `path`, then plays the upgrade dialog.
    void ChooseHexThen(const std::filesystem::path& path, ModalAnswer::Answer upgradeDialog) {
        // path and the answer are captured by value, because the callback runs later, when the
        // open dialog appears.
        ModalAnswer::Next([path, upgradeDialog](QWidget* modal) {
            auto* files = qobject_cast<QFileDialog*>(modal);
            ASSERT_NE(files, nullptr);
            // The upgrade dialog's answer is queued before the open dialog is accepted, because
            // accepting it leads on to the upgrade dialog; an empty answer queues nothing, for the
            // case where no upgrade dialog comes.
            if (upgradeDialog) {
                ModalAnswer::Next(upgradeDialog, modal);
            }
            TypeFileName(files, path);
            static_cast<QDialog*>(files)->accept();
            // If the dialog is still visible after accept, it refused the typed path; the test
            // fails and rejects the dialog so the upgrade flow can return.
            if (files->isVisible()) {
                ADD_FAILURE() << "the open dialog refused " << path << ": "
                              << files->selectedFiles().join(',').toStdString();
                static_cast<QDialog*>(files)->reject();
            }
        });
    }

    // Counts the HEX files written, so every file gets a new name.
    int hexFiles_ = 0;

    int Count(int lamp, uint8_t command) { return static_cast<int>(Sent(lamp, command).size()); }
    // Sums the '7', '1' and '2' commands sent to a lamp, the ones this fixture counts as writes;
    // zero means nothing was written to it.
    int Written(int lamp) { return Count(lamp, '7') + Count(lamp, '1') + Count(lamp, '2'); }
};

TEST_F(MaintenanceTest, FullStatusRewritesTheCounterThatChangedAndLeavesTheRestAlone) {
    OpenStreet(1);
    ClickRow(0);  // selected: the poll keeps its status current
    // With the row selected, 300 ms of polling gives the status dialogs current values to show.
    Settle(300);
    bool sawFull = false;
    ModalAnswer::Next([&](QWidget* basic) {
        ASSERT_NE(qobject_cast<CDlgStatusBasic*>(basic), nullptr);
        EXPECT_EQ(FieldText(basic, StatusField::Name), QStringLiteral("Lamp 1"));
        EXPECT_EQ(FieldText(basic, StatusField::DriverStatus),
                  QStringLiteral("Master-Slave configuration"));
        ModalAnswer::Next(
            [&](QWidget* full) {
                ASSERT_NE(qobject_cast<CDlgStatus*>(full), nullptr);
                sawFull = true;
                auto* chart = full->findChild<CCtrlWorkTimeChart*>();
                ASSERT_NE(chart, nullptr);
                EXPECT_EQ(chart->Bands().size(), 12u);
                EXPECT_EQ(FieldText(full, StatusField::SlaveLuminaires), QStringLiteral("1"));
                // The energy field is remembered and an unrelated field is overwritten by hand, so
                // the checks after the wait can tell whether the dialog updates only what changed.
                const QString energyBefore = FieldText(full, StatusField::TotalEnergy);
                // A field the dialog would only touch if it rewrote everything.
                full->findChild<QLabel*>(StatusFieldView::ObjectName(StatusField::PirActivations))
                    ->setText(QStringLiteral("untouched"));

                firmware.at(0).application->SetEnergyCounter(0, 7'000'000);
                // Setting the counter to 7,000,000 must show up as at least 7000 in the energy
                // field once the next poll answer and a dialog tick have passed.
                Settle(1800);  // the poll's next status answer, then a tick
                const QString energyAfter = FieldText(full, StatusField::TotalEnergy);
                EXPECT_NE(energyAfter, energyBefore);
                EXPECT_GE(energyAfter.toInt(), 7000);
                EXPECT_EQ(FieldText(full, StatusField::PirActivations),
                          QStringLiteral("untouched"));
                ButtonNamed(full, "back")->click();
            },
            basic);
        ButtonNamed(basic, "more")->click();
        // Back closes the full dialog and returns to the basic one, which must still be open to be
        // closed here.
        EXPECT_TRUE(basic->isVisible()) << "Back returns to the basic dialog";
        ButtonNamed(basic, "close")->click();
    });
    Button(CDlgMainTab1::kStatus)->click();
    EXPECT_TRUE(sawFull);
    EXPECT_TRUE(boxes.Texts().empty());
}

TEST_F(MaintenanceTest, UpgradeThroughTheDialogReidentifiesTheLuminaire) {
    OpenStreet(1);
    ClickRow(0);
    ChooseHexThen(WriteHex(3, 8), [this](QWidget* modal) {
        ASSERT_NE(qobject_cast<CDlgFirmwareUpgrade*>(modal), nullptr);
        auto text = [modal](const char* name) {
            return modal->findChild<QLabel*>(QString::fromLatin1(name))->text();
        };
        // The emulated luminaire runs 3.07.01 and the file carries major 3, minor 8, shown as
        // 3.08.00; same major, so no incompatibility label appears.
        EXPECT_EQ(text("currentVersion"), QStringLiteral("3.07.01"));
        EXPECT_EQ(text("newName"), QStringLiteral("Z4EV"));
        EXPECT_EQ(text("newVersion"), QStringLiteral("3.08.00"));
        EXPECT_TRUE(text("imageSummary").contains(QStringLiteral("firmware marker found")));
        EXPECT_EQ(modal->findChild<QLabel*>(QStringLiteral("incompatible")), nullptr);
        EXPECT_EQ(Written(0), 0) << "nothing sent before Upgrade";
        ButtonNamed(modal, "upgrade")->click();
        // The dialog closed itself once the upgrade ran; it showed its progress.
        EXPECT_EQ(text("bootloaderName"), QStringLiteral("BOOT"));
        EXPECT_TRUE(text("caption").contains(QStringLiteral("blocks written")));
    });
    window->Action(CDlgMain::kFirmwareUpgrade)->trigger();
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"Firmware upgraded successfully."});
    // The registry reports the new version read after the upgrade, and at least one '2' command
    // reached the lamp.
    EXPECT_EQ(window->Registry().At(0)->VersionText(), "3.08.00");
    EXPECT_GT(Count(0, '2'), 0);
}

TEST_F(MaintenanceTest, UpgradeRefusedOrCancelledSendsNothing) {
    struct Case {
        const char* name;
        bool marker;
        uint8_t major;
        bool press;  // Upgrade (else Cancel) in the dialog, if it opens
        std::vector<std::string> texts;
    };
    const Case cases[] = {
        {"no firmware marker: no dialog",
         false,
         3,
         true,
         {"Error - file doesn't contain valid firmware image."}},
        {"another major version: told, then refused",
         true,
         4,
         true,
         {"Firmware version incompatible."}},
        {"cancelled in the dialog", true, 3, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh fixture and street, so commands and boxes from the case
        // before cannot count.
        TearDown();
        SetUp();
        OpenStreet(1);
        ClickRow(0);
        // Without a marker the file is refused before any upgrade dialog, so the answer stays
        // empty and ChooseHexThen queues none.
        ModalAnswer::Answer dialog;
        if (c.marker) {
            dialog = [&c](QWidget* modal) {
                ASSERT_NE(qobject_cast<CDlgFirmwareUpgrade*>(modal), nullptr);
                // Only the major-4 file shows the incompatible label; in every case nothing is
                // written and the version stays 3.07.01.
                EXPECT_EQ(modal->findChild<QLabel*>(QStringLiteral("incompatible")) != nullptr,
                          c.major != 3);
                ButtonNamed(modal, c.press ? "upgrade" : "cancel")->click();
            };
        }
        ChooseHexThen(WriteHex(c.major, 8, c.marker), dialog);
        window->Action(CDlgMain::kFirmwareUpgrade)->trigger();
        EXPECT_EQ(boxes.Texts(), c.texts);
        EXPECT_EQ(Written(0), 0);
        EXPECT_EQ(window->Registry().At(0)->VersionText(), "3.07.01");
    }
}

TEST_F(MaintenanceTest, ConfigurationLostInTheUpgradeIsShownFieldByFieldAndWrittenBack) {
    // Non-default parameters, and an emulator set to lose its configuration in the upgrade, give
    // the difference view fields to list and values to write back.
    Lamp lamp{"Lamp 1", 1, false, [](sim::FullFirmware& fw) {
                  auto params = fw.config->Params();
                  params.pirOnLevel = 800;
                  params.fixLevel = 450;
                  params.dlsOnThreshold = 120;  // within what a major 3 firmware takes
                  fw.config->SetParams(params);
              }};
    lamp.options.upgradeResetsConfiguration = true;
    Open({lamp});
    ClickRow(0);
    QStringList fields;
    ChooseHexThen(WriteHex(3, 8), [&](QWidget* upgrade) {
        ButtonNamed(upgrade, "upgrade")->click();
        // The view comes once the upgrade dialog is gone and the new firmware
        // has been read.
        ModalAnswer::Next(
            [&](QWidget* view) {
                ASSERT_NE(qobject_cast<CDlgSnapshotDiff*>(view), nullptr);
                auto* table = view->findChild<QTableWidget*>(QStringLiteral("differences"));
                for (int row = 0; row < table->rowCount(); ++row) {
                    fields << table->item(row, 0)->text();
                }
                EXPECT_EQ(table->columnCount(), 3);
                // writeBack restores the saved values, checked at the end against 800 and 450 in
                // the emulated configuration.
                ButtonNamed(view, "writeBack")->click();
            },
            upgrade);
    });
    window->Action(CDlgMain::kFirmwareUpgrade)->trigger();
    EXPECT_TRUE(fields.contains(QStringLiteral("PIR on level"))) << fields.join(", ").toStdString();
    EXPECT_TRUE(fields.contains(QStringLiteral("FIX level")));
    EXPECT_EQ(
        boxes.Texts(),
        (std::vector<std::string>{
            "Firmware upgraded successfully.",
            "The configuration saved before the upgrade was written back.\nLuminaire: Lamp 1"}));
    EXPECT_EQ(firmware.at(0).config->Params().pirOnLevel, 800);
    EXPECT_EQ(firmware.at(0).config->Params().fixLevel, 450);
}

TEST_F(MaintenanceTest, ServiceFileFromTheMenuSuggestsTheNameAndSavesTheFile) {
    OpenStreet(1);
    ClickRow(0);
    firmware.at(0).application->SetSensorSerial("PIR-7781");
    const std::filesystem::path path = std::filesystem::path(dir_.Path()) / "lamp.csv";
    QString suggested;
    // The first box is a Yes/No warning; answering Yes lets the flow continue to the file dialog.
    boxes.AnswerNext(app::MessageButton::Yes);  // "Generation of service file can take..."
    ModalAnswer::Next([&](QWidget* modal) {
        auto* files = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(files, nullptr);
        suggested = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
        TypeFileName(files, path);
        static_cast<QDialog*>(files)->accept();
    });
    window->Action(CDlgMain::kServiceFile)->trigger();
    // The suggested name must equal what SuggestServiceFileName gives for the lamp's name and the
    // current time.
    EXPECT_EQ(suggested.toStdString(),
              ops::SuggestServiceFileName("Lamp 1", platform::DateTime::Now()));
    ASSERT_EQ(boxes.Texts().size(), 2u);
    EXPECT_EQ(boxes.Texts()[0],
              "Generation of service file can take several minutes.\nDo you want to continue?");
    EXPECT_EQ(boxes.Texts()[1], "Service file saved successfully.");
    std::ifstream in(path, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // The file holds "key; value" lines ending in CRLF, so the sensor serial set above must appear
    // in one of them.
    EXPECT_NE(text.find("Sensor serial number; PIR-7781\r\n"), std::string::npos);
    EXPECT_NE(text.find("Luminaire name; Lamp 1\r\n"), std::string::npos);
}

TEST_F(MaintenanceTest, DriverTableReadsEveryParameterAndCopiesItAsText) {
    OpenStreet(1);
    ClickRow(0);
    int rows = 0;
    QString result;
    ModalAnswer::Next([&](QWidget* modal) {
        ASSERT_NE(qobject_cast<CDlgDriverInfo*>(modal), nullptr);
        // The emulated lamp offers two drivers; readAll fills the table for driver 1 and copy puts
        // it on the clipboard, one CRLF-ended line per row.
        EXPECT_EQ(modal->findChild<QComboBox*>(QStringLiteral("driver"))->count(), 2);
        auto* table = modal->findChild<QTableWidget*>(QStringLiteral("parameters"));
        auto* caption = modal->findChild<QLabel*>(QStringLiteral("tableCaption"));
        ButtonNamed(modal, "readAll")->click();
        rows = table->rowCount();
        EXPECT_EQ(caption->text(), QStringLiteral("Parameters of driver 1:"));
        ButtonNamed(modal, "copy")->click();
        // Driver 1's values never stand under driver 2's name.
        modal->findChild<QComboBox*>(QStringLiteral("driver"))->setCurrentIndex(1);
        EXPECT_EQ(table->rowCount(), 0);
        EXPECT_EQ(caption->text(), QStringLiteral("Parameters of driver 2:"));
        EXPECT_FALSE(ButtonNamed(modal, "copy")->isEnabled());
        // Choosing parameter 72 and pressing Get reads a single value into the result label,
        // checked after the dialog closes.
        modal->findChild<QComboBox*>(QStringLiteral("parameter"))->setCurrentIndex(72);
        ButtonNamed(modal, "get")->click();
        result = modal->findChild<QLabel*>(QStringLiteral("result"))->text();
        ButtonNamed(modal, "close")->click();
    });
    window->Action(CDlgMain::kDriverInformation)->trigger();
    EXPECT_EQ(rows, 74);
    const QString copied = QGuiApplication::clipboard()->text();
    EXPECT_TRUE(copied.startsWith(QStringLiteral("AOC_PGM_OR_RSET: "))) << copied.toStdString();
    // 74 rows read and 74 CRLF line ends in the copied text: each parameter was copied once.
    EXPECT_EQ(copied.count(QStringLiteral("\r\n")), 74);
    EXPECT_TRUE(result.startsWith(QStringLiteral("DIAGNOSTIC_STATUS (offset 6): 0x")));
    EXPECT_TRUE(boxes.Texts().empty());
}

TEST_F(MaintenanceTest, AddressingFromTheMenuRunsTheProcedureAndCloses) {
    Open({Lamp{"Lamp 1", 1, false,
               [](sim::FullFirmware& fw) { fw.drivers->SetAddressingDurationMs(600); }}});
    ClickRow(0);
    bool closed = false;
    ModalAnswer::Next([&](QWidget* modal) {
        ASSERT_NE(qobject_cast<CDlgSetAddress*>(modal), nullptr);
        modal->findChild<QComboBox*>(QStringLiteral("count"))->setCurrentIndex(1);  // 2 drivers
        modal->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        closed = !modal->isVisible();
        if (!closed) {  // a failure keeps it open for another try
            static_cast<QDialog*>(modal)->reject();
        }
    });
    window->Action(CDlgMain::kAddressing)->trigger();
    EXPECT_TRUE(closed);
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"Addressing procedure ended successfully."});
    // Exactly one 'D' command was sent, and its first data byte carries the driver count picked in
    // the dialog, here 2.
    ASSERT_EQ(Sent(0, 'D').size(), 1u);
    ASSERT_FALSE(Sent(0, 'D')[0].Data().empty());
    EXPECT_EQ(Sent(0, 'D')[0].Data()[0], 2);
}

}  // namespace
}  // namespace ui::test
