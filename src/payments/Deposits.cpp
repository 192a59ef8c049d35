/*
 * Handles deposits into a client account. Each deposit is a CADeposit row, and its payments are
 * OrderPmnt rows whose orderid holds the deposit's id. MakeDeposit stores the row first and lets
 * the payment window fill it, then either confirms it or cancels it. PayBackCredit writes a
 * negative deposit, its closed payout and its account movement together. CancelDeposit checks for
 * a refusal inside its transaction, gives back each payment's gift card balance and loyalty
 * points, and then deletes the row, its payments and its movements.
 */
#include "payments/Deposits.h"

#include "core/Prompter.h"
#include "core/Translation.h"
#include "orders/OrderCodes.h"
#include "payments/ClientLedger.h"
#include "payments/GiftCardLedger.h"
#include "payments/MediaType.h"
#include "payments/PaymentRows.h"

#include <cmath>

namespace velmora {

namespace {
const QString kInsertDeposit =
    QStringLiteral("insert into CADeposit (sdate,clientid,workerid) values "
                   "(CURRENT_TIMESTAMP,:clientid,:workerid) returning cadepositid");
const QString kSetAmount =
    QStringLiteral("update CADeposit set amount=:amount where cadepositid=:cadepositid");
const QString kClosePayments =
    QStringLiteral("UPDATE OrderPmnt SET status=:status WHERE OrderPmnt.orderid =:orderid and "
                   "OrderPmnt.paidforid=2");
const QString kDepositClient =
    QStringLiteral("select clientid from CADeposit where cadepositid=:cadepositid");
const QString kDeleteDeposit = QStringLiteral("delete from CADeposit where cadepositid=:cadepositid");
const QString kDeletePayments =
    QStringLiteral("delete from OrderPmnt where orderid=:orderid and OrderPmnt.paidforid=2");

// Carries a refusal's text out of the transaction lambda, so the throw leaves the lambda and the
// catch in CancelDeposit shows the text.
struct Refused
{
    QString text;
};
} // namespace

std::optional<int> MakeDeposit(Db& db, Prompter& prompter, int clientId, int workerId,
                               const TakeDepositPayment& takePayment)
{
    // Stored at once: the payments the window saves belong to this row.
    const int id = db.insertReturning(
        kInsertDeposit, {{QStringLiteral("clientid"), clientId}, {QStringLiteral("workerid"), workerId}});
    if (takePayment(id, clientId)) {
        ConfirmDeposit(db, id);
        return id;
    }
    // The window was cancelled, but a payment may be one that cannot be taken back; the refusal
    // decides between keeping the deposit and deleting it.
    if (DepositCancelRefusal(db, id)) {
        // Money the gateway has taken stays with the client: the deposit is kept as paid.
        ConfirmDeposit(db, id);
        prompter.information(
            Translate(11010, QStringLiteral("The deposit was kept: a card payment of it has been "
                                            "processed and cannot be taken back here.")));
        return id;
    }
    // Nothing refused, so the row and any payments the window left are removed, and none tells the
    // caller that no deposit exists.
    CancelDeposit(db, prompter, id);
    return std::nullopt;
}

int PayBackCredit(Db& db, int clientId, int stayId, double amount, int payoptionid, int workerId,
                  int workstationId, const QDateTime& when)
{
    int id = 0;
    RunInTransaction(db, [&] {
        id = db.insertReturning(
            kInsertDeposit, {{QStringLiteral("clientid"), clientId}, {QStringLiteral("workerid"), workerId}});
        // The deposit and its payout carry -amount: paying back 50 gives a deposit amount of -50
        // and a payment row with paid and net -50, while PostAccountMovement receives 50.
        db.exec(kSetAmount, {{QStringLiteral("amount"), -amount}, {QStringLiteral("cadepositid"), id}});
        PaymentRow row;
        row.orderid = id;
        row.paidforid = code(PaidFor::Deposit);
        row.payoptionid = payoptionid;
        row.paid = -amount;
        row.net = -amount;
        row.status = code(OrderStatus::Closed);
        row.workerid = workerId;
        row.workstationid = workstationId;
        row.edate = when;
        // The payment row keeps the key of the account movement it belongs with.
        row.clientaccountid = PostAccountMovement(db, clientId, AccountMove::Deposit, id, stayId, amount);
        InsertPaymentRow(db, row);
    });
    return id;
}

void ConfirmDeposit(Db& db, int depositId)
{
    RunInTransaction(db, [&] {
        // The amount is recomputed from the stored payments at confirmation, so payments netting
        // 30 and 20 give 50, whatever the window showed.
        const double net = LoadPaymentTotals(db, depositId, code(PaidFor::Deposit)).netTotal;
        db.exec(kSetAmount, {{QStringLiteral("amount"), net}, {QStringLiteral("cadepositid"), depositId}});
        // orderid holds the deposit's id here, so the paidforid filter leaves alone the payments
        // of an order that happens to have the same number.
        db.exec(kClosePayments, {{QStringLiteral("status"), code(OrderStatus::Closed)},
                                 {QStringLiteral("orderid"), depositId}});
    });
}

std::optional<QString> DepositCancelRefusal(Db& db, int depositId)
{
    // Within a row, a processed card is checked before a reconciled status, and the first refusing
    // row decides the text.
    for (const PaymentRow& row : LoadPaymentRows(db, depositId, code(PaidFor::Deposit), std::nullopt)) {
        if (row.isProcessedCard())
            return Translate(11011,
                             QStringLiteral("This deposit cannot be deleted: a card payment of it has been "
                                            "processed."));
        // Any status at or above Reconciled's code refuses.
        if (row.status >= code(OrderStatus::Reconciled))
            return Translate(
                11012, QStringLiteral("This deposit cannot be deleted: its payments are already reconciled "
                                      "or closed by the Z-out."));
    }
    return std::nullopt;
}

bool CancelDeposit(Db& db, Prompter& prompter, int depositId)
{
    try {
        RunInTransaction(db, [&] {
            // Checked inside the transaction and before any write, so a throw here leaves nothing
            // changed.
            if (const auto refusal = DepositCancelRefusal(db, depositId)) throw Refused{*refusal};
            // Read before the deposit row is deleted below, since the points are removed from this
            // client.
            const int clientId =
                db.scalar(kDepositClient, {{QStringLiteral("cadepositid"), depositId}}).toInt();
            for (const PaymentRow& row :
                 LoadPaymentRows(db, depositId, code(PaidFor::Deposit), std::nullopt)) {
                // A gift card payment is given back by the card's key when that key is above 0.
                // Otherwise it is given back by the code in medianumber, but only when the row has
                // no key at all, so a row with key 0 restores nothing.
                if (row.giftcardid.value_or(0) > 0)
                    RestoreGiftCard(db, *row.giftcardid, row.net);
                else if (!row.giftcardid && row.mediatype == code(MediaType::GiftCard) &&
                         !row.medianumber.isEmpty())
                    RestoreGiftCard(db, row.medianumber, row.net);
                // Points are removed as the payment's net, truncated and negated: a net of 12.7
                // passes -12.
                if (row.mediatype == code(MediaType::LoyaltyPoints))
                    RemovePoints(db, clientId, depositId, -int(std::trunc(row.net)), PointsOf::Deposit);
            }
            db.exec(kDeleteDeposit, {{QStringLiteral("cadepositid"), depositId}});
            db.exec(kDeletePayments, {{QStringLiteral("orderid"), depositId}});
            ReverseMovements(db, depositId, AccountMove::Deposit);
        });
    } catch (const Refused& r) {
        prompter.error(r.text);
        return false;
    }
    return true;
}

} // namespace velmora
