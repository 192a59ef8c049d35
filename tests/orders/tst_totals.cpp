// The totals computation as a table of orders: lines, settings and discount in, money out.
#include "orders/Totals.h"
#include "settings/Prefs.h"
#include "support/TestMain.h"

#include <functional>
#include <optional>

using namespace velmora;

namespace {

// Input of one case. Each case starts from a default-constructed Fixture, lets its setup change
// it, and compute passes it to CalcTotal.
struct Fixture
{
    TotalsSettings s;
    TotalsOrder order;
    QList<TotalsLine> lines;
    OrderDiscount discount;
};

// Expected outputs of one case. Every field is optional and check skips the empty ones, so a row
// asserts only the figures it is about and leaves the rest unchecked.
struct Expect
{
    using Money = std::optional<double>;
    Money subtotal = {}, discount = {}, fraction = {}, net = {}, tax1 = {}, tax2 = {}, tax3 = {}, tax4 = {};
    Money base1 = {}, base2 = {}, tipsRate = {}, tips = {}, total = {}, totalNet = {};
    std::optional<int> points = {};
};

// One table row. name becomes the QTest data tag, setup fills a fresh Fixture, and expect holds
// the values compared afterwards.
struct Case
{
    const char* name;
    std::function<void(Fixture&)> setup;
    Expect expect;
};

// Builds a line with all four applyTax flags on. Whether a tax is charged then depends only on the
// settings, the order and the line's other flags. qty defaults to 1.
TotalsLine item(double price, double qty = 1)
{
    TotalsLine l;
    l.menuitemid = 1;
    l.name = QStringLiteral("Item");
    l.price = price;
    l.qty = qty;
    l.applyTax = {true, true, true, true};
    return l;
}
// Same as item, but marked as excluded from order discounts. The discount cases show such a line
// is left at full price.
TotalsLine nondisc(double price)
{
    TotalsLine l = item(price);
    l.nondisc = true;
    return l;
}
// Takes tax numbers from 1 to 4 and sets calcTax at the zero-based index. For example, taxes(f,
// {1, 3}) switches on entries 0 and 2.
void taxes(Fixture& f, std::initializer_list<int> on)
{
    for (int k : on)
        f.s.calcTax[k - 1] = true;
}
// Stores the percent as a fraction in the second field, so percentOff(f, 10) gives 0.1. A negative
// percent makes a surcharge.
void percentOff(Fixture& f, double percent)
{
    f.discount = OrderDiscount{DiscountType::Percent, percent / 100, 0, 0};
}
// A currency discount carries its amount in the third field and leaves the fraction at 0.
void currencyOff(Fixture& f, double amount)
{
    f.discount = OrderDiscount{DiscountType::Currency, 0, amount, 0};
}
// Tips need both the flag and the rate. The rate is in percent, so 15 means 15 % of the base.
void tips(Fixture& f, double rate)
{
    f.s.calcTips = true;
    f.s.tipsRate = rate;
}
// Replaces any lines with a single item, then rounds the total to steps of 0.05 with the given
// method.
void roundTotal(Fixture& f, double price, RoundMethod method)
{
    f.lines = {item(price)};
    f.s.totalRoundAmount = 0.05;
    f.s.totalRoundMethod = method;
}

// Built once as a function-local static. Because of this, totals_data and totals refer to the same
// list by index, and the order of rows must not change between them.
const QList<Case>& cases()
{
    static const QList<Case> all = {
        {"tax 1 on 100",
         [](Fixture& f) {
             // The expected figures imply tax 1 at 6.5 % unless a case sets taxRate. 100 × 6.5 % =
             // 6.5, so the total is 106.5, while totalNet stays at 100 because it excludes tax.
             f.lines = {item(100)};
             taxes(f, {1});
         },
         {.subtotal = 100, .tax1 = 6.5, .base1 = 100, .total = 106.5, .totalNet = 100}},
        {"included tax is extracted",
         [](Fixture& f) {
             // Included tax is taken out of a gross price. 100 − 100 / 1.065 = 6.103, reported as
             // 6.1, which leaves totalNet at 93.9 while the total stays at 100.
             f.lines = {item(100)};
             taxes(f, {1});
             f.s.taxesAreIncluded = true;
         },
         {.tax1 = 6.1, .total = 100, .totalNet = 93.9}},
        {"included tax on subtotal",
         [](Fixture& f) {
             // With includedOnSubtotal, the rate is applied to the gross amount itself. 100 × 6.5
             // % = 6.5 is taken out, which leaves 93.5.
             f.lines = {item(100)};
             taxes(f, {1});
             f.s.taxesAreIncluded = f.s.includedOnSubtotal = true;
         },
         {.tax1 = 6.5, .total = 100, .totalNet = 93.5}},
        {"included tax at rate 0",
         [](Fixture& f) {
             f.lines = {item(100)};
             taxes(f, {1});
             // At a zero included rate nothing is extracted and the total stays at 100.
             f.s.taxRate[0] = 0;
             f.s.taxesAreIncluded = true;
         },
         {.tax1 = 0, .total = 100}},
        {"included tax keeps the service charge on top",
         [](Fixture& f) {
             f.lines = {item(100)};
             taxes(f, {1});
             f.s.taxesAreIncluded = true;
             // The 10 % service charge is added on top of the gross 100 and is not extracted like
             // the included tax, so the total is 110.
             tips(f, 10);
         },
         {.tax1 = 6.1, .tips = 10, .total = 110, .totalNet = 93.9}},
        {"tax off in the settings",
         [](Fixture& f) {
             f.lines = {item(100)};
             // Only tax 2 is enabled, so tax 1 and its base stay at 0 even though every line
             // carries all four apply flags.
             taxes(f, {2});
         },
         {.tax1 = 0, .tax2 = 6.5, .base1 = 0, .total = 106.5}},
        {"percent discount spares nondisc items",
         [](Fixture& f) {
             // Only the 60 line is discounted. 10 % of 60 = 6, so net is 94 and tax is 94 × 6.5 %
             // = 6.11.
             f.lines = {item(60), nondisc(40)};
             taxes(f, {1});
             percentOff(f, 10);
         },
         {.subtotal = 100, .discount = 6, .net = 94, .tax1 = 6.11, .base1 = 94, .total = 100.11}},
        {"currency discount with nothing discountable",
         [](Fixture& f) {
             // When nothing is discountable, a currency discount yields a discount and a fraction
             // of 0.
             f.lines = {nondisc(100)};
             currencyOff(f, 5);
         },
         {.discount = 0, .fraction = 0, .net = 100, .total = 100}},
        {"currency discount above the discountable part",
         [](Fixture& f) {
             // The 50 off is capped at the discountable 20, so fraction is 1. Net is the nondisc
             // 10 and tax is 10 × 6.5 % = 0.65.
             f.lines = {item(20), nondisc(10)};
             taxes(f, {1});
             currencyOff(f, 50);
         },
         {.discount = 20, .fraction = 1, .net = 10, .tax1 = 0.65, .base1 = 10, .total = 10.65}},
        {"currency discount above the whole sale",
         [](Fixture& f) {
             // The discount is capped at the whole 20 sale. With net at 0, the tax and the service
             // charge on it also come out as 0.
             f.lines = {item(20)};
             taxes(f, {1});
             tips(f, 10);
             currencyOff(f, 50);
         },
         {.discount = 20, .net = 0, .tax1 = 0, .tips = 0, .total = 0}},
        {"percent discount above 100",
         [](Fixture& f) {
             // A 150 % discount is capped at the discountable 60, so fraction is 1 and the nondisc
             // 40 remains.
             f.lines = {item(60), nondisc(40)};
             percentOff(f, 150);
         },
         {.discount = 60, .fraction = 1, .net = 40, .total = 40}},
        {"refund keeps its negative total under a currency discount",
         [](Fixture& f) {
             // A currency discount gives nothing on a negative sale, so the refund stays at −30.
             f.lines = {item(-30)};
             currencyOff(f, 5);
         },
         {.discount = 0, .net = -30, .total = -30}},
        {"refund with a percent discount",
         [](Fixture& f) {
             // A percent discount follows the sign of the sale. 10 % of −30 is −3, so net is −27.
             f.lines = {item(-30)};
             percentOff(f, 10);
         },
         {.discount = -3, .net = -27, .total = -27}},
        {"currency discount shares the tax base",
         [](Fixture& f) {
             f.lines = {item(80), nondisc(20)};
             taxes(f, {1});
             // 8 off the discountable 80 is a fraction of 0.1. Tax is charged on net 92, giving
             // 5.98.
             currencyOff(f, 8);
         },
         {.discount = 8, .fraction = 0.1, .net = 92, .tax1 = 5.98, .base1 = 92, .total = 97.98}},
        {"surcharge is a negative discount",
         [](Fixture& f) {
             f.lines = {item(100)};
             taxes(f, {1});
             // At −10 % the discount is −10, so net is 110 and tax is 110 × 6.5 % = 7.15.
             percentOff(f, -10);
         },
         {.discount = -10, .net = 110, .tax1 = 7.15, .total = 117.15}},
        {"a third of 100",
         [](Fixture& f) {
             f.lines = {item(100)};
             // partsCount splits the order, so one part shows 100 / 3 = 33.33.
             f.order.partsCount = 3;
         },
         {.subtotal = 33.33, .total = 33.33}},
        {"3 parts with a percent discount",
         [](Fixture& f) {
             f.lines = {item(100)};
             f.order.partsCount = 3;
             taxes(f, {1});
             // Per part: the subtotal is 33.33 and 10 % off is 3.33. That leaves net 30 and tax 30
             // × 6.5 % = 1.95.
             percentOff(f, 10);
         },
         {.subtotal = 33.33, .discount = 3.33, .net = 30, .tax1 = 1.95, .total = 31.95}},
        {"3 parts share a currency discount",
         [](Fixture& f) {
             f.lines = {item(100)};
             f.order.partsCount = 3;
             taxes(f, {1});
             // The 30 off is shared by the three parts, 10 each. That gives net 33.33 − 10 =
             // 23.33, tax 1.52 and total 24.85.
             currencyOff(f, 30);
         },
         {.subtotal = 33.33, .discount = 10, .net = 23.33, .tax1 = 1.52, .base1 = 23.33, .total = 24.85}},
        {"order without lines is not divided",
         [](Fixture& f) {
             // With no lines the order is not split: subtotal, discount and total all stay at 0.
             f.order.partsCount = 3;
             currencyOff(f, 30);
         },
         {.subtotal = 0, .discount = 0, .total = 0}},
        {"modifier amount ignores the line quantity",
         [](Fixture& f) {
             // The line gives 10 × 2 = 20. The modifier (qty 1, price 3) adds 3 only once and is
             // not multiplied by the line's quantity, so the subtotal is 23.
             TotalsLine l = item(10, 2);
             l.modifiers = {TotalsModifier{1, QStringLiteral("Cheese"), 1, 3}};
             f.lines = {l};
         },
         {.subtotal = 23, .total = 23}},
        {"modifier of a nontaxable item is not taxed",
         [](Fixture& f) {
             TotalsLine l = item(10);
             l.nontaxable = true;
             // The modifier adds 2 × 5 = 10, so the subtotal is 10 + 10 + 100 = 120. Like its
             // nontaxable line, it stays out of the tax 1 base of 100.
             l.modifiers = {TotalsModifier{1, QStringLiteral("Cheese"), 2, 5}};
             f.lines = {l, item(100)};
             taxes(f, {1});
         },
         {.subtotal = 120, .tax1 = 6.5, .base1 = 100}},
        {"item without tax 2 flag",
         [](Fixture& f) {
             TotalsLine l = item(100);
             l.applyTax[1] = false;
             f.lines = {l, item(50)};
             // Tax 1 is charged on all 150 (9.75). Tax 2 is charged only on the 50 line that keeps
             // its flag, giving 3.25.
             taxes(f, {1, 2});
         },
         {.tax1 = 9.75, .tax2 = 3.25, .base2 = 50}},
        {"tax-free order",
         [](Fixture& f) {
             f.lines = {item(100)};
             taxes(f, {1, 2});
             // taxFree clears every tax, even those the settings enable.
             f.order.taxFree = true;
         },
         {.tax1 = 0, .tax2 = 0, .total = 100}},
        {"order type switches taxes off",
         [](Fixture& f) {
             f.lines = {item(100)};
             taxes(f, {1, 2});
             f.order.hasOrderType = true;
             // With an order type, its calcTax flags gate each enabled tax. Here only tax 1 is
             // switched off.
             f.order.orderTypeCalcTax = {false, true, true, true};
         },
         {.tax1 = 0, .tax2 = 6.5, .base1 = 0}},
        {"tax 2 at its limit",
         [](Fixture& f) {
             f.lines = {item(50)};
             taxes(f, {2});
             // A sale not above the exemption limit pays no tax: 50 at a limit of 50 pays no tax
             // 2. base2 still reports 50.
             f.s.exemLimit[1] = 50;
         },
         {.tax2 = 0, .base2 = 50}},
        {"tax 2 above its limit",
         [](Fixture& f) {
             f.lines = {item(50.01)};
             taxes(f, {2});
             // One cent above the limit, the whole amount is taxed: 50.01 × 6.5 % = 3.25.
             f.s.exemLimit[1] = 50;
         },
         {.tax2 = 3.25}},
        {"tax 3 at its limit",
         [](Fixture& f) {
             f.lines = {item(50)};
             taxes(f, {3});
             f.s.exemLimit[2] = 50;
         },
         {.tax3 = 0}},
        {"tax 3 above its limit",
         [](Fixture& f) {
             f.lines = {item(60)};
             taxes(f, {3});
             // Taxes 3 and 4 follow the same limit rule: 60 is above 50, so 60 × 6.5 % = 3.9.
             f.s.exemLimit[2] = 50;
         },
         {.tax3 = 3.9}},
        {"tax 4 at its limit",
         [](Fixture& f) {
             f.lines = {item(50)};
             taxes(f, {4});
             f.s.exemLimit[3] = 50;
         },
         {.tax4 = 0}},
        {"tax 4 above its limit",
         [](Fixture& f) {
             f.lines = {item(60)};
             taxes(f, {4});
             f.s.exemLimit[3] = 50;
         },
         {.tax4 = 3.9}},
        {"limit is checked before the discount",
         [](Fixture& f) {
             f.lines = {item(60)};
             taxes(f, {2});
             f.s.exemLimit[1] = 50;
             // The limit is compared with the 60 before the discount. Tax 2 is then charged on the
             // discounted 30, giving 1.95.
             percentOff(f, 50);
         },
         {.tax2 = 1.95, .base2 = 30}},
        {"tax 1 has no limit",
         [](Fixture& f) {
             f.lines = {item(50)};
             taxes(f, {1});
             // exemLimit[0] is not applied. 50 is still taxed at 3.25 even though it is below the
             // limit of 100.
             f.s.exemLimit[0] = 100;
         },
         {.tax1 = 3.25}},
        {"formula (SubTotal+TaxTotal1)*TaxRate2",
         [](Fixture& f) {
             f.lines = {item(100)};
             taxes(f, {1, 2});
             f.s.taxRate[1] = 10;
             // (100 + 6.5) × 10 % = 10.65, so the total is 100 + 6.5 + 10.65 = 117.15.
             f.s.taxFormula2 = TaxFormula2::SubTotalPlusTax1TimesRate;
         },
         {.tax1 = 6.5, .tax2 = 10.65, .total = 117.15}},
        {"formula Flat Tax",
         [](Fixture& f) {
             f.lines = {item(100)};
             taxes(f, {2});
             f.s.taxRate[1] = 3;
             // FlatTax charges the rate itself as an amount: 3, not 3 %.
             f.s.taxFormula2 = TaxFormula2::FlatTax;
         },
         {.tax2 = 3, .total = 103}},
        {"formula TaxTotal1*TaxRate2",
         [](Fixture& f) {
             f.lines = {item(100)};
             taxes(f, {1, 2});
             f.s.taxRate[1] = 10;
             // Tax 2 is a share of tax 1: 6.5 × 10 % = 0.65.
             f.s.taxFormula2 = TaxFormula2::Tax1TimesRate;
         },
         {.tax1 = 6.5, .tax2 = 0.65}},
        {"formula SubTotal",
         [](Fixture& f) {
             f.lines = {item(100)};
             taxes(f, {2});
             // The SubTotal formula makes tax 2 equal to the discounted net of 90, so the total is
             // 90 + 90 = 180.
             f.s.taxFormula2 = TaxFormula2::SubTotal;
             percentOff(f, 10);
         },
         {.tax2 = 90, .total = 180}},
        {"flat tax 2 still respects its limit",
         [](Fixture& f) {
             f.lines = {item(40)};
             taxes(f, {2});
             f.s.taxRate[1] = 3;
             // 40 is not above the limit of 50, so even the flat amount is not charged.
             f.s.exemLimit[1] = 50;
             f.s.taxFormula2 = TaxFormula2::FlatTax;
         },
         {.tax2 = 0}},
        {"formula applies only to tax 2",
         [](Fixture& f) {
             f.lines = {item(100)};
             taxes(f, {3});
             // taxFormula2 does not affect tax 3, which keeps its plain 6.5 % of 100.
             f.s.taxFormula2 = TaxFormula2::FlatTax;
         },
         {.tax3 = 6.5}},
        {"automatic tips",
         [](Fixture& f) {
             f.lines = {item(100)};
             taxes(f, {1});
             // 15 % of 100 = 15, so the total is 100 + 6.5 + 15 = 121.5. totalNet excludes both
             // tax and tips.
             tips(f, 15);
         },
         {.tax1 = 6.5, .tipsRate = 15, .tips = 15, .total = 121.5, .totalNet = 100}},
        {"tips are off without CalcTips",
         [](Fixture& f) {
             f.lines = {item(100)};
             // A rate alone charges nothing, and the reported tipsRate is 0 as well.
             f.s.tipsRate = 15;
         },
         {.tipsRate = 0, .tips = 0, .total = 100}},
        {"taxable tips",
         [](Fixture& f) {
             f.lines = {item(100)};
             taxes(f, {1});
             tips(f, 15);
             // The tips join the tax 1 base of 115. 115 × 6.5 % = 7.475, reported as 7.48.
             f.s.tipsAreTaxable = true;
         },
         {.tax1 = 7.48, .base1 = 115, .tips = 15, .total = 122.48}},
        {"discountable tips follow the discount",
         [](Fixture& f) {
             f.lines = {item(100)};
             tips(f, 15);
             // Tips follow the discount by default: 15 % of the net 90 = 13.5, so the total is
             // 103.5.
             percentOff(f, 10);
         },
         {.net = 90, .tips = 13.5, .total = 103.5}},
        {"tips on the subtotal when not discountable",
         [](Fixture& f) {
             f.lines = {item(100)};
             tips(f, 15);
             percentOff(f, 10);
             // Tips are taken on the undiscounted 100, so the total is the net 90 plus 15.
             f.s.tipsAreDiscountable = false;
         },
         {.tips = 15, .total = 105}},
        {"tips at the exemption limit",
         [](Fixture& f) {
             f.lines = {item(100)};
             tips(f, 10);
             // Like the tax limits, 100 at a tips limit of 100 earns no tips. The rate is still
             // reported.
             f.s.tipsExemLimit = 100;
         },
         {.tipsRate = 10, .tips = 0}},
        {"tips above the exemption limit",
         [](Fixture& f) {
             // 100.01 is above the limit. 100.01 × 10 % = 10.001, checked as 10.
             f.lines = {item(100.01)};
             tips(f, 10);
             f.s.tipsExemLimit = 100;
         },
         {.tips = 10}},
        {"order type without tips",
         [](Fixture& f) {
             f.lines = {item(100)};
             tips(f, 15);
             f.order.hasOrderType = true;
             f.order.orderTypeChargeTips = false;
         },
         {.tipsRate = 0, .tips = 0, .total = 100}},
        {"manual tips come from the payments",
         [](Fixture& f) {
             f.lines = {item(50)};
             tips(f, 15);
             f.s.tipsCalcMethod = TipsMethod::Manual;
             // Manual tips are order.tipsPaid. The rate is derived from them (5 / 50 = 10 %), and
             // they stay out of the total.
             f.order.tipsPaid = 5;
         },
         {.tipsRate = 10, .tips = 5, .total = 50, .totalNet = 50}},
        {"manual tips without CalcTips",
         [](Fixture& f) {
             f.lines = {item(50)};
             f.s.tipsCalcMethod = TipsMethod::Manual;
             // Manual tips are reported even with calcTips off.
             f.order.tipsPaid = 5;
         },
         {.tipsRate = 10, .tips = 5, .total = 50}},
        {"manual tips on an empty order",
         [](Fixture& f) {
             tips(f, 15);
             f.s.tipsCalcMethod = TipsMethod::Manual;
             // With no sale the derived rate comes out as 0, while tips still reports the paid 5.
             f.order.tipsPaid = 5;
         },
         {.tipsRate = 0, .tips = 5, .total = 0}},
        {"individual tips of the logged-in worker",
         [](Fixture& f) {
             f.lines = {item(100)};
             tips(f, 15);
             f.s.useIndividualTips = true;
             f.order.workerTipsRate = 10;
             f.order.hasWaiter = true;
             // useIndividualTips takes the worker's 10 over the settings' 15. The waiter's 20 is
             // not used unless applyWaitressTipsRate is set.
             f.order.waiterTipsRate = 20;
         },
         {.tipsRate = 10, .tips = 10}},
        {"individual tips of the waiter",
         [](Fixture& f) {
             f.lines = {item(100)};
             tips(f, 15);
             f.s.useIndividualTips = f.s.applyWaitressTipsRate = true;
             f.order.workerTipsRate = 10;
             f.order.hasWaiter = true;
             // applyWaitressTipsRate, together with a waiter on the order, switches to the
             // waiter's 20.
             f.order.waiterTipsRate = 20;
         },
         {.tipsRate = 20, .tips = 20}},
        {"individual tips without a waiter",
         [](Fixture& f) {
             f.lines = {item(100)};
             tips(f, 15);
             f.s.useIndividualTips = f.s.applyWaitressTipsRate = true;
             // With no waiter on the order, the worker's 10 applies even though
             // applyWaitressTipsRate is set.
             f.order.workerTipsRate = 10;
         },
         {.tipsRate = 10, .tips = 10}},
        {"nearest 0.05 rounds 10.12 down",
         [](Fixture& f) { roundTotal(f, 10.12, RoundMethod::Nearest); },
         {.total = 10.1}},
        {"nearest 0.05 rounds 10.13 up",
         [](Fixture& f) { roundTotal(f, 10.13, RoundMethod::Nearest); },
         {.total = 10.15}},
        {"down 0.05 turns 10.14 into 10.10",
         [](Fixture& f) { roundTotal(f, 10.14, RoundMethod::Down); },
         {.total = 10.1, .totalNet = 10.14}},
        {"down 0.05 keeps 10.10",
         [](Fixture& f) { roundTotal(f, 10.10, RoundMethod::Down); },
         {.total = 10.1}},
        {"half cents round to even",
         [](Fixture& f) {
             f.lines = {item(100)};
             taxes(f, {1});
             // 10.125 % of 100 is 10.125. The half cent rounds to even, giving 10.12.
             f.s.taxRate[0] = 10.125;
         },
         {.tax1 = 10.12}},
        {"points for an order with a client",
         [](Fixture& f) {
             f.lines = {item(100)};
             taxes(f, {1});
             f.s.useLoyaltyPointsProgram = true;
             // Points need both the loyalty program and a client. 106.5 → 11 here and 25 → 2 in
             // the next case are consistent with one point per 10 of total, with halves rounded to
             // even.
             f.order.hasClient = true;
         },
         {.total = 106.5, .points = 11}},
        {"points halves go to even",
         [](Fixture& f) {
             f.lines = {item(25)};
             f.s.useLoyaltyPointsProgram = true;
             f.order.hasClient = true;
         },
         {.points = 2}},
        {"no points without a client",
         [](Fixture& f) {
             f.lines = {item(100)};
             // Without a client no points are granted, even with the program on.
             f.s.useLoyaltyPointsProgram = true;
         },
         {.points = 0}},
        {"no points at rate 0",
         [](Fixture& f) {
             f.lines = {item(100)};
             f.s.useLoyaltyPointsProgram = true;
             f.order.hasClient = true;
             // A conversion rate of 0 grants no points.
             f.s.currToPointsRate = 0;
         },
         {.points = 0}},
        {"closed order shows what was stored",
         [](Fixture& f) {
             f.lines = {item(999)};
             taxes(f, {1});
             tips(f, 15);
             // A closed order reports its stored figures and ignores the 999 line, the taxes and
             // the tips settings. fraction 0.1 comes from discPerc 10, and net is 100 − 10 = 90.
             f.order.open = false;
             f.order.stored.subtotal = 100;
             f.order.stored.discount = 10;
             f.order.stored.discPerc = 10;
             f.order.stored.tax = {5.85, 0, 0, 0};
             f.order.stored.tips = 13.5;
             f.order.stored.tipsPerc = 15;
             f.order.stored.total = 109.35;
             f.order.stored.points = 7;
         },
         {.subtotal = 100,
          .discount = 10,
          .fraction = 0.1,
          .net = 90,
          .tax1 = 5.85,
          .tipsRate = 15,
          .tips = 13.5,
          .total = 109.35,
          .totalNet = 90,
          .points = 7}},
    };
    return all;
}

// Does nothing when the case leaves this value unset. Otherwise it compares through SameMoney and
// fails with both numbers printed to 12 significant digits.
void check(const char* what, const std::optional<double>& expected, double actual)
{
    if (!expected) return;
    if (!SameMoney(*expected, actual, 1e6))
        QFAIL(qPrintable(QStringLiteral("%1: expected %2, got %3")
                             .arg(QLatin1String(what))
                             .arg(*expected, 0, 'g', 12)
                             .arg(actual, 0, 'g', 12)));
}

// Runs the overload of CalcTotal that takes the order, lines, discount and settings directly.
OrderTotals compute(const Fixture& f)
{
    return CalcTotal(f.order, f.lines, f.discount, f.s);
}

} // namespace

// A data-driven table of cases, plus tests for split orders, the summary text, loading the
// settings and the line listing.
class TstTotals : public QObject
{
    Q_OBJECT
private slots:
    void totals_data()
    {
        // Each data row carries only its index into cases(), tagged with the case name.
        QTest::addColumn<int>("index");
        for (int i = 0; i < cases().size(); ++i)
            QTest::newRow(cases().at(i).name) << i;
    }
    void totals()
    {
        QFETCH(int, index);
        const Case& c = cases().at(index);
        // A fresh Fixture for every row, so no case sees changes made by another.
        Fixture f;
        c.setup(f);
        const OrderTotals t = compute(f);
        const Expect& e = c.expect;
        check("subtotal", e.subtotal, t.subtotal);
        check("discount", e.discount, t.discountAmount);
        check("fraction", e.fraction, t.discount.fraction);
        check("net", e.net, t.net);
        check("tax1", e.tax1, t.tax[0]);
        check("tax2", e.tax2, t.tax[1]);
        check("tax3", e.tax3, t.tax[2]);
        check("tax4", e.tax4, t.tax[3]);
        check("base1", e.base1, t.base[0]);
        check("base2", e.base2, t.base[1]);
        check("tips rate", e.tipsRate, t.tipsRate);
        check("tips", e.tips, t.tips);
        check("total", e.total, t.total);
        check("total net", e.totalNet, t.totalNet);
        // Points are an integer and are compared exactly.
        if (e.points) QCOMPARE(t.points, *e.points);
    }

    // 90 split into three parts with 30 off: each part gets 10 off and net 20, so together the
    // parts grant the 30 once.
    void dividedPartsTogetherGrantTheCurrencyDiscountOnce()
    {
        Fixture f;
        f.lines = {item(90)};
        f.order.partsCount = 3;
        currencyOff(f, 30);
        const OrderTotals t = compute(f);
        QCOMPARE(t.discountAmount * 3, 30.0);
        QCOMPARE(t.net * 3, 60.0);
        QCOMPARE(t.discount.amount, 30.0); // the order keeps the whole amount it was given
    }

    void summaryNamesWhatApplies()
    {
        // Money is printed as "$ " followed by the amount in the "0.00" pattern, as the expected
        // strings show.
        Fixture f;
        f.s.money = MoneyFormat{QStringLiteral("0.00"), QStringLiteral("$"), 1};
        f.lines = {item(100)};
        taxes(f, {1, 3});
        // Tax 3 is enabled at rate 0 and is still listed, as PST 0.00. Figures: 10 % off 100 is
        // 10, tax 90 × 6.5 % = 5.85, service 10 % of 90 = 9, total 104.85.
        f.s.taxRate[2] = 0;
        tips(f, 10);
        percentOff(f, 10);
        auto labels = [](const OrderTotals& t) {
            QStringList out;
            for (const auto& l : t.summary)
                out << l.label + QLatin1Char('=') + l.text;
            return out;
        };
        QCOMPARE(labels(compute(f)),
                 (QStringList{QStringLiteral("SubTotal=$ 100.00"), QStringLiteral("Discount=$ 10.00"),
                              QStringLiteral("Sales tax=$ 5.85"), QStringLiteral("PST=$ 0.00"),
                              QStringLiteral("Service charge=$ 9.00"), QStringLiteral("Total=$ 104.85")}));
        // A −5 % surcharge is labelled Surcharge with a positive amount. 105 × 6.5 % = 6.825,
        // shown as 6.82, and the total is 111.82. The tips line disappears once calcTips is off.
        percentOff(f, -5);
        f.s.calcTips = false;
        QCOMPARE(labels(compute(f)),
                 (QStringList{QStringLiteral("SubTotal=$ 100.00"), QStringLiteral("Surcharge=$ 5.00"),
                              QStringLiteral("Sales tax=$ 6.82"), QStringLiteral("PST=$ 0.00"),
                              QStringLiteral("Total=$ 111.82")}));
    }

    void settingsComeFromTheWorkstationSettings()
    {
        // LoadTotalsSettings reads the stored values into TotalsSettings. Numeric codes become
        // enums: formula 3 → Tax1TimesRate, tips method 1 → Manual, round method 1 → Down.
        TGlobals g;
        TPrefs p;
        g.CalcTax3 = true;
        g.TaxRate3 = 7;
        g.ExemLimit3 = 40;
        g.TaxName3 = QStringLiteral("City tax");
        g.TaxFormula2 = 3;
        g.TipsCalcMethod = 1;
        p.TotalRoundMethod = 1;
        p.CurrToPointsRate = 4;
        const TotalsSettings s = LoadTotalsSettings(p, g);
        QCOMPARE(s.calcTax, (std::array<bool, TaxCount>{false, false, true, false}));
        QCOMPARE(s.taxRate[2], 7.0);
        QCOMPARE(s.exemLimit[2], 40.0);
        QCOMPARE(s.taxName[2], QStringLiteral("City tax"));
        QCOMPARE(s.taxFormula2, TaxFormula2::Tax1TimesRate);
        QCOMPARE(s.tipsCalcMethod, TipsMethod::Manual);
        QCOMPARE(s.totalRoundMethod, RoundMethod::Down);
        QCOMPARE(s.currToPointsRate, 4.0);
    }

    // Each line is followed by its own modifiers. Modifier rows are indented by three spaces and
    // carry the parent line's menuitemid (7). Subtotal: 10 × 2 + 0.5 + 2 × 1 + 3 = 25.5.
    void lineListShowsModifiersUnderTheirLine()
    {
        Fixture f;
        TotalsLine a = item(10, 2);
        a.menuitemid = 7;
        a.name = QStringLiteral("Burger");
        a.status = 1;
        a.modifiers = {TotalsModifier{3, QStringLiteral("Cheese"), 1, 0.5},
                       TotalsModifier{4, QStringLiteral("Bacon"), 2, 1}};
        TotalsLine b = item(3);
        b.menuitemid = 8;
        b.name = QStringLiteral("Cola");
        f.lines = {a, b};
        const OrderTotals t = compute(f);
        QCOMPARE(t.rows.size(), 4);
        QCOMPARE(t.rows.at(0).name, QStringLiteral("Burger"));
        QVERIFY(!t.rows.at(0).isModifier());
        QCOMPARE(t.rows.at(1).name, QStringLiteral("   Cheese"));
        QCOMPARE(t.rows.at(1).menuitemid, 7);
        QVERIFY(t.rows.at(2).isModifier());
        QCOMPARE(t.rows.at(2).qty, 2.0);
        QCOMPARE(t.rows.at(3).name, QStringLiteral("Cola"));
        QCOMPARE(t.subtotal, 25.5);
    }
};

VELMORA_TEST_MAIN(TstTotals)
#include "tst_totals.moc"
