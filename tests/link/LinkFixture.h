#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "app/ScriptedMessageBoxes.h"
#include "app/ScriptedProgress.h"
#include "link/AnswerSink.h"
#include "link/CCommunicationLuminaire.h"
#include "link/LuminaireRegistry.h"
#include "sim/SimAir.h"
#include "wcl/Backend.h"

namespace testing_link {

// An emulated air with one usable radio, installed as the Bluetooth backend
// for the test's lifetime.
class AirTest : public ::testing::Test {
protected:
    void SetUp() override {
        air = std::make_shared<sim::SimAir>();
        air->AddRadio(0);
        wcl::Backends::Install(air);
    }
    void TearDown() override { wcl::Backends::Install(nullptr); }

    // A luminaire that needs no PIN, so a bare CCommunicationLuminaire
    // (without the scan thread's authenticator) can connect to it.
    sim::EmulatedLuminaire& AddOpenLuminaire(const std::string& address,
                                             const std::string& name = "Lamp") {
        auto& lum = air->AddLuminaire(address, name);
        lum.SetPin("");
        return lum;
    }

    // A started, connected luminaire object for `address`.
    std::unique_ptr<lnk::CCommunicationLuminaire> Connected(const std::string& address) {
        auto lum = std::make_unique<lnk::CCommunicationLuminaire>(wcl::CwclBluetoothRadio(0, 0),
                                                                  address, &sink, &boxes);
        lum->SetName("Lamp " + address.substr(address.size() - 2));
        EXPECT_TRUE(lum->StartThread());
        EXPECT_TRUE(lum->ConnectLuminaire(nullptr));
        return lum;
    }

    std::shared_ptr<sim::SimAir> air;
    app::ScriptedMessageBoxes boxes;
    lnk::QueuedAnswerSink sink;
};

// A started registry that has scanned the air and found `count` luminaires.
inline std::unique_ptr<lnk::LuminaireRegistry> ScannedRegistry(app::MessageBoxService& boxes,
                                                               lnk::AnswerSink& sink, int count) {
    auto registry = std::make_unique<lnk::LuminaireRegistry>(boxes);
    EXPECT_TRUE(registry->StartScanThread(&sink));
    app::ScriptedProgress progress;
    EXPECT_TRUE(registry->Scan(progress));
    EXPECT_EQ(registry->Count(), count);
    return registry;
}

}  // namespace testing_link
