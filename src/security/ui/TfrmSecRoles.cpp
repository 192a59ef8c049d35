#include "security/ui/TfrmSecRoles.h"

#include "core/GuardDb.h"
#include "core/Prompter.h"
#include "core/Translation.h"
#include "core/ui/FormGuides.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHideEvent>
#include <QLineEdit>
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
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_name = new QLineEdit(this);
    m_name->setObjectName(S("edName"));
    ApplyColumnLength(m_db, S("SecRole"), S("name"), m_name);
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
    m_cancel = new QPushButton(Translate(8640, S("Cancel")), this);
    m_cancel->setObjectName(S("btCancel"));

    auto* detail = new QFormLayout;
    detail->addRow(Translate(8641, S("Name:")), m_name);
    detail->addRow(m_rights);
    auto* top = new QHBoxLayout;
    top->addWidget(m_grid, 1);
    top->addLayout(detail, 2);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {m_add, m_edit, m_delete, m_save, m_cancel})
        buttons->addWidget(b);
    buttons->addStretch();
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(top);
    lay->addLayout(buttons);

    connect(m_grid, &QTableWidget::currentCellChanged, this,
            [this](int row, int, int previousRow, int) { currentChanged(row, previousRow); });
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, &TfrmSecRoles::edit);
    connect(m_add, &QPushButton::clicked, this, &TfrmSecRoles::add);
    connect(m_edit, &QPushButton::clicked, this, &TfrmSecRoles::edit);
    connect(m_delete, &QPushButton::clicked, this, &TfrmSecRoles::remove);
    connect(m_save, &QPushButton::clicked, this, &TfrmSecRoles::save);
    connect(m_cancel, &QPushButton::clicked, this, &TfrmSecRoles::cancel);
    CancelOnEscape(this, [this] { cancel(); });
    reload();
}

int TfrmSecRoles::rowOf(int secRoleId) const
{
    for (int i = 0; i < m_rows.size(); ++i)
        if (m_rows.at(i).secRoleId == secRoleId) return i;
    return -1;
}

void TfrmSecRoles::reload()
{
    const int r = m_grid->currentRow();
    const int keep = m_editing ? m_editId : (r >= 0 && r < m_rows.size() ? m_rows.at(r).secRoleId : 0);
    m_rows = LoadSecRoles(m_db);
    m_editing = false;
    m_grid->blockSignals(true);
    m_grid->setRowCount(int(m_rows.size()));
    for (int i = 0; i < m_rows.size(); ++i)
        m_grid->setItem(i, 0, new QTableWidgetItem(m_rows.at(i).name));
    const int current = rowOf(keep) >= 0 ? rowOf(keep) : (m_rows.isEmpty() ? -1 : 0);
    m_grid->setCurrentCell(current, 0);
    m_grid->blockSignals(false);
    showRole(current);
    setEditing(false);
}

void TfrmSecRoles::showRole(int row)
{
    const bool valid = row >= 0 && row < m_rows.size();
    m_name->setText(valid ? m_rows.at(row).name : QString());
    const WorkerRightsSet rights = valid ? ParseRights(m_rows.at(row).paramValues) : WorkerRightsSet{};
    for (int i = 0; i < m_rights->count(); ++i) {
        QListWidgetItem* item = m_rights->item(i);
        item->setCheckState(rights.has(item->data(Qt::UserRole).toInt()) ? Qt::Checked : Qt::Unchecked);
    }
}

// Moving away from a role being edited asks first, so that its changes are neither lost nor
// written onto the role moved to.
void TfrmSecRoles::currentChanged(int row, int previousRow)
{
    if (m_moving) return;
    if (m_editing && row != previousRow) {
        const int editRow = m_editId ? rowOf(m_editId) : m_grid->rowCount() - 1;
        const bool keep = AppPrompter().yesNo(
            Translate(8290, S("Security Roles")),
            Translate(8642, S("Save the changes to the role \"%1\"?")).arg(m_name->text()));
        const bool done = keep ? save() : (cancel(), true);
        if (!done) {
            // The edit was refused: stay on it.
            m_moving = true;
            m_grid->setCurrentCell(editRow, 0);
            m_moving = false;
            return;
        }
        // Saving or cancelling rebuilt the list: go where the user clicked.
        if (row >= 0 && row < m_grid->rowCount()) {
            m_moving = true;
            m_grid->setCurrentCell(row, 0);
            m_moving = false;
        }
        showRole(m_grid->currentRow());
        setEditing(false);
        return;
    }
    showRole(row);
    setEditing(false);
}

void TfrmSecRoles::setEditing(bool on)
{
    m_editing = on;
    m_name->setReadOnly(!on);
    m_rights->setEnabled(on);
    m_save->setEnabled(on);
    m_cancel->setEnabled(on);
    const bool hasRow = m_grid->currentRow() >= 0;
    m_add->setEnabled(!on);
    m_edit->setEnabled(hasRow && !on);
    m_delete->setEnabled(hasRow && !on);
}

void TfrmSecRoles::edit()
{
    const int r = m_grid->currentRow();
    if (m_editing || r < 0 || r >= m_rows.size()) return;
    m_editId = m_rows.at(r).secRoleId;
    setEditing(true);
    m_name->setFocus();
}

void TfrmSecRoles::add()
{
    if (m_editing) return;
    // The new role exists only in the window until it is saved.
    const int r = m_grid->rowCount();
    m_moving = true;
    m_grid->setRowCount(r + 1);
    m_grid->setItem(r, 0, new QTableWidgetItem);
    m_grid->setCurrentCell(r, 0);
    m_moving = false;
    m_editId = 0;
    showRole(-1);
    setEditing(true);
    m_name->setFocus();
}

WorkerRightsSet TfrmSecRoles::checkedRights() const
{
    WorkerRightsSet rights;
    for (int i = 0; i < m_rights->count(); ++i) {
        const QListWidgetItem* item = m_rights->item(i);
        rights.set(item->data(Qt::UserRole).toInt(), item->checkState() == Qt::Checked);
    }
    return rights;
}

bool TfrmSecRoles::save()
{
    if (!m_editing) return true;
    const QString name = m_name->text().trimmed();
    bool saved = false;
    GuardDb([&] {
        if (const QString refusal = CheckSecRoleName(m_db, name); !refusal.isEmpty()) {
            AppPrompter().error(refusal);
            return;
        }
        if (m_editId == 0) m_editId = AddSecRole(m_db, name);
        SaveSecRole(m_db, m_editId, name, checkedRights());
        saved = true;
    });
    if (!saved) return false;
    m_editing = true; // reload keeps the saved role current
    reload();
    return true;
}

void TfrmSecRoles::cancel()
{
    if (!m_editing) return;
    if (m_editId == 0) m_editId = -1; // the added row goes; the list returns to its first role
    reload();
}

void TfrmSecRoles::remove()
{
    const int r = m_grid->currentRow();
    if (m_editing || r < 0 || r >= m_rows.size()) return;
    bool declined = false;
    GuardDb([&] {
        const int holders = CountRoleHolders(m_db, m_rows.at(r).secRoleId);
        QString question = Translate(8643, S("Delete the security role \"%1\"?")).arg(m_rows.at(r).name);
        if (holders > 0)
            question += S("\n") + Translate(8644, S("%1 worker(s) hold this role and will be left without a "
                                                    "role (the default rights)."))
                                      .arg(holders);
        declined = !AppPrompter().yesNo(Translate(8231, S("Warning")), question);
        if (!declined) DeleteSecRole(m_db, m_rows.at(r).secRoleId);
    });
    if (!declined) reload();
}

void TfrmSecRoles::hideEvent(QHideEvent* e)
{
    // Leaving the window writes the pending edit, as every editing window does.
    if (!e->spontaneous() && m_editing) save();
    QWidget::hideEvent(e);
}

} // namespace velmora
