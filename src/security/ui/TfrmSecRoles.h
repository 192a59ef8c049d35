// The security roles window: roles and the rights each grants.
#pragma once

#include "core/Db.h"
#include "core/ui/RowTableModel.h"
#include "security/SecRoles.h"

#include <QWidget>

class QLineEdit;
class QListWidget;
class QPushButton;
class QTableView;

namespace velmora {

class TfrmSecRoles : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmSecRoles(Db& db, QWidget* parent = nullptr);
    void reload();
    bool editing() const { return m_editing; }
    // Writes a pending edit; false when it was refused (the edit stays).
    bool save();
    void cancel();

protected:
    void hideEvent(QHideEvent* e) override;

private:
    void currentChanged(const QModelIndex& current);
    void setCurrentRow(int row);
    void showRole(int row);
    void setEditing(bool on);
    void edit();
    void add();
    void remove();
    int rowOf(int secRoleId) const;
    WorkerRightsSet checkedRights() const;

    Db& m_db;
    RowTableModel<SecRoleRow>* m_model;
    // The row the panel shows; the grid's current row differs only while a move is decided.
    int m_shownRow = -1;
    // The role being edited: its key, 0 for one being added (its row is the last one).
    int m_editId = 0;
    bool m_editing = false;
    QTableView* m_grid;
    QLineEdit* m_name;
    QListWidget* m_rights; // one check box per right, in the editor's order
    QPushButton* m_add;
    QPushButton* m_edit;
    QPushButton* m_delete;
    QPushButton* m_save;
    QPushButton* m_cancel;
};

} // namespace velmora
