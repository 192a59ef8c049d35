// The Workstations window: each workstation's sales location. Rows come from the login.
#pragma once

#include "core/Db.h"

#include <QWidget>

class QTableWidget;
class QComboBox;
class QPushButton;

namespace velmora {

struct WorkstationRow
{
    int workstationId = 0;
    QString name;
    int salesLocationId = 0; // 0: none
};

// Logic of the window, kept apart so it is tested without widgets.
QList<WorkstationRow> LoadWorkstations(const Db& db);
QList<QPair<int, QString>> LoadSalesLocations(const Db& db);
void SaveWorkstationSalesLocation(const Db& db, int workstationId, int salesLocationId);

class TfrmWorkstations : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmWorkstations(Db& db, QWidget* parent = nullptr);

private:
    void reload();
    void rowChanged();
    void edit();
    void save();
    Db& m_db;
    QList<WorkstationRow> m_rows;
    QTableWidget* m_grid;
    QComboBox* m_salesLoc;
    QPushButton* m_edit;
    QPushButton* m_save;
};

} // namespace velmora
