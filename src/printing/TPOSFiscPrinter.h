// The fiscal printer driver the bill printer owns: one class per device family derives from it.
// The base does nothing, so a printer without a fiscal device can hold it harmlessly.
#pragma once

#include <QString>
#include <memory>

namespace velmora {

class Prompter;

struct TItemRec
{
    int vatId = 0;
    bool tax1 = true, tax2 = true, tax3 = true, tax4 = true;
    bool nonTaxable = false;
    QString code;
};

class TPOSFiscPrinter
{
public:
    virtual ~TPOSFiscPrinter() = default;
    virtual QString interfaceName() const { return m_interfaceName; }

    virtual void beginReceipt() {}
    virtual void endReceipt() {}
    virtual void saleLine(const QString& name, const TItemRec& item, double unitPrice, double quantity)
    {
        Q_UNUSED(name);
        Q_UNUSED(item);
        Q_UNUSED(unitPrice);
        Q_UNUSED(quantity);
    }
    virtual void refundLine(const QString& name, const TItemRec& item, double unitPrice, double quantity)
    {
        Q_UNUSED(name);
        Q_UNUSED(item);
        Q_UNUSED(unitPrice);
        Q_UNUSED(quantity);
    }
    virtual void subtotal() {}
    virtual void payment(const QString& fiscalCode, double amount)
    {
        Q_UNUSED(fiscalCode);
        Q_UNUSED(amount);
    }
    virtual void xReport() {}
    virtual void zReport() {}
    // True when this driver opens the cash drawer itself (in place of the drawer settings).
    virtual bool opensDrawer() const { return false; }
    virtual bool openDrawer(Prompter& prompter)
    {
        Q_UNUSED(prompter);
        return false;
    }

    double discountAmount = 0;
    bool trainingMode = true;

protected:
    QString m_interfaceName;
};

// Makes the driver for a FiscPrinterInterface value; the fiscal drivers install theirs. Without
// one, every value gets the base driver named after the value.
using FiscalDriverFactory = std::unique_ptr<TPOSFiscPrinter> (*)(const QString& interfaceName);
void SetFiscalDriverFactory(FiscalDriverFactory factory);
std::unique_ptr<TPOSFiscPrinter> MakeFiscalDriver(const QString& interfaceName);

} // namespace velmora
