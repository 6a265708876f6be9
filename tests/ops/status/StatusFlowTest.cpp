/*
 * Runs LuminaireStatusFlow against the emulated luminaire of the maintenance fixture and checks
 * what its status dialog shows. Each test starts the fixture with a driver count and sets firmware
 * values. It then scripts the expected boxes and a status step whose callback inspects the live
 * StatusDialog, and runs the flow with a row index and a version argument. Afterwards it checks
 * the flow's result, the letters of the requests the emulator received, which list rows were
 * refreshed, and that Verify found no problems.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/MessageFormat.h"
#include "app/StringIds.h"
#include "ops/status/LuminaireStatusFlow.h"
#include "ops/status/StatusDialog.h"
#include "tests/ops/maintenance/MaintenanceFixture.h"

namespace {

using app::MessageIcon;
using ops::LuminaireStatusFlow;
using ops::StatusField;
using ops::StatusFieldText;
using Reply = sim::EmulatedLuminaire::Reply;

// Returns the text shown for field, or "<missing>" when the dialog gave no entry for it, so an
// absent field fails the comparison with a readable value.
std::string TextOf(const std::vector<StatusFieldText>& texts, StatusField field) {
    const auto it = std::find_if(texts.begin(), texts.end(),
                                 [field](const StatusFieldText& f) { return f.field == field; });
    return it != texts.end() ? it->text : "<missing>";
}

class StatusFlowTest : public testing_ops::MaintenanceTest {
protected:
    void Arrange() {
        firmware.application->SetNameText("Lamp 3", 0);
        firmware.application->SetDescription("Corner\r\nPole 12");
        firmware.application->SetEnergyCounter(1, 9000);
        firmware.application->SetEnergyAtInstallation(2, 4000);
    }
};

TEST_F(StatusFlowTest, BasicDialogShowsTheDriverStatusWordAsRead) {
    const struct {
        const char* name;
        uint16_t word;
        bool atOffset6;
        const char* driver;
        const char* temperature;
    } cases[] = {
        {"fine, status at offset 6", 0x0000, true, "OK", "OK"},
        {"too hot, status at offset 8", 0x0010, false, "ERROR", "Too high – dimming"},
    };
    // Both cases share one test body, so each one restarts the fixture and ends with TearDown, and
    // refreshed is cleared so the next case checks only its own row.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Start(1);
        Arrange();
        // The last argument puts the word at offset 6 or at offset 8, so the two cases cover both
        // layouts the flow has to tell apart.
        firmware.drivers->SetStatusWord(1, c.word, c.atOffset6);
        // The callback runs while the flow shows its dialog, so these checks see the texts the
        // flow actually filled in.
        ports.ExpectStatus([&](ops::StatusDialog& dialog) {
            const auto texts = dialog.BasicTexts();
            EXPECT_EQ(TextOf(texts, StatusField::FirmwareVersion), "2.05.01");
            EXPECT_EQ(TextOf(texts, StatusField::Name), "Lamp 3");
            EXPECT_EQ(TextOf(texts, StatusField::Description), "Corner\r\nPole 12");
            EXPECT_EQ(TextOf(texts, StatusField::DriverStatus), c.driver);
            EXPECT_EQ(TextOf(texts, StatusField::Temperature), c.temperature);
            EXPECT_EQ(TextOf(texts, StatusField::PowerConsumption), "5");  // 9 kWh less 4
            EXPECT_FALSE(dialog.DescriptionScrolls());
            EXPECT_EQ(dialog.BasicChart().size(), 12u);
        });

        EXPECT_TRUE(LuminaireStatusFlow::Run(*registry, kIndex, 4, bundle));
        EXPECT_EQ(Count('a'), 2);  // layout probe, then the status entry it picks
        EXPECT_THAT(list.refreshed, ::testing::ElementsAre(kIndex));
        EXPECT_TRUE(ports.Verify().empty());
        list.refreshed.clear();
        TearDown();
    }
}

// With three drivers the flow shows a master-slave setup with two slaves and sends no 'a' request
// at all; five requests are split across the letters s, t, o, b and e.
TEST_F(StatusFlowTest, SeveralDriversAreAMasterSlaveConfigurationAndNotRead) {
    Start(3);
    ports.ExpectStatus([&](ops::StatusDialog& dialog) {
        const auto basic = dialog.BasicTexts();
        EXPECT_EQ(TextOf(basic, StatusField::DriverStatus), "Master-Slave configuration");
        EXPECT_EQ(TextOf(basic, StatusField::Temperature), "Master-Slave configuration");
        EXPECT_EQ(TextOf(dialog.OpenFull(), StatusField::SlaveLuminaires), "2");
    });
    EXPECT_TRUE(LuminaireStatusFlow::Run(*registry, kIndex, 4, bundle));
    EXPECT_EQ(Count('a'), 0);
    EXPECT_EQ(Count('s') + Count('t') + Count('o') + Count('b') + Count('e'), 5);
}

TEST_F(StatusFlowTest, FullDialogRewritesOnlyWhatThePollChanged) {
    Start(1);
    ports.ExpectStatus([&](ops::StatusDialog& dialog) {
        // Refresh returns only fields whose text changed since the last call, so straight after
        // opening it is empty.
        const auto first = dialog.OpenFull();
        EXPECT_EQ(TextOf(first, StatusField::Name), "Lamp 1");
        EXPECT_EQ(TextOf(first, StatusField::PirActivations), "0");
        EXPECT_TRUE(dialog.Refresh().empty());

        // The list's poll reads the status again after the sensor saw someone.
        firmware.application->TriggerPir(300);
        // This read goes through the registry, not the dialog, yet the next Refresh picks up the
        // new activation count and nothing else.
        ASSERT_TRUE(registry->ReadStatus(kIndex, lnk::kSilent).Answered());
        EXPECT_EQ(dialog.Refresh(),
                  (std::vector<StatusFieldText>{{StatusField::PirActivations, "1"}}));
        EXPECT_TRUE(dialog.Refresh().empty());

        // A failed poll answer: every shown field is emptied once.
        Lum().ClearStatus();
        const auto emptied = dialog.Refresh();
        EXPECT_FALSE(emptied.empty());
        for (const auto& f : emptied) {
            EXPECT_EQ(f.text, "");
            EXPECT_NE(f.field, StatusField::Name);  // the header stays
        }
        EXPECT_TRUE(dialog.Refresh().empty());
        // After the failed answer, the first point of the live chart holds zero seconds.
        EXPECT_EQ(dialog.LiveChart()[0].seconds, 0u);
    });
    EXPECT_TRUE(LuminaireStatusFlow::Run(*registry, kIndex, 4, bundle));
}

TEST_F(StatusFlowTest, FailedReadStopsWithoutADialogAndRefreshesTheRow) {
    const struct {
        const char* name;
        void (*arrange)(sim::EmulatedLuminaire&);
        uint32_t message;
    } cases[] = {
        {"not logged in", [](sim::EmulatedLuminaire& e) { e.SetLoginLevel(0); },
         app::ids::kNotLoggedIn},
        {"status answer too short",
         [](sim::EmulatedLuminaire& e) {
             // The handler answers request 'e' with only three data bytes, which the flow reports
             // as a communication error.
             e.SetHandler('e', [](const lnk::Message&) { return Reply{0, {1, 2, 3}}; });
         },
         app::ids::kCommunicationError},
    };
    // Each failing case shows one error box with the luminaire's name formatted into the message
    // and returns false, yet the row is still refreshed.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Start(1);
        c.arrange(*emu);
        ports.ExpectBox(app::FormatMessageId(c.message, {"Lamp 1"}), MessageIcon::Error);
        EXPECT_FALSE(LuminaireStatusFlow::Run(*registry, kIndex, 4, bundle));
        EXPECT_THAT(list.refreshed, ::testing::ElementsAre(kIndex));
        EXPECT_TRUE(ports.Verify().empty());
        list.refreshed.clear();
        TearDown();
    }
}

TEST_F(StatusFlowTest, VersionGate) {
    Start(1);
    ports.ExpectBoxId(app::ids::kVersionIncompatible, MessageIcon::Error);
    // With version argument 0 the flow stops before sending any request and refreshes no row.
    EXPECT_FALSE(LuminaireStatusFlow::Run(*registry, kIndex, 0, bundle));
    EXPECT_TRUE(emu->Requests().empty());
    EXPECT_TRUE(list.refreshed.empty());

    // A luminaire in its bootloader passes with the warning and shows the suffix.
    ports.ExpectBoxId(app::ids::kVersionWarning, MessageIcon::Warning)
        .ExpectStatus([](ops::StatusDialog& dialog) {
            EXPECT_EQ(TextOf(dialog.BasicTexts(), StatusField::FirmwareVersion),
                      "2.05.01   - incompatible - upgrade required");
        });
    EXPECT_TRUE(LuminaireStatusFlow::Run(*registry, kIndex, 1, bundle));
}

}  // namespace
