/*
 * Shows the rooms free for a period in a read-only, two-column grid and returns the room id the
 * user picks. ChooseAvailableRoom reads the rooms, runs the dialog modally and asks chosenRoom for
 * the result, which maps the current grid row back to m_rooms by index.
 */
#include "hotel/ui/TfrmAvailableRooms.h"

#include "core/GuardDb.h"
#include "core/Translation.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace velmora {

TfrmAvailableRooms::TfrmAvailableRooms(const QList<AvailableRoom>& rooms, QWidget* parent)
    : QDialog(parent), m_rooms(rooms)
{
    setObjectName(QStringLiteral("frmAvailableRooms"));
    setWindowTitle(Translate(16020, QStringLiteral("Available Rooms")));
    resize(380, 420);

    // Rows follow the order of rooms and the grid is not sorted, so row i is m_rooms[i];
    // chosenRoom relies on this.
    m_grid = new QTableWidget(int(rooms.size()), 2, this);
    m_grid->setObjectName(QStringLiteral("grdRooms"));
    m_grid->setHorizontalHeaderLabels(
        {Translate(16021, QStringLiteral("Room")), Translate(16022, QStringLiteral("Type"))});
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setStretchLastSection(true);
    for (int i = 0; i < rooms.size(); ++i) {
        m_grid->setItem(i, 0, new QTableWidgetItem(rooms[i].code));
        m_grid->setItem(i, 1, new QTableWidgetItem(rooms[i].roomTypeName));
    }
    // The first room is preselected, so Enter or Add picks it straight away. With no rooms nothing
    // is selected.
    if (!rooms.isEmpty()) m_grid->selectRow(0);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* add =
        buttons->addButton(Translate(16023, QStringLiteral("&Add")), QDialogButtonBox::AcceptRole);
    add->setObjectName(QStringLiteral("btnAdd"));
    // As the default button, Add is pressed by Enter.
    add->setDefault(true);
    QPushButton* cancel =
        buttons->addButton(Translate(16024, QStringLiteral("Cancel")), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // A double-click accepts the dialog with the clicked row as the current row.
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    layout->addWidget(buttons);
    m_grid->setFocus();
}

std::optional<int> TfrmAvailableRooms::chosenRoom() const
{
    // A cancelled or closed dialog chooses nothing. So does Add with nothing selected, as on an
    // empty list.
    if (result() != QDialog::Accepted) return std::nullopt;
    const int row = m_grid->currentRow();
    if (row < 0 || row >= m_rooms.size() || m_grid->selectedItems().isEmpty()) return std::nullopt;
    return m_rooms[row].roomid;
}

std::optional<int> ChooseAvailableRoom(const Db& db, const QDateTime& from, const QDateTime& to,
                                       QWidget* parent)
{
    QList<AvailableRoom> rooms;
    // On a database error the dialog is not shown and nothing is chosen.
    if (!GuardDb([&] { rooms = AvailableRooms(db, from, to); })) return std::nullopt;
    TfrmAvailableRooms dialog(rooms, parent);
    // exec blocks until Add, Cancel or a double-click ends the dialog.
    dialog.exec();
    return dialog.chosenRoom();
}

} // namespace velmora
