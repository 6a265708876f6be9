#include "ops/luminaires/LuminaireListModel.h"

#include <algorithm>

#include "StreetFixture.h"
#include "link/AnswerSink.h"
#include "ops/luminaires/RescanAction.h"
#include "sim/BackendSelection.h"

namespace {

using ops::LuminaireListModel;
using ops::RowTexts;

// Records what the model asks of the widgets that draw it.
class RecordingView final : public ops::ListView {
public:
    app::OwnerWindow Owner() const override { return app::OwnerWindow::FromId(1); }
    void RowsReset() override { ++resets; }
    void RowChanged(int row) override { changed.push_back(row); }
    void UpdateControls() override { ++controlUpdates; }
    void ShowProgress(int range) override { progress.push_back(range); }
    void StepProgress() override {}
    void HideProgress() override {}

    int resets = 0;
    std::vector<int> changed;
    int controlUpdates = 0;
    std::vector<int> progress;
};

class ListModel : public testing_ops::StreetTest {
protected:
    void TearDown() override {
        model.reset();
        StreetTest::TearDown();
    }

    // The street scanned and the list built, as after the first scan.
    void Build(int count) {
        Street(count);
        model = std::make_unique<LuminaireListModel>(*registry, view);
        model->RebuildRows();
        model->SetBusy(false);
    }
    int RowOf(int n) const {
        for (int row = 0; row < model->RowCount(); ++row) {
            if (model->IndexOf(row) == Index(n)) {
                return row;
            }
        }
        return -1;
    }
    std::vector<std::string> Column(int column) const {
        std::vector<std::string> texts;
        for (int row = 0; row < model->RowCount(); ++row) {
            texts.push_back(model->Texts(row).At(column));
        }
        return texts;
    }
    // Hands the next `expected` answer notifications to the model.
    void DeliverAnswers(int expected) {
        for (int i = 0; i < expected; ++i) {
            const auto note = sink.Take(5000);
            ASSERT_TRUE(note) << "answer " << i;
            model->OnAnswer(*note);
        }
    }

    RecordingView view;
    std::unique_ptr<LuminaireListModel> model;
};

TEST_F(ListModel, RebuildListsServicedLuminairesLastFromTheHighestIndexDown) {
    Street(3);
    Lum(2).serviced = true;
    model = std::make_unique<LuminaireListModel>(*registry, view);
    model->RebuildRows();
    std::vector<int> expected;
    for (int i = registry->Count() - 1; i >= 0; --i) {
        if (i != Index(2)) {
            expected.push_back(i);
        }
    }
    expected.push_back(Index(2));
    std::vector<int> shown;
    for (int row = 0; row < model->RowCount(); ++row) {
        shown.push_back(model->IndexOf(row));
    }
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(Column(RowTexts::Number), (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(model->SortMark(), 1);
    EXPECT_EQ(view.resets, 1);
}

TEST(ListOrder, TextsCompareWithoutCaseAndNumbersAsText) {
    const auto row = [](const char* number, const char* name) {
        RowTexts texts;
        texts.number = number;
        texts.name = name;
        return texts;
    };
    struct Case {
        RowTexts a, b;
        int key;
        bool before;
    };
    const Case cases[] = {
        {row("10", ""), row("2", ""), 1, true},  // "10" between "1" and "2"
        {row("1", ""), row("10", ""), 1, true},
        {row("10", ""), row("9", ""), -1, false},
        {row("9", ""), row("10", ""), -1, true},
        {row("", "alpha"), row("", "Beta"), 2, true},
        {row("", "Alpha"), row("", "alpha"), 2, false},  // equal: keeps the order
        {row("", "Alpha"), row("", "alpha"), -2, false},
        {row("2", "a"), row("1", "b"), 9, false},  // out of range: by "#"
        {row("2", "a"), row("1", "b"), 0, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LuminaireListModel::SortsBefore(c.a, c.b, c.key), c.before)
            << c.a.At(0) << c.a.At(1) << " / " << c.b.At(0) << c.b.At(1) << " key " << c.key;
    }
}

TEST_F(ListModel, HeaderClicksSortTheRowsAndMoveTheMark) {
    Build(3);
    model->SortByColumn(RowTexts::Number);  // already the sort column: descending
    EXPECT_EQ(model->SortMark(), -1);
    EXPECT_EQ(Column(RowTexts::Number), (std::vector<std::string>{"3", "2", "1"}));

    Lum(1).SetName("beta");
    Lum(2).SetName("Alpha");
    Lum(3).SetName("alpha2");
    model->SelectAll();  // a luminaire's row is refreshed through its selection
    for (int n = 1; n <= 3; ++n) {
        model->RefreshLuminaire(Index(n));
    }
    model->SortByColumn(RowTexts::Name);
    EXPECT_EQ(model->SortMark(), 2);
    EXPECT_EQ(Column(RowTexts::Name), (std::vector<std::string>{"Alpha", "alpha2", "beta"}));
    model->SortByColumn(RowTexts::Name);
    EXPECT_EQ(model->SortMark(), -2);
    EXPECT_EQ(Column(RowTexts::Name), (std::vector<std::string>{"beta", "alpha2", "Alpha"}));
    EXPECT_TRUE(model->IsSelected(0));  // the selection moves with its rows
}

TEST_F(ListModel, ClicksToggleRowsAndTheSelectionSignalFollows) {
    Build(3);
    for (const int row : {0, 1, 2, 1}) {
        model->ToggleRow(row);
    }
    EXPECT_TRUE(model->IsSelected(0));
    EXPECT_FALSE(model->IsSelected(1));
    EXPECT_TRUE(model->IsSelected(2));
    EXPECT_EQ(model->Selection(), (std::vector<int>{model->IndexOf(0), model->IndexOf(2)}));
    const int second = model->IndexOf(1);
    for (int n = 1; n <= 3; ++n) {
        const bool deselected = Index(n) == second;
        EXPECT_EQ(Lum(n).selected, !deselected) << n;
        EXPECT_EQ(Firmware(n).SelectionSignal().on, !deselected) << n;
        EXPECT_EQ(Sent(n, 'U'), deselected ? 2u : 1u) << n;
    }
    EXPECT_EQ(view.controlUpdates, 4);
}

TEST_F(ListModel, SelectAllSignalsEveryLuminaireOnceButNotOneInItsBootloader) {
    Build(3);
    Lum(2).bootloader = true;
    model->SelectAll();
    model->SelectAll();
    EXPECT_EQ(Sent(1, 'U'), 1u);
    EXPECT_EQ(Sent(2, 'U'), 0u);
    EXPECT_EQ(Sent(3, 'U'), 1u);
    EXPECT_TRUE(Lum(2).selected);  // the list mark follows all the same
    model->DeselectAll();
    EXPECT_EQ(Sent(1, 'U'), 2u);
    EXPECT_FALSE(Firmware(1).SelectionSignal().on);
}

TEST_F(ListModel, SelectionQueryForTheMainWindow) {
    Street(2);
    model = std::make_unique<LuminaireListModel>(*registry, view);
    EXPECT_EQ(model->Query().count, -1);  // empty list
    model->RebuildRows();
    EXPECT_EQ(model->Query(), (ops::SelectionQuery{0, false, false, true}));
    Lum(1).accessState = lnk::AccessState::Forced100;
    Lum(1).loginLevel = 1;
    Lum(2).loginLevel = 0;
    model->SelectAll();
    EXPECT_EQ(model->Query(), (ops::SelectionQuery{2, true, true, false}));
    model->ToggleRow(RowOf(2));
    EXPECT_EQ(model->Query(), (ops::SelectionQuery{1, true, false, true}));
    EXPECT_EQ(model->SelectionLevel(), 4);
}

TEST_F(ListModel, PollSendsKeepAliveThenStatusOnceASecondToSelectedRows) {
    Build(2);
    model->Tick();
    EXPECT_EQ(Sent(1, 'K') + Sent(2, 'K'), 0u);  // nothing selected

    model->ToggleRow(RowOf(1));
    Firmware(1).SetWorkMode(5);
    clock.Advance(LuminaireListModel::kPollPeriodMs);
    model->Tick();
    model->Tick();  // within the second: nothing
    EXPECT_EQ(model->PassCounter(), 1);
    DeliverAnswers(1);  // `K`, which sends `e`
    EXPECT_EQ(Firmware(1).KeepAlives(), 1);
    EXPECT_EQ(Firmware(1).LastPassCounter(), 0);
    EXPECT_EQ(Sent(2, 'K'), 0u);
    DeliverAnswers(1);  // `e`: stores the status
    EXPECT_EQ(Sent(1, 'e'), 1u);
    EXPECT_EQ(model->Texts(RowOf(1)).mode, "DLS");

    clock.Advance(LuminaireListModel::kPollPeriodMs);
    model->Tick();
    DeliverAnswers(2);
    EXPECT_EQ(Firmware(1).LastPassCounter(), 1);
}

TEST_F(ListModel, BackgroundAnswers) {
    Build(1);
    model->ToggleRow(0);
    const int i = Index(1);

    // A bootloader answer to `K`: the row shows "BOOT" and no `e` follows.
    model->OnAnswer({i, 'K', 0x80, true});
    EXPECT_EQ(model->Texts(0).communication, "BOOT");
    EXPECT_EQ(Sent(1, 'e'), 0u);

    // A failed `K` marks the error and forgets the login level; the `e` it
    // still starts answers while an action runs, so the row is left alone.
    Lum(1).loginLevel = 1;
    model->OnAnswer({i, 'K', 0, false});
    EXPECT_EQ(model->Texts(0).communication, "ERROR");
    EXPECT_EQ(Lum(1).loginLevel, 0);
    model->SetIdle(false);
    DeliverAnswers(1);
    EXPECT_EQ(Sent(1, 'e'), 1u);
    EXPECT_EQ(model->Texts(0).communication, "ERROR");
    model->SetIdle(true);

    // Commands other than `K` and `e` are not the poll's.
    model->OnAnswer({i, 'U', 0, true});
    EXPECT_EQ(model->Texts(0).communication, "ERROR");

    // A status refused for the login clears the status.
    Answer(1, 'e', lnk::kFlagNotLoggedIn, {});
    ASSERT_TRUE(registry->ReadStatusAsync(i, {.markError = true}));
    DeliverAnswers(1);
    EXPECT_EQ(model->Texts(0).communication, "PASSWORD");
    EXPECT_EQ(model->Texts(0).modified, "-");
    EXPECT_EQ(model->Texts(0).mode, "-");

    // Busy (a scan or an upgrade) ignores everything.
    model->SetBusy(true);
    model->OnAnswer({i, 'e', 0, false});
    EXPECT_EQ(model->Texts(0).communication, "PASSWORD");
    clock.Advance(LuminaireListModel::kPollPeriodMs);
    model->Tick();
    EXPECT_EQ(Sent(1, 'K'), 0u);
}

// A status that can no longer be read leaves no stale date or mode behind,
// and every change of the login that a background answer brings makes the
// main window decide the buttons again.
TEST_F(ListModel, PollAnswersKeepTheRowAndTheButtonsCurrent) {
    Build(1);
    Emu(1).SetLoginLevel(0);
    Firmware(1).SetWorkMode(5);
    model->ToggleRow(0);
    const auto poll = [&] {
        clock.Advance(LuminaireListModel::kPollPeriodMs);
        model->Tick();
        DeliverAnswers(2);  // `K`, then `e`
    };
    const auto row = [&] {
        const RowTexts& t = model->Texts(0);
        return std::vector<std::string>{t.communication, t.modified, t.mode};
    };

    poll();
    EXPECT_EQ(row()[0], "PASSWORD");
    EXPECT_EQ(Lum(1).loginLevel, 0);

    // Logged in meanwhile (another program, the luminaire's own button):
    // the next status brings the level, and Login is decided again.
    Emu(1).SetLoginLevel(1);
    int updates = view.controlUpdates;
    poll();
    EXPECT_EQ(Lum(1).loginLevel, 1);
    EXPECT_EQ(row()[0], "LOGGED");
    EXPECT_EQ(row()[2], "DLS");
    EXPECT_NE(row()[1], "-");
    EXPECT_GT(view.controlUpdates, updates);

    // An unchanged status decides nothing again.
    updates = view.controlUpdates;
    poll();
    EXPECT_EQ(view.controlUpdates, updates);

    // The status request is lost: "ERROR", "-", "-", and the login is gone.
    Emu(1).SetSilent('e', true);
    poll();
    EXPECT_EQ(row(), (std::vector<std::string>{"ERROR", "-", "-"}));
    EXPECT_EQ(Lum(1).loginLevel, 0);
    EXPECT_GT(view.controlUpdates, updates);
}

TEST_F(ListModel, InitialLoadScansReadsNamesAndFillsTheList) {
    for (int n = 1; n <= 2; ++n) {
        Add(n);
    }
    Firmware(2).SetNameText("Gate", 0);
    registry = std::make_unique<lnk::LuminaireRegistry>(ports);
    ASSERT_TRUE(registry->StartScanThread(&sink));
    model = std::make_unique<LuminaireListModel>(*registry, view);
    EXPECT_TRUE(model->Busy());
    EXPECT_TRUE(model->InitialLoad(ports));
    EXPECT_FALSE(model->Busy());
    EXPECT_EQ(ports.WindowKind(0), ops::ProgressWindowKind::Splash);
    EXPECT_EQ(model->RowCount(), 2);
    EXPECT_EQ(model->Texts(RowOf(2)).name, "Gate");
    EXPECT_EQ(view.controlUpdates, 1);
}

TEST_F(ListModel, CancelledInitialLoadStaysBusyWithAnEmptyList) {
    Add(1);
    registry = std::make_unique<lnk::LuminaireRegistry>(ports);
    ASSERT_TRUE(registry->StartScanThread(&sink));
    model = std::make_unique<LuminaireListModel>(*registry, view);
    ports.CancelNextWindowAfterPumps(0);
    EXPECT_FALSE(model->InitialLoad(ports));
    EXPECT_TRUE(model->Busy());
    EXPECT_EQ(model->RowCount(), 0);
    EXPECT_EQ(view.controlUpdates, 1);
}

// The demo street's luminaire stuck in its bootloader, selected and polled
// as the window polls it: its bootloader answers the keep-alive with 0x80 and
// refuses the application's commands, so the row stays "BOOT", "-", "-", no
// status request is sent and it is never told to blink.
TEST(DemoStreet, LuminaireInItsBootloaderStaysBootUnderThePoll) {
    platform::FakeClock clock;
    platform::ScopedClock guard(clock);
    auto air = sim::MakeDemoAir();
    air->SetDiscoveryMs(0);
    const std::string stuck = "00:1A:7D:DA:71:12";  // Main St 3
    for (int n = 10; n < 17; ++n) {
        air->Find("00:1A:7D:DA:71:" + std::to_string(n))->SetConnectDelayMs(0);
    }
    wcl::Backends::Install(air);
    app::ScriptedMessageBoxes boxes;
    lnk::QueuedAnswerSink sink;
    {
        auto registry = testing_link::ScannedRegistry(boxes, sink, 7);
        RecordingView view;
        LuminaireListModel model(*registry, view);
        ops::RescanAction::LoadConnected(*registry);
        model.RebuildRows();
        model.SetBusy(false);
        int row = -1;
        for (int r = 0; r < model.RowCount(); ++r) {
            row = model.Texts(r).name == "Main St 3" ? r : row;
        }
        ASSERT_GE(row, 0);
        const auto texts = [&] {
            const RowTexts& t = model.Texts(row);
            return std::vector<std::string>{t.communication, t.modified, t.mode};
        };
        const std::vector<std::string> boot = {"BOOT", "-", "-"};
        EXPECT_EQ(texts(), boot);

        sim::EmulatedLuminaire& lum = *air->Find(stuck);
        lum.ClearRequests();
        model.ToggleRow(row);
        for (int pass = 0; pass < 3; ++pass) {
            clock.Advance(LuminaireListModel::kPollPeriodMs);
            model.Tick();
            const auto answer = sink.Take(5000);
            ASSERT_TRUE(answer);
            EXPECT_EQ(answer->command, 'K');
            EXPECT_TRUE(answer->ok);
            EXPECT_TRUE(answer->Bootloader());
            model.OnAnswer(*answer);
            EXPECT_EQ(texts(), boot) << "pass " << pass;
        }
        EXPECT_FALSE(sink.Take(300)) << "nothing follows the keep-alive";
        std::string sent;
        for (const auto& m : lum.Requests()) {
            sent += static_cast<char>(m.Command());
        }
        EXPECT_EQ(sent, "KKK");
        EXPECT_TRUE(boxes.Shown().empty());
    }
    wcl::Backends::Install(nullptr);
}

}  // namespace
