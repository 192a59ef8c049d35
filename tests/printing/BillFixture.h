// A small restaurant bill used by the printing tests: two categories, a modifier, one tax.
#pragma once

#include "printing/BillSnapshot.h"

namespace velmora::test {

// Builds a line with only its category, name, quantity and unit price set; everything else keeps
// the BillLine defaults, so callers add tax flags and modifiers afterwards.
inline BillLine billLine(int catId, const QString& cat, const QString& name, double qty, double price)
{
    BillLine l;
    l.itemCatId = catId;
    l.catName = cat;
    l.name = name;
    l.qty = qty;
    l.price = price;
    return l;
}

// Every field that reaches a printout is fixed here, including the clock and the date and time
// formats, so printed and previewed text comes out the same on each run.
inline BillSnapshot sampleBill()
{
    BillSnapshot s;
    s.property.name = QStringLiteral("Hotel Velmora");
    s.property.adr = QStringLiteral("1 Quay Street");
    s.property.zip = QStringLiteral("1000");
    s.property.city = QStringLiteral("Portville");
    s.property.countryName = QStringLiteral("Freedonia");
    s.property.phone = QStringLiteral("555-0100");
    s.property.fax = QStringLiteral("555-0101");
    s.worker = BillWorker{7, QStringLiteral("Anna"), QStringLiteral("Berg"), QStringLiteral("anna")};
    s.now = QDateTime(QDate(2024, 3, 5), QTime(19, 30));
    s.formats.dateFormat = QStringLiteral("dd.MM.yyyy");
    s.formats.timeFormat = QStringLiteral("HH:mm");
    s.order.orderId = 41;
    s.order.orderNo = 17;
    s.order.orderType = 1;
    s.order.tableNo = QStringLiteral("12");
    s.order.couverts = 2;
    s.order.started = QDateTime(QDate(2024, 3, 5), QTime(18, 45));

    s.lines << billLine(1, QStringLiteral("Drinks"), QStringLiteral("Espresso"), 2, 2.5);
    BillLine salmon =
        billLine(2, QStringLiteral("Food"), QStringLiteral("Grilled salmon with fennel and lemon"), 1, 18);
    // The four flags match the four tax slots of BillTotals; the salmon is liable to the first one
    // only.
    salmon.applyTax = {true, false, false, false};
    salmon.modifiers << BillModifier{QStringLiteral("Extra lemon"), 1, 0.5};
    s.lines << salmon;
    // Index 0 is the espresso because it was appended first; its flags are set here, after the
    // copy into the list, so the list entry is the one changed.
    s.lines[0].applyTax = {true, true, false, false};

    BillTotals& t = s.totals;
    // 2 × 2.5 for the espresso, 18 for the salmon and 1 × 0.5 for its modifier give 23.5. At 6.5%
    // that is 1.5275 of tax, stored rounded as 1.53, so the total is 23.5 + 1.53 = 25.03.
    t.subtotal = 23.5;
    t.totalNet = 23.5;
    t.calcTax = {true, false, false, false};
    t.taxRate = {6.5, 0, 0, 0};
    t.tax = {1.53, 0, 0, 0};
    t.taxable = {23.5, 0, 0, 0};
    t.netTaxable = {23.5, 0, 0, 0};
    t.total = 25.03;
    return s;
}

} // namespace velmora::test
