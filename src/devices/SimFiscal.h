// The simulated fiscal printer: every receipt call recorded with its arguments.
#pragma once

#include "devices/SimBase.h"

namespace velmora::sim {

// Fiscal printer that keeps no receipt of its own: each call is logged through operate with its
// arguments joined by '|', and the result configured in the shared state comes back once the
// device is opened, claimed and enabled.
class SimFiscal : public SimBase<OposFiscalPrinter>
{
public:
    using SimBase::SimBase;
    OposResult beginFiscalReceipt(bool header) override
    {
        return operate(QStringLiteral("beginFiscalReceipt ") + flag(header));
    }
    OposResult endFiscalReceipt(bool trailer) override
    {
        return operate(QStringLiteral("endFiscalReceipt ") + flag(trailer));
    }
    OposResult printRecItem(const QString& d, qint64 price, int qty, int vat, qint64 unit,
                            const QString& un) override
    {
        // A call with description "Tea", price 25000, quantity 2, VAT 1, unit price 12500 and unit
        // "pc" is logged as "printRecItem Tea|25000|2|1|12500|pc".
        return operate(QStringLiteral("printRecItem %1|%2|%3|%4|%5|%6")
                           .arg(d)
                           .arg(price)
                           .arg(qty)
                           .arg(vat)
                           .arg(unit)
                           .arg(un));
    }
    OposResult printRecItemRefund(const QString& d, qint64 amount, int qty, int vat, qint64 unit,
                                  const QString& un) override
    {
        return operate(QStringLiteral("printRecItemRefund %1|%2|%3|%4|%5|%6")
                           .arg(d)
                           .arg(amount)
                           .arg(qty)
                           .arg(vat)
                           .arg(unit)
                           .arg(un));
    }
    OposResult printRecSubtotal(qint64 amount) override
    {
        return operate(QStringLiteral("printRecSubtotal %1").arg(amount));
    }
    OposResult printRecSubtotalAdjustment(int type, const QString& d, qint64 amount) override
    {
        // The type comes first, so an adjustment of type 1 named "Discount" for 500 is logged as
        // "printRecSubtotalAdjustment 1|Discount|500".
        return operate(QStringLiteral("printRecSubtotalAdjustment %1|%2|%3").arg(type).arg(d).arg(amount));
    }
    OposResult printRecTotal(qint64 total, qint64 payment, const QString& d) override
    {
        return operate(QStringLiteral("printRecTotal %1|%2|%3").arg(total).arg(payment).arg(d));
    }
};

} // namespace velmora::sim
