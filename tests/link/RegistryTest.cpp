/*
 * Exercises the luminaire registry over the simulated air. A scan registers only devices whose
 * class of device passes the luminaire filter, then pairs and connects them on the scan thread.
 * Progress and errors go to a scripted progress window and to message boxes. The tests cover reuse
 * of objects across rescans, the seven-connection limit and its order, cancelling during discovery
 * or connects, a missing radio, a failed progress window, bad indexes and stopping the scan
 * thread. Each test fills the air first and then calls Start(), so the scan sees those devices.
 */
#include <set>
#include <string>

#include "LinkFixture.h"
#include "app/StringIds.h"
#include "app/StringTable.h"
#include "link/CScanThread.h"

using app::ScriptedProgress;
using lnk::CCommunicationLuminaire;
using lnk::LuminaireRegistry;
using lnk::Message;

namespace {

class Registry : public testing_link::AirTest {
protected:
    // The registry is destroyed before the base fixture tears down the air, boxes and sink it was
    // built on.
    void TearDown() override {
        registry.reset();
        AirTest::TearDown();
    }
    // Builds the registry on the fixture's message boxes and starts its scan thread with the
    // fixture's sink. A failed start is flagged, but the registry is still returned.
    LuminaireRegistry& Start() {
        registry = std::make_unique<LuminaireRegistry>(boxes);
        EXPECT_TRUE(registry->StartScanThread(&sink));
        return *registry;
    }
    // Address(0) is 00:00:00:00:03:10; the suffix stays two digits for i from 0 to 89.
    std::string Address(int i) { return "00:00:00:00:03:" + std::to_string(10 + i); }

    std::unique_ptr<LuminaireRegistry> registry;
};

}  // namespace

// Only classes listed as luminaires pass. Any service bit, even the lowest, rejects an otherwise
// accepted class, while minor bits on the uncategorised class are ignored.
TEST(ScanFilter, ClassOfDevice) {
    struct Case {
        const char* name;
        uint32_t cod;
        bool luminaire;
    };
    const std::vector<Case> cases = {
        {"luminaire class", 0x0800E8, true},
        {"uncategorised, no services", 0x001F00, true},
        {"uncategorised with minor bits", 0x001FFC, true},
        {"uncategorised with a service bit", 0x201F00, false},
        {"uncategorised with the lowest service bit", 0x003F00, false},
        {"phone", 0x5A020C, false},
        {"luminaire class plus a service bit", 0x0820E8, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(lnk::CScanThread::IsLuminaireClass(c.cod), c.luminaire) << c.name;
    }
}

TEST_F(Registry, ScanRegistersLuminairesPairsAndConnects) {
    // The 200 ms connect delay makes each connect outlast a progress pass, which the count texts
    // checked below rely on.
    air->AddLuminaire(Address(0), "Lamp A").SetConnectDelayMs(200);
    air->AddLuminaire(Address(1), "Lamp B").SetConnectDelayMs(200);
    // The phone's class fails the filter, so only the two luminaires are registered.
    air->AddDevice("00:00:00:00:09:99", "Phone", 0x5A020C);
    auto& reg = Start();
    ScriptedProgress progress;
    EXPECT_TRUE(reg.Scan(progress));
    EXPECT_TRUE(progress.Closed());
    ASSERT_EQ(reg.Count(), 2);
    EXPECT_EQ(reg.FoundCount(), 2);
    // The count text follows the connects as "%d". Each connect takes far
    // longer than a pass, so every count but the last is seen; the last
    // comes as the scan ends and may not be.
    const auto counts = progress.Texts(app::ProgressText::Count);
    ASSERT_GE(counts.size(), 2u);
    EXPECT_EQ(counts[0], "0");
    EXPECT_EQ(counts[1], "1");
    EXPECT_LE(counts.size(), 3u);
    std::set<std::string> names;
    for (int i = 0; i < reg.Count(); ++i) {
        CCommunicationLuminaire* lum = reg.At(i);
        names.insert(lum->Name());
        EXPECT_TRUE(lum->connectedInScan);
        EXPECT_EQ(lum->listIndex, i);
        EXPECT_TRUE(air->IsPaired(lum->Address()));  // the PIN was answered
    }
    EXPECT_EQ(names, (std::set<std::string>{"Lamp A", "Lamp B"}));
    EXPECT_TRUE(boxes.Shown().empty());

    Message answer;
    // Command 'v' with no data shows that the registry forwards a request by index to a connected
    // luminaire and returns its answer.
    EXPECT_TRUE(reg.Execute(0, 'v', {}, lnk::kReportErrors, answer));
    EXPECT_EQ(answer.Command(), 'v');

    // Stopping the thread empties the registry, removes the pairings and closes every connection.
    reg.StopScanThread();
    EXPECT_EQ(reg.Count(), 0);
    EXPECT_FALSE(air->IsPaired(Address(0)));  // pairing removed when the thread quit
    EXPECT_FALSE(air->IsPaired(Address(1)));
    EXPECT_EQ(air->OpenConnections(), 0);
}

// A luminaire that pairs by passkey confirmation: the scan thread accepts
// and hands the offered passkey back unchanged.
TEST_F(Registry, PasskeyRequestIsAcceptedAndEchoed) {
    air->AddLuminaire(Address(0), "Lamp A").SetPasskey(482913);
    auto& reg = Start();
    ScriptedProgress progress;
    EXPECT_TRUE(reg.Scan(progress));
    ASSERT_EQ(reg.Count(), 1);
    EXPECT_TRUE(reg.At(0)->connectedInScan);
    EXPECT_TRUE(air->IsPaired(Address(0)));
}

TEST_F(Registry, WrongPinLeavesLuminaireUnconnected) {
    // A PIN other than the one the scan thread answers makes pairing fail; the luminaire is still
    // listed but reports ERROR.
    air->AddLuminaire(Address(0), "Lamp A").SetPin("0000");
    auto& reg = Start();
    ScriptedProgress progress;
    EXPECT_TRUE(reg.Scan(progress));
    ASSERT_EQ(reg.Count(), 1);
    EXPECT_FALSE(reg.At(0)->connectedInScan);
    EXPECT_EQ(reg.At(0)->CommunicationText(), "ERROR");
}

TEST_F(Registry, SecondScanReusesObjects) {
    air->AddLuminaire(Address(0), "Lamp A");
    auto& reg = Start();
    ScriptedProgress first;
    ASSERT_TRUE(reg.Scan(first));
    ASSERT_EQ(reg.Count(), 1);
    CCommunicationLuminaire* before = reg.At(0);
    air->AddLuminaire(Address(1), "Lamp B");
    ScriptedProgress second;
    ASSERT_TRUE(reg.Rescan(second));
    ASSERT_EQ(reg.Count(), 2);
    // Rescan keeps the existing object for a known address, so pointers taken from At() stay
    // valid, and it starts a second discovery.
    EXPECT_EQ(reg.At(0), before);
    EXPECT_TRUE(reg.At(0)->connectedInScan);
    EXPECT_TRUE(reg.At(1)->connectedInScan);
    EXPECT_EQ(air->DiscoveriesStarted(), 2);
}

TEST_F(Registry, AtMostSevenConnectedNotServicedFirst) {
    for (int i = 0; i < 9; ++i) {
        air->AddLuminaire(Address(i), "Lamp " + std::to_string(i));
    }
    auto& reg = Start();
    ScriptedProgress first;
    ASSERT_TRUE(reg.Scan(first));
    ASSERT_EQ(reg.Count(), 9);
    int connected = 0;
    for (int i = 0; i < 9; ++i) {
        connected += reg.At(i)->connectedInScan ? 1 : 0;
    }
    // Nine are listed but only seven connect.
    EXPECT_EQ(connected, 7);
    // Walked from the last: the first two are left out.
    EXPECT_FALSE(reg.At(0)->connectedInScan);
    EXPECT_FALSE(reg.At(1)->connectedInScan);

    // Serviced luminaires come last: with 0..4 serviced, the four others and
    // then serviced 4, 3 and 2 fill the seven places.
    for (int i = 0; i < 5; ++i) {
        reg.At(i)->serviced = true;
    }
    ScriptedProgress second;
    ASSERT_TRUE(reg.Rescan(second));
    std::vector<bool> expected{false, false, true, true, true, true, true, true, true};
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(reg.At(i)->connectedInScan, expected[i]) << i;
    }
    // FoundCount follows the connected luminaires, not the nine listed.
    EXPECT_EQ(reg.FoundCount(), 7);
}

TEST_F(Registry, CancelDuringDiscoveryEndsScanAndConnectsNothing) {
    air->AddLuminaire(Address(0), "Lamp A");
    // A 60 s discovery makes sure the cancel after two pumps falls inside it.
    air->SetDiscoveryMs(60000);
    auto& reg = Start();
    ScriptedProgress progress;
    progress.CancelAfterPumps(2);
    EXPECT_FALSE(reg.Scan(progress));
    EXPECT_TRUE(progress.Closed());
    // Terminated discovery still reports what it saw, but nothing connects.
    for (int i = 0; i < reg.Count(); ++i) {
        EXPECT_FALSE(reg.At(i)->connectedInScan);
    }
    EXPECT_EQ(air->OpenConnections(), 0);
}

TEST_F(Registry, CancelDuringConnectsDisconnectsEveryone) {
    for (int i = 0; i < 3; ++i) {
        air->AddLuminaire(Address(i), "Lamp").SetConnectDelayMs(200);
    }
    auto& reg = Start();
    // Cancel once discovery is over and the first connect is under way.
    ScriptedProgress progress;
    progress.CancelAfterPumps(12);
    EXPECT_FALSE(reg.Scan(progress));
    // After a cancel mid-connect, every listed luminaire ends unconnected with ERROR shown, and no
    // connection stays open.
    for (int i = 0; i < reg.Count(); ++i) {
        EXPECT_FALSE(reg.At(i)->connectedInScan);
        EXPECT_EQ(reg.At(i)->CommunicationText(), "ERROR");
    }
    EXPECT_EQ(air->OpenConnections(), 0);
}

// With nothing in the air, the scan still ends normally and shows no box.
TEST_F(Registry, ScanConnectingNothingEndsNormally) {
    auto& reg = Start();
    ScriptedProgress progress;
    EXPECT_TRUE(reg.Scan(progress));
    EXPECT_EQ(reg.Count(), 0);
    EXPECT_EQ(reg.FoundCount(), 0);
    EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(Registry, NoUsableRadioReportsMissingAdapter) {
    // A fresh air holding only an unusable radio replaces the fixture's and is installed as the
    // backend, so no discovery ever starts.
    air = std::make_shared<sim::SimAir>();
    air->AddRadio(7);  // an API the program can't use
    air->AddLuminaire(Address(0), "Lamp A");
    wcl::Backends::Install(air);
    auto& reg = Start();
    // Each scan still returns true and shows the adapter error once, so two scans give two boxes.
    for (int scan = 0; scan < 2; ++scan) {
        ScriptedProgress progress;
        EXPECT_TRUE(reg.Scan(progress));
        EXPECT_FALSE(reg.RadioFound());
        EXPECT_EQ(reg.Count(), 0);
    }
    EXPECT_EQ(air->DiscoveriesStarted(), 0);
    const auto shown = boxes.Shown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].text,
              "Error - bluetooth adapter not found.\nPlease check hardware configuration and try "
              "again.");
    EXPECT_EQ(shown[0].icon, app::MessageIcon::Error);

    // A backend that knows why says so on a line of its own.
    air->SetProblem("Bluetooth: the Bluetooth adapter is switched off (bluetoothctl power on).");
    ScriptedProgress progress;
    EXPECT_TRUE(reg.Scan(progress));
    EXPECT_EQ(boxes.Shown().back().text,
              "Error - bluetooth adapter not found.\nPlease check hardware configuration and try "
              "again.\nBluetooth: the Bluetooth adapter is switched off (bluetoothctl power on).");
}

TEST_F(Registry, ProgressWindowThatCannotBeMadeIsCriticalError) {
    auto& reg = Start();
    // false makes the scripted progress window fail to open; the scan then fails with the
    // critical-error box.
    ScriptedProgress progress(false);
    EXPECT_FALSE(reg.Scan(progress));
    ASSERT_EQ(boxes.Texts().size(), 1u);
    EXPECT_EQ(boxes.Texts()[0], "Critical error, please restart application.");
}

TEST_F(Registry, BadIndexIsCriticalError) {
    air->AddLuminaire(Address(0), "Lamp A");
    auto& reg = Start();
    ScriptedProgress progress;
    ASSERT_TRUE(reg.Scan(progress));
    // 1 equals Count(), the first index past the end.
    for (const int index : {-1, 1, 100}) {
        boxes.Clear();
        Message answer;
        EXPECT_FALSE(reg.Execute(index, 'v', {}, lnk::kReportErrors, answer)) << index;
        ASSERT_EQ(boxes.Shown().size(), 1u) << index;
        EXPECT_EQ(boxes.Shown()[0].text, "Critical error, please restart application.");
        EXPECT_EQ(boxes.Shown()[0].icon, app::MessageIcon::Error);
    }
}

TEST_F(Registry, StopWithoutStartAndTwiceIsHarmless) {
    // Built without Start(), so the first stop runs on a registry that never had a thread, and the
    // last runs again after a real stop.
    LuminaireRegistry reg(boxes);
    reg.StopScanThread();
    ASSERT_TRUE(reg.StartScanThread(&sink));
    reg.StopScanThread();
    reg.StopScanThread();
    EXPECT_FALSE(reg.Started());
    ScriptedProgress progress;
    // Once stopped, Scan fails before it opens the progress window.
    EXPECT_FALSE(reg.Scan(progress));
    EXPECT_FALSE(progress.Opened());
}
