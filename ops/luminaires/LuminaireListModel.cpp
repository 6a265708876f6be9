/*
 * Keeps the luminaire list's rows, sort order and toggle selection, and drives the background
 * poll. Rows cache RowTexts built from registry luminaires; selection changes go back to each
 * luminaire's flag and selection signal through SyncSelection. Tick sends keep-alives to the
 * selected luminaires, and OnAnswer handles their answers, chaining a status read after each
 * keep-alive. busy_ shuts both out during scans and destruction, and idle_ decides whether
 * communication errors are marked and rows redrawn. The view hears only RowsReset, RowChanged,
 * UpdateControls and the progress calls.
 */
#include "ops/luminaires/LuminaireListModel.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>
#include <utility>

#include "link/CCommunicationLuminaire.h"
#include "link/LuminaireRegistry.h"
#include "ops/luminaires/Compatibility.h"
#include "ops/luminaires/RescanAction.h"
#include "platform/Clock.h"

namespace ops {

namespace {

// The only two commands whose answers OnAnswer handles; any other command's notice is ignored.
constexpr uint8_t kKeepAlive = 'K';
constexpr uint8_t kReadStatus = 'e';
constexpr int kSplashRange = 100;

// The cast to unsigned char keeps tolower defined for negative chars. Because digits compare as
// text, "10" sorts before "9".
bool LessNoCase(const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) <
               std::tolower(static_cast<unsigned char>(y));
    });
}

}  // namespace

LuminaireListModel::LuminaireListModel(lnk::LuminaireRegistry& registry, ListView& view,
                                       std::function<platform::DateTime()> now)
    : registry_(registry), view_(view), now_(std::move(now)) {}

LuminaireListModel::~LuminaireListModel() {
    // Set first so that a Tick or OnAnswer reaching the model during destruction returns before
    // touching rows_.
    busy_ = true;
    rows_.clear();
}

RowTexts LuminaireListModel::Build(int index) const {
    platform::DateFields today;
    (void)now_().ToFields(today);
    return RowTexts::Build(*registry_.At(index), today);
}

void LuminaireListModel::RefreshRow(int row) {
    // Skips rows out of range and rows whose registry slot is null.
    if (row < 0 || row >= RowCount() || registry_.At(rows_[row].index) == nullptr) {
        return;
    }
    Row& entry = rows_[row];
    RowTexts fresh = Build(entry.index);
    // Build never fills the number, so the row's own number is carried over; otherwise every
    // refresh would compare unequal and blank it.
    fresh.number = entry.texts.number;
    if (fresh != entry.texts) {
        entry.texts = std::move(fresh);
        view_.RowChanged(row);
    }
}

void LuminaireListModel::RefreshLuminaire(int index) {
    // Only a selected row is refreshed, and only the first one showing that index; unselected rows
    // keep their cached texts.
    for (int row = 0; row < RowCount(); ++row) {
        if (rows_[row].selected && rows_[row].index == index) {
            RefreshRow(row);
            return;
        }
    }
}

void LuminaireListModel::ClearRows() {
    rows_.clear();
    // With the mark off, SortMark returns 0 until the next rebuild or header click.
    markShown_ = false;
    view_.RowsReset();
}

void LuminaireListModel::RebuildRows() {
    rows_.clear();
    // The key is reset but the rows are not sorted. The order is unserviced luminaires first, then
    // serviced ones, each in descending registry index. Example: indices 0 to 3 connected with 1
    // serviced gives rows 3, 2, 0, 1, numbered 1 to 4.
    sortKey_ = kDefaultSortKey;
    for (const bool serviced : {false, true}) {
        for (int i = registry_.Count() - 1; i >= 0; --i) {
            const lnk::CCommunicationLuminaire* lum = registry_.At(i);
            if (!lum->connectedInScan || lum->serviced != serviced) {
                continue;
            }
            Row row{i, Build(i), false};
            row.texts.number = std::to_string(rows_.size() + 1);
            rows_.push_back(std::move(row));
        }
    }
    markShown_ = !rows_.empty();
    view_.RowsReset();
}

void LuminaireListModel::SortByColumn(int column) {
    // Example: clicking column 2 gives key 3, a second click gives -3, and then clicking column 0
    // gives key 1.
    const int key = column + 1;
    sortKey_ = std::abs(sortKey_) == key ? -sortKey_ : key;
    markShown_ = true;
    Sort();
    view_.RowsReset();
}

bool LuminaireListModel::SortsBefore(const RowTexts& a, const RowTexts& b, int sortKey) {
    const int magnitude = std::abs(sortKey);
    // Keys 0 and anything beyond ±kColumns fall back to the first column.
    const int column = magnitude >= 1 && magnitude <= RowTexts::kColumns ? magnitude - 1 : 0;
    return sortKey < 0 ? LessNoCase(b.At(column), a.At(column))
                       : LessNoCase(a.At(column), b.At(column));
}

void LuminaireListModel::Sort() {
    // stable_sort keeps rows with equal texts in their previous order, so a secondary order
    // survives a new sort.
    std::stable_sort(rows_.begin(), rows_.end(), [&](const Row& a, const Row& b) {
        return SortsBefore(a.texts, b.texts, sortKey_);
    });
}

void LuminaireListModel::ToggleRow(int row) {
    if (row >= 0 && row < RowCount()) {
        SetRowSelected(row, !rows_[row].selected);
    }
}

void LuminaireListModel::SetRowSelected(int row, bool selected) {
    // Already in that state is a no-op, so SelectAll and DeselectAll notify only rows that
    // actually change.
    if (row < 0 || row >= RowCount() || rows_[row].selected == selected) {
        return;
    }
    rows_[row].selected = selected;
    view_.RowChanged(row);
    SyncSelection();
    view_.UpdateControls();
}

void LuminaireListModel::SelectAll() {
    for (int row = 0; row < RowCount(); ++row) {
        SetRowSelected(row, true);
    }
}

void LuminaireListModel::DeselectAll() {
    for (int row = 0; row < RowCount(); ++row) {
        SetRowSelected(row, false);
    }
}

void LuminaireListModel::SyncSelection() {
    for (const Row& row : rows_) {
        lnk::CCommunicationLuminaire* lum = registry_.At(row.index);
        if (lum == nullptr || lum->selected == row.selected) {
            continue;
        }
        lum->selected = row.selected;
        // Bootloader luminaires get the flag but no signal. The signal is sent silently and its
        // result is ignored.
        if (!lum->bootloader) {
            (void)registry_.SelectionSignal(row.index,
                                            row.selected ? lnk::LuminaireRegistry::Signal::Start
                                                         : lnk::LuminaireRegistry::Signal::Stop,
                                            lnk::kSilent);
        }
    }
}

std::vector<int> LuminaireListModel::Selection() const {
    std::vector<int> selection;
    for (const Row& row : rows_) {
        if (row.selected) {
            selection.push_back(row.index);
        }
    }
    return selection;
}

SelectionQuery LuminaireListModel::Query() const {
    SelectionQuery query;
    // An empty list keeps count at -1, which is the only case that differs from "none selected"
    // (count 0, allLoggedIn true).
    if (rows_.empty()) {
        return query;
    }
    query.count = 0;
    for (const int index : Selection()) {
        const lnk::CCommunicationLuminaire* lum = registry_.At(index);
        ++query.count;
        const bool forced = lum->accessState == lnk::AccessState::Forced100;
        query.anyForced = query.anyForced || forced;
        query.anyNotForced = query.anyNotForced || !forced;
        query.allLoggedIn = query.allLoggedIn && lum->loginLevel != 0;
    }
    return query;
}

int LuminaireListModel::SelectionLevel() const {
    return Compatibility::OfSelection(registry_, Selection());
}

void LuminaireListModel::Tick() {
    if (busy_) {
        return;
    }
    platform::Clock& clock = platform::Clock::Current();
    // The distance either way, so a clock that steps back doesn't stall the poll.
    if (std::abs(clock.NowMs() - lastPassEndMs_) < kPollPeriodMs) {
        return;
    }
    bool visited = false;
    for (int row = 0; row < RowCount(); ++row) {
        if (!rows_[row].selected) {
            continue;
        }
        const int index = rows_[row].index;
        lnk::CCommunicationLuminaire* lum = registry_.At(index);
        // A luminaire whose command is still being waited for (this pass
        // runs inside that wait's pump) is left for the next pass.
        if (lum->RequestInFlight()) {
            continue;
        }
        visited = true;
        const bool before = lum->communicationError;
        // Errors are marked only while idle, and the row is redrawn only when the keep-alive
        // failed and that flipped communicationError.
        if (!registry_.KeepAlive(index, passCounter_, {.markError = idle_}) && idle_ &&
            lum->communicationError != before) {
            RefreshRow(row);
        }
    }
    // The counter advances only for passes that sent something; as a uint8_t it wraps from 255 to
    // 0.
    if (visited) {
        ++passCounter_;
    }
    lastPassEndMs_ = clock.NowMs();
}

void LuminaireListModel::OnAnswer(const lnk::AnswerNotice& notice) {
    const int index = notice.listIndex;
    const uint8_t command = notice.command;
    if (busy_ || index < 0 || index >= registry_.Count() || rows_.empty() ||
        (command != kKeepAlive && command != kReadStatus)) {
        return;
    }
    lnk::CCommunicationLuminaire* lum = registry_.At(index);
    // What the buttons depend on: when an answer changes it, the main
    // window decides their availability again.
    const auto access = [lum] {
        return std::pair{lum->loginLevel.load(), lum->accessState.load()};
    };
    const auto before = access();
    HandleAnswer(lum, notice);
    // Login level and access state decide the buttons, so UpdateControls runs only when an answer
    // changed one of them.
    if (access() != before) {
        view_.UpdateControls();
    }
}

void LuminaireListModel::HandleAnswer(lnk::CCommunicationLuminaire* lum,
                                      const lnk::AnswerNotice& notice) {
    const int index = notice.listIndex;
    const uint8_t command = notice.command;
    const bool ok = notice.ok;
    const bool bootloader = notice.Bootloader();
    // While idle, an answer that disagrees with the stored error or bootloader flag updates both,
    // drops the login level on failure and redraws the row. When not idle, only the bootloader
    // flag follows the answer.
    if (idle_ && (ok == lum->communicationError || bootloader != lum->bootloader)) {
        lum->communicationError = !ok;
        lum->bootloader = bootloader;
        if (!ok) {
            lum->loginLevel = 0;
        }
        RefreshLuminaire(index);
    } else {
        lum->bootloader = bootloader;
    }

    // A keep-alive answer chains the status read, except for a bootloader; the row is redrawn only
    // if sending it failed while idle and changed the error flag.
    if (command == kKeepAlive) {
        if (lum->bootloader) {
            return;
        }
        const bool before = lum->communicationError;
        if (!registry_.ReadStatusAsync(index, {.markError = idle_}) &&
            lum->communicationError != before && idle_) {
            RefreshLuminaire(index);
        }
        return;
    }
    if (!ok) {
        // The row then shows "-" for the date and the mode, not the last ones read.
        lum->statusValid = false;
        if (idle_) {
            RefreshLuminaire(index);
        }
        return;
    }
    (void)registry_.StoreAsyncStatus(notice);
    if (idle_) {
        RefreshLuminaire(index);
    }
}

bool LuminaireListModel::InitialLoad(ProgressWindows& windows) {
    // Busy during the scan keeps Tick and OnAnswer out. A cancelled scan returns with busy_ still
    // true, and only a completed load clears it.
    busy_ = true;
    const auto splash = windows.Make(ProgressWindowKind::Splash);
    splash->SetRange(kSplashRange);
    if (!registry_.Scan(*splash)) {
        view_.UpdateControls();
        return false;
    }
    RescanAction::LoadConnected(registry_);
    RebuildRows();
    view_.UpdateControls();
    busy_ = false;
    return true;
}

}  // namespace ops
