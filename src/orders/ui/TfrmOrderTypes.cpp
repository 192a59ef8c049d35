/*
 * An editor for a one-column list of names kept in either the order types table or the order tags
 * table, chosen by the NamedTable given to the constructor. Rows load into m_rows, show in the
 * grid and change only in memory. The ids of stored rows the user deletes collect in m_deleted
 * until save hands the rows and the deletions to SaveNamedRows in one guarded call. m_dirty lets
 * save skip the database when nothing changed, and m_filling keeps grid refills from counting as
 * user edits. Hiding the window saves, while Cancel and Escape reload from the database and drop
 * unsaved edits.
 */
#include "orders/ui/TfrmOrderTypes.h"

#include "core/ColumnLengths.h"
#include "core/GuardDb.h"
#include "core/Prompter.h"
#include "core/Translation.h"
#include "core/ui/FormGuides.h"
#include "core/ui/SavedNotice.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace velmora {

TfrmOrderTypes::TfrmOrderTypes(Db& db, Prompter& prompter, NamedTable table, QWidget* parent)
    : QWidget(parent), m_db(db), m_prompter(prompter), m_table(table)
{
    const bool tags = table == NamedTable::OrderTag;
    setObjectName(tags ? QStringLiteral("frmOrderTags") : QStringLiteral("frmOrderTypes"));
    setWindowTitle(tags ? Translate(14050, QStringLiteral("Order Tags"))
                        : Translate(14051, QStringLiteral("Order Types")));
    // Reads the NAME column's length from the database; a result of zero or less keeps the length
    // m_nameLength already holds.
    GuardDb(m_prompter, [&] {
        const int length = ColumnLength(db, tags ? QStringLiteral("ORDERTAG") : QStringLiteral("ORDERTYPE"),
                                        QStringLiteral("NAME"));
        if (length > 0) m_nameLength = length;
    });
    m_grid = new QTableWidget(0, 1, this);
    m_grid->setObjectName(QStringLiteral("grdNames"));
    m_grid->setHorizontalHeaderLabels({Translate(14052, QStringLiteral("Name"))});
    m_grid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    connect(m_grid, &QTableWidget::cellChanged, this, &TfrmOrderTypes::cellEdited);

    auto* buttons = new QHBoxLayout;
    const auto add = [&](const char* name, const QString& caption, void (TfrmOrderTypes::*slot)()) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromUtf8(name));
        connect(b, &QPushButton::clicked, this, slot);
        buttons->addWidget(b);
    };
    add("btnNew", Translate(14053, QStringLiteral("&New")), &TfrmOrderTypes::newRow);
    add("btnEdit", Translate(14054, QStringLiteral("&Edit")), &TfrmOrderTypes::editRow);
    add("btnDelete", Translate(14055, QStringLiteral("&Delete")), &TfrmOrderTypes::remove);
    buttons->addStretch();
    auto* saveButton = new QPushButton(Translate(14056, QStringLiteral("&Save")), this);
    saveButton->setObjectName(QStringLiteral("btnSave"));
    connect(saveButton, &QPushButton::clicked, this, [this] {
        if (save()) AnnounceSaved(this);
    });
    buttons->addWidget(saveButton);
    add("btnCancel", Translate(14057, QStringLiteral("Cancel")), &TfrmOrderTypes::cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);
    CancelOnEscape(this, [this] { cancel(); });
    reload();
}

void TfrmOrderTypes::reload()
{
    GuardDb(m_prompter, [&] { m_rows = LoadNamedRows(m_db, m_table); });
    m_deleted.clear();
    m_dirty = false;
    fillGrid();
}

void TfrmOrderTypes::fillGrid()
{
    // setItem raises cellChanged for every row, and cellEdited ignores those calls while this flag
    // is set, so a refill never marks the list dirty.
    m_filling = true;
    m_grid->setRowCount(int(m_rows.size()));
    for (int i = 0; i < m_rows.size(); ++i)
        m_grid->setItem(i, 0, new QTableWidgetItem(m_rows[i].name));
    m_filling = false;
}

void TfrmOrderTypes::newRow()
{
    m_rows << NamedRow{};
    m_dirty = true;
    fillGrid();
    // Selects the new last row and opens its editor at once, so typing names it.
    m_grid->setCurrentCell(int(m_rows.size()) - 1, 0);
    m_grid->editItem(m_grid->item(int(m_rows.size()) - 1, 0));
}

void TfrmOrderTypes::editRow()
{
    if (QTableWidgetItem* item = m_grid->currentItem()) m_grid->editItem(item);
}

void TfrmOrderTypes::cellEdited(int row, int)
{
    // Also ignores edits raised during a refill and rows outside m_rows.
    if (m_filling || row < 0 || row >= m_rows.size()) return;
    const QString text = m_grid->item(row, 0)->text();
    if (text.size() > m_nameLength) {
        // Refused before the database sees it; the row keeps what it had.
        m_prompter.error(TooLongText(Translate(14052, QStringLiteral("Name")), m_nameLength));
        // m_rows[row] was not changed, so refilling puts the previous name back into the cell.
        fillGrid();
        return;
    }
    m_rows[row].name = text;
    m_dirty = true;
}

void TfrmOrderTypes::remove()
{
    const int row = m_grid->currentRow();
    if (row < 0 || row >= m_rows.size()) return;
    if (!m_prompter.yesNo(Translate(14058, QStringLiteral("Confirmation")),
                          Translate(14059, QStringLiteral("Are you sure you want to delete")) + u' ' +
                              m_rows[row].name + u'?'))
        return;
    // Only rows with a positive id are queued for deletion; a row added since the last save is
    // simply dropped from the list.
    if (m_rows[row].id > 0) m_deleted << m_rows[row].id;
    m_rows.removeAt(row);
    m_dirty = true;
    fillGrid();
}

bool TfrmOrderTypes::save()
{
    if (!m_dirty) return true;
    // Works on a copy so that a failed save leaves m_rows, m_deleted and m_dirty as they were, and
    // the next save can try again.
    QList<NamedRow> rows = m_rows;
    if (!GuardDb(m_prompter, [&] { SaveNamedRows(m_db, m_table, rows, m_deleted); })) return false;
    m_rows = rows;
    m_deleted.clear();
    m_dirty = false;
    fillGrid();
    return true;
}

void TfrmOrderTypes::cancel()
{
    // Discards in-memory edits and pending deletions by reading the table again.
    reload();
}

void TfrmOrderTypes::hideEvent(QHideEvent* event)
{
    // Saves on every hide, and the result is ignored, so a failed save still lets the window hide.
    save();
    QWidget::hideEvent(event);
}

} // namespace velmora
