/*
 * Shows one reservation on the shared header window: its guest, dates, status, notes, room lines
 * and a live total of nights. open loads an existing reservation, or creates a new one for id 0,
 * and then calls reload. reload reads the header, refreshes the night count and calls applyLock,
 * which hides Save and Check In once the reservation is no longer active. checkIn saves the header
 * and the lines, turns the reservation into a stay, and then hands over to the stay window through
 * the navigation callbacks.
 */
#include "hotel/ui/TfrmStayRes.h"

#include "core/GuardDb.h"
#include "core/Translation.h"
#include "core/ui/FormGuides.h"
#include "hotel/FrontDesk.h"
#include "hotel/HotelCodes.h"
#include "hotel/ui/HotelWidgets.h"
#include "hotel/ui/RoomLinesPanel.h"

#include <QDateTimeEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace velmora {

TfrmStayRes::TfrmStayRes(FrontDeskContext& ctx, QWidget* parent)
    : THeaderWindow(ctx, HeaderKind::Reservation, "dtFrom", "dtTo", parent)
{
    setObjectName(QStringLiteral("frmStayRes"));
    setWindowTitle(Translate(15210, QStringLiteral("Reservation")));
    // Either date edit recomputes the night count at once, before anything is saved.
    for (WallTimeEdit* d : {m_from, m_to})
        connect(d, &QDateTimeEdit::dateTimeChanged, this, &TfrmStayRes::refreshTotal);
    m_totalNights = new QLabel(this);
    m_totalNights->setObjectName(QStringLiteral("lblTotalNights"));

    auto* form = new QFormLayout;
    form->addRow(Translate(15166, QStringLiteral("Reservation Code")), m_code);
    form->addRow(Translate(15211, QStringLiteral("Guest")), m_guestRow);
    form->addRow(Translate(15052, QStringLiteral("From Date")), m_from);
    form->addRow(Translate(15053, QStringLiteral("To Date")), m_to);
    form->addRow(Translate(15167, QStringLiteral("Status")), m_status);
    form->addRow(Translate(15212, QStringLiteral("Total Nights")), m_totalNights);
    form->addRow(Translate(15213, QStringLiteral("Notes")), m_notes);

    m_save = NamedButton(Translate(15214, QStringLiteral("Save Reservation")), "btnSaveReservation", this);
    m_checkIn = NamedButton(Translate(15177, QStringLiteral("Check In")), "btnCheckIn", this);
    m_back = NamedButton(Translate(15160, QStringLiteral("Reservations")), "btnReservations", this);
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

    connect(m_lines, &RoomLinesPanel::deleteClicked, this, &TfrmStayRes::deleteRoom);
    connect(m_save, &QPushButton::clicked, this, [this] { saveReservation(); });
    connect(m_checkIn, &QPushButton::clicked, this, &TfrmStayRes::checkIn);
    connect(m_back, &QPushButton::clicked, this, [this] {
        // The header is saved before the lines, and a failure keeps the window open. Locked
        // reservations skip saving.
        if (!isLocked() && hasChanges() && !(saveReservation() && saveLines())) return;
        if (m_ctx.nav.showReservations) m_ctx.nav.showReservations();
    });
}

QString TfrmStayRes::datesOutOfOrderText() const
{
    return Translate(15215, QStringLiteral("The To Date is before the From Date."));
}

QString TfrmStayRes::changedElsewhereText() const
{
    return Translate(
        15218,
        QStringLiteral(
            "Another workstation changed this reservation meanwhile. It is shown again as it is now."));
}

bool TfrmStayRes::isLocked() const
{
    // Any status other than active locks the window.
    return m_header.status != code(ReservationStatus::Active);
}

bool TfrmStayRes::open(int stayresid)
{
    int id = stayresid;
    // Id 0 creates a new reservation first. If that fails, the window is left as it was.
    if (id == 0 && !GuardDb(m_ctx.prompter, [&] { id = NewReservation(m_ctx.dm, m_ctx.clock); }))
        return false;
    m_header = HeaderListRow{};
    m_header.id = id;
    return reload();
}

bool TfrmStayRes::reload()
{
    if (!loadHeader()) return false;
    showHeader(ReservationStatusLabel(m_header.status));
    refreshTotal();
    applyLock();
    return true;
}

void TfrmStayRes::applyLock()
{
    const bool locked = isLocked();
    lockFields(locked);
    m_save->setVisible(!locked);
    m_checkIn->setVisible(!locked);
}

void TfrmStayRes::refreshTotal()
{
    // The nights the rooms are charged for, as the room lines count them.
    m_totalNights->setText(QString::number(Nights(m_from->wallTime(), m_to->wallTime())));
}

void TfrmStayRes::deleteRoom()
{
    const std::optional<RoomLineRow> line = m_lines->currentLine();
    if (isLocked() || !line) return;
    if (!m_ctx.prompter.yesNo(
            windowTitle(),
            Translate(15216, QStringLiteral("Delete the line of room %1?")).arg(line->roomcode)))
        return;
    // Deleting means saving no lines, with this one line id in the delete list.
    QList<RoomLineRow> none;
    if (GuardDb(m_ctx.prompter,
                [&] { m_ctx.dm.SaveRoomLines(HeaderKind::Reservation, none, {line->lineid}); }))
        reload();
}

void TfrmStayRes::checkIn()
{
    // The reservation and its lines must be saved, so check-in works on what is stored.
    if (isLocked() || !saveReservation() || !saveLines()) return;
    std::optional<int> stay;
    if (!GuardDb(m_ctx.prompter, [&] { stay = CheckIn(m_ctx.dm, m_header.id); })) return;
    // An empty result means no stay was made. The message tells the user the reservation is no
    // longer active, and reload shows its current status.
    if (!stay) {
        m_ctx.prompter.error(Translate(15217, QStringLiteral("This reservation is no longer active.")));
        reload();
        return;
    }
    reload();
    // reload runs before the hand-over, so this window already shows the new status if the user
    // comes back.
    if (m_ctx.nav.openStay) m_ctx.nav.openStay(*stay);
}

} // namespace velmora
