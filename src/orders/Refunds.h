// Refunds: one line of an open order turned into a refund of a line sold earlier, and a whole
// closed order refunded by a new order that pays it back. A refund line has status 4, a negative
// price and the order and line it refunds; its stock comes back when the refund order closes.
#pragma once

#include "core/Db.h"
#include "orders/OrderRecords.h"

#include <optional>

namespace velmora {

class Prompter;

// The "Refund Item" dialog's starting values for a line.
struct RefundLineForm
{
    int menuitemid = 0;
    int orderid = 0;
    int itemid = 0;
    QString itemName;
    int refundorderid = 0; // the order refunded: the line's own order until one is given
    std::optional<int> refundmenuitemid;
    QString refundreason;
    double price = 0; // shown without its sign
};
std::optional<RefundLineForm> LoadRefundLine(Db& db, int menuitemid);

// A line of the refunded order that the refund may name (same item, another line).
struct RefundableLine
{
    int menuitemid = 0;
    double qty = 0;
    double price = 0;
    QString name;
};
QList<RefundableLine> RefundableLines(Db& db, int orderid, int itemid, int menuitemid);

// True when an order with this key exists.
bool OrderExists(Db& db, int orderid);

// Makes the line a refund: status 4, price minus the (unsigned) price given, the refunded
// order, line (when given) and reason, and its modifiers paid back with it; its quantity stays. False when
// the line's order is no longer open (or the line is gone).
bool RefundLine(Db& db, int menuitemid, int refundorderid, std::optional<int> refundmenuitemid, double price,
                const QString& reason);

// Refunds a closed (or reconciled or z-closed) order: a new open order (numbered and owned as
// `order` says) with the refunded order's table, parts, tax-free flag, discount, order type,
// client type and client, its invoice number as reference, and for every line a refund line of
// the same item and quantity at the negated price with negated modifiers. A currency discount is
// negated with the prices, so the refund pays back what was paid. The refund order names the
// order it refunds, and an order is refunded once: a second refund is refused, as is the refund
// of the sale of a gift card that has been spent from; the cards it sold are used up with the
// refund. One transaction; returns the refund order's key, or 0 when the order is open, gone or
// refused (the user is told why).
int RefundOrder(Db& db, Prompter& prompter, int orderid, const NewOrderFields& order);

} // namespace velmora
