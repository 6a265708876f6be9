#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/ScriptedMessageBoxes.h"
#include "ops/luminaires/LuminaireListModel.h"
#include "sim/FullFirmware.h"
#include "sim/SimAir.h"
#include "tests/app/TempWorkDir.h"
#include "tests/ui/ModalAnswer.h"
#include "ui/luminaires/CCtrlListEx.h"
#include "ui/luminaires/CDlgMainTab1.h"
#include "ui/main/CDlgMain.h"
#include "wcl/Backend.h"

namespace ui::test {

// The real main window over a small emulated street, in a scratch working
// folder (the library file lands there). Message boxes are recorded, not
// shown; every dialog is the real one.
class WindowTest : public testing::Test {
protected:
    struct Lamp {
        std::string name;
        uint8_t login = 1;
        bool inBootloader = false;
        std::function<void(sim::FullFirmware&)> setup;
        sim::FullFirmwareOptions options = {};
    };

    void SetUp() override { work_ = std::make_unique<app::test::ScopedWorkDir>(dir_.Path()); }

    void TearDown() override {
        window.reset();
        wcl::Backends::Install(nullptr);
        air.reset();
        // A test that runs several cases sets up again: no stale luminaires.
        luminaires.clear();
        firmware.clear();
        work_.reset();
        EXPECT_EQ(ModalAnswer::Missed(), 0) << "a dialog the test answers never came";
        ModalAnswer::Missed() = 0;
    }

    // Lamps named "Lamp 1".. unless given; then the window, started.
    void Open(std::vector<Lamp> lamps) {
        air = std::make_shared<sim::SimAir>();
        air->AddRadio(0);
        for (size_t i = 0; i < lamps.size(); ++i) {
            const std::string number = std::to_string(10 + i);  // two digits
            auto& lum = air->AddLuminaire("00:11:22:33:44:" + number, lamps[i].name);
            lum.SetIdentity({"Z4EV", 3, 7, 1, false});
            firmware.push_back(sim::InstallFullFirmware(lum, 2, lamps[i].options));
            firmware.back().application->SetNameText(lamps[i].name, 0);
            firmware.back().application->SetPassword("1234");
            if (lamps[i].inBootloader) {
                sim::EmulatedBootloader::Settings settings;
                settings.startsInBootloader = true;
                firmware.back().bootloader = sim::EmulatedBootloader::Install(lum, settings);
            }
            if (lamps[i].setup) {
                lamps[i].setup(firmware.back());
            }
            lum.SetLoginLevel(lamps[i].login);
            luminaires.push_back(&lum);
        }
        wcl::Backends::Install(air);
        window = std::make_unique<CDlgMain>(boxes);
        ASSERT_TRUE(window->Start());
        // A fresh folder has no library: the first start says so. Not what
        // these tests look at.
        boxes.Clear();
    }
    void OpenStreet(int count, uint8_t login = 1) {
        std::vector<Lamp> lamps;
        for (int i = 1; i <= count; ++i) {
            lamps.push_back({"Lamp " + std::to_string(i), login, false, {}});
        }
        Open(lamps);
    }

    CDlgMainTab1& Tab() { return window->LuminairesTab(); }
    ops::LuminaireListModel& List() { return Tab().List(); }
    CCtrlListEx& View() { return Tab().ListControl(); }
    QPushButton* Button(CDlgMainTab1::Button b) { return Tab().ButtonAt(b); }

    std::vector<std::string> Column(int column) {
        std::vector<std::string> texts;
        for (int row = 0; row < List().RowCount(); ++row) {
            texts.push_back(List().Texts(row).At(column));
        }
        return texts;
    }
    int RowNamed(const std::string& name) {
        for (int row = 0; row < List().RowCount(); ++row) {
            if (List().Texts(row).name == name) {
                return row;
            }
        }
        return -1;
    }
    // A user's click on a row of the list.
    void ClickRow(int row) {
        const QRect rect = View().visualRect(View().model()->index(row, 1));
        QTest::mouseClick(View().viewport(), Qt::LeftButton, {}, rect.center());
    }
    void ClickHeader(int column) {
        QHeaderView* header = View().header();
        const int x = header->sectionViewportPosition(column) + header->sectionSize(column) / 2;
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
    }
    // Lets timers, posted answers and repaints run for a while.
    static void Settle(int ms) {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < ms) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
    }
    // Requests of luminaire n (from 0) with this command code.
    std::vector<lnk::Message> Sent(int n, uint8_t command) {
        std::vector<lnk::Message> found;
        for (const auto& request : luminaires.at(n)->Requests()) {
            if (request.Command() == command) {
                found.push_back(request);
            }
        }
        return found;
    }

    app::test::TempDir dir_;
    std::unique_ptr<app::test::ScopedWorkDir> work_;
    app::ScriptedMessageBoxes boxes;
    std::shared_ptr<sim::SimAir> air;
    std::vector<sim::EmulatedLuminaire*> luminaires;
    std::vector<sim::FullFirmware> firmware;
    std::unique_ptr<CDlgMain> window;
};

}  // namespace ui::test
