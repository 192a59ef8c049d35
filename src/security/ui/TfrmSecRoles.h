// The security roles window: roles and the rights each grants.
#pragma once

#include "core/Db.h"
#include "security/SecRoles.h"

#include <QWidget>

class QListWidget;
class QPushButton;
class QTableWidget;

namespace velmora {

class TfrmSecRoles : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmSecRoles(Db& db, QWidget* parent = nullptr);
    void reload();

private:
    void rowChanged();
    void setEditing(bool on);
    void add();
    void save();
    void remove();
    Db& m_db;
    QList<SecRoleRow> m_rows;
    QTableWidget* m_grid;
    QListWidget* m_rights; // one check box per right, in the editor's order
    QPushButton* m_add;
    QPushButton* m_edit;
    QPushButton* m_delete;
    QPushButton* m_save;
    bool m_editing = false;
};

} // namespace velmora
