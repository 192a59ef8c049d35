/*
 * Lists the table codes in a one-column grid, reloaded from LoadTables each time the window is
 * shown. Codes typed into cells are queued in m_edited by tableid and written by save. save runs
 * on Save, before Add and Edit open TfrmTable_Editor, and when the window hides. Delete asks first
 * and calls DeleteTable. Every command ends with reload, which discards pending cell edits, so
 * save must come before it.
 */
#include "orders/ui/TfrmTables.h"

#include "core/GuardDb.h"
#include "core/Prompter.h"
#include "core/Translation.h"
#include "core/ui/SavedNotice.h"
#include "orders/ui/TfrmTable_Editor.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace velmora {

TfrmTables::TfrmTables(Db& db, Prompter& prompter, QWidget* parent)
    : QWidget(parent), m_db(db), m_prompter(prompter)
{
    setObjectName(QStringLiteral("frmTables"));
    setWindowTitle(Translate(14061, QStringLiteral("Tables")));
    m_grid = new QTableWidget(0, 1, this);
    m_grid->setObjectName(QStringLiteral("grdTables"));
    m_grid->setHorizontalHeaderLabels({Translate(14062, QStringLiteral("Code"))});
    m_grid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setContextMenuPolicy(Qt::ActionsContextMenu);
    // cellChanged also fires while reload fills the grid; m_filling makes cellEdited ignore those
    // calls.
    connect(m_grid, &QTableWidget::cellChanged, this, &TfrmTables::cellEdited);

    auto* buttons = new QHBoxLayout;
    // Each command becomes a button and also a grid action, so it appears in the grid's context
    // menu. Its key works only while focus is inside the grid.
    const auto add = [&](const char* name, const QString& caption, const QKeySequence& key,
                         void (TfrmTables::*slot)()) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromUtf8(name));
        connect(b, &QPushButton::clicked, this, slot);
        buttons->addWidget(b);
        // The same command in the grid's pop-up menu, with its key.
        auto* a = new QAction(caption, m_grid);
        a->setShortcut(key);
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        connect(a, &QAction::triggered, this, slot);
        m_grid->addAction(a);
        return b;
    };
    add("btnAdd", Translate(14063, QStringLiteral("Add")), QKeySequence(Qt::Key_Insert),
        &TfrmTables::addClicked);
    m_edit = add("btnEdit", Translate(14064, QStringLiteral("Edit")), QKeySequence(Qt::Key_F2),
                 &TfrmTables::editClicked);
    m_delete = add("btnDelete", Translate(14065, QStringLiteral("Delete")), QKeySequence(Qt::Key_Delete),
                   &TfrmTables::deleteClicked);
    buttons->addStretch();
    auto* saveButton = new QPushButton(Translate(14066, QStringLiteral("Save")), this);
    saveButton->setObjectName(QStringLiteral("btnSave"));
    connect(saveButton, &QPushButton::clicked, this, [this] {
        // The saved notice appears only when every edited code was written.
        if (save()) AnnounceSaved(this);
    });
    buttons->addWidget(saveButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);
    // Inline editing starts on a double click or the platform's edit key.
    m_grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
}

int TfrmTables::currentRow() const
{
    return m_grid->currentRow();
}

void TfrmTables::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // Each show reloads from the database and selects the first row.
    reload(0);
}

void TfrmTables::hideEvent(QHideEvent* e)
{
    // Saving on hide keeps typed codes from being lost; a refused code is reported, but the window
    // still hides.
    save();
    QWidget::hideEvent(e);
}

void TfrmTables::reload(int selectRow)
{
    // reload clears m_edited, so any edit not yet saved is dropped here.
    GuardDb(m_prompter, [&] { m_rows = LoadTables(m_db); });
    m_edited.clear();
    m_filling = true;
    m_grid->setRowCount(int(m_rows.size()));
    for (int i = 0; i < m_rows.size(); ++i)
        m_grid->setItem(i, 0, new QTableWidgetItem(m_rows[i].code.trimmed()));
    m_filling = false;
    // The clamp keeps the wanted row inside the list, e.g. selectRow 5 with 5 rows selects row 4.
    if (!m_rows.isEmpty()) m_grid->setCurrentCell(std::clamp(selectRow, 0, int(m_rows.size()) - 1), 0);
    enableButtons();
}

void TfrmTables::enableButtons()
{
    const bool any = !m_rows.isEmpty();
    m_edit->setEnabled(any);
    m_delete->setEnabled(any);
}

void TfrmTables::cellEdited(int row, int)
{
    if (m_filling || row < 0 || row >= m_rows.size()) return;
    // The key is the tableid, not the row. Editing the same row again replaces the queued code.
    m_edited.insert(m_rows[row].tableid, m_grid->item(row, 0)->text().trimmed());
}

void TfrmTables::addClicked()
{
    // Pending edits are saved first, because the reload below clears them.
    save();
    TfrmTable_Editor dialog(m_db, m_prompter, 0, {}, this);
    if (dialog.exec() != QDialog::Accepted) return;
    // The old row count is the index of the new last row, e.g. 5 rows before adding selects index
    // 5 of 6.
    reload(int(m_rows.size()));
}

void TfrmTables::editClicked()
{
    const int row = currentRow();
    if (row < 0 || row >= m_rows.size()) return;
    save();
    TfrmTable_Editor dialog(m_db, m_prompter, m_rows[row].tableid, m_rows[row].code, this);
    // Nothing means the code was unchanged, so the grid is not reloaded.
    if (dialog.exec() != QDialog::Accepted || dialog.refresh() == TfrmTable_Editor::Refresh::Nothing) return;
    reload(row);
}

void TfrmTables::deleteClicked()
{
    const int row = currentRow();
    if (row < 0 || row >= m_rows.size()) return;
    const QString question = Translate(681, QStringLiteral("Delete table")) + u' ' + u'"' +
                             m_rows[row].code.trimmed() + u'"' + u'?';
    if (!m_prompter.yesNo(Translate(14067, QStringLiteral("Warning")), question)) return;
    int open = 0;
    // DeleteTable returns the table's count of open orders; a positive count is reported as
    // blocking the delete.
    GuardDb(m_prompter, [&] { open = DeleteTable(m_db, m_rows[row].tableid); });
    if (open > 0)
        m_prompter.error(Translate(41005, QStringLiteral("The table \"%1\" has %2 open orders and cannot be "
                                                         "deleted. Close or move them first."))
                             .arg(m_rows[row].code.trimmed())
                             .arg(open));
    // The clamp in reload moves the selection up when the last row was deleted.
    reload(row);
}

bool TfrmTables::save()
{
    // The loop walks a copy because written entries are removed from m_edited as it goes.
    const QHash<int, QString> edited = m_edited;
    for (auto it = edited.cbegin(); it != edited.cend(); ++it) {
        // Codes cleared to empty are not written; the reload below drops them and the grid shows
        // the stored code again.
        if (it.value().isEmpty()) continue;
        bool renamed = true;
        // On a DB failure or a refused code, save returns without reloading. The refused edit and
        // any not yet tried stay queued and visible for correction.
        if (!GuardDb(m_prompter, [&] { renamed = RenameTable(m_db, it.key(), it.value()); })) return false;
        if (!renamed) {
            m_prompter.error(Translate(
                129, QStringLiteral("A table with this code already exists. Please enter another code.")));
            return false;
        }
        m_edited.remove(it.key());
    }
    // Reloading only after real edits keeps the selection and avoids a needless query.
    if (!edited.isEmpty()) reload(currentRow());
    return true;
}

} // namespace velmora
