// The "Price Schedule" page of the item and modifier windows: the box "Use Price Schedule",
// the owner's timed price rows and the fields of the current row. Rows are kept in memory
// until the owner's window saves them.
#pragma once

#include "core/Prompter.h"
#include "core/ui/RowTableModel.h"
#include "orders/PriceScheduleRows.h"

#include <QWidget>

class QCheckBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QTableView;

namespace velmora {

class PriceScheduleEditor : public QWidget
{
    Q_OBJECT
public:
    explicit PriceScheduleEditor(Prompter& prompter, QWidget* parent = nullptr);

    // Shows the owner's rows (none for no owner).
    void setRows(const QList<ScheduleRow>& rows, bool usePriceSchedule);
    // The rows as edited; false (and the refusal shown) when a field holds text that is no
    // price, date or time.
    bool takeRows(QList<ScheduleRow>& rows, QList<int>& deleted);
    bool usePriceSchedule() const;
    bool hasChanges() const { return m_changed; }
    void setOwnerPrice(double price) { m_ownerPrice = price; }
    void setEnabledForOwner(bool hasOwner);

signals:
    // Something was changed (the owner window marks itself as changed).
    void edited();
    // "Save" on the page.
    void saveRequested();

private:
    void showCurrent();
    void fieldEdited();
    bool readFields(ScheduleRow& row, bool showError);
    void addRow();
    void deleteRow();
    int current() const;

    Prompter& m_prompter;
    RowTableModel<ScheduleRow>* m_model;
    QList<int> m_deleted;
    double m_ownerPrice = 0;
    bool m_changed = false;
    bool m_showing = false;
    QCheckBox* m_use;
    QTableView* m_grid;
    QLineEdit* m_price;
    QDateEdit* m_fromDate;
    QDateEdit* m_toDate;
    QLineEdit* m_fromTime;
    QLineEdit* m_toTime;
    std::array<QCheckBox*, 7> m_days{}; // Monday .. Sunday
    QPushButton* m_add;
    QPushButton* m_delete;
    QPushButton* m_save;
};

} // namespace velmora
