// Status and kind codes of orders, order lines and payments, defined once.
#pragma once

#include <QString>

namespace velmora {

// SOrder.ordertype
enum class OrderKind { Quote = 0, Order = 1 };

// SOrder.status; OrderPmnt.status follows it.
enum class OrderStatus { Open = 0, Closed = 1, Reconciled = 2, ZClosed = 3 };

// MenuItem.status
enum class LineStatus { New = 0, Sent = 1, Done = 2, Refund = 4, Closed = 8 };

// OrderPmnt.paidforid
enum class PaidFor { Order = 0, Tips = 1, Deposit = 2 };

constexpr int code(OrderKind k)
{
    return int(k);
}
constexpr int code(OrderStatus s)
{
    return int(s);
}
constexpr int code(LineStatus s)
{
    return int(s);
}
constexpr int code(PaidFor p)
{
    return int(p);
}

// "open", "closed", "reconciled", "z-closed"; an unknown code reads as "open".
QString StatusName(int status);
// "Order", "Tips", "Deposit"
QString PaidForName(int paidforid);
// The picture of a line's status on the order screen: 0..3, or -1 for none (refund lines).
int LineStatusPicture(int status);

} // namespace velmora
