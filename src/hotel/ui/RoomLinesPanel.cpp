/*
 * Shows the room lines of one header in a grid whose editable cells are live widgets (spin boxes,
 * wall-time date editors and a line edit) and reads them back. setLines keeps the rows as loaded
 * in m_lines and builds one row of widgets per line. lines copies m_lines and overwrites the
 * edited fields from the widgets of the same row index, and changedLines compares that copy with
 * m_lines to find what was edited. A date change recomputes that row's Nights, and setLocked
 * rebuilds every row so each widget takes the new locked state.
 */
#include "hotel/ui/RoomLinesPanel.h"

#include "core/Translation.h"
#include "core/ui/FormGuides.h"
#include "hotel/HotelDays.h"
#include "hotel/ui/HotelWidgets.h"

#include <QDateTimeEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

namespace velmora {

namespace {
// Grid column order. lines() and refreshNights fetch cell widgets by these indices, so the widget
// placed in each column by setLines must be the type cast for it there. ColumnCount sizes the
// grid.
enum Column { RoomCol, AdultsCol, ChildsCol, FromCol, ToCol, NightsCol, NoteCol, ColumnCount };

} // namespace

RoomLinesPanel::RoomLinesPanel(QWidget* parent) : QWidget(parent)
{
    // The grid starts with no rows; setLines sets the count.
    m_grid = new QTableWidget(0, ColumnCount, this);
    m_grid->setObjectName(QStringLiteral("grdRoomLines"));
    m_grid->setHorizontalHeaderLabels(
        {Translate(15125, QStringLiteral("Room")), Translate(15200, QStringLiteral("Adults")),
         Translate(15201, QStringLiteral("Childs")), Translate(15052, QStringLiteral("From Date")),
         Translate(15053, QStringLiteral("To Date")), Translate(15202, QStringLiteral("Nights")),
         Translate(15203, QStringLiteral("Name/Note"))});
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->verticalHeader()->hide();
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // Cells are never edited through the table's own editors. The editable columns carry their own
    // widgets, while Room and Nights are plain items that stay read-only.
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_add = NamedButton(Translate(15033, QStringLiteral("Add")), "btnLineAdd", this);
    m_delete = NamedButton(Translate(15035, QStringLiteral("Delete")), "btnLineDelete", this);
    m_save = NamedButton(Translate(15036, QStringLiteral("Save")), "btnLineSave", this);
    auto* buttons = new QHBoxLayout;
    for (auto* b : {m_add, m_delete, m_save})
        buttons->addWidget(b);
    buttons->addStretch();
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addLayout(buttons);
    lay->addWidget(m_grid, 1);
    connect(m_add, &QPushButton::clicked, this, &RoomLinesPanel::addClicked);
    connect(m_delete, &QPushButton::clicked, this, &RoomLinesPanel::deleteClicked);
    connect(m_save, &QPushButton::clicked, this, &RoomLinesPanel::saveClicked);
}

// Replaces every row: the row count follows lines, so extra rows from a longer list are dropped,
// and each row's widgets are created anew with the loaded values.
void RoomLinesPanel::setLines(const QList<RoomLineRow>& lines)
{
    // m_lines is the baseline that lines() and changedLines() build on and compare against, so it
    // must hold the rows exactly as loaded.
    m_lines = lines;
    m_grid->setRowCount(int(lines.size()));
    const QString format = QLocale().dateTimeFormat(QLocale::ShortFormat);
    for (int i = 0; i < lines.size(); ++i) {
        const RoomLineRow& l = lines.at(i);
        m_grid->setItem(i, RoomCol, new QTableWidgetItem(l.roomcode));
        const auto spin = [&](int value, const char* name) {
            auto* s = new QSpinBox(m_grid);
            // Names carry the row index, so row 2's adults box is spnAdults2 and each row's
            // widgets have distinct names.
            s->setObjectName(QString::fromUtf8(name) + QString::number(i));
            // QSpinBox clamps setValue into this range, so a stored 120 would show as 99.
            s->setRange(0, 99);
            s->setValue(value);
            s->setEnabled(!m_locked);
            return s;
        };
        m_grid->setCellWidget(i, AdultsCol, spin(l.personsadults, "spnAdults"));
        m_grid->setCellWidget(i, ChildsCol, spin(l.personschilds, "spnChilds"));
        const auto date = [&](const QDateTime& value, const char* name) {
            auto* d = new WallTimeEdit(m_grid);
            // A date with no wall time is shown as today at 00:00 instead.
            d->setWallTime(HasWallTime(value) ? value : QDateTime(QDate::currentDate(), QTime(0, 0)));
            d->setObjectName(QString::fromUtf8(name) + QString::number(i));
            d->setDisplayFormat(format);
            d->setCalendarPopup(true);
            d->setEnabled(!m_locked);
            // Capturing the row index i ties each editor to its row, so a change to either date
            // recomputes only that row's Nights.
            connect(d, &QDateTimeEdit::dateTimeChanged, this, [this, i] { refreshNights(i); });
            return d;
        };
        m_grid->setCellWidget(i, FromCol, date(l.fromdate, "dtLineFrom"));
        m_grid->setCellWidget(i, ToCol, date(l.todate, "dtLineTo"));
        m_grid->setItem(i, NightsCol, new QTableWidgetItem(QString::number(l.nights())));
        auto* note = new QLineEdit(l.notes, m_grid);
        note->setObjectName(QStringLiteral("edtLineNote") + QString::number(i));
        note->setMaxLength(250);
        note->setReadOnly(m_locked);
        m_grid->setCellWidget(i, NoteCol, note);
    }
    m_grid->resizeColumnsToContents();
    // The first row starts selected, so currentLine has a row right after loading. Delete is
    // disabled when there is nothing to delete.
    if (!lines.isEmpty()) m_grid->selectRow(0);
    m_delete->setEnabled(!lines.isEmpty());
}

QList<RoomLineRow> RoomLinesPanel::lines() const
{
    // Starts from the loaded rows so that fields without a widget, such as the room, keep their
    // loaded values. The edited fields are then overwritten from row i's widgets; the casts rely
    // on setLines having put those widget types in those columns.
    QList<RoomLineRow> out = m_lines;
    for (int i = 0; i < out.size(); ++i) {
        RoomLineRow& l = out[i];
        l.personsadults = static_cast<QSpinBox*>(m_grid->cellWidget(i, AdultsCol))->value();
        l.personschilds = static_cast<QSpinBox*>(m_grid->cellWidget(i, ChildsCol))->value();
        l.fromdate = static_cast<WallTimeEdit*>(m_grid->cellWidget(i, FromCol))->wallTime();
        l.todate = static_cast<WallTimeEdit*>(m_grid->cellWidget(i, ToCol))->wallTime();
        l.notes = static_cast<QLineEdit*>(m_grid->cellWidget(i, NoteCol))->text();
    }
    return out;
}

QList<RoomLineRow> RoomLinesPanel::changedLines() const
{
    QList<RoomLineRow> out;
    const QList<RoomLineRow> now = lines();
    for (int i = 0; i < now.size(); ++i) {
        // now is built from m_lines, so both lists have the same length and index i is the same
        // line. The room is not compared because it has no editor here.
        const RoomLineRow &a = now.at(i), &b = m_lines.at(i);
        if (a.personsadults != b.personsadults || a.personschilds != b.personschilds ||
            a.fromdate != b.fromdate || a.todate != b.todate || a.notes != b.notes)
            out << a;
    }
    return out;
}

std::optional<RoomLineRow> RoomLinesPanel::currentLine() const
{
    const int r = m_grid->currentRow();
    // No current row (-1), or a row past the loaded lines, gives none.
    if (r < 0 || r >= m_lines.size()) return std::nullopt;
    // Reads the whole grid through lines() and picks row r, so the result carries the on-screen
    // values.
    return lines().at(r);
}

void RoomLinesPanel::setLocked(bool locked)
{
    m_locked = locked;
    // The buttons are hidden rather than disabled. setLines(m_lines) then rebuilds every row from
    // the loaded values, applying the new m_locked to each widget.
    for (auto* b : {m_add, m_delete, m_save})
        b->setVisible(!locked);
    setLines(m_lines);
}

void RoomLinesPanel::refreshNights(int row)
{
    if (row < 0 || row >= m_lines.size()) return;
    // Reads the row back with its current on-screen dates so that nights() counts them. The Nights
    // text is only set when that item exists.
    const RoomLineRow l = lines().at(row);
    if (QTableWidgetItem* item = m_grid->item(row, NightsCol)) item->setText(QString::number(l.nights()));
}

} // namespace velmora
