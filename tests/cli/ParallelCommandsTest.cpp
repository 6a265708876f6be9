/*
 * Runs registry commands for several emulated luminaires from many threads at once, each luminaire
 * on exactly one thread, against a registry scanned once in SetUp. The message boxes write to err,
 * so an empty err shows that every failure was filed under a job and not shown outside one.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <numeric>
#include <sstream>
#include <thread>

#include "cli/BatchRunner.h"
#include "cli/CliMessageBoxes.h"
#include "link/CCommunicationLuminaire.h"
#include "link/LuminaireRegistry.h"
#include "sim/FullFirmware.h"
#include "sim/SimAir.h"
#include "tests/link/LinkFixture.h"
#include "tests/support/Watchdog.h"

namespace {

using ::testing::HasSubstr;
using testing_support::Watchdog;

constexpr int kLuminaires = 6;

// Commands for different luminaires from several threads at once, as the
// command-line batches run them: each luminaire on exactly one thread, the
// registry scanned before and not scanning meanwhile.
class ParallelCommandsTest : public ::testing::Test {
protected:
    // Six luminaires with 3 ms of link latency each, so commands from different threads overlap on
    // the air.
    void SetUp() override {
        air = std::make_shared<sim::SimAir>();
        air->AddRadio(0);
        wcl::Backends::Install(air);
        for (int i = 0; i < kLuminaires; ++i) {
            auto& lum = air->AddLuminaire("00:1A:7D:00:02:1" + std::to_string(i),
                                          "Lamp " + std::to_string(i));
            sim::LinkFaults faults;
            faults.latencyMs = 3;
            lum.SetFaults(faults);
            firmware.push_back(sim::InstallFullFirmware(lum));
        }
        registry = testing_link::ScannedRegistry(boxes, sink, kLuminaires);
    }
    void TearDown() override {
        // The registry is released while the backend it was scanned through is still installed;
        // only then is the backend removed.
        registry.reset();
        wcl::Backends::Install(nullptr);
    }

    std::ostringstream err;
    cli::CliMessageBoxes boxes{err, false};
    lnk::QueuedAnswerSink sink;
    std::shared_ptr<sim::SimAir> air;
    std::vector<sim::FullFirmware> firmware;
    std::unique_ptr<lnk::LuminaireRegistry> registry;
};

TEST_F(ParallelCommandsTest, EveryLuminaireAnswersItsOwnThread) {
    Watchdog guard(std::chrono::seconds(120), "one job per luminaire");
    constexpr int kRounds = 15;
    // Each thread adds only to its own slot, so the counts need no lock.
    std::vector<int> failures(kLuminaires, 0);
    {
        // The jthreads join when this block ends, so every failure has been counted before the
        // checks below.
        std::vector<std::jthread> threads;
        for (int index = 0; index < kLuminaires; ++index) {
            threads.emplace_back([&, index] {
                int& failed = failures[static_cast<size_t>(index)];
                failed += registry->Login(index, "1234").Succeeded() ? 0 : 1;
                for (int round = 0; round < kRounds; ++round) {
                    // A name unique to index and round, such as Lamp 3.7, so the read-back can
                    // match only this thread's own write.
                    const std::string name =
                        "Lamp " + std::to_string(index) + "." + std::to_string(round);
                    failed += registry->ReadStatus(index, lnk::kReportErrors).value ? 0 : 1;
                    failed += registry->WriteName(index, name, 0).Succeeded() ? 0 : 1;
                    const auto read = registry->ReadName(index, lnk::kReportErrors);
                    failed += read.value && read->name == name ? 0 : 1;
                    failed += registry->Blink(index).Failed() ? 1 : 0;
                }
            });
        }
    }
    EXPECT_THAT(failures, ::testing::Each(0));
    EXPECT_EQ(err.str(), "") << "no box outside a job";
    for (int index = 0; index < kLuminaires; ++index) {
        EXPECT_EQ(registry->ReadStatus(index, lnk::kSilent)->daliDrivers, 2);
    }
}

TEST_F(ParallelCommandsTest, BatchFilesEachBoxUnderItsOwnLuminaire) {
    Watchdog guard(std::chrono::seconds(120), "batch of boxes");
    // One luminaire stops answering its status.
    air->Find(registry->At(2)->Address())->SetSilent('e', true);
    std::vector<int> all(kLuminaires);
    std::iota(all.begin(), all.end(), 0);
    // One result per luminaire comes back in the order of the indexes given, with a failure's box
    // in that luminaire's messages.
    const auto results =
        cli::BatchRunner::Run(*registry, all, 0, [&](int index, cli::LuminaireResult&) {
            (void)registry->ReadStatus(index, lnk::kReportErrors);  // a failure shows a box
        });
    ASSERT_EQ(results.size(), static_cast<size_t>(kLuminaires));
    for (int index = 0; index < kLuminaires; ++index) {
        const auto& result = results[static_cast<size_t>(index)];
        EXPECT_EQ(result.name, registry->At(index)->Name());
        if (index == 2) {
            EXPECT_FALSE(result.ok);
            ASSERT_EQ(result.messages.size(), 1u);
            EXPECT_THAT(result.messages[0], HasSubstr(result.name));
        } else {
            EXPECT_TRUE(result.ok) << index;
            EXPECT_TRUE(result.messages.empty()) << index;
        }
    }
    EXPECT_EQ(err.str(), "");
}

}  // namespace
