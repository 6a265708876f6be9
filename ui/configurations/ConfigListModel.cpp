/*
 * A read-only, flat table model over a vector of ops::ConfigRow. kColumnSpecs gives each column's
 * header text id and alignment. data and headerData both read from it, so cells and headers line
 * up the same way.
 */
#include "ui/configurations/ConfigListModel.h"

#include "app/StringIds.h"
#include "ui/ports/UiText.h"

namespace ui {

namespace {

struct ColumnSpec {
    uint32_t title;
    Qt::Alignment alignment;
};

// Index order must match the switch in data: 0 number, 1 name, 2 date, 3 type.
constexpr std::array<ColumnSpec, ConfigListModel::kColumns> kColumnSpecs = {{
    {app::ids::kColumnNumber, Qt::AlignRight | Qt::AlignVCenter},
    {app::ids::kColumnName, Qt::AlignLeft | Qt::AlignVCenter},
    {app::ids::kColumnDate, Qt::AlignCenter},
    {app::ids::kColumnType, Qt::AlignCenter},
}};

}  // namespace

// The rows are taken by value and moved in. The model is reset rather than changed row by row, so
// attached views drop their selection and read everything again.
void ConfigListModel::SetRows(std::vector<ops::ConfigRow> rows) {
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

int ConfigListModel::rowCount(const QModelIndex& parent) const {
    // A flat table: any valid parent has no children.
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int ConfigListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumns;
}

QVariant ConfigListModel::data(const QModelIndex& index, int role) const {
    // Rows past the end give an empty value; the column is checked by at() further down.
    if (!index.isValid() || index.row() >= static_cast<int>(rows_.size())) {
        return {};
    }
    if (role == Qt::TextAlignmentRole) {
        return QVariant::fromValue(kColumnSpecs.at(index.column()).alignment);
    }
    if (role != Qt::DisplayRole) {
        return {};
    }
    const ops::ConfigRow& row = rows_[index.row()];
    switch (index.column()) {
        case 0:
            return ToQ(row.number);
        case 1:
            return ToQ(row.name);
        case 2:
            return ToQ(row.date);
        case 3:
            return ToQ(row.type);
        default:
            return {};
    }
}

QVariant ConfigListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Only horizontal headers are given; there is no vertical header text.
    if (orientation != Qt::Horizontal || section < 0 || section >= kColumns) {
        return {};
    }
    if (role == Qt::DisplayRole) {
        return UiText(kColumnSpecs.at(section).title);
    }
    if (role == Qt::TextAlignmentRole) {
        return QVariant::fromValue(kColumnSpecs.at(section).alignment);
    }
    return {};
}

}  // namespace ui
