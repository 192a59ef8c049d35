/*
 * Lists security roles in a read-only grid and edits the shown role's name and rights in a side
 * panel. m_shownRow, m_editId and m_editing are the shared state. edit and add enter editing,
 * while save and cancel leave it through reload, which reads the roles again and reselects the
 * role that was being edited or shown. A role being added is appended to the model with key 0 and
 * exists only in the window until save creates it with AddSecRole. Moving in the grid while
 * editing goes through currentChanged, which asks to save or cancel first. Database work in save
 * and remove runs inside GuardDb.
 */
#include "security/ui/TfrmSecRoles.h"

#include "core/GuardDb.h"
#include "core/Prompter.h"
#include "core/Translation.h"
#include "core/ui/FormGuides.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace velmora {

TfrmSecRoles::TfrmSecRoles(Db& db, QWidget* parent) : QWidget(parent), m_db(db)
{
    setObjectName(QStringLiteral("frmSecRoles"));
    setWindowTitle(Translate(8290, QStringLiteral("Security Roles")));
    m_model = new RowTableModel<SecRoleRow>(
        {{Translate(8291, QStringLiteral("Name")), [](const SecRoleRow& r) { return QVariant(r.name); }}},
        this);
    m_grid = ReadOnlyView("grdRoles", m_model, this);
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("edName"));
    ApplyColumnLength(m_db, QStringLiteral("SecRole"), QStringLiteral("name"), m_name);
    m_rights = new QListWidget(this);
    m_rights->setObjectName(QStringLiteral("lstRights"));
    // Each item carries its right number under Qt::UserRole; showRole and checkedRights read it
    // back, so the list's order does not matter to them.
    for (int n : RoleEditorOrder()) {
        auto* item = new QListWidgetItem(RightCaption(n), m_rights);
        item->setData(Qt::UserRole, n);
        item->setCheckState(Qt::Unchecked);
    }
    m_add = NamedButton(Translate(8292, QStringLiteral("Add")), "btAdd", this);
    m_edit = NamedButton(Translate(8293, QStringLiteral("Edit")), "btEdit", this);
    m_delete = NamedButton(Translate(8294, QStringLiteral("Delete")), "btDelete", this);
    m_save = NamedButton(Translate(8295, QStringLiteral("Save")), "btSave", this);
    m_cancel = NamedButton(Translate(8640, QStringLiteral("Cancel")), "btCancel", this);

    auto* detail = new QFormLayout;
    detail->addRow(Translate(8641, QStringLiteral("Name:")), m_name);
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

    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TfrmSecRoles::currentChanged);
    connect(m_grid, &QTableView::doubleClicked, this, &TfrmSecRoles::edit);
    connect(m_add, &QPushButton::clicked, this, &TfrmSecRoles::add);
    connect(m_edit, &QPushButton::clicked, this, &TfrmSecRoles::edit);
    connect(m_delete, &QPushButton::clicked, this, &TfrmSecRoles::remove);
    connect(m_save, &QPushButton::clicked, this, &TfrmSecRoles::save);
    connect(m_cancel, &QPushButton::clicked, this, &TfrmSecRoles::cancel);
    CancelOnEscape(this, [this] { cancel(); });
    // Fills the grid, selects the first role and sets the buttons for browsing.
    reload();
}

int TfrmSecRoles::rowOf(int secRoleId) const
{
    // Linear search by key; -1 when no row has it.
    for (int i = 0; i < m_model->rowCount(); ++i)
        if (m_model->row(i).secRoleId == secRoleId) return i;
    return -1;
}

void TfrmSecRoles::setCurrentRow(int row)
{
    // A row out of range clears the grid's current index.
    m_grid->setCurrentIndex(m_model->hasRow(row) ? m_model->index(row, 0) : QModelIndex());
}

void TfrmSecRoles::reload()
{
    // Example: while editing role 7, keep is 7; when browsing with shown row 2 holding key 12,
    // keep is 12; after a cancelled add, m_editId is -1 and matches no row.
    const int keep =
        m_editing ? m_editId : (m_model->hasRow(m_shownRow) ? m_model->row(m_shownRow).secRoleId : 0);
    // Editing is cleared before the rows change, so a current-row signal raised meanwhile only
    // shows the row and asks nothing.
    m_editing = false;
    m_model->setRows(LoadSecRoles(m_db));
    // When the kept key is gone, the first row is used; an empty list gives -1, a blank panel, and
    // Edit and Delete disabled.
    const int current = rowOf(keep) >= 0 ? rowOf(keep) : (m_model->rowCount() > 0 ? 0 : -1);
    // showRole runs before setCurrentRow so that m_shownRow already equals the new row and
    // currentChanged returns at once.
    showRole(current);
    setCurrentRow(current);
    setEditing(false);
}

void TfrmSecRoles::showRole(int row)
{
    m_shownRow = row;
    // A role being added has no name or rights yet.
    const bool stored = m_model->hasRow(row) && m_model->row(row).secRoleId > 0;
    m_name->setText(stored ? m_model->row(row).name : QString());
    const WorkerRightsSet rights = stored ? ParseRights(m_model->row(row).paramValues) : WorkerRightsSet{};
    for (int i = 0; i < m_rights->count(); ++i) {
        QListWidgetItem* item = m_rights->item(i);
        item->setCheckState(rights.has(item->data(Qt::UserRole).toInt()) ? Qt::Checked : Qt::Unchecked);
    }
}

// Moving away from a role being edited asks first, so that its changes are neither lost nor
// written onto the role moved to.
void TfrmSecRoles::currentChanged(const QModelIndex& current)
{
    const int row = current.row();
    // This also stops the restore in the refused branch below from asking a second time.
    if (row == m_shownRow) return;
    if (!m_editing) {
        showRole(row);
        setEditing(false);
        return;
    }
    // The key is taken before save or cancel because reload replaces the rows and the clicked
    // index may no longer point at the same role.
    const int wanted = m_model->hasRow(row) ? m_model->row(row).secRoleId : 0;
    const bool keep = AppPrompter().yesNo(
        Translate(8290, QStringLiteral("Security Roles")),
        Translate(8642, QStringLiteral("Save the changes to the role \"%1\"?")).arg(m_name->text()));
    // cancel returns nothing, so the comma expression counts it as done.
    const bool done = keep ? save() : (cancel(), true);
    if (!done) {
        // The edit was refused: stay on it.
        setCurrentRow(m_shownRow);
        return;
    }
    // Saving or cancelling rebuilt the list: go where the user clicked.
    if (rowOf(wanted) >= 0) setCurrentRow(rowOf(wanted));
}

void TfrmSecRoles::setEditing(bool on)
{
    m_editing = on;
    m_name->setReadOnly(!on);
    m_rights->setEnabled(on);
    m_save->setEnabled(on);
    m_cancel->setEnabled(on);
    const bool hasRow = m_model->hasRow(m_shownRow);
    m_add->setEnabled(!on);
    // Edit and Delete need a shown row; Add needs only that no edit is open.
    m_edit->setEnabled(hasRow && !on);
    m_delete->setEnabled(hasRow && !on);
}

void TfrmSecRoles::edit()
{
    if (m_editing || !m_model->hasRow(m_shownRow)) return;
    m_editId = m_model->row(m_shownRow).secRoleId;
    setEditing(true);
    m_name->setFocus();
}

void TfrmSecRoles::add()
{
    if (m_editing) return;
    // The new role exists only in the window until it is saved.
    const int r = m_model->append(SecRoleRow{});
    showRole(r);
    setCurrentRow(r);
    // 0 marks the edit as an add for save and cancel.
    m_editId = 0;
    setEditing(true);
    m_name->setFocus();
}

WorkerRightsSet TfrmSecRoles::checkedRights() const
{
    WorkerRightsSet rights;
    for (int i = 0; i < m_rights->count(); ++i) {
        const QListWidgetItem* item = m_rights->item(i);
        // Every right is set explicitly, so unchecked ones are cleared as well as checked ones
        // set.
        rights.set(item->data(Qt::UserRole).toInt(), item->checkState() == Qt::Checked);
    }
    return rights;
}

bool TfrmSecRoles::save()
{
    // With no pending edit there is nothing to refuse, which lets currentChanged and hideEvent
    // call this freely.
    if (!m_editing) return true;
    const QString name = m_name->text().trimmed();
    bool saved = false;
    GuardDb([&] {
        // A refused name is shown and the window stays in editing, so the user can correct it.
        if (const QString refusal = CheckSecRoleName(m_db, name); !refusal.isEmpty()) {
            AppPrompter().error(refusal);
            return;
        }
        // For an add, m_editId takes the new key before the rights are written, so reload keeps
        // the new role current.
        if (m_editId == 0) m_editId = AddSecRole(m_db, name);
        SaveSecRole(m_db, m_editId, name, checkedRights());
        saved = true;
    });
    if (!saved) return false;
    reload(); // keeps the saved role current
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
    if (m_editing || !m_model->hasRow(m_shownRow)) return;
    const SecRoleRow role = m_model->row(m_shownRow);
    bool declined = false;
    GuardDb([&] {
        // The holder count is only put into the question; deleting goes ahead either way once the
        // user confirms.
        const int holders = CountRoleHolders(m_db, role.secRoleId);
        QString question = Translate(8643, QStringLiteral("Delete the security role \"%1\"?")).arg(role.name);
        if (holders > 0)
            question +=
                QLatin1Char('\n') +
                Translate(8644, QStringLiteral("%1 worker(s) hold this role and will be left without a "
                                               "role (the default rights)."))
                    .arg(holders);
        declined = !AppPrompter().yesNo(Translate(8231, QStringLiteral("Warning")), question);
        if (!declined) DeleteSecRole(m_db, role.secRoleId);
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
