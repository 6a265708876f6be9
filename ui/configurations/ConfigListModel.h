#pragma once

#include <QAbstractTableModel>
#include <array>
#include <vector>

#include "ops/configurations/ConfigListRows.h"

namespace ui {

// The Qt face of a configuration list (the configurations tab and the send
// dialog): "#", "Name", "Date", "Type" of the rows it is given.
class ConfigListModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ConfigListModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

    static constexpr int kColumns = 4;

    void SetRows(std::vector<ops::ConfigRow> rows);
    const std::vector<ops::ConfigRow>& Rows() const { return rows_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    std::vector<ops::ConfigRow> rows_;
};

}  // namespace ui
