// The Workstations window: each workstation's sales location. Rows come from the login.
#pragma once

#include "core/Db.h"
#include "core/Workstations.h"

#include <QWidget>

class QTableWidget;
class QComboBox;
class QPushButton;

namespace velmora {

class TfrmWorkstations : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmWorkstations(Db& db, QWidget* parent = nullptr);
    bool editing() const { return m_editRow >= 0; }
    // Writes a pending edit; false when it failed (the edit stays).
    bool save();
    void cancel();

protected:
    void hideEvent(QHideEvent* e) override;

private:
    void reload();
    void rowChanged(int row, int previousRow);
    void showRow(int row);
    void edit();
    Db& m_db;
    QList<WorkstationRow> m_rows;
    QTableWidget* m_grid;
    QComboBox* m_salesLoc;
    QPushButton* m_edit;
    QPushButton* m_save;
    QPushButton* m_cancel;
    int m_editRow = -1; // the row being edited
    bool m_moving = false;
};

} // namespace velmora
