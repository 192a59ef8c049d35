/*
 * Builds a fixed sample order for trying out a bill template and printer. SampleBillSnapshot keeps
 * base's property, worker and formats and fills in three lines, totals and a cash payment.
 * PreviewTestBill and PrintTestBill both expand the template over that snapshot. PrintTestBill
 * also stops on a script error, prints, and may open the cash drawer.
 */
#include "printing/SampleBill.h"

#include "core/Money.h"
#include "core/Prompter.h"
#include "core/Translation.h"
#include "printing/BillDevices.h"
#include "printing/TemplateEngine.h"
#include "settings/Prefs.h"

#include <cmath>

namespace velmora {

namespace {

// CashDrawerMode value for opening the drawer only after a successful print; other modes are left
// to PrintBillText through the openDrawer callback.
constexpr int kDrawerAfterPrint = 1;

BillLine sampleLine(int catId, const QString& cat, const QString& name, double qty, double price)
{
    BillLine l;
    l.itemCatId = catId;
    l.catName = cat;
    l.name = name;
    l.qty = qty;
    l.price = price;
    // Every tax applies to every sample line, so each enabled tax is computed on the whole
    // subtotal below.
    l.applyTax = {true, true, true, true};
    return l;
}

} // namespace

BillSnapshot SampleBillSnapshot(const BillSnapshot& base, const TPropSettings& g)
{
    BillSnapshot s = base;
    if (s.worker.id == 0) s.worker = BillWorker{1, QStringLiteral("Test"), QStringLiteral("Bill"), QString()};
    if (!s.now.isValid()) s.now = QDateTime::currentDateTime();

    BillOrder& o = s.order;
    o.orderId = 0;
    o.orderNo = 1;
    o.orderType = 1;
    o.tableNo = QStringLiteral("1");
    o.couverts = 2;
    o.waitress = s.worker;
    o.started = s.now;

    s.lines.clear();
    s.lines << sampleLine(1, QStringLiteral("Drinks"), QStringLiteral("Espresso"), 2, 2.5)
            << sampleLine(1, QStringLiteral("Drinks"), QStringLiteral("Sparkling water"), 1, 3);
    BillLine salmon = sampleLine(2, QStringLiteral("Food"), QStringLiteral("Grilled salmon"), 1, 18);
    salmon.modifiers << BillModifier{QStringLiteral("Extra lemon"), 1, 0.5};
    s.lines << salmon;

    // Modifiers are multiplied by the line quantity too: 2×2.5 + 1×3 + 1×18 + 1×1×0.5 gives 26.5.
    double subtotal = 0;
    for (const BillLine& l : s.lines) {
        subtotal += l.qty * l.price;
        for (const BillModifier& m : l.modifiers)
            subtotal += l.qty * m.qty * m.price;
    }
    subtotal = RoundMoney(subtotal);
    BillTotals& t = s.totals;
    t = BillTotals();
    t.subtotal = subtotal;
    t.calcTax = {g.CalcTax, g.CalcTax2, g.CalcTax3, g.CalcTax4};
    const std::array<double, BillTaxCount> rates{g.TaxRate, g.TaxRate2, g.TaxRate3, g.TaxRate4};
    for (size_t k = 0; k < size_t(BillTaxCount); ++k) {
        if (!t.calcTax[k]) continue;
        // With TaxRate 10 and taxes not included, the tax is 26.5×10/100 = 2.65; when included, it
        // is the part already inside the subtotal.
        t.taxRate[k] = rates[k];
        // Every tax of the sample is a simple percentage of the subtotal.
        t.tax[k] = g.TaxesAreIncluded ? RoundMoney(subtotal - subtotal / (1 + rates[k] / 100))
                                      : RoundMoney(subtotal * rates[k] / 100);
        t.taxable[k] = subtotal;
        t.netTaxable[k] = g.TaxesAreIncluded ? subtotal - t.tax[k] : subtotal;
    }
    if (g.CalcTips) {
        t.tipsRate = g.TipsRate;
        t.tips = RoundMoney(subtotal * g.TipsRate / 100);
    }
    // Included taxes are already in the subtotal, so they are added only when excluded; tips are
    // always added (zero unless CalcTips).
    t.total = RoundMoney(subtotal + (g.TaxesAreIncluded ? 0 : t.taxesTotal()) + t.tips);
    t.totalNet = g.TaxesAreIncluded ? RoundMoney(t.total - t.taxesTotal()) : subtotal;

    BillPayment cash;
    cash.methodName = QStringLiteral("Cash");
    cash.mediaType = BillMediaType::Cash;
    // Paid is the total rounded up to the next multiple of ten, so there is change: 29.15 pays 30
    // with 0.85 change, and an exact 30 gives none.
    cash.paid = std::ceil(t.total / 10) * 10;
    cash.change = RoundMoney(cash.paid - t.total);
    s.payments = {cash};
    s.hasClient = false;
    return s;
}

QString PreviewTestBill(const QString& tmpl, const BillSnapshot& sample, const TBillConfig& config,
                        TemplateKind kind)
{
    const QString text = ExpandTemplate(tmpl, sample, kind, config).text;
    return config.ShowLogo ? QStringLiteral("<propertylogo>\r\n") + text : text;
}

bool PrintTestBill(const QString& tmpl, const BillSnapshot& sample, const TBillConfig& config,
                   TPOSPrinter& printer, TPOSCashDrawer& drawer, Prompter& prompter)
{
    const TemplateOutput out = ExpandTemplate(tmpl, sample, TemplateKind::Bill, config);
    // A script failure returns before anything is printed or the drawer is touched.
    if (!out.scriptError.isEmpty()) {
        prompter.error(Translate(1556, QStringLiteral("The script of the template failed: ")) +
                       out.scriptError);
        return false;
    }
    auto openDrawer = [&] { OpenCashDrawer(drawer, config, prompter); };
    if (!PrintBillText(out.text, config, sample.property.logoPath, printer, openDrawer, prompter))
        return false;
    // Only reached when PrintBillText succeeded.
    if (config.CashDrawerMode == kDrawerAfterPrint) openDrawer();
    return true;
}

} // namespace velmora
