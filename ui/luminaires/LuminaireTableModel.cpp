/*
 * Adapts ops::LuminaireListModel to Qt's table model without keeping any copy of its data. Row
 * counts and cell texts are read from the list on each call, and a fixed table per column supplies
 * header string ids and alignments. The page calls Reset when all rows change and RowChanged when
 * one row changes, so that attached views read again.
 */
#include "ui/luminaires/LuminaireTableModel.h"

#include <array>

#include "app/StringIds.h"
#include "ops/luminaires/LuminaireListModel.h"
#include "ui/ports/UiText.h"

namespace ui {

namespace {

struct Column {
    uint32_t header;
    Qt::Alignment alignment;
};

// Entries are indexed by column number, so their order must match the order of the RowTexts
// columns.
constexpr std::array<Column, ops::RowTexts::kColumns> kColumns{{
    {app::ids::kColumnNumber, Qt::AlignRight | Qt::AlignVCenter},
    {app::ids::kColumnName, Qt::AlignLeft | Qt::AlignVCenter},
    {app::ids::kColumnCommunication, Qt::AlignCenter},
    {app::ids::kColumnModified, Qt::AlignCenter},
    {app::ids::kColumnMode, Qt::AlignCenter},
}};

}  // namespace

LuminaireTableModel::LuminaireTableModel(const ops::LuminaireListModel& list, QObject* parent)
    : QAbstractTableModel(parent), list_(list) {}

int LuminaireTableModel::rowCount(const QModelIndex& parent) const {
    // The table is flat: only the invisible root has rows.
    return parent.isValid() ? 0 : list_.RowCount();
}

int LuminaireTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ops::RowTexts::kColumns;
}

QVariant LuminaireTableModel::data(const QModelIndex& index, int role) const {
    // Checking the row against the live count leaves rows the list no longer has blank.
    if (!index.isValid() || index.row() >= list_.RowCount()) {
        return {};
    }
    if (role == Qt::DisplayRole) {
        return ToQ(list_.Texts(index.row()).At(index.column()));
    }
    if (role == Qt::TextAlignmentRole) {
        // at() checks the column against the five entries.
        return QVariant::fromValue(kColumns.at(index.column()).alignment);
    }
    return {};
}

QVariant LuminaireTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Vertical headers and out-of-range sections get no data.
    if (orientation != Qt::Horizontal || section < 0 || section >= ops::RowTexts::kColumns) {
        return {};
    }
    if (role == Qt::DisplayRole) {
        return UiText(kColumns.at(section).header);
    }
    if (role == Qt::TextAlignmentRole) {
        return QVariant::fromValue(kColumns.at(section).alignment);
    }
    return {};
}

void LuminaireTableModel::Reset() {
    // Nothing happens between begin and end, because the list has already changed. Views simply
    // read every row again.
    beginResetModel();
    endResetModel();
}

void LuminaireTableModel::RowChanged(int row) {
    // The changed range covers the whole row, from the first column to the last.
    emit dataChanged(index(row, 0), index(row, ops::RowTexts::kColumns - 1));
}

}  // namespace ui
