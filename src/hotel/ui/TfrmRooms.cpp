/*
 * Keeps an editable list of rooms, each with a code and a room type, and holds every change in
 * memory until Save. reload reads the room types and rooms through the data module and rebuilds
 * the grid with fillGrid. Each row gets a text cell for the code and a combo box for the type.
 * Edits change m_rows and record the row index in m_changed. Removals queue saved ids in
 * m_deleted. save checks the codes and writes the changed rows and the queued deletions in one
 * call, then reads everything back. m_filling mutes the cell and combo signals while fillGrid
 * itself writes into the grid.
 */
#include "hotel/ui/TfrmRooms.h"

#include "core/ColumnLengths.h"
#include "core/GuardDb.h"
#include "core/Translation.h"
#include "core/ui/FormGuides.h"
#include "hotel/ui/HotelWidgets.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace velmora {

namespace {
enum Column { CodeColumn = 0, TypeColumn = 1 };
}

TfrmRooms::TfrmRooms(TfrmDMHotel& dm, Prompter& prompter, QWidget* parent)
    : QWidget(parent), m_dm(dm), m_prompter(prompter)
{
    setObjectName(QStringLiteral("frmRooms"));
    setWindowTitle(Translate(15030, QStringLiteral("Rooms")));
    m_grid = new HotelGrid(0, 2, this);
    m_grid->setObjectName(QStringLiteral("grdRooms"));
    m_grid->setHorizontalHeaderLabels(
        {Translate(15031, QStringLiteral("Code")), Translate(15032, QStringLiteral("Room Type"))});
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->verticalHeader()->hide();

    // The record buttons come as a group: the row layout placed above the grid, and the add, edit,
    // remove and save buttons wired below.
    m_buttons = MakeRecordButtons(this);
    auto* buttons = m_buttons.row;
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(buttons);
    lay->addWidget(m_grid);

    connect(m_grid, &QTableWidget::cellChanged, this, &TfrmRooms::cellEdited);
    connect(m_buttons.add, &QPushButton::clicked, this, &TfrmRooms::addRoom);
    // Edit turns editing on and opens the code cell of the selected row straight away. With no
    // selection it only enables editing.
    connect(m_buttons.edit, &QPushButton::clicked, this, [this] {
        setEditing(true);
        if (m_grid->currentRow() >= 0) m_grid->editItem(m_grid->item(m_grid->currentRow(), CodeColumn));
    });
    connect(m_buttons.remove, &QPushButton::clicked, this, &TfrmRooms::removeRoom);
    connect(m_buttons.save, &QPushButton::clicked, this, [this] { save(); });
    CancelOnEscape(this, [this] { cancel(); });
    // The code length is read from the database column. When the lookup fails or returns 0 or
    // less, the default of 50 stays. The delegate is created after this so it gets the final
    // length.
    GuardDb(m_prompter, [&] {
        const int length = ColumnLength(m_dm.db(), QStringLiteral("Room"), QStringLiteral("code"));
        if (length > 0) m_codeLength = length;
    });
    m_grid->setItemDelegateForColumn(CodeColumn, new MaxLengthDelegate(m_codeLength, m_grid));
    reload();
}

void TfrmRooms::reload()
{
    // When reading fails, the rows are emptied so the grid does not show a stale list. The pending
    // lists and the dirty flag are reset in either case.
    if (!GuardDb(m_prompter, [&] {
            m_types = m_dm.RoomTypes();
            m_rows = m_dm.Rooms();
        })) {
        m_rows.clear();
    }
    m_deleted.clear();
    m_changed.clear();
    m_dirty = false;
    fillGrid();
    setEditing(false);
}

void TfrmRooms::fillGrid()
{
    // Setting items and cell widgets would otherwise fire cellChanged and currentIndexChanged and
    // mark rows as edited.
    m_filling = true;
    const int keep = m_grid->currentRow();
    m_grid->setRowCount(int(m_rows.size()));
    for (int i = 0; i < m_rows.size(); ++i) {
        m_grid->setItem(i, CodeColumn, new QTableWidgetItem(m_rows.at(i).code));
        auto* types = new QComboBox(m_grid);
        types->setObjectName(QStringLiteral("cmbRoomType%1").arg(i));
        // The first entry is blank with data 0, so a room with no type, or with a type that is no
        // longer listed, still shows a valid entry.
        types->addItem(QString(), 0);
        for (const RoomTypeRow& t : m_types)
            types->addItem(t.name, t.roomtypeid);
        // findData gives -1 for an unknown type id, and max turns that into the blank entry at
        // index 0.
        types->setCurrentIndex(std::max(0, types->findData(m_rows.at(i).roomtypeid)));
        types->setEnabled(m_editing);
        // The row index is captured when the grid is filled. Every fill rebuilds all combos, so
        // the index stays in step with m_rows.
        connect(types, &QComboBox::currentIndexChanged, this, [this, i](int index) { typeChosen(i, index); });
        m_grid->setCellWidget(i, TypeColumn, types);
    }
    m_filling = false;
    // The previous selection is kept but clamped into range. For example, no selection (-1)
    // becomes row 0, and row 5 in a grid now holding 3 rows becomes row 2.
    if (!m_rows.isEmpty()) m_grid->setCurrentCell(std::clamp(keep, 0, int(m_rows.size()) - 1), CodeColumn);
}

void TfrmRooms::setEditing(bool editing)
{
    m_editing = editing;
    m_grid->setEditTriggers(editing
                                ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                      QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked
                                : QAbstractItemView::NoEditTriggers);
    for (int i = 0; i < m_grid->rowCount(); ++i)
        if (QWidget* w = m_grid->cellWidget(i, TypeColumn)) w->setEnabled(editing);
    // Edit and Remove need at least one row. They are enabled whether or not editing is on.
    m_buttons.edit->setEnabled(!m_rows.isEmpty());
    m_buttons.remove->setEnabled(!m_rows.isEmpty());
}

void TfrmRooms::addRoom()
{
    RoomRow room;
    // A new room starts with the first room type, or with 0 when none exist.
    if (!m_types.isEmpty()) room.roomtypeid = m_types.first().roomtypeid;
    m_rows << room;
    m_changed << int(m_rows.size()) - 1;
    m_dirty = true;
    // This is set before fillGrid so the new row's combo box is created enabled.
    m_editing = true;
    fillGrid();
    setEditing(true);
    m_grid->setCurrentCell(int(m_rows.size()) - 1, CodeColumn);
    m_grid->editItem(m_grid->item(int(m_rows.size()) - 1, CodeColumn));
}

void TfrmRooms::removeRoom()
{
    const int r = m_grid->currentRow();
    if (r < 0 || r >= m_rows.size()) return;
    const QString question = Translate(15037, QStringLiteral("Delete room %1?")).arg(m_rows.at(r).code);
    if (!m_prompter.yesNo(windowTitle(), question)) return;
    // Only rooms already stored, with a roomid above 0, need a delete. A row that was added and
    // never saved just disappears.
    if (m_rows.at(r).roomid > 0) m_deleted << m_rows.at(r).roomid;
    m_rows.removeAt(r);
    QList<int> changed;
    // The stored indexes above the removed row move down by one, and the removed row's own index
    // is dropped. For example, with {1, 3, 4} and row 3 removed, the list becomes {1, 3}.
    for (int i : std::as_const(m_changed))
        if (i != r) changed << (i > r ? i - 1 : i);
    m_changed = changed;
    m_dirty = true;
    fillGrid();
    setEditing(m_editing);
}

void TfrmRooms::cellEdited(int row, int column)
{
    // Only the code column is stored from cell edits; the type arrives through typeChosen.
    if (m_filling || row < 0 || row >= m_rows.size() || column != CodeColumn) return;
    m_rows[row].code = m_grid->item(row, column)->text();
    if (!m_changed.contains(row)) m_changed << row;
    m_dirty = true;
}

void TfrmRooms::typeChosen(int row, int index)
{
    if (m_filling || row < 0 || row >= m_rows.size()) return;
    auto* types = qobject_cast<QComboBox*>(m_grid->cellWidget(row, TypeColumn));
    if (!types) return;
    // The blank entry yields 0.
    m_rows[row].roomtypeid = types->itemData(index).toInt();
    if (!m_changed.contains(row)) m_changed << row;
    m_dirty = true;
}

void TfrmRooms::cancel()
{
    // Any open cell edit is discarded. Nothing is read again unless there is something to throw
    // away.
    m_grid->dropEditor();
    if (!m_dirty && !m_editing) return;
    reload();
}

bool TfrmRooms::save()
{
    // postEditor is called before m_dirty is checked.
    m_grid->postEditor();
    if (!m_dirty) {
        setEditing(false);
        return true;
    }
    // Only changed rows are checked, so a blank code in an untouched row does not block saving. A
    // blank code, even after trimming, stops the save and selects that row.
    for (int i : std::as_const(m_changed)) {
        if (m_rows.at(i).code.trimmed().isEmpty()) {
            m_prompter.error(Translate(15038, QStringLiteral("Enter the room's code.")));
            m_grid->setCurrentCell(i, CodeColumn);
            return false;
        }
    }
    QList<RoomRow> changed;
    for (int i : std::as_const(m_changed))
        changed << m_rows.at(i);
    // On failure the pending changes stay in memory, so the user can retry.
    if (!GuardDb(m_prompter, [&] { m_dm.SaveRooms(changed, m_deleted); })) return false;
    reload();
    return true;
}

void TfrmRooms::showEvent(QShowEvent* event)
{
    // Pending changes are kept across showing. A failed save on hide leaves m_dirty set, so the
    // edits survive instead of being read over.
    if (!m_dirty) reload();
    QWidget::showEvent(event);
}

void TfrmRooms::hideEvent(QHideEvent* event)
{
    if (m_dirty) save();
    QWidget::hideEvent(event);
}

} // namespace velmora
