/*
 * Lists the workstations in a single-column, read-only grid and lets the user change one
 * workstation's sales location at a time. Edit stores the current row in m_editRow, which enables
 * the combo box and the Save and Cancel buttons. save writes the change through GuardDb and
 * updates the cached row; cancel only leaves edit mode. Moving to another row during an edit asks
 * whether to keep the change, and a failed save puts the selection back on the edited row.
 * m_moving mutes rowChanged while the code moves the current cell itself, and a non-spontaneous
 * hide writes a pending edit.
 */
#include "core/ui/TfrmWorkstations.h"

#include "core/GuardDb.h"
#include "core/Prompter.h"
#include "core/Translation.h"
#include "core/ui/FormGuides.h"
#include "core/ui/SavedNotice.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHideEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace velmora {

TfrmWorkstations::TfrmWorkstations(Db& db, QWidget* parent) : QWidget(parent), m_db(db)
{
    setObjectName(QStringLiteral("frmWorkstations"));
    setWindowTitle(Translate(20, QStringLiteral("Workstations")));
    m_grid = new QTableWidget(0, 1, this);
    m_grid->setObjectName(QStringLiteral("grdWorkstations"));
    m_grid->setHorizontalHeaderLabels({Translate(21, QStringLiteral("Name"))});
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_salesLoc = new QComboBox(this);
    m_salesLoc->setObjectName(QStringLiteral("cbSalesLoc"));
    m_edit = new QPushButton(Translate(22, QStringLiteral("Edit")), this);
    m_edit->setObjectName(QStringLiteral("btEdit"));
    m_save = new QPushButton(Translate(23, QStringLiteral("Save")), this);
    m_save->setObjectName(QStringLiteral("btSave"));
    m_cancel = new QPushButton(Translate(8660, QStringLiteral("Cancel")), this);
    m_cancel->setObjectName(QStringLiteral("btCancel"));

    auto* form = new QFormLayout;
    form->addRow(Translate(24, QStringLiteral("Sales Location:")), m_salesLoc);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_edit);
    buttons->addWidget(m_save);
    buttons->addWidget(m_cancel);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(m_grid);
    lay->addLayout(form);
    lay->addLayout(buttons);

    connect(m_grid, &QTableWidget::currentCellChanged, this,
            [this](int row, int, int previousRow, int) { rowChanged(row, previousRow); });
    connect(m_edit, &QPushButton::clicked, this, &TfrmWorkstations::edit);
    connect(m_save, &QPushButton::clicked, this, [this] {
        // The status-bar notice appears only when save reports success.
        if (save()) AnnounceSaved(this);
    });
    connect(m_cancel, &QPushButton::clicked, this, &TfrmWorkstations::cancel);
    // Escape discards a pending edit the same way the Cancel button does.
    CancelOnEscape(this, [this] { cancel(); });
    reload();
}

void TfrmWorkstations::reload()
{
    m_rows = LoadWorkstations(m_db);
    m_salesLoc->clear();
    // A blank first entry with id 0 means no sales location; showRow falls back to it for unknown
    // ids.
    m_salesLoc->addItem(QString(), 0);
    for (const auto& [id, name] : LoadSalesLocations(m_db))
        m_salesLoc->addItem(name, id);
    // Filling the grid and selecting row 0 must not reach rowChanged's save prompt, so m_moving
    // mutes it meanwhile.
    m_moving = true;
    m_grid->setRowCount(int(m_rows.size()));
    for (int i = 0; i < m_rows.size(); ++i)
        m_grid->setItem(i, 0, new QTableWidgetItem(m_rows.at(i).name));
    if (!m_rows.isEmpty()) m_grid->setCurrentCell(0, 0);
    m_moving = false;
    // Reloading drops any edit state, because the rows it referred to were replaced.
    m_editRow = -1;
    showRow(m_grid->currentRow());
}

void TfrmWorkstations::showRow(int r)
{
    // The combo box, Save and Cancel are enabled only while editing. Edit is enabled only outside
    // an edit and with a current row.
    const bool on = m_editRow >= 0;
    m_salesLoc->setEnabled(on);
    m_save->setEnabled(on);
    m_cancel->setEnabled(on);
    m_edit->setEnabled(!on && r >= 0);
    if (r < 0 || r >= m_rows.size()) return;
    // findData returns -1 for an id missing from the list, and max turns that into the blank entry
    // at index 0.
    m_salesLoc->setCurrentIndex(std::max(0, m_salesLoc->findData(m_rows.at(r).saleslocid)));
}

// Moving to another row while one is edited asks whether to write the edit, never drops it.
void TfrmWorkstations::rowChanged(int row, int previousRow)
{
    if (m_moving || row == previousRow) return;
    if (m_editRow >= 0) {
        // value() yields an empty name instead of failing if the index lies outside m_rows.
        const QString name = m_rows.value(m_editRow).name;
        const bool keep = AppPrompter().yesNo(
            Translate(20, QStringLiteral("Workstations")),
            Translate(8661, QStringLiteral("Save the changes to the workstation \"%1\"?")).arg(name));
        // Answering no drops the edit. Answering yes with a failed save moves the selection back
        // under m_moving, so the prompt does not repeat and the edit stays pending.
        if (keep && !save()) {
            m_moving = true;
            m_grid->setCurrentCell(m_editRow, 0);
            m_moving = false;
            return;
        }
        m_editRow = -1;
    }
    showRow(row);
}

void TfrmWorkstations::edit()
{
    const int r = m_grid->currentRow();
    // Without a current row there is nothing to edit, and edit mode is not entered.
    if (r < 0) return;
    m_editRow = r;
    showRow(r);
}

bool TfrmWorkstations::save()
{
    const int r = m_editRow;
    // No pending edit counts as success, so rowChanged and hideEvent treat it as saved.
    if (r < 0 || r >= m_rows.size()) return true;
    const int salesLocationId = m_salesLoc->currentData().toInt();
    // When the write fails, GuardDb returns false. The cached row, m_editRow and the controls then
    // stay unchanged so the user can retry.
    if (!GuardDb([&] { SaveWorkstationSalesLocation(m_db, m_rows.at(r).workstationid, salesLocationId); }))
        return false;
    // The cached id is updated only after the database accepted it, so the grid and the database
    // agree.
    m_rows[r].saleslocid = salesLocationId;
    m_editRow = -1;
    showRow(m_grid->currentRow());
    return true;
}

void TfrmWorkstations::cancel()
{
    if (m_editRow < 0) return;
    m_editRow = -1;
    showRow(m_grid->currentRow());
}

void TfrmWorkstations::hideEvent(QHideEvent* e)
{
    // Leaving the window (or closing the program) writes the pending edit.
    if (!e->spontaneous() && m_editRow >= 0) save();
    QWidget::hideEvent(e);
}

} // namespace velmora
