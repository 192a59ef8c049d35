// The simulated receipt printer: what it prints on the receipt station and its cuts.
#pragma once

#include "devices/SimBase.h"

namespace velmora::sim {

// Receipt printer whose output lands in the shared state: printNormal appends its text to printed
// only on success and only for the receipt station, while the log records just the station number,
// and cutPaper counts successful cuts.
class SimPrinter : public SimBase<OposPosPrinter>
{
public:
    using SimBase::SimBase;
    // Read from the state, so a test can turn transaction support off before the device is used.
    bool capTransaction() const override { return m_s->capTransaction; }
    OposResult transactionPrint(PrinterStation station, TransactionControl control) override
    {
        return operate(QStringLiteral("transaction %1 %2").arg(int(station)).arg(int(control)));
    }
    OposResult printNormal(PrinterStation station, const QString& text) override
    {
        const OposResult r = operate(QStringLiteral("print %1").arg(int(station)));
        if (ok(r) && station == PrinterStation::Receipt) m_s->printed += text;
        return r;
    }
    OposResult cutPaper(int percentage) override
    {
        const OposResult r = operate(QStringLiteral("cut %1").arg(percentage));
        if (ok(r)) ++m_s->cuts;
        return r;
    }
};

} // namespace velmora::sim
