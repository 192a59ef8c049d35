/*
 * Lists every room with its type and cleaning state, and lets the user flip the current room's
 * state with a check box that writes straight to the database. Reload reads the rooms inside
 * GuardDb and refills the grid with signals blocked. It reselects the previous room by id, then
 * syncs the box through onRowChanged. The box mirrors the current row's isclean and is disabled
 * when no row is current. A click writes the new state. When the write changes nothing, the whole
 * list is reread. When the database call fails, the box is reset to the stored state.
 */
#include "hotel/ui/TfrmRoomCleaning.h"

#include "core/Flags.h"
#include "core/GuardDb.h"
#include "core/Translation.h"
#include "hotel/HotelCodes.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace velmora {

TfrmRoomCleaning::TfrmRoomCleaning(const Db& db, Prompter& prompter, QWidget* parent)
    : QWidget(parent), m_db(db), m_prompter(prompter)
{
    setObjectName(QStringLiteral("frmRoomCleaning"));
    setWindowTitle(Translate(16029, QStringLiteral("Room Cleaning")));

    m_grid = new QTableWidget(0, 3, this);
    m_grid->setObjectName(QStringLiteral("grdRooms"));
    m_grid->setHorizontalHeaderLabels({Translate(16030, QStringLiteral("Code")),
                                       Translate(16031, QStringLiteral("Room Type")),
                                       Translate(16032, QStringLiteral("Cleaning Status"))});
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setStretchLastSection(true);

    m_isClean = new QCheckBox(Translate(16033, QStringLiteral("&Is Clean")), this);
    m_isClean->setObjectName(QStringLiteral("chkIsClean"));
    // Stays disabled until onRowChanged finds a current row.
    m_isClean->setEnabled(false);

    // The space bar on a row toggles its state as the box does.
    connect(m_grid, &QTableWidget::itemSelectionChanged, this, &TfrmRoomCleaning::onRowChanged);
    // Uses clicked rather than toggled, so the setChecked calls in onRowChanged never cause a
    // write; only the user's own clicks reach the database.
    connect(m_isClean, &QCheckBox::clicked, this, &TfrmRoomCleaning::onCleanClicked);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    layout->addWidget(m_isClean);
    setTabOrder(m_grid, m_isClean);
}

void TfrmRoomCleaning::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    Reload();
}

void TfrmRoomCleaning::Reload()
{
    const int row = m_grid->currentRow();
    // The selection is kept by room id, not row number, because rows may be added or removed
    // between reads; 0 means nothing was selected.
    const int keep = row >= 0 && row < m_rooms.size() ? m_rooms[row].roomid : 0;
    QList<CleaningRoom> rooms;
    // On a database failure, m_rooms and the grid stay as they were.
    if (!GuardDb(m_prompter, [&] { rooms = RoomsForCleaning(m_db); })) return;
    m_rooms = rooms;
    // Stops itemSelectionChanged from reaching onRowChanged while rows are rebuilt; onRowChanged
    // is called once at the end instead.
    const QSignalBlocker block(m_grid);
    m_grid->setRowCount(int(m_rooms.size()));
    // Falls back to the first row when the kept room is gone; for example, if room 7 was selected
    // and then deleted elsewhere, row 0 is selected.
    int select = m_rooms.isEmpty() ? -1 : 0;
    for (int i = 0; i < m_rooms.size(); ++i) {
        fillRow(i);
        if (m_rooms[i].roomid == keep) select = i;
    }
    if (select >= 0) m_grid->selectRow(select);
    onRowChanged();
}

void TfrmRoomCleaning::fillRow(int row)
{
    const CleaningRoom& r = m_rooms[row];
    m_grid->setItem(row, 0, new QTableWidgetItem(r.code));
    m_grid->setItem(row, 1, new QTableWidgetItem(r.roomTypeName));
    m_grid->setItem(row, 2, new QTableWidgetItem(CleanStateName(FlagText(r.isclean))));
}

void TfrmRoomCleaning::onRowChanged()
{
    const int row = m_grid->currentRow();
    const bool valid = row >= 0 && row < m_rooms.size();
    m_isClean->setEnabled(valid);
    // With no valid row the box is shown unchecked.
    m_isClean->setChecked(valid && m_rooms[row].isclean);
}

void TfrmRoomCleaning::onCleanClicked(bool clean)
{
    const int row = m_grid->currentRow();
    if (row < 0 || row >= m_rooms.size()) return;
    bool written = false;
    if (!GuardDb(m_prompter, [&] { written = SetRoomClean(m_db, m_rooms[row].roomid, clean); })) {
        // The click has already flipped the box, so it is set back to the state still held in
        // m_rooms.
        onRowChanged();
        return;
    }
    if (!written) {
        // Another workstation removed the room meanwhile.
        Reload();
        return;
    }
    // The local copy changes only after the write is confirmed, and only that row is redrawn
    // instead of reading every room again.
    m_rooms[row].isclean = clean;
    fillRow(row);
}

} // namespace velmora
