/*
 * Runs the work of one payment window on an order or a deposit. open loads the offered methods,
 * the order total and the rows; add checks and records a payment; deleteRow undoes one; ok and
 * finish decide whether the window may close. Each change re-reads the rows through refresh, which
 * recomputes the amount due and copies the figures to the process-wide PaymentFigures. Writes run
 * inside RunInTransaction with the order's row taken first, and a Refusal thrown inside ends the
 * attempt and is shown through the Prompter. Outside pieces are reached only through the hooks,
 * each checked before use.
 */
#include "payments/PaymentSession.h"

#include "core/AppValues.h"
#include "core/Clock.h"
#include "core/Money.h"
#include "core/Prompter.h"
#include "core/Trace.h"
#include "core/Translation.h"
#include "orders/OrderCodes.h"
#include "orders/OrderLock.h"
#include "orders/OrderRecords.h"
#include "orders/Totals.h"
#include "payments/AmountText.h"
#include "payments/GiftCardLedger.h"
#include "payments/MediaType.h"
#include "settings/Prefs.h"

#include <algorithm>
#include <cmath>

namespace velmora {

namespace {
// A payment to an order takes the order's row first (LockOpenOrder), so another till paying or
// changing the order meanwhile makes it start again on the figures as they are then.
constexpr int kAttempts = OrderWriteAttempts;

QString dueZeroText()
{
    return Translate(9003,
                     QStringLiteral("Cannot add a payment because remaining amount due is already zero."));
}
QString aboveDueText()
{
    return Translate(
        9004, QStringLiteral("Amount paid cannot be greater than amount due for this payment method."));
}
QString pointsShortText()
{
    return Translate(9005,
                     QStringLiteral("Amount paid is greater than total loyalty points for this client."));
}
QString closedElsewhereText()
{
    return Translate(7030, QStringLiteral("This order has already been closed on another workstation."));
}
QString accountPostingGoneText()
{
    return Translate(
        9062, QStringLiteral(
                  "This payment cannot be deleted: the client account posting it made cannot be found."));
}
QString giftCardGoneText()
{
    return Translate(
        9063,
        QStringLiteral("This payment cannot be deleted: the gift card it was paid with cannot be found."));
}
QString pointsGoneText()
{
    return Translate(
        9064, QStringLiteral("This payment cannot be deleted: the loyalty points it used cannot be found."));
}

PointsOf pointsOf(bool deposit)
{
    return deposit ? PointsOf::Deposit : PointsOf::Order;
}

const QString kOrderTotal = QStringLiteral("select total from SOrder where orderid=:orderid");
const QString kOrderWorker = QStringLiteral("select workerid from SOrder where orderid=:orderid");
} // namespace

PaymentSessionSettings LoadPaymentSessionSettings(const TPrefs& prefs, const TGlobals& globals,
                                                  const CurrentIds& current)
{
    PaymentSessionSettings s;
    s.useClientAccounts = prefs.UseClientAccounts;
    s.useLoyaltyPointsProgram = prefs.UseLoyaltyPointsProgram;
    s.useGiftCards = prefs.UseGiftCards;
    s.processCreditCards = prefs.ProcessCreditCards;
    s.ccAcceptOffline = prefs.CCAcceptOffline;
    s.autoChooseDefPmntMethod = prefs.AutoChooseDefPmntMethod;
    // Tips are paid as rows of their own only when tips are calculated and the manual method is
    // chosen.
    s.tipsPaidSeparately = globals.CalcTips && TipsMethod(globals.TipsCalcMethod) == TipsMethod::Manual;
    s.alwaysMultiPayments = prefs.AlwaysMultiPayments;
    s.showMoreButton = prefs.ShowMoreButton;
    s.showOpenCashDrawer = prefs.ShowOpenCashDrawer;
    s.onlyAdminsOpenCashDrawer = prefs.OnlyAdminsOpenCashDrawer;
    s.clearAmountPaid = prefs.ClearAmountPaid;
    s.clearAmountPaidCash = prefs.ClearAmountPaidCash;
    s.tillStartServer = prefs.TillStartServer;
    s.workerid = current.workerId;
    s.workstationid = current.workstationId;
    return s;
}

PaymentSession::PaymentSession(Db& db, Prompter& prompter, const PaymentSessionSettings& settings,
                               const PaymentHooks& hooks)
    : m_db(db), m_prompter(prompter), m_settings(settings), m_hooks(hooks)
{
}

void PaymentSession::open(int orderId, int clientId, bool deposit)
{
    m_orderId = orderId;
    m_clientId = clientId > 0 ? clientId : 0;
    m_deposit = deposit;
    m_tips = false;
    m_stayId = 0;
    m_stayChosen = false;
    m_figures = {};
    m_clientCaption = ClientCaption(m_db, m_clientId);

    MethodFilter filter;
    filter.hasClient = m_clientId > 0;
    filter.deposit = deposit;
    filter.useClientAccounts = m_settings.useClientAccounts;
    filter.useLoyaltyPoints = m_settings.useLoyaltyPointsProgram;
    filter.useGiftCards = m_settings.useGiftCards;
    m_methods = LoadOfferedMethods(m_db, filter);

    m_methodId.reset();
    m_mediaType = 0;
    m_isCash = false;
    auto firstCash = [this]() -> std::optional<int> {
        for (const auto& m : m_methods)
            if (m.mediatype == code(MediaType::Cash)) return m.payoptionid;
        return std::nullopt;
    };
    // With the preference on, the first offered cash method is chosen; it stays none when no cash
    // method is offered.
    if (m_settings.autoChooseDefPmntMethod) m_methodId = firstCash();

    m_tipsSeparate = m_settings.tipsPaidSeparately;
    // A deposit has no order total: its due stays 0, and dueRefusal accepts any amount for it.
    m_totalToPay =
        deposit ? 0.0 : m_db.scalar(kOrderTotal, {{QStringLiteral("orderid"), orderId}}).toDouble();
    // A negative total makes this a refund. The method is forced to the first cash method, and
    // chooseMethod then refuses any other.
    m_refund = m_totalToPay < 0;
    if (m_refund) m_methodId = firstCash();

    refresh();
    // The rows panel opens when payments already exist or multi-payments is always on, but never
    // for a refund.
    m_rowsPanelAtOpen = !m_refund && (!m_rows.isEmpty() || m_settings.alwaysMultiPayments);
    applyMethod();
}

bool PaymentSession::moreVisible() const
{
    return m_settings.showMoreButton && !m_refund && !m_settings.alwaysMultiPayments;
}

bool PaymentSession::openCashDrawerVisible() const
{
    if (!m_settings.showOpenCashDrawer) return false;
    if (!m_settings.onlyAdminsOpenCashDrawer) return true;
    // With admins-only set, the button shows only when the hook exists and reports an
    // administrator.
    return m_hooks.currentWorkerIsAdmin && m_hooks.currentWorkerIsAdmin();
}

bool PaymentSession::addVisible() const
{
    return m_deposit || m_figures.amountDue > 0 || m_tips;
}

QString PaymentSession::methodCaption() const
{
    if (m_methodId)
        for (const auto& m : m_methods)
            if (m.payoptionid == *m_methodId) return m.name;
    return Translate(9001, QStringLiteral("Choose..."));
}

void PaymentSession::reloadRows()
{
    const int paidfor = code(m_deposit ? PaidFor::Deposit : PaidFor::Order);
    std::optional<int> tipsToo;
    // Tips rows are listed with the order's when tips are paid separately. The sums below count
    // only the order's own rows, so tips never reduce the amount due.
    if (!m_deposit && m_tipsSeparate) tipsToo = code(PaidFor::Tips);
    m_rows = LoadPaymentRows(m_db, m_orderId, paidfor, tipsToo);
    const PaymentTotals t = SumPaymentRows(m_rows, paidfor);
    m_figures.paidTotal = t.paidTotal;
    m_figures.changeTotal = t.changeTotal;
    m_figures.netTotal = t.netTotal;
}

void PaymentSession::refresh()
{
    m_rowsFromOk = false;
    reloadRows();
    // Example: a total of 50.00 with 30.00 net paid gives a due of 20.00; a refund total of -10.00
    // with nothing paid gives -10.00.
    if (!m_deposit) m_figures.amountDue = RoundMoney(m_totalToPay - m_figures.netTotal);
    applyAmountPaid();
    TakePaymentFigures() = m_figures;
}

void PaymentSession::applyAmountPaid()
{
    // A refund starts at 0 and a deposit starts empty. With clear-amount-paid on, the box is
    // cleared for every method, or only for cash when the cash-only setting is also on. Otherwise
    // it is filled with the due.
    if (m_refund)
        m_amountPaidText = QStringLiteral("0");
    else if (m_deposit || (m_settings.clearAmountPaid && (!m_settings.clearAmountPaidCash || m_isCash)))
        m_amountPaidText.clear();
    else
        m_amountPaidText = AmountText(m_figures.amountDue);
}

bool PaymentSession::chooseMethod(int payoptionid)
{
    if (m_refund) return false; // a refund is paid back in cash only
    m_methodId = payoptionid;
    return applyMethod();
}

bool PaymentSession::applyMethod()
{
    if (!m_methodId) return false;
    // The offered methods carry their media type; another one is looked up.
    const auto offered = std::find_if(m_methods.cbegin(), m_methods.cend(), [this](const PayOptionRecord& m) {
        return m.payoptionid == *m_methodId;
    });
    m_mediaType =
        offered != m_methods.cend() ? offered->mediatype : PayOptionMediaType(m_db, *m_methodId).value_or(0);
    m_isCash = m_mediaType == code(MediaType::Cash);
    // The amount text is redone only under the cash-only clearing setting, because only then does
    // the method change it. true tells the caller the text was redone.
    if (!m_settings.clearAmountPaidCash) return false;
    applyAmountPaid();
    return true;
}

void PaymentSession::setTips(bool checked)
{
    m_tips = checked && tipsVisible();
    refresh();
    applyMethod();
}

double PaymentSession::changeFor(const QString& amountPaid) const
{
    if (!changeVisible()) return 0;
    const ParsedNumber paid = ParseAmountPaid(amountPaid);
    if (!paid.ok) return 0;
    // Example: a due of 12.50 with "20" typed gives 7.50. An amount at or below the due gives 0,
    // and so does text that does not parse.
    const double diff = RoundMoney(RoundMoney(paid.value) - m_figures.amountDue);
    return diff > 0 ? diff : 0;
}

int PaymentSession::paidforForNewRow() const
{
    if (m_deposit) return code(PaidFor::Deposit);
    if (m_tipsSeparate && m_tips) return code(PaidFor::Tips);
    return code(PaidFor::Order);
}

int PaymentSession::creditedWorker()
{
    // With till-start-server on, an order payment is credited to the order's worker. A deposit, or
    // an order without a worker, falls back to the logged-in worker.
    if (m_settings.tillStartServer && !m_deposit) {
        const QVariant w = m_db.scalar(kOrderWorker, {{QStringLiteral("orderid"), m_orderId}});
        if (!w.isNull()) return w.toInt();
    }
    return m_settings.workerid;
}

std::optional<QString> PaymentSession::dueRefusal(double amount, double due) const
{
    if (m_deposit) return std::nullopt;
    // Nothing is left to pay or to pay back (tips are paid on their own).
    if (due == 0 && !m_tips) return dueZeroText();
    // Tips amounts are never held against the due.
    if (m_tips) return std::nullopt;
    // A refund pays back at most what is owed: no change is given on money paid out.
    const bool beyond = m_refund
                            ? (amount < 0) != (due < 0) || RoundMoney(std::abs(amount) - std::abs(due)) > 0
                            : !m_isCash && amount > due;
    // Example refund with a due of -10.00: -12.00 is refused (2.00 beyond), any positive amount is
    // refused (the signs differ), and -4.00 is accepted. An ordinary payment above the due is
    // refused except in cash, where the surplus becomes change.
    if (beyond) return aboveDueText();
    return std::nullopt;
}

double PaymentSession::changeOf(double paid, double due) const
{
    if (!changeVisible()) return 0.0;
    const double c = RoundMoney(paid - due);
    return c > 0 ? c : 0.0;
}

bool PaymentSession::add(const QString& amountPaid)
{
    // Figures are read fresh first, so the checks use the due as it stands now.
    refresh();
    return addRefreshed(amountPaid);
}

bool PaymentSession::addRefreshed(const QString& amountPaid)
{
    m_rowsFromOk = false;
    if (!m_methodId) {
        m_prompter.information(Translate(9002, QStringLiteral("Select payment method.")));
        return false;
    }
    const ParsedNumber paid = ParseAmountPaid(amountPaid);
    if (!paid.ok) {
        m_prompter.error(paid.error);
        return false;
    }
    double amount = RoundMoney(paid.value);
    // Zero is dropped without a message, and so is a negative amount outside a refund.
    if (amount == 0) return false;
    if (amount < 0 && !m_refund) return false; // only a refund pays money back

    // Checked here on the figures shown, so that no dialog opens for a payment that cannot be
    // taken, and again below with the order row held.
    if (const auto refusal = dueRefusal(amount, m_figures.amountDue)) {
        m_prompter.error(*refusal);
        return false;
    }

    const int media = m_mediaType;
    if (media == code(MediaType::LoyaltyPoints)) {
        // The points are compared here with the amount, and inside the transaction with the net. A
        // payment without a client is refused with the same text.
        if (m_clientId <= 0 || TotalPoints(m_db, m_clientId) < amount) {
            m_prompter.error(pointsShortText());
            return false;
        }
    }

    std::optional<AccountMove> posting;
    // A deposit for a client always posts to the account when accounts are on; an order payment
    // posts only for the Account media type.
    if (m_clientId >= 1 && m_settings.useClientAccounts && (m_deposit || media == code(MediaType::Account))) {
        posting = m_deposit ? AccountMove::Deposit : AccountMove::SalesOrder;
        const double net = amount - changeOf(amount, m_figures.amountDue);
        // A deposit lowers what the client owes, so it is posted as a negative amount.
        const double signedAmount = m_deposit ? -net : net;
        // Only what raises the client's debt is held against the limit: a deposit or a
        // settlement is always welcome.
        if (signedAmount > 0) {
            const auto bl = GetBalanceAndLimit(m_db, m_clientId);
            const double balance = bl ? bl->accountbalance : 0.0;
            const double limit = bl ? bl->accountlimit : 0.0;
            // Example: a balance of 80.00, a limit of 100.00 and a 30.00 sale come to 10.00 over,
            // so the sale is refused; a 20.00 sale comes to 0 and passes.
            if (RoundMoney(balance + signedAmount - limit) > 0) {
                m_prompter.error(
                    Translate(9006, QStringLiteral("This payment overdraws client's account limit.")));
                return false;
            }
        }
        // The stay is asked once per open. A cancelled choice stops the payment silently, and
        // without the hook the stay is 0.
        if (!m_stayChosen) {
            std::optional<int> stay = 0;
            if (m_hooks.chooseOpenStay) stay = m_hooks.chooseOpenStay(m_clientId);
            if (!stay) return false;
            m_stayId = *stay;
            m_stayChosen = true;
        }
    }

    PaymentRow row;
    std::optional<GiftCardChoice> giftCard;
    if (media == code(MediaType::GiftCard)) {
        if (!m_hooks.chooseGiftCard) {
            m_prompter.error(
                Translate(9060, QStringLiteral("Gift card payments are not set up on this workstation.")));
            return false;
        }
        giftCard = m_hooks.chooseGiftCard(amount);
        if (!giftCard) return false;
        // The card may cover less than asked: the payment shrinks to what the card gives, and a
        // card that gives nothing ends it.
        amount = RoundMoney(std::min(giftCard->amount, amount));
        if (amount <= 0) return false;
        row.medianumber = giftCard->code;
    } else if (media == code(MediaType::Card) && m_settings.processCreditCards) {
        // A card payment goes to the gateway only when card processing is on; otherwise it is
        // recorded like any other tender.
        if (!m_hooks.processCard) {
            m_prompter.error(
                Translate(9061, QStringLiteral("Card processing is not set up on this workstation.")));
            return false;
        }
        const CardOutcome outcome = m_hooks.processCard(amount, m_orderId);
        // A refused card ends the payment with no message here.
        if (outcome.kind == CardOutcome::Kind::Refused) return false;
        // A payment kept offline stores only its sealed card data, which marks the row pending
        // until ok processes it.
        if (outcome.kind == CardOutcome::Kind::Approved) {
            row.authcode = outcome.authcode.left(10);
            row.transid = outcome.transid;
            row.medianumber = outcome.medianumber;
        } else {
            row.mediainfo = outcome.mediainfo;
        }
    }

    row.orderid = m_orderId;
    row.paid = amount;
    row.payoptionid = *m_methodId;
    row.workerid = creditedWorker();
    row.edate = AppClock().now();
    row.workstationid = m_settings.workstationid;
    row.status = code(OrderStatus::Open);
    row.paidforid = paidforForNewRow();

    // The order row is taken first, so that two tills paying one order take turns; the amount
    // due is then read again, as it stands once the other till's payment is in.
    std::optional<double> total;
    try {
        RunInTransaction(
            m_db,
            [&] {
                // A deposit keeps the due from the figures, which is 0; an order reads its due
                // again under the lock.
                double due = m_figures.amountDue;
                if (!m_deposit) {
                    const std::optional<OrderDue> locked = LockOpenOrderDue(m_db, m_orderId);
                    if (!locked) throw Refusal{closedElsewhereText()};
                    total = locked->total;
                    // Example: a total of 50.00 with 35.00 already paid by another till leaves
                    // 15.00. A 20.00 card payment is then refused here, even though the screen
                    // showed 20.00 due.
                    due = RoundMoney(locked->total - locked->paid);
                    if (const auto refusal = dueRefusal(amount, due)) throw Refusal{*refusal};
                }
                row.change = changeOf(amount, due);
                row.net = amount - row.change;
                // 0 records that nothing was posted, unlike the none of rows that keep no keys, so
                // deleting the row undoes exactly what was done.
                row.clientaccountid = 0;
                row.giftcardid = 0;
                if (posting)
                    row.clientaccountid = PostAccountMovement(m_db, m_clientId, *posting, m_orderId, m_stayId,
                                                              m_deposit ? -row.net : row.net);
                if (media == code(MediaType::LoyaltyPoints)) {
                    if (TotalPoints(m_db, m_clientId) < row.net) throw Refusal{pointsShortText()};
                    // Points are whole: a net of 12.75 takes 12 points, and deleting the row looks
                    // for a points row of the same truncated value.
                    AddPoints(m_db, m_clientId, m_orderId, -int(std::trunc(row.net)), pointsOf(m_deposit));
                }
                if (giftCard) {
                    if (!RedeemGiftCard(m_db, giftCard->giftcardid, row.net))
                        throw Refusal{
                            Translate(9007, QStringLiteral("Amount paid exceeds current balance."))};
                    row.giftcardid = giftCard->giftcardid;
                }
                InsertPaymentRow(m_db, row);
            },
            kAttempts);
    } catch (const Refusal& r) {
        // The total read under the lock is kept even on a refusal, so the refresh shows the due as
        // the other till left it.
        if (total) m_totalToPay = *total;
        refresh();
        m_prompter.error(r.text);
        return false;
    }
    if (total) m_totalToPay = *total;

    m_figures.lastPaid = row.paid;
    m_figures.lastChange = row.change;
    m_figures.lastNet = row.net;
    refresh();
    if (m_hooks.onAddPayment) m_hooks.onAddPayment(m_figures);
    return true;
}

void PaymentSession::reverseAccountPosting(const PaymentRow& row)
{
    const bool depositRow = row.paidforid == code(PaidFor::Deposit);
    if (row.clientaccountid) {
        // A kept key of 0 means the payment posted nothing to the account.
        if (*row.clientaccountid == 0) return;
        // Back to the client the movement was posted for, whoever the order's client is now.
        const auto posted = LoadAccountMovement(m_db, *row.clientaccountid);
        if (!posted) throw Refusal{accountPostingGoneText()};
        // The payment is undone by posting the opposite amount under the original movement's
        // client, kind, order and stay.
        PostAccountMovement(m_db, posted->clientid, AccountMove(posted->movetypeid), posted->moveorderid,
                            posted->stayid, -posted->amount);
        return;
    }
    // A row that did not keep its posting: found by client, kind, order and amount.
    if (!depositRow && row.mediatype != code(MediaType::Account)) return;
    const AccountMove move = depositRow ? AccountMove::Deposit : AccountMove::SalesOrder;
    const double amount = depositRow ? -row.net : row.net;
    // The search uses the session's current client. Without a client, or when no matching
    // unreversed movement is found, the delete is refused.
    const auto stay =
        m_clientId > 0 ? UnreversedMovementStay(m_db, m_clientId, move, row.orderid, amount) : std::nullopt;
    if (!stay) throw Refusal{accountPostingGoneText()};
    PostAccountMovement(m_db, m_clientId, move, row.orderid, *stay, -amount);
}

void PaymentSession::reverseGiftCard(const PaymentRow& row)
{
    if (row.giftcardid) {
        // A positive key restores that card by the net, and a key of 0 restores nothing. Without a
        // key, a gift-card row is restored through the code kept in its media number.
        if (*row.giftcardid > 0 && !RestoreGiftCard(m_db, *row.giftcardid, row.net))
            throw Refusal{giftCardGoneText()};
        return;
    }
    if (row.mediatype != code(MediaType::GiftCard)) return;
    if (row.medianumber.isEmpty() || !RestoreGiftCard(m_db, row.medianumber, row.net))
        throw Refusal{giftCardGoneText()};
}

bool PaymentSession::deleteRow(int orderpmntid)
{
    const auto found = LoadPaymentRow(m_db, orderpmntid);
    // A missing row, or a card payment the gateway approved, cannot be deleted; the result is
    // false with no message.
    if (!found || found->isProcessedCard()) return false;
    const PaymentRow row = *found;
    bool deleted = false;
    try {
        RunInTransaction(
            m_db,
            [&] {
                // Deposit rows need no open order. An order's rows need the order still open, and
                // its row is taken first.
                if (row.paidforid != code(PaidFor::Deposit) && !LockOpenOrder(m_db, row.orderid))
                    throw Refusal{closedElsewhereText()};
                reverseAccountPosting(row);
                // The matching negative points row must be found and removed, or the delete is
                // refused.
                if (row.mediatype == code(MediaType::LoyaltyPoints) &&
                    !RemovePointsRow(m_db, row.orderid, -int(std::trunc(row.net)),
                                     pointsOf(row.paidforid == code(PaidFor::Deposit))))
                    throw Refusal{pointsGoneText()};
                reverseGiftCard(row);
                // Another workstation deleted it first: nothing to undo twice.
                if (!DeletePaymentRow(m_db, row.orderpmntid)) throw Refusal{};
                deleted = true;
            },
            kAttempts);
    } catch (const Refusal& r) {
        // A Refusal with empty text stays silent, as when another workstation deleted the row
        // first.
        if (!r.text.isEmpty()) m_prompter.error(r.text);
    }
    // The rows are refreshed whether or not the delete went through, so the list matches the
    // database.
    refresh();
    return deleted;
}

bool PaymentSession::pendingCardsResolved()
{
    // Pending cards are processed only when offline acceptance is on. The loop repeats while a
    // processing attempt fails, and stops when the user declines, the workstation is offline or
    // the hooks are missing.
    if (m_settings.ccAcceptOffline) {
        bool again = true;
        while (again) {
            again = false;
            bool failed = false;
            // Each pending row asks the user once per pass. An approval stores the gateway's data
            // and clears the card data, so after the refresh the row is no longer pending.
            for (const PaymentRow& row : QList<PaymentRow>(m_rows)) {
                if (!row.isPendingCard()) continue;
                if (!m_hooks.isOnline || !m_hooks.isOnline() || !m_hooks.processPending) break;
                if (!m_prompter.yesNo(
                        QStringLiteral("Confirmation"),
                        QStringLiteral("There is unprocessed credit card payment for this order.\n"
                                       "Do you want to process it right now?"))) {
                    // Declining ends the retries for this call; any rows still pending make the
                    // method return false below.
                    failed = false;
                    break;
                }
                const auto approval = m_hooks.processPending(row.mediainfo, row.net, m_orderId);
                if (approval)
                    StoreCardApproval(m_db, row.orderpmntid, approval->authcode, approval->transid,
                                      approval->medianumber);
                else
                    failed = true;
            }
            refresh();
            again = failed;
        }
    }
    // Any row still pending blocks closing, whatever the offline setting.
    for (const PaymentRow& row : m_rows)
        if (row.isPendingCard()) return false;
    return true;
}

bool PaymentSession::ok(const QString& amountPaid, bool rowsPanelShown)
{
    refresh();
    // In single-payment use (no rows panel and no rows yet), the typed amount is added as the one
    // payment before the checks.
    if (m_methodId && !rowsPanelShown && m_rows.isEmpty()) addRefreshed(amountPaid);
    if (!pendingCardsResolved()) {
        m_prompter.error(QStringLiteral("Cannot close order: there is unprocessed credit card payment."));
        return false;
    }
    // The rows were read just now: finish() need not read them again.
    m_rowsFromOk = true;
    // An order must be paid exactly: only a due of 0 closes it. A deposit closes with any amount.
    if (m_figures.amountDue == 0 || m_deposit) return true;
    m_prompter.error(
        Translate(9008, QStringLiteral("Cannot close order: amount paid does not match to amount due.")));
    return false;
}

void PaymentSession::openCashDrawer()
{
    if (m_hooks.openCashDrawer) m_hooks.openCashDrawer();
}

bool PaymentSession::finish(bool okPressed)
{
    // An order closes when its due is 0 or below, and a deposit closes on OK alone; Cancel never
    // returns true.
    const bool result = okPressed && (!(m_figures.amountDue > 0) || m_deposit);
    if (result && !m_rowsFromOk) reloadRows();
    m_rowsFromOk = false;
    TakePaymentFigures() = m_figures;
    return result;
}

} // namespace velmora
