#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/DataFolder.h"
#include "app/StopRequest.h"
#include "cli/CliApp.h"
#include "cli/CliEnvironment.h"
#include "firmware/HexFileReader.h"
#include "firmware/ImageInfo.h"
#include "sim/FullFirmware.h"
#include "sim/SimAir.h"
#include "tests/config/TempDirectory.h"
#include "tests/firmware/HexText.h"
#include "tests/support/ScopedEnv.h"
#include "wcl/Backend.h"

namespace testing_cli {

// A HEX file of a Z4EV image of `size` bytes with its name, version and
// marker in place.
inline std::string WriteHex(const std::filesystem::path& path, uint8_t major, uint8_t minor,
                            size_t size = 0x3000) {
    constexpr uint32_t kFlashBase = 0x08000000;
    std::vector<uint8_t> bytes = firmware::test::Pattern(size);
    const size_t at = firmware::kImageNameAddress - kFlashBase;
    const std::string fields =
        std::string("Z4EV") + char(major) + char(minor) + '\0' + '\0' + "QWXP";
    std::copy(fields.begin(), fields.end(), bytes.begin() + static_cast<long>(at));
    std::ofstream(path) << firmware::test::HexText().Image(kFlashBase, bytes).End().Text();
    return path.string();
}

// A HEX file big enough for an upgrade to be caught in the middle (about
// 600 blocks), and the number of blocks it holds.
inline size_t WriteBigHex(const std::filesystem::path& path) {
    WriteHex(path, 2, 7, 0x20000);
    return firmware::ReadHexFile(path).blocks.size();
}

// What one run of the program gave.
struct CliRun {
    int exit = -1;
    std::string out;
    std::string err;

    // Every line of the output as a JSON object (a line that isn't one fails).
    std::vector<nlohmann::json> Objects() const {
        std::vector<nlohmann::json> objects;
        std::istringstream lines(out);
        for (std::string line; std::getline(lines, line);) {
            objects.push_back(nlohmann::json::parse(line));
        }
        return objects;
    }
    // The object of the luminaire with this name.
    nlohmann::json Of(const std::string& name) const {
        for (auto& object : Objects()) {
            if (object.at("name") == name) {
                return object;
            }
        }
        ADD_FAILURE() << "no result for " << name << " in\n" << out;
        return {};
    }
};

// A street of emulated luminaires with their whole firmware, in a fresh
// working folder, and the program run in-process against it.
class CliTest : public ::testing::Test {
protected:
    static constexpr const char* kPassword = "1234";

    void SetUp() override {
        air = std::make_shared<sim::SimAir>();
        air->AddRadio(0);
        wcl::Backends::Install(air);
        // The user's data folder of a run without one in the working folder:
        // inside the test's folder, never the real home.
        userData = std::make_unique<test_support::ScopedEnv>("XDG_DATA_HOME",
                                                             (folder.Path() / "share").string());
    }
    void TearDown() override {
        wcl::Backends::Install(nullptr);
        app::DataFolder::Use({});
        userData.reset();
    }

    sim::FullFirmware& AddLuminaire(const std::string& name) {
        const std::string address = "00:1A:7D:00:00:" + std::to_string(10 + firmware.size());
        auto& luminaire = air->AddLuminaire(address, name);
        luminaires.push_back(&luminaire);
        firmware.push_back(sim::InstallFullFirmware(luminaire));
        return firmware.back();
    }

    std::string PasswordFile(const std::string& password = kPassword) {
        const auto path = folder.Path() / "password";
        std::ofstream(path) << password << "\n";
        return path.string();
    }

    // Runs the program; the backend it asks for is the test's air, unless
    // `realBackend` lets it choose as the program does.
    CliRun Run(std::vector<std::string> args, bool realBackend = false) {
        std::ostringstream out;
        std::ostringstream err;
        std::istringstream in(standardInput);
        cli::CliEnvironment environment{out, err, false, {}, {}};
        environment.in = &in;
        environment.askSecret = [](const std::string&) { return std::nullopt; };
        environment.installBackend = [this](const std::string& backend, std::string&) {
            backendsAsked.push_back(backend);
            return true;  // the test's air is installed already
        };
        environment.chooseDataFolder = cli::ProcessEnvironment().chooseDataFolder;
        if (realBackend) {
            environment.installBackend = cli::ProcessEnvironment().installBackend;
        }
        environment.watchSignals = [this](app::StopRequest& stop,
                                          std::function<void(app::StopRequest::Level)> tell) {
            std::lock_guard lock(stopMutex_);
            stop_ = &stop;
            tell_ = std::move(tell);
            return std::shared_ptr<void>();
        };
        CliRun run;
        run.exit = cli::CliApp::Run(args, environment);
        {
            std::lock_guard lock(stopMutex_);
            stop_ = nullptr;
            tell_ = nullptr;
        }
        run.out = out.str();
        run.err = err.str();
        return run;
    }

    // What a stop signal does to the running program, from any thread (an
    // emulator's handler): the first stops it, the second abandons.
    void Interrupt() {
        std::lock_guard lock(stopMutex_);
        if (stop_ != nullptr) {
            tell_(stop_->Raise());
        }
    }

    config::test::TempDirectory folder;
    std::shared_ptr<sim::SimAir> air;
    std::vector<sim::FullFirmware> firmware;
    std::vector<sim::EmulatedLuminaire*> luminaires;  // in the order added
    std::vector<std::string> backendsAsked;
    std::unique_ptr<test_support::ScopedEnv> userData;
    std::string standardInput;  // what the program reads from its stdin

private:
    std::mutex stopMutex_;
    app::StopRequest* stop_ = nullptr;
    std::function<void(app::StopRequest::Level)> tell_;
};

}  // namespace testing_cli
