// The "Order Types" window (and, in its tags mode, "Order Tags"): a list of names kept in memory
// until Save; leaving the window writes what is pending.
#pragma once

#include "core/Db.h"
#include "orders/OrderTypes.h"

#include <QWidget>

class QPushButton;
class QTableWidget;

namespace velmora {

class Prompter;

class TfrmOrderTypes : public QWidget
{
    Q_OBJECT
public:
    TfrmOrderTypes(Db& db, Prompter& prompter, NamedTable table = NamedTable::OrderType,
                   QWidget* parent = nullptr);
    bool hasPendingChanges() const { return m_dirty; }
    // Writes the pending changes; false when they were refused (the user was told why).
    bool save();
    QList<NamedRow> rows() const { return m_rows; }

protected:
    void hideEvent(QHideEvent* event) override;

private:
    void reload();
    void fillGrid();
    void newRow();
    void editRow();
    void remove();
    void cellEdited(int row, int column);
    void cancel();

    Db& m_db;
    Prompter& m_prompter;
    NamedTable m_table;
    int m_nameLength = 50;
    QList<NamedRow> m_rows;
    QList<int> m_deleted;
    bool m_dirty = false;
    bool m_filling = false;
    QTableWidget* m_grid;
};

} // namespace velmora
