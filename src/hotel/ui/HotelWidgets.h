// Small widgets the hotel windows share: a grid that can post or drop the cell being edited,
// the record buttons of the setup windows and an optional date field.
#pragma once

#include "hotel/HotelValues.h" // HotelDateTimeText

#include <QDateTime>
#include <QDateTimeEdit>
#include <QTableWidget>
#include <QWidget>

class QCheckBox;
class QHBoxLayout;
class QPushButton;

namespace velmora {

class HotelGrid : public QTableWidget
{
    Q_OBJECT
public:
    HotelGrid(int rows, int columns, QWidget* parent);
    // Writes the cell being edited into the grid (Save writes what is on the screen).
    void postEditor();
    // Closes the cell editor and forgets what was typed in it.
    void dropEditor();
};

// "Add" (Ctrl+N), "Edit", "Delete" and "Save" (Ctrl+S) of a setup window, in one row.
struct RecordButtons
{
    QPushButton* add;
    QPushButton* edit;
    QPushButton* remove;
    QPushButton* save;
    QHBoxLayout* row;
};
RecordButtons MakeRecordButtons(QWidget* parent);

// A date and time field for the wall-clock values of the hotel rows: shown and edited as the
// calendar and the clock read, on every day in every zone (02:30 on the night the clocks go
// forward included, which is no instant of the workstation's zone).
class WallTimeEdit : public QDateTimeEdit
{
    Q_OBJECT
public:
    explicit WallTimeEdit(QWidget* parent = nullptr);
    // The value as the rows hold it: the date and time in the workstation's zone.
    QDateTime wallTime() const;
    void setWallTime(const QDateTime& t);
};

// A date and time that may be left empty: a box that says whether there is one, and the editor.
class OptionalDateTime : public QWidget
{
    Q_OBJECT
public:
    OptionalDateTime(const QString& caption, const QString& objectName, QWidget* parent);
    QDateTime value() const; // invalid when unticked
    void setValue(const QDateTime& t);

signals:
    void edited();

private:
    QCheckBox* m_set;
    WallTimeEdit* m_edit;
};

} // namespace velmora
