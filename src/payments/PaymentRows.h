// Payment rows (OrderPmnt) of an order or a deposit, with the computed columns shown beside them.
#pragma once

#include "core/Db.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

namespace velmora {

struct PaymentRow
{
    int orderpmntid = 0;
    int orderid = 0;
    double paid = 0;
    double change = 0;
    double net = 0;
    int payoptionid = 0;
    int workerid = 0;
    QDateTime edate;
    QString medianumber;
    int workstationid = 0;
    int paidforid = 0;
    QString authcode;
    QString transid;
    int status = 0;
    QString mediainfo;
    // What the payment posted, so that deleting it undoes exactly that: the account movement's
    // key and the gift card's key, 0 when it posted nothing of the kind. None on a row written
    // by a copy of the program that does not keep them (such a row is reversed by searching).
    std::optional<int> clientaccountid;
    std::optional<int> giftcardid;
    // Computed
    QString pmntname;
    QString pmntfiscname;
    int mediatype = 0; // of the PayOption, 0 when unknown
    QString workername;
    QString paidforname;

    // A card payment the gateway approved is never deleted here.
    bool isProcessedCard() const { return !authcode.trimmed().isEmpty() || !transid.trimmed().isEmpty(); }
    bool isPendingCard() const { return !mediainfo.isEmpty(); }
};

struct PaymentTotals
{
    double paidTotal = 0;
    double netTotal = 0;
    double changeTotal = 0;
};

// The rows paying for paidforid (and paidforid2 when given: the tips rows listed with the order's),
// in the order they were recorded.
QList<PaymentRow> LoadPaymentRows(Db& db, int orderId, int paidforid, std::optional<int> paidforid2);
// The sums of the rows paying for exactly paidforid (0 without rows).
PaymentTotals LoadPaymentTotals(Db& db, int orderId, int paidforid);

// The open order's stored total and what its order payments (not those of tips) paid net, read
// while taking its row for the running transaction; none when the order is not open.
struct OrderDue
{
    double total = 0;
    double paid = 0;
};
std::optional<OrderDue> LockOpenOrderDue(Db& db, int orderId);
// The same sums over rows already read.
PaymentTotals SumPaymentRows(const QList<PaymentRow>& rows, int paidforid);
std::optional<PaymentRow> LoadPaymentRow(Db& db, int orderpmntid);

// Inserts the row (its key and computed columns are ignored) and returns the new key.
int InsertPaymentRow(Db& db, const PaymentRow& row);
// False when the row is gone.
bool DeletePaymentRow(Db& db, int orderpmntid);
// Stores the approval of a pending card payment and clears its card data.
void StoreCardApproval(Db& db, int orderpmntid, const QString& authcode, const QString& transid,
                       const QString& medianumber);

} // namespace velmora
