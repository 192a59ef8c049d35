// "Room Cleaning": every room with its cleaning state; housekeeping ticks "Is Clean" and the
// state is written at once, for every workstation to see.
#pragma once

#include "hotel/RoomCleaning.h"

#include <QWidget>

class QCheckBox;
class QTableWidget;

namespace velmora {

class Prompter;

class TfrmRoomCleaning : public QWidget
{
    Q_OBJECT
public:
    TfrmRoomCleaning(const Db& db, Prompter& prompter, QWidget* parent = nullptr);

    // Reads the rooms again, keeping the selected room selected.
    void Reload();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void onRowChanged();
    void onCleanClicked(bool clean);
    void fillRow(int row);

    const Db& m_db;
    Prompter& m_prompter;
    QList<CleaningRoom> m_rooms;
    QTableWidget* m_grid = nullptr;
    QCheckBox* m_isClean = nullptr;
};

} // namespace velmora
