// "Available Rooms": the rooms free for a period, offered when a room is added to a reservation
// or a stay.
#pragma once

#include "hotel/Availability.h"

#include <QDialog>
#include <optional>

class QTableWidget;

namespace velmora {

class TfrmAvailableRooms : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmAvailableRooms(const QList<AvailableRoom>& rooms, QWidget* parent = nullptr);
    // The room chosen with "Add"; none when cancelled or when no room was selected.
    std::optional<int> chosenRoom() const;

private:
    QList<AvailableRoom> m_rooms;
    QTableWidget* m_grid = nullptr;
};

// Offers the rooms free from from to to; the room chosen, none when the user chose none. A
// database error is shown and chooses nothing.
std::optional<int> ChooseAvailableRoom(const Db& db, const QDateTime& from, const QDateTime& to,
                                       QWidget* parent = nullptr);

} // namespace velmora
