/*
 * Drives ConfigurationSendFlow's Send, Setup and WriteToSelection against three emulated
 * luminaires. It checks what each luminaire received, what it holds afterward, which message boxes
 * appeared and how the luminaire list was updated. Scripted ports answer each dialog and box in
 * the order expected, and Verify reports any expectation left unused. Each luminaire's traffic is
 * read as a string of command codes, so a send that completes shows as b, Q, eight X and e, the
 * eleven steps that also size the progress bar per luminaire. Case tables rebuild the whole
 * fixture per case through TearDown and SetUp, so no emulator state or request log leaks between
 * cases.
 */
#include "ops/configurations/ConfigurationSendFlow.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/StringIds.h"
#include "config/ConfigTransfer.h"
#include "link/CCommunicationLuminaire.h"
#include "ops/config_editor/ConfigEditorDialog.h"
#include "ops/ports/RecordingListHost.h"
#include "ops/ports/ScriptedPorts.h"
#include "sim/FullFirmware.h"
#include "tests/link/LinkFixture.h"

namespace {

using app::MessageButton;
using app::MessageIcon;
using config::CLuminaireConfig;
using ops::ConfigurationSendFlow;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
namespace wm = config::work_mode;
namespace em = config::entry_mode;

// Lamp 2's refusal text; its luminaire line must match the emulator name given in SetUp.
const char* const kNotLoggedIn2 =
    "You can't execute this operation.\nLuminaire: Lamp 2\nLog in and try again.";

// A scheduler configuration every luminaire of a full DLS range accepts.
CLuminaireConfig Evening() {
    CLuminaireConfig cfg;
    cfg.name = "Evening";
    cfg.workMode = wm::kScheduler;
    cfg.fixLevel = 650;
    cfg.pirDelayTime = 3000;
    cfg.dlsOnThreshold = 250;
    cfg.dlsDimThreshold = 650;
    // Every scheduler row gets the same two entries in columns 1 and 2, with a level that differs
    // per row (20 for row 0, 21 for row 1, and so on), so a row written to the wrong place shows
    // up in ReadBack's comparison.
    for (int row = 0; row < config::SchedulerTable::kRows; ++row) {
        cfg.scheduler.hour[row][1] = 19;
        cfg.scheduler.minute[row][1] = 30;
        cfg.scheduler.mode[row][1] = em::kPir;
        cfg.scheduler.hour[row][2] = 23;
        cfg.scheduler.mode[row][2] = em::kFix;
        cfg.scheduler.level[row][2] = static_cast<uint8_t>(20 + row);
    }
    return cfg;
}

// Three logged-in luminaires on the emulated street, all selected, in
// registry order, on firmware every action allows. Lamp 2 runs version-3
// firmware, whose sensors take a smaller light range.
class ConfigurationSendFlowTest : public testing_link::AirTest {
public:  // the case table arranges members through a reference
    void SetUp() override {
        AirTest::SetUp();
        for (int i = 1; i <= 3; ++i) {
            auto& emu = air->AddLuminaire("00:00:00:00:0C:0" + std::to_string(i),
                                          "Lamp " + std::to_string(i));
            emu.SetIdentity({"Z4EV", static_cast<uint8_t>(i == 2 ? 3 : 2), 7, 0});
            firmware.push_back(sim::InstallFullFirmware(emu, 1));
            // Login level 1 lets the flow's writes through; the not-logged-in cases lower it to 0.
            emu.SetLoginLevel(1);
            emus.push_back(&emu);
        }
        // Registry indices come from the scan, so byName maps each name to its index and no test
        // assumes it equals the creation slot used by Firmware and Emu.
        registry = testing_link::ScannedRegistry(ports, sink, 3);
        for (int i = 0; i < registry->Count(); ++i) {
            const std::string name = registry->At(i)->Name();
            // Each entry carries the registry index, a one-based display number, the name and a
            // LOGGED status; this is the shape the send dialog must echo back in the first test.
            selected.push_back({i, std::to_string(i + 1), name, "LOGGED"});
            byName[name] = i;
        }
        // SetUp appends Evening each time it runs, so library.At(0) stays Evening even after a
        // case table reruns SetUp.
        library.Append(std::make_unique<CLuminaireConfig>(Evening()));
    }
    void TearDown() override {
        // The registry is destroyed before the base fixture tears down the emulated street.
        registry.reset();
        AirTest::TearDown();
    }

    int Index(const std::string& name) { return byName.at(name); }
    sim::FullFirmware& Firmware(const std::string& name) {
        // Finds the creation slot from the name's last character: "Lamp 3" gives '3' - '1' = 2;
        // any other last character falls outside the vector and at() throws.
        return firmware.at(static_cast<size_t>(name.back() - '1'));
    }
    sim::EmulatedLuminaire& Emu(const std::string& name) {
        return *emus.at(static_cast<size_t>(name.back() - '1'));
    }

    // The command codes the luminaire received, in order.
    std::string Commands(const std::string& name) {
        std::string codes;
        for (const auto& m : Emu(name).Requests()) {
            // One character per request, payload dropped, so expectations read as strings such as
            // "bQXXXXXXXXe".
            codes += static_cast<char>(m.Command());
        }
        return codes;
    }

    // What the luminaire holds now, read back through the link.
    // Name, date and factory flag, which never travel, are taken from `sent`.
    CLuminaireConfig ReadBack(const std::string& name, const CLuminaireConfig& sent) {
        CLuminaireConfig read;
        read.name = sent.name;
        read.date = sent.date;
        read.factory = sent.factory;
        // Parameters come back in one read, then each scheduler row on its own. A failing read
        // records a test failure, yet the partly filled config is still returned and compared.
        EXPECT_TRUE(config::ReadParameters(*registry, Index(name), read).Succeeded());
        for (int row = 0; row < config::SchedulerTable::kRows; ++row) {
            EXPECT_TRUE(config::ReadSchedulerRow(*registry, Index(name), read, row).Succeeded());
        }
        return read;
    }

    // Any prompt the test did not script reaches this callback and fails the test with its text.
    ops::ScriptedPorts ports{[](const std::string& p) { ADD_FAILURE() << p; }};
    ops::RecordingListHost list;
    // Members are built in declaration order, so ports and list already exist when bundle joins
    // them into the one Ports value the flow receives.
    ops::Ports bundle = ports.With(list);
    std::vector<sim::EmulatedLuminaire*> emus;
    std::vector<sim::FullFirmware> firmware;
    std::unique_ptr<lnk::LuminaireRegistry> registry;
    std::vector<ops::SelectedLuminaire> selected;
    std::map<std::string, int> byName;
    config::ConfigLibrary library;
};

TEST_F(ConfigurationSendFlowTest, SendReportsTheRefusingLuminaireAndWritesTheOthers) {
    // Expectations are used in order: the dialog, then Lamp 2's parameter refusal, then the
    // summary error.
    ports
        .ExpectSendConfiguration([this](ops::SendConfigurationDialog& d) {
            EXPECT_EQ(d.Luminaires(), selected);
            // Accepting keeps the dialog's first configuration, which is why the checks below
            // compare against library.At(0).
            return d.Ok(ports, nullptr);
        })
        .ExpectBox("Configuration error\nCode: 310\nLuminaire: Lamp 2", MessageIcon::Error)
        .ExpectBox("There were errors during sending configuration.", MessageIcon::Error);
    ConfigurationSendFlow::Send(*registry, selected, 4, library, bundle);
    EXPECT_THAT(ports.Verify(), IsEmpty());

    const CLuminaireConfig sent = library.At(0);
    for (const char* name : {"Lamp 1", "Lamp 3"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(ReadBack(name, sent), sent);  // every field and all 8 rows
        EXPECT_TRUE(registry->At(Index(name))->serviced);
        EXPECT_FALSE(registry->At(Index(name))->communicationError);
    }
    // Lamp 2 refused the parameter block: nothing else went to it.
    EXPECT_EQ(Firmware("Lamp 2").config->Params().fixLevel, 1000);
    int rowsSent = 0;
    for (const auto& m : Emu("Lamp 2").Requests()) {
        rowsSent += m.Command() == 'X' ? 1 : 0;
    }
    EXPECT_EQ(rowsSent, 0);
    EXPECT_FALSE(registry->At(Index("Lamp 2"))->serviced);
    EXPECT_TRUE(registry->At(Index("Lamp 2"))->communicationError);
    EXPECT_EQ(registry->At(Index("Lamp 2"))->CommunicationText(), "ERROR");

    // 33 is three luminaires at 11 steps each. Lamp 2 stopped after Q yet still advanced all its
    // steps, and the bar is hidden once the send ends.
    EXPECT_THAT(list.progressRanges, ElementsAre(33));
    EXPECT_EQ(list.progressSteps, 33);
    EXPECT_FALSE(list.progressShown);
    // The list goes busy once at the start and idle once at the end, and each of the three rows is
    // refreshed once, in registry order.
    EXPECT_THAT(list.idleChanges, ElementsAre(false, true));
    EXPECT_THAT(list.refreshed, ElementsAre(0, 1, 2));
}

TEST_F(ConfigurationSendFlowTest, SendToCompatibleLuminairesSucceeds) {
    // With Lamp 2 dropped from the selection, only the two full-range luminaires receive anything.
    selected.erase(selected.begin() + Index("Lamp 2"));
    ports
        .ExpectSendConfiguration(
            [this](ops::SendConfigurationDialog& d) { return d.Ok(ports, nullptr); })
        .ExpectBox("Configuration was sent successfully.", MessageIcon::Information);
    // Clearing the logs leaves only this send's commands to compare.
    for (auto* emu : emus) {
        emu->ClearRequests();
    }
    ConfigurationSendFlow::Send(*registry, selected, 3, library, bundle);
    for (const char* name : {"Lamp 1", "Lamp 3"}) {
        EXPECT_EQ(Commands(name), "bQXXXXXXXXe") << name;  // the status read comes last
    }
    EXPECT_EQ(Commands("Lamp 2"), "");
    // Two luminaires at 11 steps each give 22.
    EXPECT_THAT(list.progressRanges, ElementsAre(22));
    EXPECT_EQ(list.progressSteps, 22);
    EXPECT_THAT(ports.Verify(), IsEmpty());
}

TEST_F(ConfigurationSendFlowTest, RefusalsPerLuminaireAreReportedAndCounted) {
    // Each case breaks Lamp 2 in one way and lists the error boxes and the command string it
    // should produce; the other luminaires must still be written in full.
    struct Case {
        const char* name;
        std::function<void(ConfigurationSendFlowTest&)> arrange;
        std::vector<std::string> boxes;
        std::string sentToLamp2;  // the commands Lamp 2 received, in order
    };
    const std::vector<Case> cases = {
        {"no DLS sensor",
         [](auto& t) { t.Firmware("Lamp 2").application->SetSensorsEnabled(false, true); },
         {"Configuration is not compatible with luminaire factory settings.\nLuminaire: Lamp 2"},
         "b"},
        {"not logged in", [](auto& t) { t.Emu("Lamp 2").SetLoginLevel(0); }, {kNotLoggedIn2}, "b"},
        {"factory record lost", [](auto& t) { t.Emu("Lamp 2").SetSilent('b', true); }, {}, "bbb"},
        {"a scheduler row refused",
         [](auto& t) {
             t.Emu("Lamp 2").SetHandler('X', [](const lnk::Message&) {
                 return sim::EmulatedLuminaire::Reply{0, {0x00, 0x93, 0x01}};  // 403
             });
         },
         {"Scheduler error\nCode: 403\nLuminaire: Lamp 2"},
         "bQX"},
        {"status after the writes lost",
         [](auto& t) { t.Emu("Lamp 2").SetSilent('e', true); },
         {},
         "bQXXXXXXXXeee"},
    };
    CLuminaireConfig cfg = Evening();
    cfg.dlsOnThreshold = 100;  // within every luminaire's range
    cfg.dlsDimThreshold = 345;
    // The last row gains a DLS entry, so the configuration relies on the DLS sensor that the first
    // case turns off.
    cfg.scheduler.mode[7][3] = em::kDls;
    cfg.scheduler.hour[7][3] = 23;
    cfg.scheduler.minute[7][3] = 50;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // SetUp appends to emus, firmware and selected, so they are cleared first; otherwise the
        // name-based slots would land on the previous case's emulators.
        TearDown();
        emus.clear();
        firmware.clear();
        selected.clear();
        // list is replaced so progress and refresh counts cover this case only. ports is kept, and
        // Verify after each call checks that the case used all its boxes.
        list = ops::RecordingListHost();
        SetUp();
        c.arrange(*this);
        for (const auto& text : c.boxes) {
            ports.ExpectBox(text, MessageIcon::Error);
        }
        for (auto* emu : emus) {
            emu->ClearRequests();
        }
        // The return value is true in every case even with Lamp 2 failing, so a per-luminaire
        // failure does not show in it.
        EXPECT_TRUE(ConfigurationSendFlow::WriteToSelection(
            *registry, selected, cfg, ConfigurationSendFlow::kSendGate, bundle));
        EXPECT_THAT(ports.Verify(), IsEmpty());
        // Nothing is written to a luminaire after its first refusal.
        EXPECT_EQ(Commands("Lamp 2"), c.sentToLamp2);
        EXPECT_EQ(Commands("Lamp 1"), "bQXXXXXXXXe");
        EXPECT_FALSE(registry->At(Index("Lamp 2"))->serviced);
        EXPECT_TRUE(registry->At(Index("Lamp 1"))->serviced);
        EXPECT_TRUE(registry->At(Index("Lamp 3"))->serviced);
        // All three luminaires advance 11 steps each whatever Lamp 2's failure, 33 in total.
        EXPECT_EQ(list.progressSteps, 33);
    }
}

TEST_F(ConfigurationSendFlowTest, GatesStopBeforeAnythingIsSent) {
    // The boxes follow the order of the calls below: two empty selections, Send at level 2 and
    // Setup at level 1 rejected for version, an empty library, then a dialog the user cancels.
    ports.ExpectBox("Select at least one luminaire.", MessageIcon::Error)
        .ExpectBox("Select at least one luminaire.", MessageIcon::Error)
        .ExpectBox("Error - version incompatibility.", MessageIcon::Error)
        .ExpectBox("Error - version incompatibility.", MessageIcon::Error)
        .ExpectBox("Configurations list is empty, first create at least one configuration.",
                   MessageIcon::Error)
        .ExpectSendConfiguration([](ops::SendConfigurationDialog&) { return false; });
    // Level 4 passes the version gate, so these two stop only for the empty selection.
    ConfigurationSendFlow::Send(*registry, {}, 4, library, bundle);
    ConfigurationSendFlow::Setup(*registry, {}, 4, library, bundle);
    ConfigurationSendFlow::Send(*registry, selected, 2, library, bundle);
    ConfigurationSendFlow::Setup(*registry, selected, 1, library, bundle);
    config::ConfigLibrary empty;
    ConfigurationSendFlow::Send(*registry, selected, 4, empty, bundle);
    ConfigurationSendFlow::Send(*registry, selected, 4, library, bundle);  // cancelled
    EXPECT_THAT(ports.Verify(), IsEmpty());
    // Whichever gate stopped the flow, no emulator may have received a parameter write and no
    // progress range may have been opened.
    for (auto* emu : emus) {
        for (const auto& m : emu->Requests()) {
            EXPECT_NE(m.Command(), 'Q');
        }
    }
    EXPECT_THAT(list.progressRanges, IsEmpty());
}

TEST_F(ConfigurationSendFlowTest, SetupReadsTheFirstEditsAndWritesAll) {
    const std::string first = registry->At(0)->Name();
    // The registry's first luminaire gets distinct parameters, so the editor's starting values can
    // be traced to it.
    Firmware(first).config->SetParams([] {
        sim::ConfigFirmware::Parameters p;
        p.fixLevel = 300;
        p.workMode = wm::kPir;
        p.dlsOnThreshold = 120;
        p.dlsDimThreshold = 520;
        return p;
    }());
    // Wednesday 2025-06-04, 21:00.
    Firmware(first).application->SetClock(platform::DateTime::FromFields({2025, 6, 4, 21, 0, 0}),
                                          false);

    ports
        .ExpectConfigEditor([this](ops::ConfigEditorDialog& editor) {
            EXPECT_EQ(editor.WindowTitle(), "Setup luminaire");
            EXPECT_EQ(editor.SelectedWorkMode(), wm::kPir);
            // Day 3 counts from Sunday as 0, matching the Wednesday clock; luminaireIndex 0 names
            // the registry's first luminaire.
            EXPECT_EQ(editor.Scheduler().Day(), 3);
            EXPECT_EQ(editor.Options().luminaireIndex, 0);
            EXPECT_EQ(editor.Result().fixLevel, 300);
            editor.SelectWorkMode(wm::kFix);
            // The slider value is scaled by ten: 80 becomes a fixLevel of 800 on every luminaire
            // below.
            editor.MoveFix(80);
            return editor.Ok("", ports);
        })
        .ExpectBox("Luminaire(s) setup successful.\nDo you want to disconnect these luminaire(s)?",
                   MessageIcon::Question, MessageButton::Yes);
    ConfigurationSendFlow::Setup(*registry, selected, 3, library, bundle);
    EXPECT_THAT(ports.Verify(), IsEmpty());
    for (const char* name : {"Lamp 1", "Lamp 2", "Lamp 3"}) {
        SCOPED_TRACE(name);
        const auto params = Firmware(name).config->Params();
        EXPECT_EQ(params.workMode, wm::kFix);
        EXPECT_EQ(params.fixLevel, 800);
        EXPECT_EQ(params.dlsDimThreshold, 520);  // the first luminaire is a full-range one
        EXPECT_TRUE(registry->At(Index(name))->serviced);
    }
    // The Yes answer to the disconnect question deselects all exactly once.
    EXPECT_EQ(list.deselectAlls, 1);
    // One range of 33: after the reads, all three luminaires are written at 11 steps each.
    EXPECT_THAT(list.progressRanges, ElementsAre(33));
}

TEST_F(ConfigurationSendFlowTest, SetupAtLevelTwoWarnsAndGoesOn) {
    ports
        .ExpectBox("Warning - version incompatibility.\nSome values may be incorrect.",
                   MessageIcon::Warning)
        .ExpectConfigEditor([](ops::ConfigEditorDialog&) { return false; });
    ConfigurationSendFlow::Setup(*registry, selected, 2, library, bundle);
    EXPECT_THAT(ports.Verify(), IsEmpty());
    EXPECT_THAT(list.progressRanges, IsEmpty());
}

TEST_F(ConfigurationSendFlowTest, SetupStopsWhenTheFirstCannotBeRead) {
    const std::string first = registry->At(0)->Name();
    // The original handler is kept so the second half can restore normal parameter reads.
    const auto read = Emu(first).GetHandler('q');
    Emu(first).SetHandler('q', [](const lnk::Message&) {
        // The flow treats this reply as refused for the login and reports the not-logged-in
        // message naming the first luminaire.
        return sim::EmulatedLuminaire::Reply{0x20, {}};
    });
    ports.ExpectBox(
        "You can't execute this operation.\nLuminaire: " + first + "\nLog in and try again.",
        MessageIcon::Error);
    ConfigurationSendFlow::Setup(*registry, selected, 4, library, bundle);

    Emu(first).SetHandler('q', read);
    // Reads now succeed up to the clock, whose reply is lost, so the setup ends with the general
    // errors message.
    Emu(first).SetSilent('r', true);
    ports.ExpectBox("There were errors during luminaire(s) setup.", MessageIcon::Error);
    ConfigurationSendFlow::Setup(*registry, selected, 4, library, bundle);
    EXPECT_THAT(ports.Verify(), IsEmpty());
    // Each attempt turns the list busy and back to idle, and refreshes only row 0, the luminaire
    // that was read.
    EXPECT_THAT(list.idleChanges, ElementsAre(false, true, false, true));
    EXPECT_THAT(list.refreshed, ElementsAre(0, 0));
}

// Setup reads the first luminaire in order (q, eight x, b, r) and stops at
// the first read that goes wrong: refused for the login, whichever read it
// is, with the not-logged-in message; lost, with the setup errors message.
// The editor never opens and nothing is written.
TEST_F(ConfigurationSendFlowTest, SetupStopsAtTheFirstReadThatGoesWrong) {
    // Builds an arrange step that makes the first luminaire answer one command with the
    // not-logged-in flag.
    const auto refuse = [](uint8_t command) {
        return [command](ConfigurationSendFlowTest& t) {
            t.Emu(t.registry->At(0)->Name()).SetHandler(command, [](const lnk::Message&) {
                return sim::EmulatedLuminaire::Reply{lnk::kFlagNotLoggedIn, {}};
            });
        };
    };
    // Builds an arrange step that drops every reply to one command, so the flow sends it three
    // times and gives up.
    const auto lose = [](uint8_t command) {
        return [command](ConfigurationSendFlowTest& t) {
            t.Emu(t.registry->At(0)->Name()).SetSilent(command, true);
        };
    };
    struct Case {
        const char* name;
        std::function<void(ConfigurationSendFlowTest&)> arrange;
        bool refused;
        std::string sent;  // what the first luminaire received, in order
    };
    // A refused read stops at the failing command after one send; a lost read repeats it three
    // times, as in "qqq" or "qxxxxxxxxbrrr".
    const std::vector<Case> cases = {
        {"not logged in", [](auto& t) { t.Emu(t.registry->At(0)->Name()).SetLoginLevel(0); }, true,
         "q"},
        {"scheduler row refused", refuse('x'), true, "qx"},
        {"factory record refused", refuse('b'), true, "qxxxxxxxxb"},
        {"clock refused", refuse('r'), true, "qxxxxxxxxbr"},
        {"parameters lost", lose('q'), false, "qqq"},
        {"scheduler row lost", lose('x'), false, "qxxx"},
        {"factory record lost", lose('b'), false, "qxxxxxxxxbbb"},
        {"clock lost", lose('r'), false, "qxxxxxxxxbrrr"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        emus.clear();
        firmware.clear();
        selected.clear();
        list = ops::RecordingListHost();
        SetUp();
        const std::string first = registry->At(0)->Name();
        c.arrange(*this);
        for (auto* emu : emus) {
            emu->ClearRequests();
        }
        ports.ExpectBox(c.refused ? "You can't execute this operation.\nLuminaire: " + first +
                                        "\nLog in and try again."
                                  : "There were errors during luminaire(s) setup.",
                        MessageIcon::Error);
        ConfigurationSendFlow::Setup(*registry, selected, 4, library, bundle);
        EXPECT_THAT(ports.Verify(), IsEmpty());
        EXPECT_EQ(Commands(first), c.sent);
        for (auto* emu : emus) {
            // The first luminaire yields 0 on both sides; every other one must have received no
            // request at all.
            EXPECT_EQ(emu->Name() == first ? 0u : emu->Requests().size(), 0u) << emu->Name();
        }
        EXPECT_THAT(list.refreshed, ElementsAre(0));
        EXPECT_THAT(list.idleChanges, ElementsAre(false, true));
    }
}

// A scheduler row the first luminaire could only read with an error code is
// reported, yet the setup goes on to the editor. A clock that can't be a
// date opens the week plot on Sunday.
TEST_F(ConfigurationSendFlowTest, SetupGoesOnPastARowReadWithACodeAndAnInvalidClock) {
    const std::string first = registry->At(0)->Name();
    // Row 5 of the first luminaire reads back with code 404, which must surface as one scheduler
    // error box.
    Firmware(first).config->SetRowReadCode(5, 404);
    // 31 February 2025, 21:00:00.
    Emu(first).SetHandler('r', [](const lnk::Message&) {
        return sim::EmulatedLuminaire::Reply{0, {0, 0, 21, 31, 2, 25, 0}};
    });
    ports.ExpectBox("Scheduler error\nCode: 404\nLuminaire: " + first, MessageIcon::Error)
        .ExpectConfigEditor([](ops::ConfigEditorDialog& editor) {
            EXPECT_EQ(editor.Scheduler().Day(), 0);
            return false;
        });
    ConfigurationSendFlow::Setup(*registry, selected, 4, library, bundle);
    EXPECT_THAT(ports.Verify(), IsEmpty());
    // The editor was cancelled, so no parameter write ever reached the first luminaire.
    EXPECT_EQ(Commands(first).find('Q'), std::string::npos);
}

// Setup whose writes fail on one luminaire ends with the setup errors
// message and never offers to disconnect; the others are written.
TEST_F(ConfigurationSendFlowTest, SetupEndingWithAWriteFailureSaysSo) {
    ports
        .ExpectConfigEditor([this](ops::ConfigEditorDialog& editor) {
            editor.SelectWorkMode(wm::kDls);
            return editor.Ok("", ports);
        })
        .ExpectBox("Configuration error\nCode: 310\nLuminaire: Lamp 2", MessageIcon::Error)
        .ExpectBox("There were errors during luminaire(s) setup.", MessageIcon::Error);
    // A full-range threshold that Lamp 2's smaller sensor range refuses.
    auto params = Firmware(registry->At(0)->Name()).config->Params();
    params.dlsOnThreshold = 300;
    params.dlsDimThreshold = 600;
    // Only Lamp 1 and Lamp 3 get these values; Lamp 2 keeps its own parameters.
    for (const char* name : {"Lamp 1", "Lamp 3"}) {
        Firmware(name).config->SetParams(params);
    }
    ConfigurationSendFlow::Setup(*registry, selected, 4, library, bundle);
    EXPECT_THAT(ports.Verify(), IsEmpty());
    // The write failure skips the disconnect question, so deselect-all never runs.
    EXPECT_EQ(list.deselectAlls, 0);
    EXPECT_FALSE(registry->At(Index("Lamp 2"))->serviced);
    EXPECT_TRUE(registry->At(Index("Lamp 1"))->serviced);
    EXPECT_TRUE(registry->At(Index("Lamp 3"))->serviced);
    // Lamp 3's DLS mode shows the edited configuration reached it despite Lamp 2's failure.
    EXPECT_EQ(Firmware("Lamp 3").config->WorkMode(), wm::kDls);
}

// The link goes away part-way through the writes: the luminaire fails at
// that command, nothing more is sent to it, the bar still runs its 11 steps
// and the next luminaire is written.
TEST_F(ConfigurationSendFlowTest, LinkLostPartWayThroughTheWrites) {
    struct Case {
        const char* name;
        int rowsKept;  // -1: the parameter block is lost
        std::string sent;
    };
    const Case cases[] = {
        {"during the parameter block", -1, "bQQQ"},
        {"after three scheduler rows", 3, "bQXXXXXX"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        emus.clear();
        firmware.clear();
        selected.clear();
        list = ops::RecordingListHost();
        SetUp();
        auto& emu = Emu("Lamp 3");
        // Silencing Q loses the parameter block: Q goes out three times and nothing follows.
        if (c.rowsKept < 0) {
            emu.SetSilent('Q', true);
        } else {
            const auto write = emu.GetHandler('X');
            // The counter is shared so it survives each copy of the handler. Attempts 0 to 2 are
            // answered and every later one is silent, so with 3 kept the fourth row is sent three
            // times, six X in all.
            auto rows = std::make_shared<int>(0);
            emu.SetHandler('X', [write, rows, keep = c.rowsKept](const lnk::Message& m) {
                if ((*rows)++ >= keep) {
                    return sim::EmulatedLuminaire::Reply::Silent();
                }
                return write(m);
            });
        }
        for (auto* e : emus) {
            e->ClearRequests();
        }
        const CLuminaireConfig cfg = library.At(0);
        std::vector<ops::SelectedLuminaire> two;
        // Lamp 3 comes first, so the test shows Lamp 1 is still written after a luminaire that
        // lost its link.
        for (const char* name : {"Lamp 3", "Lamp 1"}) {
            two.push_back({Index(name), "", name, "LOGGED"});
        }
        EXPECT_TRUE(ConfigurationSendFlow::WriteToSelection(
            *registry, two, cfg, ConfigurationSendFlow::kSendGate, bundle));
        EXPECT_EQ(Commands("Lamp 3"), c.sent);
        EXPECT_FALSE(registry->At(Index("Lamp 3"))->serviced);
        EXPECT_EQ(Commands("Lamp 1"), "bQXXXXXXXXe");
        EXPECT_TRUE(registry->At(Index("Lamp 1"))->serviced);
        // Two luminaires give 22 steps; the failed one still advances all of its 11.
        EXPECT_EQ(list.progressSteps, 22);
        EXPECT_THAT(ports.Verify(), IsEmpty());
    }
}

}  // namespace
