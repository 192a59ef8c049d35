// The "Rooms" window: the rooms with their codes and room types, kept in memory until Save.
#pragma once

#include "core/Prompter.h"
#include "hotel/TfrmDMHotel.h"
#include "hotel/ui/HotelWidgets.h"

#include <QWidget>

class QPushButton;
class QTableWidget;
namespace velmora {
class HotelGrid;
}

namespace velmora {

class TfrmRooms : public QWidget
{
    Q_OBJECT
public:
    TfrmRooms(TfrmDMHotel& dm, Prompter& prompter, QWidget* parent = nullptr);
    bool hasPendingChanges() const { return m_dirty; }
    // Writes the pending changes; false when they were refused (the reason was shown).
    bool save();

protected:
    // Showing reads the rooms and room types again; leaving writes what is pending.
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void reload();
    void fillGrid();
    void setEditing(bool editing);
    void addRoom();
    void removeRoom();
    void cellEdited(int row, int column);
    void typeChosen(int row, int index);
    void cancel();

    TfrmDMHotel& m_dm;
    Prompter& m_prompter;
    QList<RoomRow> m_rows;
    QList<RoomTypeRow> m_types;
    QList<int> m_deleted;
    QList<int> m_changed; // indexes into m_rows
    int m_codeLength = 50;
    bool m_dirty = false;
    bool m_editing = false;
    bool m_filling = false;
    HotelGrid* m_grid;
    RecordButtons m_buttons;
};

} // namespace velmora
