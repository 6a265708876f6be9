#pragma once

#include <QAbstractTableModel>

namespace ops {
class LuminaireListModel;
}

namespace ui {

// The Qt face of the luminaire list: five columns of the row texts the
// page's model keeps. It holds no data of its own.
class LuminaireTableModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit LuminaireTableModel(const ops::LuminaireListModel& list, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    void Reset();
    void RowChanged(int row);

    static constexpr int kWidths[5] = {40, 180, 120, 130, 80};

private:
    const ops::LuminaireListModel& list_;
};

}  // namespace ui
