#include "hotel/ui/TfrmStayRes.h"

#include "core/GuardDb.h"
#include "core/Translation.h"
#include "hotel/FrontDesk.h"
#include "hotel/HotelCodes.h"
#include "hotel/ui/FrontDeskChoosers.h"
#include "hotel/ui/HotelWidgets.h"
#include "hotel/ui/RoomLinesPanel.h"

#include <QDateTimeEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace velmora {

namespace {
QString S(const char* s)
{
    return QString::fromLatin1(s);
}

QString changedElsewhereText()
{
    return Translate(
        15218, S("Another workstation changed this reservation meanwhile. It is shown again as it is now."));
}
} // namespace

TfrmStayRes::TfrmStayRes(FrontDeskContext& ctx, QWidget* parent) : QWidget(parent), m_ctx(ctx)
{
    setObjectName(S("frmStayRes"));
    setWindowTitle(Translate(15210, S("Reservation")));
    m_code = new QLabel(this);
    m_code->setObjectName(S("lblCode"));
    m_guest = new QLineEdit(this);
    m_guest->setObjectName(S("edtGuest"));
    m_guest->setReadOnly(true);
    m_chooseGuest = new QToolButton(this);
    m_chooseGuest->setObjectName(S("btnChooseGuest"));
    m_chooseGuest->setText(S("..."));
    m_chooseGuest->setToolTip(Translate(15156, S("Choose Guest")));
    m_chooseGuest->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
    auto* guestRow = new QHBoxLayout;
    guestRow->addWidget(m_guest, 1);
    guestRow->addWidget(m_chooseGuest);
    const QString format = QLocale().dateTimeFormat(QLocale::ShortFormat);
    m_from = new QDateTimeEdit(this);
    m_from->setObjectName(S("dtFrom"));
    m_to = new QDateTimeEdit(this);
    m_to->setObjectName(S("dtTo"));
    for (QDateTimeEdit* d : {m_from, m_to}) {
        d->setDisplayFormat(format);
        d->setCalendarPopup(true);
        connect(d, &QDateTimeEdit::dateTimeChanged, this, &TfrmStayRes::refreshTotal);
    }
    m_status = new QLabel(this);
    m_status->setObjectName(S("lblStatus"));
    m_totalNights = new QLabel(this);
    m_totalNights->setObjectName(S("lblTotalNights"));
    m_notes = new QPlainTextEdit(this);
    m_notes->setObjectName(S("edtNotes"));
    m_notes->setTabChangesFocus(true);
    m_notes->setMaximumHeight(70);

    auto* form = new QFormLayout;
    form->addRow(Translate(15166, S("Reservation Code")), m_code);
    form->addRow(Translate(15211, S("Guest")), guestRow);
    form->addRow(Translate(15052, S("From Date")), m_from);
    form->addRow(Translate(15053, S("To Date")), m_to);
    form->addRow(Translate(15167, S("Status")), m_status);
    form->addRow(Translate(15212, S("Total Nights")), m_totalNights);
    form->addRow(Translate(15213, S("Notes")), m_notes);

    m_lines = new RoomLinesPanel(this);
    m_save = HotelButton(Translate(15214, S("Save Reservation")), "btnSaveReservation", this);
    m_checkIn = HotelButton(Translate(15177, S("Check In")), "btnCheckIn", this);
    m_back = HotelButton(Translate(15160, S("Reservations")), "btnReservations", this);
    m_save->setShortcut(QKeySequence::Save);
    auto* buttons = new QHBoxLayout;
    for (auto* b : {m_save, m_checkIn})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(m_back);

    auto* lay = new QVBoxLayout(this);
    lay->addLayout(form);
    lay->addWidget(m_lines, 1);
    lay->addLayout(buttons);

    connect(m_chooseGuest, &QToolButton::clicked, this, &TfrmStayRes::chooseGuest);
    connect(m_lines, &RoomLinesPanel::addClicked, this, &TfrmStayRes::addRoom);
    connect(m_lines, &RoomLinesPanel::deleteClicked, this, &TfrmStayRes::deleteRoom);
    connect(m_lines, &RoomLinesPanel::saveClicked, this, [this] { saveLines(); });
    connect(m_save, &QPushButton::clicked, this, [this] { saveReservation(); });
    connect(m_checkIn, &QPushButton::clicked, this, &TfrmStayRes::checkIn);
    connect(m_back, &QPushButton::clicked, this, [this] {
        if (!isLocked() && hasChanges() && !(saveReservation() && saveLines())) return;
        if (m_ctx.nav.showReservations) m_ctx.nav.showReservations();
    });
    setTabOrder(m_chooseGuest, m_from);
    setTabOrder(m_from, m_to);
    setTabOrder(m_to, m_notes);
}

bool TfrmStayRes::isLocked() const
{
    return m_header.status != code(ReservationStatus::Active);
}

bool TfrmStayRes::open(int stayresid)
{
    int id = stayresid;
    if (id == 0 && !GuardDb(m_ctx.prompter, [&] { id = NewReservation(m_ctx.dm, m_ctx.clock); }))
        return false;
    m_header = HeaderListRow{};
    m_header.id = id;
    return reload();
}

bool TfrmStayRes::reload()
{
    std::optional<HeaderListRow> header;
    QList<RoomLineRow> lines;
    if (!GuardDb(m_ctx.prompter, [&] {
            header = m_ctx.dm.Header(HeaderKind::Reservation, m_header.id);
            lines = m_ctx.dm.RoomLines(HeaderKind::Reservation, m_header.id);
        }))
        return false;
    if (!header) return false;
    m_header = *header;
    m_code->setText(QString::number(m_header.id));
    m_guest->setText(m_header.clientfullname());
    {
        const QSignalBlocker a(m_from), b(m_to);
        m_from->setDateTime(m_header.fromdate);
        m_to->setDateTime(m_header.todate);
    }
    m_status->setText(ReservationStatusLabel(m_header.status));
    m_notes->setPlainText(m_header.notes);
    m_lines->setLines(lines);
    refreshTotal();
    applyLock();
    return true;
}

void TfrmStayRes::applyLock()
{
    const bool locked = isLocked();
    m_chooseGuest->setEnabled(!locked);
    m_from->setEnabled(!locked);
    m_to->setEnabled(!locked);
    m_notes->setReadOnly(locked);
    m_lines->setLocked(locked);
    m_save->setVisible(!locked);
    m_checkIn->setVisible(!locked);
}

void TfrmStayRes::refreshTotal()
{
    const std::optional<int> days = TotalDays(m_from->dateTime(), m_to->dateTime());
    m_totalNights->setText(days ? QString::number(*days) : QString());
}

bool TfrmStayRes::hasChanges() const
{
    return m_from->dateTime() != m_header.fromdate || m_to->dateTime() != m_header.todate ||
           m_notes->toPlainText() != m_header.notes || m_lines->hasChanges();
}

bool TfrmStayRes::saveReservation()
{
    if (isLocked()) return true;
    if (m_to->dateTime() < m_from->dateTime()) {
        m_ctx.prompter.error(Translate(15215, S("The To Date is before the From Date.")));
        m_to->setFocus();
        return false;
    }
    // Lines typed on the screen are kept; only their ends follow the header.
    const QList<RoomLineRow> typed = m_lines->changedLines();
    HeaderListRow h = m_header;
    h.fromdate = m_from->dateTime();
    h.todate = m_to->dateTime();
    h.notes = m_notes->toPlainText();
    QList<RoomLineRow> changed = typed;
    for (RoomLineRow& l : changed)
        l.todate = h.todate;
    bool written = false;
    if (!GuardDb(m_ctx.prompter, [&] {
            RunInTransaction(m_ctx.dm.db(), [&] {
                written = m_ctx.dm.UpdateHeader(HeaderKind::Reservation, h);
                if (written) m_ctx.dm.SaveRoomLines(HeaderKind::Reservation, changed, {});
            });
        }))
        return false;
    if (!written) m_ctx.prompter.error(changedElsewhereText());
    return reload() && written;
}

bool TfrmStayRes::saveLines()
{
    if (isLocked()) return true;
    QList<RoomLineRow> changed = m_lines->changedLines();
    for (const RoomLineRow& l : changed)
        if (l.todate < l.fromdate) {
            m_ctx.prompter.error(Translate(15215, S("The To Date is before the From Date.")));
            return false;
        }
    if (changed.isEmpty()) return true;
    if (!GuardDb(m_ctx.prompter, [&] { m_ctx.dm.SaveRoomLines(HeaderKind::Reservation, changed, {}); }))
        return false;
    return reload();
}

void TfrmStayRes::addRoom()
{
    if (isLocked() || !saveReservation()) return;
    std::optional<int> room;
    GuardDb(m_ctx.prompter,
            [&] { room = ChooseRoomForLine(m_ctx.dm.db(), m_header.fromdate, m_header.todate, this); });
    if (!room) return;
    QList<RoomLineRow> rows{TfrmDMHotel::NewRoomLine(m_header.id)};
    rows[0].roomid = *room;
    rows[0].fromdate = m_header.fromdate;
    rows[0].todate = m_header.todate;
    if (GuardDb(m_ctx.prompter, [&] { m_ctx.dm.SaveRoomLines(HeaderKind::Reservation, rows, {}); })) reload();
}

void TfrmStayRes::deleteRoom()
{
    const std::optional<RoomLineRow> line = m_lines->currentLine();
    if (isLocked() || !line) return;
    if (!m_ctx.prompter.yesNo(windowTitle(),
                              Translate(15216, S("Delete the line of room %1?")).arg(line->roomcode)))
        return;
    QList<RoomLineRow> none;
    if (GuardDb(m_ctx.prompter,
                [&] { m_ctx.dm.SaveRoomLines(HeaderKind::Reservation, none, {line->lineid}); }))
        reload();
}

void TfrmStayRes::chooseGuest()
{
    if (isLocked() || !saveReservation()) return;
    std::optional<int> client;
    GuardDb(m_ctx.prompter, [&] {
        client = ChooseGuestFor(m_ctx.dm.db(), HeaderKind::Reservation, m_header.id, m_header.clientid, this);
    });
    if (!client) return;
    HeaderListRow h = m_header;
    h.clientid = *client;
    bool written = false;
    if (!GuardDb(m_ctx.prompter, [&] { written = m_ctx.dm.UpdateHeader(HeaderKind::Reservation, h); }))
        return;
    if (!written) m_ctx.prompter.error(changedElsewhereText());
    reload();
}

void TfrmStayRes::checkIn()
{
    if (isLocked() || !saveReservation() || !saveLines()) return;
    std::optional<int> stay;
    if (!GuardDb(m_ctx.prompter, [&] { stay = CheckIn(m_ctx.dm, m_header.id); })) return;
    if (!stay) {
        m_ctx.prompter.error(Translate(15217, S("This reservation is no longer active.")));
        reload();
        return;
    }
    reload();
    if (m_ctx.nav.openStay) m_ctx.nav.openStay(*stay);
}

void TfrmStayRes::hideEvent(QHideEvent* event)
{
    if (!isLocked() && m_header.id > 0 && hasChanges()) {
        saveReservation();
        saveLines();
    }
    QWidget::hideEvent(event);
}

} // namespace velmora
