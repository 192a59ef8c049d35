/*
 * Turns the stored codes of order status, payment purpose and line status into what the order
 * screen shows: a status name, a payment-purpose name, or the index of a line's status picture.
 */
#include "orders/OrderCodes.h"

#include "core/Translation.h"

namespace velmora {

QString StatusName(int status)
{
    // Only "closed" and "open" are translated; Open and any unmatched code both fall to the
    // default.
    switch (status) {
    case code(OrderStatus::Closed):
        return Translate(228, QStringLiteral("closed"));
    case code(OrderStatus::Reconciled):
        return QStringLiteral("reconciled");
    case code(OrderStatus::ZClosed):
        return QStringLiteral("z-closed");
    default:
        return Translate(227, QStringLiteral("open"));
    }
}

QString PaidForName(int paidforid)
{
    switch (paidforid) {
    case code(PaidFor::Tips):
        return QStringLiteral("Tips");
    case code(PaidFor::Deposit):
        return QStringLiteral("Deposit");
    default:
        return QStringLiteral("Order");
    }
}

int LineStatusPicture(int status)
{
    switch (status) {
    case code(LineStatus::New):
        return 0;
    case code(LineStatus::Sent):
        return 1;
    case code(LineStatus::Done):
        return 2;
    case code(LineStatus::Closed):
        return 3;
    // Refund (4) has no picture, and neither does any unknown code.
    default:
        return -1;
    }
}

} // namespace velmora
