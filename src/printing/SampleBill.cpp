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

constexpr int kDrawerAfterPrint = 1;
constexpr double kSampleTaxRate = 10;

BillLine sampleLine(int catId, const QString& cat, const QString& name, double qty, double price)
{
    BillLine l;
    l.itemCatId = catId;
    l.catName = cat;
    l.name = name;
    l.qty = qty;
    l.price = price;
    l.applyTax = {true, false, false, false};
    return l;
}

} // namespace

BillSnapshot SampleBillSnapshot(const BillSnapshot& base)
{
    BillSnapshot s = base;
    if (s.property.name.isEmpty()) {
        s.property.name = QStringLiteral("Hotel Velmora");
        s.property.adr = QStringLiteral("1 Quay Street");
        s.property.zip = QStringLiteral("1000");
        s.property.city = QStringLiteral("Portville");
        s.property.phone = QStringLiteral("555-0100");
    }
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
    t.totalNet = subtotal;
    t.calcTax = {true, false, false, false};
    t.taxRate = {kSampleTaxRate, 0, 0, 0};
    t.tax = {RoundMoney(subtotal * kSampleTaxRate / 100), 0, 0, 0};
    t.taxable = {subtotal, 0, 0, 0};
    t.netTaxable = {subtotal, 0, 0, 0};
    t.total = RoundMoney(subtotal + t.taxesTotal());

    BillPayment cash;
    cash.methodName = QStringLiteral("Cash");
    cash.mediaType = BillMediaType::Cash;
    cash.paid = std::ceil(t.total / 10) * 10;
    cash.change = RoundMoney(cash.paid - t.total);
    s.payments = {cash};
    s.hasClient = false;
    return s;
}

bool PrintTestBill(const QString& tmpl, const BillSnapshot& sample, const TBillConfig& config,
                   TPOSPrinter& printer, TPOSCashDrawer& drawer, Prompter& prompter)
{
    const TemplateOutput out = ExpandTemplate(tmpl, sample, TemplateKind::Bill, config);
    if (!out.scriptError.isEmpty()) {
        prompter.error(Translate(1556, QStringLiteral("The script of the template failed: ")) +
                       out.scriptError);
        return false;
    }
    auto openDrawer = [&] { OpenCashDrawer(drawer, config, prompter); };
    if (!PrintBillText(out.text, config, printer, openDrawer, prompter)) return false;
    if (config.CashDrawerMode == kDrawerAfterPrint) openDrawer();
    return true;
}

} // namespace velmora
