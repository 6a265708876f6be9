/*
 * Checks that each key of the settings file reaches the code that uses it. The keys are the
 * discovery time-out and fast mode, the connect time-out, the blink timing, and the selection
 * signal's blink and pulse values. The fixture writes the file into a temporary working directory
 * and wraps the simulated air in a backend that records discovery and connect parameters before
 * forwarding each call. It then scans and logs in to one emulated luminaire. The test compares the
 * recorded parameters and the firmware's last blink and signal with the distinct values written in
 * the file.
 */
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "LinkFixture.h"
#include "sim/LuminaireFirmware.h"
#include "tests/app/TempWorkDir.h"

using sim::LuminaireFirmware;

namespace {

// Every key gets a value no other key has and no default equals, so a key
// read in place of another shows up as a wrong number.
constexpr const char* kIni =
    "[Options]\r\n"
    "Blink on [0.1 sec.]=11\r\n"
    "Blink off [0.1 sec.]=12\r\n"
    "Blink times=13\r\n"
    "Selection blink on [0.1 sec.]=21\r\n"
    "Selection blink off [0.1 sec.]=22\r\n"
    "Selection blink times=23\r\n"
    "Selection pulse time [0.1 sec.]=301\r\n"
    "Selection pulse max [0.1 %]=902\r\n"
    "Selection pulse min [0.1 %]=403\r\n"
    "Scan timeout [sec.]=7\r\n"
    "Scan fast=1\r\n"
    "Connect timeout [sec.]=9\r\n";

// The emulated air, with what the program asked of it written down.
class RecordingBackend : public wcl::Backend {
public:
    struct Discovery {
        uint8_t timeoutSec;
        bool fast;
    };

    explicit RecordingBackend(std::shared_ptr<wcl::Backend> air) : air_(std::move(air)) {}

    // Empty until the registry has started a discovery.
    std::optional<Discovery> LastDiscovery() const {
        std::lock_guard lock(mutex_);
        return discovery_;
    }
    std::vector<int> ConnectTimeouts() const {
        std::lock_guard lock(mutex_);
        return connectTimeouts_;
    }

    int EnumRadios(std::vector<wcl::RadioInfo>& radios) override {
        return air_->EnumRadios(radios);
    }
    // Records the request under the lock before forwarding, so the record exists by the time the
    // call reaches the air.
    int StartDiscovery(int radioId, uint8_t timeoutSec, bool fast,
                       std::shared_ptr<wcl::DiscoverySink> sink) override {
        {
            std::lock_guard lock(mutex_);
            discovery_ = Discovery{timeoutSec, fast};
        }
        return air_->StartDiscovery(radioId, timeoutSec, fast, std::move(sink));
    }
    void TerminateDiscovery(int radioId) override { air_->TerminateDiscovery(radioId); }
    int GetClassOfDevice(int radioId, const std::string& address, uint32_t& cod) override {
        return air_->GetClassOfDevice(radioId, address, cod);
    }
    int GetName(int radioId, const std::string& address, std::string& name) override {
        return air_->GetName(radioId, address, name);
    }
    int Unpair(int radioId, const std::string& address) override {
        return air_->Unpair(radioId, address);
    }
    int OpenAuthenticator(int radioId, std::shared_ptr<wcl::PairingSink> sink) override {
        return air_->OpenAuthenticator(radioId, std::move(sink));
    }
    void CloseAuthenticator(int radioId) override { air_->CloseAuthenticator(radioId); }
    int Connect(const wcl::ConnectParams& params, std::shared_ptr<wcl::ConnectionSink> sink,
                std::unique_ptr<wcl::Connection>& connection) override {
        {
            std::lock_guard lock(mutex_);
            // Every connect attempt adds its time-out, so the test can require all of them, not
            // only the last, to match.
            connectTimeouts_.push_back(params.timeoutMs);
        }
        return air_->Connect(params, std::move(sink), connection);
    }

private:
    std::shared_ptr<wcl::Backend> air_;
    // Guards both records, which backend calls write and the test thread reads; it is mutable so
    // the const getters can lock it.
    mutable std::mutex mutex_;
    std::optional<Discovery> discovery_;
    std::vector<int> connectTimeouts_;
};

// A settings file in the working directory, then a scan and a login over the
// recorded air: each key must arrive where its owner uses it.
class SettingsWiring : public testing_link::AirTest {
protected:
    void SetUp() override {
        // The file is written before the base SetUp and before the registry is built, so it is in
        // place before any settings are read.
        dir_.WriteIni(kIni);
        AirTest::SetUp();
        recorder_ = std::make_shared<RecordingBackend>(air);
        // The recorder replaces the backend the base fixture installed, while still forwarding to
        // the same air.
        wcl::Backends::Install(recorder_);
        auto& emu = air->AddLuminaire("00:00:00:00:07:01", "Lamp 1");
        firmware_ = LuminaireFirmware::Install(emu);
        emu.SetLoginLevel(1);
        registry_ = testing_link::ScannedRegistry(boxes, sink, 1);
    }
    void TearDown() override {
        // The registry goes before the base teardown, as in the other link fixtures.
        registry_.reset();
        AirTest::TearDown();
    }

    app::test::TempWorkDir dir_;
    std::shared_ptr<RecordingBackend> recorder_;
    std::shared_ptr<LuminaireFirmware> firmware_;
    std::unique_ptr<lnk::LuminaireRegistry> registry_;
};

}  // namespace

TEST_F(SettingsWiring, EveryKeyArrivesWhereItIsUsed) {
    ASSERT_EQ(registry_->Count(), 1);

    const auto discovery = recorder_->LastDiscovery();
    ASSERT_TRUE(discovery.has_value());
    // 7 and fast=1 come straight from the Scan keys.
    EXPECT_EQ(discovery->timeoutSec, 7);
    EXPECT_TRUE(discovery->fast);

    const auto timeouts = recorder_->ConnectTimeouts();
    ASSERT_FALSE(timeouts.empty());
    for (const int ms : timeouts) {
        // The connect timeout of 9 s arrives in milliseconds: 9 * 1000 = 9000.
        EXPECT_EQ(ms, 9000);
    }

    EXPECT_TRUE(registry_->Blink(0).Succeeded());
    // Blink on, off and times arrive as 11, 12 and 13.
    EXPECT_EQ(firmware_->LastBlink(), (LuminaireFirmware::Blink{11, 12, 13}));

    EXPECT_TRUE(registry_->SelectionSignal(0, lnk::LuminaireRegistry::Signal::Start, lnk::kSilent)
                    .Succeeded());
    // The signal carries the three selection blink values, then pulse time, max and min in the
    // order they appear in the file.
    EXPECT_EQ(firmware_->SelectionSignal(),
              (LuminaireFirmware::Signal{true, 21, 22, 23, 301, 902, 403}));
}
