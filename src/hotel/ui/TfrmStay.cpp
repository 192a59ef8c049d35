/*
 * Shows one hotel stay on the shared header window. The stay code comes with its source
 * reservation, and the window also shows the balance due and the room lines, plus buttons to print
 * the folio or write it to PDF, take a deposit, check out or cancel. open loads an existing stay,
 * or creates a walk-in stay for id 0, and then calls reload. reload reads the header and the
 * balance and calls applyLock, which hides the changing actions whenever the stay is not checked
 * in. Actions that depend on stored data save the header, and where needed the room lines, before
 * they run. They call reload afterwards so the status, lock and balance match the database.
 */
#include "hotel/ui/TfrmStay.h"

#include "core/GuardDb.h"
#include "core/Money.h"
#include "core/Translation.h"
#include "core/ui/FormGuides.h"
#include "hotel/Folio.h"
#include "hotel/FrontDesk.h"
#include "hotel/FrontDeskHooks.h"
#include "hotel/HotelCodes.h"
#include "hotel/RoomCharges.h"
#include "hotel/ui/HotelWidgets.h"
#include "hotel/ui/RoomLinesPanel.h"
#include "printing/ui/DocumentRender.h"

#include <QDateTimeEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace velmora {

TfrmStay::TfrmStay(FrontDeskContext& ctx, QWidget* parent)
    : THeaderWindow(ctx, HeaderKind::Stay, "dtCheckIn", "dtCheckOut", parent)
{
    setObjectName(QStringLiteral("frmStay"));
    setWindowTitle(Translate(15220, QStringLiteral("Stay")));
    m_resCaption = new QLabel(Translate(15166, QStringLiteral("Reservation Code")), this);
    m_resCode = new QLabel(this);
    m_resCode->setObjectName(QStringLiteral("lblReservationCode"));
    m_viewRes = new QToolButton(this);
    m_viewRes->setObjectName(QStringLiteral("btnViewReservation"));
    m_viewRes->setText(QStringLiteral("..."));
    m_viewRes->setToolTip(Translate(15221, QStringLiteral("View Reservation")));
    auto* codeRow = new QHBoxLayout;
    // The code row puts the stay code, the reservation code and its view button on one line.
    codeRow->addWidget(m_code);
    codeRow->addSpacing(24);
    codeRow->addWidget(m_resCaption);
    codeRow->addWidget(m_resCode);
    codeRow->addWidget(m_viewRes);
    codeRow->addStretch();
    m_balance = new QLabel(this);
    m_balance->setObjectName(QStringLiteral("lblBalanceDue"));

    auto* form = new QFormLayout;
    form->addRow(Translate(15153, QStringLiteral("Stay Code")), codeRow);
    form->addRow(Translate(15211, QStringLiteral("Guest")), m_guestRow);
    form->addRow(Translate(15173, QStringLiteral("Check In Date")), m_from);
    form->addRow(Translate(15174, QStringLiteral("Check Out Date")), m_to);
    form->addRow(Translate(15167, QStringLiteral("Status")), m_status);
    form->addRow(Translate(15222, QStringLiteral("Balance Due")), m_balance);
    form->addRow(Translate(15213, QStringLiteral("Notes")), m_notes);

    m_print = NamedButton(Translate(15223, QStringLiteral("Print Folio")), "btnPrintFolio", this);
    m_pdf = NamedButton(Translate(15224, QStringLiteral("Folio PDF...")), "btnFolioPdf", this);
    m_deposit = NamedButton(Translate(15225, QStringLiteral("Make Deposit")), "btnMakeDeposit", this);
    m_checkOut = NamedButton(Translate(15226, QStringLiteral("Check Out")), "btnCheckOut", this);
    m_cancel = NamedButton(Translate(15227, QStringLiteral("Cancel Stay")), "btnCancelStay", this);
    m_save = NamedButton(Translate(15228, QStringLiteral("Save Stay")), "btnSaveStay", this);
    m_back = NamedButton(Translate(15161, QStringLiteral("Stays")), "btnStays", this);
    m_print->setShortcut(QKeySequence::Print);
    m_save->setShortcut(QKeySequence::Save);
    auto* buttons = new QHBoxLayout;
    for (auto* b : {m_save, m_print, m_pdf, m_deposit, m_checkOut, m_cancel})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(m_back);

    auto* lay = new QVBoxLayout(this);
    lay->addLayout(form);
    lay->addWidget(m_lines, 1);
    lay->addLayout(buttons);

    connect(m_viewRes, &QToolButton::clicked, this, [this] {
        if (m_header.stayresid > 0 && m_ctx.nav.openReservation)
            m_ctx.nav.openReservation(m_header.stayresid);
    });
    connect(m_lines, &RoomLinesPanel::deleteClicked, this, &TfrmStay::deleteRoom);
    connect(m_save, &QPushButton::clicked, this, [this] { saveStay(); });
    connect(m_print, &QPushButton::clicked, this, &TfrmStay::printFolio);
    connect(m_pdf, &QPushButton::clicked, this, &TfrmStay::folioPdf);
    connect(m_deposit, &QPushButton::clicked, this, &TfrmStay::makeDeposit);
    connect(m_checkOut, &QPushButton::clicked, this, &TfrmStay::checkOut);
    connect(m_cancel, &QPushButton::clicked, this, &TfrmStay::cancelStay);
    connect(m_back, &QPushButton::clicked, this, [this] {
        // Leaving with unsaved edits saves the header first and the lines only if that worked. If
        // either save fails, the window stays open. A locked stay is never saved.
        if (!isLocked() && hasChanges() && !(saveStay() && saveLines())) return;
        if (m_ctx.nav.showStays) m_ctx.nav.showStays();
    });
}

QString TfrmStay::datesOutOfOrderText() const
{
    return Translate(15229, QStringLiteral("The Check Out Date is before the Check In Date."));
}

QString TfrmStay::changedElsewhereText() const
{
    return Translate(
        15232,
        QStringLiteral("Another workstation changed this stay meanwhile. It is shown again as it is now."));
}

bool TfrmStay::isLocked() const
{
    // Any status other than checked in, such as checked out or cancelled, makes the window
    // read-only.
    return m_header.status != code(StayStatus::CheckedIn);
}

bool TfrmStay::open(int stayid)
{
    int id = stayid;
    // Id 0 first creates a walk-in stay. If that fails, nothing shown is changed and false is
    // returned.
    if (id == 0 && !GuardDb(m_ctx.prompter, [&] { id = NewWalkInStay(m_ctx.dm, m_ctx.clock); })) return false;
    // The header is reset so reload does not mix in fields from the previously shown stay.
    m_header = HeaderListRow{};
    m_header.id = id;
    return reload();
}

bool TfrmStay::reload()
{
    std::optional<double> balance;
    // Both the header and the balance must be read. A missing balance is shown as 0.
    if (!loadHeader() || !GuardDb(m_ctx.prompter, [&] { balance = m_ctx.dm.StayBalance(m_header.id); }))
        return false;
    // Stays not started from a reservation have stayresid 0 and hide the whole reservation part of
    // the code row.
    const bool fromReservation = m_header.stayresid > 0;
    m_resCaption->setVisible(fromReservation);
    m_resCode->setVisible(fromReservation);
    m_viewRes->setVisible(fromReservation);
    m_resCode->setText(QString::number(m_header.stayresid));
    showHeader(StayStatusLabel(m_header.status));
    m_balance->setText(FormatMoney(balance.value_or(0), m_ctx.settings().money));
    applyLock();
    return true;
}

void TfrmStay::applyLock()
{
    const bool locked = isLocked();
    lockFields(locked);
    // The reservation can still be opened from an unlocked stay only. The button is disabled, not
    // hidden, when the stay is locked.
    m_viewRes->setEnabled(!locked);
    for (QWidget* w : std::initializer_list<QWidget*>{m_save, m_checkOut, m_cancel})
        w->setVisible(!locked);
    // A deposit needs a guest whose account it goes to.
    m_deposit->setVisible(!locked && static_cast<bool>(AppFrontDeskHooks().makeDeposit));
    // The deposit button is shown only while the stay is unlocked and a deposit hook is set up.
    m_deposit->setEnabled(m_header.clientid != 0);
}

void TfrmStay::deleteRoom()
{
    const std::optional<RoomLineRow> line = m_lines->currentLine();
    if (isLocked() || !line) return;
    const QString question =
        Translate(15230,
                  QStringLiteral(
                      "Delete the line of room %1? The charges posted for this room are deleted with it."))
            .arg(line->roomcode);
    if (!m_ctx.prompter.yesNo(windowTitle(), question)) return;
    // After a delete, reload refreshes the lines and the balance, since the posted charges go too.
    if (GuardDb(m_ctx.prompter, [&] { DeleteStayRoomLine(m_ctx.dm, line->lineid); })) reload();
}

void TfrmStay::makeDeposit()
{
    if (isLocked() || m_header.clientid == 0 || !AppFrontDeskHooks().makeDeposit) return;
    // The header is saved first so the hook works on the guest that is actually stored.
    if (!saveStay()) return;
    AppFrontDeskHooks().makeDeposit(m_header.clientid);
    // The deposit changes the balance due, so reload shows the new figure.
    reload();
}

QString TfrmStay::folioHtml()
{
    // Unsaved edits are saved first. A failed save returns the empty string, which printFolio and
    // folioPdf take as "do nothing".
    if (!isLocked() && hasChanges() && !(saveStay() && saveLines())) return {};
    QString html;
    GuardDb(m_ctx.prompter, [&] {
        const TotalsSettings s = m_ctx.settings();
        // Outstanding room charges are posted before the folio is loaded, so the printout includes
        // them. The HTML stays empty when no folio is found.
        CalcStayRoomCharges(m_ctx.dm.db(), m_header.id, s, m_ctx.clock);
        const std::optional<Folio> folio = LoadFolio(m_ctx.dm, m_header.id);
        if (folio) html = FolioHtml(*folio, m_ctx.property(), s, m_ctx.clock.now());
    });
    // Posting charges changes the balance, so reload runs even when building the folio failed.
    reload();
    return html;
}

void TfrmStay::printFolio()
{
    const QString html = folioHtml();
    if (html.isEmpty()) return;
    ShowDocumentPreview(this, FolioTitle(), html,
                        FolioTitle() + QLatin1Char(' ') + QString::number(m_header.id));
}

void TfrmStay::folioPdf()
{
    const QString html = folioHtml();
    if (html.isEmpty()) return;
    // The suggested file name carries the stay id, for example folio-42.pdf for stay 42. An empty
    // path means the user cancelled.
    const QString path = m_ctx.prompter.chooseSaveFile(Translate(15224, QStringLiteral("Folio PDF...")),
                                                       QStringLiteral("PDF (*.pdf)"),
                                                       QStringLiteral("folio-%1.pdf").arg(m_header.id));
    if (path.isEmpty()) return;
    if (!RenderHtmlToPdf(html, FolioTitle() + QLatin1Char(' ') + QString::number(m_header.id), path))
        m_ctx.prompter.error(
            Translate(15231, QStringLiteral("The PDF file could not be written: %1")).arg(path));
}

void TfrmStay::checkOut()
{
    // Check-out needs the stay unlocked and both the header and the lines saved. A failure at any
    // step stops it.
    if (isLocked() || !saveStay() || !saveLines()) return;
    GuardDb(m_ctx.prompter, [&] {
        // The payBackCredit hook is passed on, so check-out can settle a credit balance through
        // it.
        CheckOut(m_ctx.dm, m_header.id, m_ctx.settings(), m_ctx.clock, m_ctx.prompter,
                 AppFrontDeskHooks().payBackCredit);
    });
    // reload runs even if check-out failed, so the shown status always matches the database.
    reload();
}

void TfrmStay::cancelStay()
{
    if (isLocked()) return;
    GuardDb(m_ctx.prompter, [&] { CancelStay(m_ctx.dm, m_header.id, m_ctx.clock); });
    reload();
}

} // namespace velmora
