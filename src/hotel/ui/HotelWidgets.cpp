/*
 * Provides small widgets the hotel windows share. HotelGrid is a table that can commit or discard
 * the cell editor open in it. MakeRecordButtons builds the Add/Edit/Delete/Save row. WallTimeEdit
 * holds a date and time with no zone meaning. OptionalDateTime pairs a check box with a
 * WallTimeEdit: an unticked box gives an invalid QDateTime, and only user changes emit `edited`.
 */
#include "hotel/ui/HotelWidgets.h"

#include "core/Translation.h"
#include "core/ui/FormGuides.h"
#include "hotel/HotelDays.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>

namespace velmora {

HotelGrid::HotelGrid(int rows, int columns, QWidget* parent) : QTableWidget(rows, columns, parent) {}

// Writes the text being typed into the current item and closes the editor, so the value reaches
// the grid before its rows are read. It does nothing when no cell is being edited.
void HotelGrid::postEditor()
{
    if (state() != EditingState) return;
    if (QWidget* editor = indexWidget(currentIndex())) {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

// Closes the open editor and throws away its typed text, leaving the item unchanged.
void HotelGrid::dropEditor()
{
    if (state() != EditingState) return;
    if (QWidget* editor = indexWidget(currentIndex()))
        closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
}

RecordButtons MakeRecordButtons(QWidget* parent)
{
    RecordButtons b{NamedButton(Translate(15033, QStringLiteral("Add")), "btnAdd", parent),
                    NamedButton(Translate(15034, QStringLiteral("Edit")), "btnEdit", parent),
                    NamedButton(Translate(15035, QStringLiteral("Delete")), "btnDelete", parent),
                    NamedButton(Translate(15036, QStringLiteral("Save")), "btnSave", parent),
                    new QHBoxLayout};
    b.add->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    b.save->setShortcut(QKeySequence::Save);
    for (auto* button : {b.add, b.edit, b.remove, b.save})
        b.row->addWidget(button);
    // The stretch keeps the four buttons packed at the left.
    b.row->addStretch();
    return b;
}

WallTimeEdit::WallTimeEdit(QWidget* parent) : QDateTimeEdit(parent)
{
    // A zone without daylight-saving changes holds every date and time.
    setTimeSpec(Qt::UTC);
}

// Copies the shown date and time into a QDateTime with the default spec, dropping the UTC spec.
// For example, 10:00 on screen is returned as 10:00.
QDateTime WallTimeEdit::wallTime() const
{
    const QDateTime t = dateTime();
    return QDateTime(t.date(), t.time());
}

// Only the spec changes. A time that local daylight saving skips still shows as entered.
void WallTimeEdit::setWallTime(const QDateTime& t)
{
    setDateTime(QDateTime(t.date(), t.time(), Qt::UTC));
}

OptionalDateTime::OptionalDateTime(const QString& caption, const QString& objectName, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(objectName);
    m_set = new QCheckBox(caption, this);
    m_set->setObjectName(objectName + QStringLiteral("Set"));
    m_edit = new WallTimeEdit(this);
    m_edit->setObjectName(objectName + QStringLiteral("Edit"));
    m_edit->setCalendarPopup(true);
    m_edit->setDisplayFormat(QLocale().dateTimeFormat(QLocale::ShortFormat));
    m_edit->setEnabled(false);
    auto* lay = new QHBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(m_set);
    lay->addWidget(m_edit, 1);
    // Focus given to this widget goes to the check box.
    setFocusProxy(m_set);
    connect(m_set, &QCheckBox::toggled, this, [this](bool on) {
        m_edit->setEnabled(on);
        emit edited();
    });
    connect(m_edit, &QDateTimeEdit::dateTimeChanged, this, [this] { emit edited(); });
}

QDateTime OptionalDateTime::value() const
{
    return m_set->isChecked() ? m_edit->wallTime() : QDateTime();
}

void OptionalDateTime::setValue(const QDateTime& t)
{
    // Blocking both signals keeps a loaded value from emitting `edited`. Because `toggled` is
    // blocked, the editor's enabled state is set by hand on the next line.
    const QSignalBlocker a(m_set), b(m_edit);
    m_set->setChecked(HasWallTime(t));
    m_edit->setEnabled(HasWallTime(t));
    // An absent value shows today at midnight, so ticking the box starts from today.
    m_edit->setWallTime(HasWallTime(t) ? t : QDateTime(QDate::currentDate(), QTime(0, 0)));
}

} // namespace velmora
