// The time of the order totals computation for an order of 50 lines with modifiers, with every
// tax, tips, a discount and total rounding switched on.
#include "orders/Totals.h"

#include <benchmark/benchmark.h>

using namespace velmora;

namespace {

QList<TotalsLine> fiftyLines()
{
    QList<TotalsLine> lines;
    for (int i = 0; i < 50; ++i) {
        TotalsLine l;
        l.menuitemid = i + 1;
        l.itemid = i % 12 + 1;
        l.name = QStringLiteral("Item %1").arg(i);
        l.qty = 1 + i % 3;
        l.price = 2.35 + i * 0.7;
        l.nondisc = i % 7 == 0;
        l.nontaxable = i % 11 == 0;
        l.applyTax = {true, i % 2 == 0, i % 3 == 0, i % 5 == 0};
        for (int m = 0; m < 1 + i % 3; ++m)
            l.modifiers << TotalsModifier{i * 10 + m, QStringLiteral("Extra %1").arg(m), 1.0 + m % 2,
                                          0.45 * (m + 1)};
        lines << l;
    }
    return lines;
}

// Turns on all four taxes and tips, with the total rounded to 0.05.
TotalsSettings allOn()
{
    TotalsSettings s;
    s.calcTax = {true, true, true, true};
    s.taxRate = {6.5, 5, 7, 10};
    s.exemLimit = {0, 20, 0, 50};
    s.taxFormula2 = TaxFormula2::SubTotalPlusTax1TimesRate;
    s.calcTips = true;
    s.tipsAreTaxable = true;
    s.totalRoundAmount = 0.05;
    s.useLoyaltyPointsProgram = true;
    return s;
}

void BM_CalcTotal50Lines(benchmark::State& state)
{
    const QList<TotalsLine> lines = fiftyLines();
    const TotalsSettings s = allOn();
    TotalsOrder order;
    order.hasClient = true;
    const OrderDiscount discount{DiscountType::Percent, 0.1, 0, 0};
    // Lines, settings and discount are built once outside the loop, so only CalcTotal is timed;
    // DoNotOptimize keeps the total from being discarded.
    for (auto _ : state) {
        OrderTotals t = CalcTotal(order, lines, discount, s);
        benchmark::DoNotOptimize(t.total);
    }
}
BENCHMARK(BM_CalcTotal50Lines);

} // namespace

BENCHMARK_MAIN();
