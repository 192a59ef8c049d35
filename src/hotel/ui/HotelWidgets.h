// Small widgets the hotel windows share: a grid that can post or drop the cell being edited,
// the record buttons of the setup windows and an optional date field.
#pragma once

#include "hotel/HotelValues.h" // HotelDateTimeText

#include <QDateTime>
#include <QTableWidget>
#include <QWidget>

class QCheckBox;
class QDateTimeEdit;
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
    QDateTimeEdit* m_edit;
};

} // namespace velmora
