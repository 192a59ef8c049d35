// The "Tables" window: the restaurant's table codes with Add, Edit, Delete and Save.
#pragma once

#include "core/Db.h"
#include "orders/RestaurantTables.h"

#include <QWidget>

class QPushButton;
class QTableWidget;

namespace velmora {

class Prompter;

class TfrmTables : public QWidget
{
    Q_OBJECT
public:
    TfrmTables(Db& db, Prompter& prompter, QWidget* parent = nullptr);
    const QList<TableRow>& tables() const { return m_rows; }
    int currentRow() const;

    void addClicked();
    void editClicked();
    void deleteClicked();
    // Writes the codes edited in the grid; false when one was refused (the user was told).
    bool save();

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    void reload(int selectRow);
    void cellEdited(int row, int column);
    void enableButtons();

    Db& m_db;
    Prompter& m_prompter;
    QList<TableRow> m_rows;
    QHash<int, QString> m_edited; // tableid -> code typed in the grid
    bool m_filling = false;
    QTableWidget* m_grid;
    QPushButton* m_edit;
    QPushButton* m_delete;
};

} // namespace velmora
