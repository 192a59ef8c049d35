// The room lines of a reservation or a stay: room, persons, dates and a note per line, edited in
// place and written by Save; Add and Delete are left to the window, which knows what they mean.
#pragma once

#include "hotel/HotelRows.h"

#include <QWidget>

class QPushButton;
class QTableWidget;

namespace velmora {

class RoomLinesPanel : public QWidget
{
    Q_OBJECT
public:
    explicit RoomLinesPanel(QWidget* parent = nullptr);
    void setLines(const QList<RoomLineRow>& lines);
    // The lines with what is on the screen.
    QList<RoomLineRow> lines() const;
    // The lines changed on the screen since setLines.
    QList<RoomLineRow> changedLines() const;
    bool hasChanges() const { return !changedLines().isEmpty(); }
    // The line of the selected row; none when there is none.
    std::optional<RoomLineRow> currentLine() const;
    // A header that is not open any more: the grid is read-only and the buttons hidden.
    void setLocked(bool locked);
    QTableWidget* grid() const { return m_grid; }

signals:
    void addClicked();
    void deleteClicked();
    void saveClicked();

private:
    void refreshNights(int row);

    QList<RoomLineRow> m_lines;
    bool m_locked = false;
    QTableWidget* m_grid;
    QPushButton* m_add;
    QPushButton* m_delete;
    QPushButton* m_save;
};

} // namespace velmora
