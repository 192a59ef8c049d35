#include "security/ui/TfrmSecRoles.h"

#include "core/Prompter.h"
#include "core/Translation.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace velmora {

namespace {
QString S(const char* s)
{
    return QString::fromLatin1(s);
}
} // namespace

TfrmSecRoles::TfrmSecRoles(Db& db, QWidget* parent) : QWidget(parent), m_db(db)
{
    setObjectName(S("frmSecRoles"));
    setWindowTitle(Translate(8290, S("Security Roles")));
    m_grid = new QTableWidget(0, 1, this);
    m_grid->setObjectName(S("grdRoles"));
    m_grid->setHorizontalHeaderLabels({Translate(8291, S("Name"))});
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_rights = new QListWidget(this);
    m_rights->setObjectName(S("lstRights"));
    for (int n : RoleEditorOrder()) {
        auto* item = new QListWidgetItem(RightCaption(n), m_rights);
        item->setData(Qt::UserRole, n);
        item->setCheckState(Qt::Unchecked);
    }
    m_add = new QPushButton(Translate(8292, S("Add")), this);
    m_add->setObjectName(S("btAdd"));
    m_edit = new QPushButton(Translate(8293, S("Edit")), this);
    m_edit->setObjectName(S("btEdit"));
    m_delete = new QPushButton(Translate(8294, S("Delete")), this);
    m_delete->setObjectName(S("btDelete"));
    m_save = new QPushButton(Translate(8295, S("Save")), this);
    m_save->setObjectName(S("btSave"));

    auto* top = new QHBoxLayout;
    top->addWidget(m_grid, 1);
    top->addWidget(m_rights, 2);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {m_add, m_edit, m_delete, m_save})
        buttons->addWidget(b);
    buttons->addStretch();
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(top);
    lay->addLayout(buttons);

    connect(m_grid, &QTableWidget::currentCellChanged, this, [this] {
        if (!m_editing) rowChanged();
    });
    connect(m_add, &QPushButton::clicked, this, &TfrmSecRoles::add);
    connect(m_edit, &QPushButton::clicked, this, [this] { setEditing(m_grid->currentRow() >= 0); });
    connect(m_delete, &QPushButton::clicked, this, &TfrmSecRoles::remove);
    connect(m_save, &QPushButton::clicked, this, &TfrmSecRoles::save);
    reload();
}

void TfrmSecRoles::reload()
{
    const int keep = m_grid->currentRow() >= 0 && m_grid->currentRow() < m_rows.size()
                         ? m_rows.at(m_grid->currentRow()).secRoleId
                         : 0;
    m_rows = LoadSecRoles(m_db);
    m_editing = false;
    m_grid->blockSignals(true);
    m_grid->setRowCount(int(m_rows.size()));
    int current = m_rows.isEmpty() ? -1 : 0;
    for (int i = 0; i < m_rows.size(); ++i) {
        m_grid->setItem(i, 0, new QTableWidgetItem(m_rows.at(i).name));
        if (m_rows.at(i).secRoleId == keep) current = i;
    }
    m_grid->setCurrentCell(current, 0);
    m_grid->blockSignals(false);
    setEditing(false);
    rowChanged();
}

void TfrmSecRoles::rowChanged()
{
    const int r = m_grid->currentRow();
    const WorkerRightsSet rights =
        r >= 0 && r < m_rows.size() ? ParseRights(m_rows.at(r).paramValues) : WorkerRightsSet{};
    for (int i = 0; i < m_rights->count(); ++i) {
        QListWidgetItem* item = m_rights->item(i);
        item->setCheckState(rights.has(item->data(Qt::UserRole).toInt()) ? Qt::Checked : Qt::Unchecked);
    }
    m_edit->setEnabled(r >= 0 && !m_editing);
    m_delete->setEnabled(r >= 0 && !m_editing);
}

void TfrmSecRoles::setEditing(bool on)
{
    m_editing = on;
    m_rights->setEnabled(on);
    m_save->setEnabled(on);
    m_grid->setEditTriggers(on ? QAbstractItemView::AllEditTriggers : QAbstractItemView::NoEditTriggers);
    m_grid->setEnabled(true);
    const bool hasRow = m_grid->currentRow() >= 0;
    m_edit->setEnabled(hasRow && !on);
    m_delete->setEnabled(hasRow && !on);
    if (on && hasRow) m_grid->editItem(m_grid->item(m_grid->currentRow(), 0));
}

void TfrmSecRoles::add()
{
    try {
        const int id = AddSecRole(m_db, QString());
        m_rows = LoadSecRoles(m_db);
        reload();
        for (int i = 0; i < m_rows.size(); ++i)
            if (m_rows.at(i).secRoleId == id) m_grid->setCurrentCell(i, 0);
        setEditing(true);
    } catch (const DbError& e) {
        AppPrompter().error(e.message());
    }
}

void TfrmSecRoles::save()
{
    const int r = m_grid->currentRow();
    if (!m_editing || r < 0 || r >= m_rows.size()) return;
    WorkerRightsSet rights;
    for (int i = 0; i < m_rights->count(); ++i) {
        const QListWidgetItem* item = m_rights->item(i);
        rights.set(item->data(Qt::UserRole).toInt(), item->checkState() == Qt::Checked);
    }
    const QTableWidgetItem* nameItem = m_grid->item(r, 0);
    try {
        SaveSecRole(m_db, m_rows.at(r).secRoleId, nameItem ? nameItem->text() : QString(), rights);
    } catch (const DbError& e) {
        AppPrompter().error(e.message());
        return;
    }
    reload();
}

void TfrmSecRoles::remove()
{
    const int r = m_grid->currentRow();
    if (r < 0 || r >= m_rows.size()) return;
    try {
        DeleteSecRole(m_db, m_rows.at(r).secRoleId);
    } catch (const DbError& e) {
        AppPrompter().error(e.message());
    }
    reload();
}

} // namespace velmora
