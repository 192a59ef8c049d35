/*
 * Provides the header editing shared by the Stay and Reservation windows. It makes the guest,
 * date, status, notes and room-line widgets, reads a header with its lines, and writes them back.
 * The concrete window supplies isLocked, reload and the two error texts. loadHeader reads the
 * header whose id is already in m_header, and showHeader then fills the fields from m_header.
 * addRoom and chooseGuest both run saveHeader first, so a refused save stops them before anything
 * else is written, and hiding an open, changed header saves it.
 */
#include "hotel/ui/THeaderWindow.h"

#include "core/GuardDb.h"
#include "core/Translation.h"
#include "hotel/HotelDays.h"
#include "hotel/ui/FrontDeskChoosers.h"
#include "hotel/ui/RoomLinesPanel.h"

#include <QDateTimeEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QToolButton>

namespace velmora {

// The guest field and its chooser go into m_guestRow, which the window adds to its own form.
THeaderWindow::THeaderWindow(FrontDeskContext& ctx, HeaderKind kind, const char* fromName, const char* toName,
                             QWidget* parent)
    : QWidget(parent), m_ctx(ctx), m_kind(kind)
{
    m_code = new QLabel(this);
    m_code->setObjectName(QStringLiteral("lblCode"));
    m_guest = new QLineEdit(this);
    m_guest->setObjectName(QStringLiteral("edtGuest"));
    m_guest->setReadOnly(true);
    m_chooseGuest = new QToolButton(this);
    m_chooseGuest->setObjectName(QStringLiteral("btnChooseGuest"));
    m_chooseGuest->setText(QStringLiteral("..."));
    m_chooseGuest->setToolTip(Translate(15156, QStringLiteral("Choose Guest")));
    m_chooseGuest->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
    m_guestRow = new QHBoxLayout;
    m_guestRow->addWidget(m_guest, 1);
    m_guestRow->addWidget(m_chooseGuest);
    // Both dates use the locale's short date-time format, the same one the room lines use.
    const QString format = QLocale().dateTimeFormat(QLocale::ShortFormat);
    m_from = new WallTimeEdit(this);
    m_from->setObjectName(QString::fromUtf8(fromName));
    m_to = new WallTimeEdit(this);
    m_to->setObjectName(QString::fromUtf8(toName));
    for (WallTimeEdit* d : {m_from, m_to}) {
        d->setDisplayFormat(format);
        d->setCalendarPopup(true);
    }
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("lblStatus"));
    m_notes = new QPlainTextEdit(this);
    m_notes->setObjectName(QStringLiteral("edtNotes"));
    // Tab moves focus out of the notes instead of typing a tab character.
    m_notes->setTabChangesFocus(true);
    m_notes->setMaximumHeight(70);
    m_lines = new RoomLinesPanel(this);

    connect(m_chooseGuest, &QToolButton::clicked, this, &THeaderWindow::chooseGuest);
    connect(m_lines, &RoomLinesPanel::addClicked, this, &THeaderWindow::addRoom);
    connect(m_lines, &RoomLinesPanel::saveClicked, this, [this] { saveLines(); });
    setTabOrder(m_chooseGuest, m_from);
    setTabOrder(m_from, m_to);
    setTabOrder(m_to, m_notes);
}

bool THeaderWindow::loadHeader()
{
    std::optional<HeaderListRow> header;
    QList<RoomLineRow> lines;
    // Both reads run inside GuardDb. A database error returns false before m_header or the grid is
    // touched, and so does a header that is not found.
    if (!GuardDb(m_ctx.prompter, [&] {
            header = m_ctx.dm.Header(m_kind, m_header.id);
            lines = m_ctx.dm.RoomLines(m_kind, m_header.id);
        }))
        return false;
    if (!header) return false;
    m_header = *header;
    m_lines->setLines(lines);
    return true;
}

void THeaderWindow::showHeader(const QString& statusText)
{
    m_code->setText(QString::number(m_header.id));
    m_guest->setText(m_header.clientfullname());
    {
        // Both date editors' signals are blocked while the stored dates are set, so nothing
        // connected to them treats loading as an edit.
        const QSignalBlocker a(m_from), b(m_to);
        m_from->setWallTime(m_header.fromdate);
        m_to->setWallTime(m_header.todate);
    }
    m_status->setText(statusText);
    m_notes->setPlainText(m_header.notes);
}

void THeaderWindow::lockFields(bool locked)
{
    for (QWidget* w : std::initializer_list<QWidget*>{m_chooseGuest, m_from, m_to})
        w->setEnabled(!locked);
    m_notes->setReadOnly(locked);
    m_lines->setLocked(locked);
}

bool THeaderWindow::hasChanges() const
{
    // Dates are compared by wall-clock value through CompareWall, not by QDateTime equality.
    return CompareWall(m_from->wallTime(), m_header.fromdate) != 0 ||
           CompareWall(m_to->wallTime(), m_header.todate) != 0 || m_notes->toPlainText() != m_header.notes ||
           m_lines->hasChanges();
}

bool THeaderWindow::saveHeader()
{
    // A locked header has nothing to write and counts as saved, so callers carry on.
    if (isLocked()) return true;
    // Equal dates pass; only an end before the start is refused, and focus moves to the end date
    // so it can be corrected.
    if (CompareWall(m_to->wallTime(), m_from->wallTime()) < 0) {
        m_ctx.prompter.error(datesOutOfOrderText());
        m_to->setFocus();
        return false;
    }
    HeaderListRow h = m_header;
    h.fromdate = m_from->wallTime();
    h.todate = m_to->wallTime();
    h.notes = m_notes->toPlainText();
    // Lines typed on the screen are kept; their ends follow the header's end.
    QList<RoomLineRow> changed = m_lines->changedLines();
    // For example, moving the header end from the 10th to the 12th saves each edited line ending
    // on the 12th. Lines that were not edited are not in changed and keep their own ends.
    for (RoomLineRow& l : changed)
        l.todate = h.todate;
    bool written = false;
    if (!GuardDb(m_ctx.prompter, [&] {
            RunInTransaction(m_ctx.dm.db(), [&] {
                // When UpdateHeader reports that the header was not written, the lines are
                // skipped. Header and lines are committed in the same transaction.
                written = m_ctx.dm.UpdateHeader(m_kind, h);
                if (written) m_ctx.dm.SaveRoomLines(m_kind, changed, {});
            });
        }))
        return false;
    if (!written) m_ctx.prompter.error(changedElsewhereText());
    // Reload runs even after a refused write, so the window shows the stored header. The result is
    // true only when both the write and the reload succeeded.
    return reload() && written;
}

bool THeaderWindow::saveLines()
{
    if (isLocked()) return true;
    // Only edited lines are checked and written. A line whose end is before its start stops the
    // save before the database is touched.
    QList<RoomLineRow> changed = m_lines->changedLines();
    for (const RoomLineRow& l : changed)
        if (l.todate < l.fromdate) {
            m_ctx.prompter.error(Translate(15215, QStringLiteral("The To Date is before the From Date.")));
            return false;
        }
    // With no edits this is a success with no database call and no reload.
    if (changed.isEmpty()) return true;
    if (!GuardDb(m_ctx.prompter, [&] { m_ctx.dm.SaveRoomLines(m_kind, changed, {}); })) return false;
    return reload();
}

void THeaderWindow::addRoom()
{
    // The header is saved and reloaded first, so the room is chosen for the stored dates. A
    // refused save adds nothing.
    if (isLocked() || !saveHeader()) return;
    std::optional<int> room;
    GuardDb(m_ctx.prompter,
            [&] { room = ChooseRoomForLine(m_ctx.dm.db(), m_header.fromdate, m_header.todate, this); });
    if (!room) return;
    // The new line for this header takes the chosen room and the header's own period. The grid
    // shows it only after the reload below.
    QList<RoomLineRow> rows{TfrmDMHotel::NewRoomLine(m_header.id)};
    rows[0].roomid = *room;
    rows[0].fromdate = m_header.fromdate;
    rows[0].todate = m_header.todate;
    if (GuardDb(m_ctx.prompter, [&] { m_ctx.dm.SaveRoomLines(m_kind, rows, {}); })) reload();
}

void THeaderWindow::chooseGuest()
{
    // Same order as addRoom: the header is saved and reloaded before the guest is chosen, so the
    // update below starts from the stored header.
    if (isLocked() || !saveHeader()) return;
    std::optional<int> client;
    GuardDb(m_ctx.prompter,
            [&] { client = ChooseGuestFor(m_ctx.dm.db(), m_kind, m_header.id, m_header.clientid, this); });
    if (!client) return;
    // Only the client changes, on a copy of the freshly reloaded header. A false from UpdateHeader
    // shows the error, and reload shows the stored state either way.
    HeaderListRow h = m_header;
    h.clientid = *client;
    bool written = false;
    if (!GuardDb(m_ctx.prompter, [&] { written = m_ctx.dm.UpdateHeader(m_kind, h); })) return;
    if (!written) m_ctx.prompter.error(changedElsewhereText());
    reload();
}

void THeaderWindow::hideEvent(QHideEvent* event)
{
    // Saving on hide happens only for an existing header (id above 0) that is open and has
    // changes. Both results are ignored, so a failed save does not stop the window from hiding.
    if (!isLocked() && m_header.id > 0 && hasChanges()) {
        saveHeader();
        saveLines();
    }
    QWidget::hideEvent(event);
}

} // namespace velmora
