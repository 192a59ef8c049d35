/*
 * Computes an order's money from its lines and settings. CalcTotal sums each line and its
 * modifiers into a subtotal, a discountable amount and a base per tax. An open order then goes
 * through computeOpen, which splits the sums by parts and applies the discount, tips, the four
 * taxes (through TaxAmount), total rounding and points. A closed order goes through computeClosed,
 * which takes the values stored on SOrder. summaryOf then builds the labelled lines.
 * LoadTotalsInput reads the order, its lines and its modifiers in separate queries, and the Db
 * overload of CalcTotal chains the reading and the computing.
 */
#include "orders/Totals.h"

#include "core/Flags.h"
#include "core/Trace.h"
#include "core/Translation.h"
#include "orders/Discount.h"
#include "orders/OrderCodes.h"

#include <QHash>
#include <algorithm>

namespace velmora {

// Position equals the TaxFormula2 value, 0 to 4, the same range LoadTotalsSettings accepts.
QStringList TaxFormula2Names()
{
    return {QStringLiteral("SubTotal*TaxRate2"), QStringLiteral("(SubTotal+TaxTotal1)*TaxRate2"),
            QStringLiteral("Flat Tax"), QStringLiteral("TaxTotal1*TaxRate2"), QStringLiteral("SubTotal")};
}

TaxResult TaxAmount(int k, bool enabled, double base, double discountableBase, double rate, double limit,
                    double discountFraction, double tips, double tax1, const TotalsSettings& s)
{
    const double factor = s.moneyFactor();
    // The limit is checked on the base before its discount share and tips.
    const bool belowLimit = k >= 2 && limit != 0 && !(base > limit);

    TaxResult r;
    // The base loses its discount share: base 100, discountable base 80 and fraction 0.1 give 92.
    // A negative fraction (surcharge) raises it. The adjusted base is returned even when the tax
    // is off or below its limit, so the taxable total is still stored.
    r.base = base - discountFraction * discountableBase;
    if (s.tipsAreTaxable) r.base += tips;
    if (!enabled || belowLimit) return r;

    // Only tax 2 has alternative formulas. SubTotalTimesRate breaks to the common path below,
    // while the other formulas return here and ignore taxesAreIncluded.
    if (k == 2) {
        switch (s.taxFormula2) {
        case TaxFormula2::SubTotalTimesRate:
            break;
        case TaxFormula2::SubTotalPlusTax1TimesRate:
            r.tax = RoundMoney((r.base + tax1) * rate / 100, factor);
            return r;
        case TaxFormula2::FlatTax:
            // The rate is the tax amount itself and is not rounded.
            r.tax = rate;
            return r;
        case TaxFormula2::Tax1TimesRate:
            // Relies on tax1 already being computed, which the caller's loop guarantees by doing
            // tax 1 first.
            r.tax = RoundMoney(tax1 * rate / 100, factor);
            return r;
        case TaxFormula2::SubTotal:
            r.tax = RoundMoney(r.base, factor);
            return r;
        }
    }
    if (s.taxesAreIncluded) {
        if (rate == 0) return r;
        // With included taxes, includedOnSubtotal applies the rate as if it were exclusive.
        // Otherwise the tax part is taken out of the price: base 107 at rate 7 gives 107*7/107 =
        // 7.
        r.tax = s.includedOnSubtotal ? RoundMoney(r.base * rate / 100, factor)
                                     : RoundMoney(r.base * rate / (100 + rate), factor);
        return r;
    }
    // Exclusive tax: base 100 at rate 6.5 gives 6.5.
    r.tax = RoundMoney(r.base * rate / 100, factor);
    return r;
}

namespace {

// Modifier rows are named with three blanks in front so they stand under their line.
const QString kModifierIndent = QStringLiteral("   ");

QList<SummaryLine> summaryOf(const OrderTotals& t, const TotalsSettings& s)
{
    auto line = [&](const QString& label, double amount) {
        return SummaryLine{label, amount, FormatMoney(amount, s.money)};
    };
    QList<SummaryLine> out;
    // SubTotal and Total are always shown. A discount or surcharge is shown as a positive amount
    // under its own label, and a zero discount shows neither.
    out << line(Translate(71, QStringLiteral("SubTotal")), t.subtotal);
    if (t.discountAmount > 0) out << line(Translate(217, QStringLiteral("Discount")), t.discountAmount);
    if (t.discountAmount < 0) out << line(Translate(2301, QStringLiteral("Surcharge")), -t.discountAmount);
    for (int k = 0; k < TaxCount; ++k)
        if (s.calcTax[k]) out << line(s.taxName[k], t.tax[k]);
    if (t.tipsRate != 0) out << line(s.tipsName, t.tips);
    out << line(Translate(72, QStringLiteral("Total")), t.total);
    return out;
}

double tipsRateOf(const TotalsOrder& order, const TotalsSettings& s)
{
    // With individual tips, the waiter's rate is used only when it applies and the order has a
    // waiter. Otherwise the logged-in worker's rate is used. A rate of 0 is used as it is, with no
    // fallback.
    if (!s.useIndividualTips) return s.tipsRate;
    if (s.applyWaitressTipsRate && order.hasWaiter) return order.waiterTipsRate;
    return order.workerTipsRate;
}

// Steps after the sums for an order that may still change.
void computeOpen(OrderTotals& t, const TotalsOrder& order, const OrderDiscount& discount,
                 const std::array<bool, TaxCount>& enabled, const TotalsSettings& s)
{
    const double factor = s.moneyFactor();
    const int parts = order.partsCount;

    // Each part of a divided order shows its share: a subtotal of 100 over 3 parts gives each part
    // RoundMoney(33.333…). CalcTotal makes sure parts is at least 1.
    t.subtotal = RoundMoney(t.subtotal / parts, factor);
    t.discountable = RoundMoney(t.discountable / parts, factor);
    for (int k = 0; k < TaxCount; ++k) {
        t.base[k] = RoundMoney(t.base[k] / parts, factor);
        t.discountableBase[k] = RoundMoney(t.discountableBase[k] / parts, factor);
    }

    // A discount takes at most what may be discounted: a sale never turns into a payout.
    // A surcharge has no such bound, and a refund keeps its negative total.
    t.discount = discount;
    if (discount.type == DiscountType::Percent) {
        // Only the top is capped, at 100%. A negative fraction (surcharge) passes through
        // unchanged: a discountable 40 at 0.25 gives 10 off.
        t.discount.fraction = std::min(discount.fraction, 1.0);
        t.discountAmount = RoundMoney(t.discountable * t.discount.fraction, factor);
    } else {
        // Each part of a divided order grants its share, so the parts together grant it once.
        t.discountAmount = RoundMoney(discount.amount / parts, factor);
        if (t.discountAmount > 0)
            t.discountAmount = std::min(t.discountAmount, std::max(t.discountable, 0.0));
        // The fraction is derived back so the taxes can share the discount: 10 off a discountable
        // 40 gives 0.25. A discountable of 0 gives fraction 0 and avoids a division by zero.
        t.discount.fraction = t.discountable != 0 ? t.discountAmount / t.discountable : 0;
    }
    t.net = t.subtotal - t.discountAmount;

    // Tips are figured on the discounted amount when tips are discountable, otherwise on the
    // subtotal.
    const double tipsBase = s.tipsAreDiscountable ? t.net : t.subtotal;
    if (s.tipsCalcMethod == TipsMethod::Manual) {
        // Typed tips are what was paid as tips, whether or not tips are computed.
        t.tips = order.tipsPaid;
        // The shown rate comes from the paid amount: 6 paid on a base of 40 shows 15. A base of 0
        // shows 0.
        t.tipsRate = tipsBase != 0 ? t.tips * 100 / tipsBase : 0;
    } else if (!s.calcTips) {
        t.tipsRate = 0;
        t.tips = 0;
    } else if (order.hasOrderType && !order.orderTypeChargeTips) {
        t.tipsRate = 0;
        t.tips = 0;
    } else {
        t.tipsRate = tipsRateOf(order, s);
        // A limit of 0 means no limit. Otherwise the base must be strictly above it: with limit
        // 20, a base of 20 pays no tips.
        const bool aboveLimit = s.tipsExemLimit == 0 || tipsBase > s.tipsExemLimit;
        t.tips = aboveLimit ? RoundMoney(tipsBase * t.tipsRate / 100, factor) : 0;
    }

    for (int k = 0; k < TaxCount; ++k) {
        // Taxes are done in order, so t.tax[0] is already final when tax 2 reads it. k+1 passes
        // the 1-based number TaxAmount expects, and tax 1 always gets limit 0.
        const TaxResult r = TaxAmount(k + 1, enabled[k], t.base[k], t.discountableBase[k], s.taxRate[k],
                                      k == 0 ? 0 : s.exemLimit[k], t.discount.fraction, t.tips, t.tax[0], s);
        // The base is replaced by the adjusted base, so the stored taxable total is after the
        // discount and taxable tips.
        t.base[k] = r.base;
        t.tax[k] = r.tax;
    }
    for (int k = 0; k < TaxCount; ++k)
        t.baseNet[k] = s.taxesAreIncluded ? t.base[k] - t.tax[k] : t.base[k];

    // Automatic tips are charged on top like a tax. Manual tips never enter the total, because
    // they are paid separately.
    const bool automaticTips = s.tipsCalcMethod == TipsMethod::Automatic;
    double taxes = t.tax[0] + t.tax[1] + t.tax[2] + t.tax[3];
    if (automaticTips) taxes += t.tips;
    if (!s.taxesAreIncluded) {
        t.totalNet = t.net;
        // Net 100, taxes 6.5 and automatic tips 15 give a total of 121.5.
        t.total = t.net + taxes;
    } else {
        // Prices hold the taxes but not the service charge: it is still charged on top.
        t.total = t.net + (automaticTips ? t.tips : 0);
        // Net 107, included tax 7 and automatic tips 15 give a total of 122 and a totalNet of 100.
        t.totalNet = t.total - taxes;
    }

    if (s.totalRoundAmount != 0)
        t.total = RoundToStep(t.total, s.totalRoundAmount, s.totalRoundMethod == RoundMethod::Down);

    if (s.useLoyaltyPointsProgram && order.hasClient && s.currToPointsRate > 0)
        t.points = int(RoundMoney(t.total / s.currToPointsRate, 1.0));
    else
        t.points = 0;
}

// A closed order shows what was stored when it was closed.
void computeClosed(OrderTotals& t, const TotalsOrder& order, const TotalsSettings& s)
{
    const StoredTotals& st = order.stored;
    const double factor = s.moneyFactor();
    // The discountable amount still comes from the current lines, split by parts. Everything else
    // is the stored values.
    t.discountable = RoundMoney(t.discountable / order.partsCount, factor);
    t.subtotal = st.subtotal;
    t.discountAmount = st.discount;
    // A stored discount of 0 gives the default: a percent discount with fraction 0.
    t.discount = st.discount != 0
                     ? StoredOrderDiscount(int(st.discType), st.discPerc, st.discount, 0, order.partsCount)
                     : OrderDiscount{};
    t.net = t.subtotal - t.discountAmount;
    t.tax = st.tax;
    t.base = st.taxableTotal;
    for (int k = 0; k < TaxCount; ++k)
        t.baseNet[k] = s.taxesAreIncluded ? t.base[k] - t.tax[k] : t.base[k];
    t.tips = st.tips;
    t.tipsRate = st.tipsPerc;
    t.total = st.total;
    t.points = st.points;
    double taxes = t.tax[0] + t.tax[1] + t.tax[2] + t.tax[3];
    if (s.tipsCalcMethod == TipsMethod::Automatic) taxes += t.tips;
    // Derived the same way as for an open order, with automatic tips counted among the taxes.
    t.totalNet = t.total - taxes;
}

} // namespace

OrderTotals CalcTotal(const TotalsOrder& orderIn, const QList<TotalsLine>& lines,
                      const OrderDiscount& discount, const TotalsSettings& s)
{
    // The order is copied so its parts count can be fixed. An order with no lines always counts as
    // one part, and any other has at least one.
    TotalsOrder order = orderIn;
    order.partsCount = lines.isEmpty() ? 1 : std::max(1, order.partsCount);

    std::array<bool, TaxCount> enabled{};
    for (int k = 0; k < TaxCount; ++k)
        enabled[k] = s.calcTax[k] && (!order.hasOrderType || order.orderTypeCalcTax[k]);

    OrderTotals t;
    t.taxRate = s.taxRate;
    for (const TotalsLine& line : lines) {
        // The line's row comes first and its modifiers' rows follow it.
        t.rows << OrderListRow{line.menuitemid, 0, line.name, line.price, line.qty, line.status};
        const bool taxable = !line.nontaxable && !order.taxFree;
        // Everything counts toward the subtotal. Only non-nondisc amounts count as discountable,
        // and only taxable amounts add to the bases of the enabled taxes the item applies.
        auto add = [&](double a) {
            t.subtotal += a;
            if (!line.nondisc) t.discountable += a;
            if (!taxable) return;
            for (int k = 0; k < TaxCount; ++k) {
                if (!enabled[k] || !line.applyTax[k]) continue;
                t.base[k] += a;
                if (!line.nondisc) t.discountableBase[k] += a;
            }
        };
        for (const TotalsModifier& m : line.modifiers) {
            // A modifier takes its line's flags and status, and its own qty times price is added
            // without being multiplied by the line's qty.
            add(m.qty * m.price);
            t.rows << OrderListRow{line.menuitemid, m.menumodid, kModifierIndent + m.name,
                                   m.price,         m.qty,       line.status};
        }
        add(line.qty * line.price);
    }

    if (order.open)
        computeOpen(t, order, discount, enabled, s);
    else
        computeClosed(t, order, s);
    t.summary = summaryOf(t, s);
    return t;
}

namespace {

// The order with its order type's terms (typeid NULL when it has none, or it is gone).
const QString kOrderSql = QStringLiteral(
    "select SOrder.status, SOrder.istaxfree, SOrder.partscount, SOrder.ordertypeid, SOrder.clientid, "
    "SOrder.waitressid, SOrder.subtotal, SOrder.discount, SOrder.disc_perc, SOrder.disctypeid, SOrder.tax, "
    "SOrder.tax2, SOrder.tax3, SOrder.tax4, SOrder.taxabletotal, SOrder.taxabletotal2, SOrder.taxabletotal3, "
    "SOrder.taxabletotal4, SOrder.tips, SOrder.tips_perc, SOrder.total, SOrder.points, OrderType.ordertypeid "
    "as typeid, OrderType.chargetips, OrderType.calctax, OrderType.calctax2, OrderType.calctax3, "
    "OrderType.calctax4 from SOrder left join OrderType on OrderType.ordertypeid = SOrder.ordertypeid where "
    "SOrder.orderid=:orderid");

// Left joins: a line whose item or category is gone, or a modifier whose row is gone, still
// shows and counts, so nothing leaves the bill unseen.
const QString kLinesSql = QStringLiteral(
    "select MenuItem.menuitemid, MenuItem.itemid, Item.name, MenuItem.price, MenuItem.qty, MenuItem.status, "
    "Item.nondisc, Item.nontaxable, Item.applytax, Item.applytax2, Item.applytax3, Item.applytax4 "
    "from MenuItem left join Item on MenuItem.itemid = Item.itemid "
    "where MenuItem.orderid=:orderid order by MenuItem.orderid, MenuItem.menuitemid");

// "+0" keeps Firebird from walking the whole MenuMod key in menumodid order: the plan then
// starts from the order's lines (48 fetches instead of ~900,000 on a 100k-order database).
const QString kModifiersSql =
    QStringLiteral("select MenuMod.menumodid, MenuMod.menuitemid, MenuMod.qty, MenuMod.price, Modifier.name "
                   "from MenuMod inner join MenuItem on MenuMod.menuitemid = MenuItem.menuitemid+0 "
                   "left join Modifier on MenuMod.modifierid = Modifier.modifierid "
                   "where MenuItem.orderid=:orderid order by MenuMod.menumodid");

// One worker's tips rate, read for the waiter and for the logged-in worker.
const QString kTipsRateSql = QStringLiteral("select tipsrate from Worker where workerid=:workerid");

// The paid-for code is written into the SQL text as a number. Only tips payments are summed, by
// their net.
const QString kTipsPaidSql =
    QStringLiteral("select sum(net) as NetTotal from OrderPmnt where orderid=:orderid and paidforid=") +
    QString::number(code(PaidFor::Tips));

const QString kOrderId = QStringLiteral("orderid");

} // namespace

// When no order row is found, the order keeps its defaults (open, one part, no type) and its lines
// are still read.
TotalsInput LoadTotalsInput(const Db& db, int orderId, int workerId, const TotalsSettings& s)
{
    TotalsInput in;
    TotalsOrder& o = in.order;
    o.orderId = orderId;
    const Params byOrder{{kOrderId, orderId}};

    const auto orderRows = db.rows(kOrderSql, byOrder);
    if (!orderRows.isEmpty()) {
        const QSqlRecord& r = orderRows.first();
        o.open = r.value(QStringLiteral("status")).toInt() == code(OrderStatus::Open);
        o.taxFree = IsFlagSet(r.value(QStringLiteral("istaxfree")));
        // A stored parts count of 0 or less counts as one part.
        o.partsCount = std::max(1, r.value(QStringLiteral("partscount")).toInt());
        o.hasClient = r.value(QStringLiteral("clientid")).toInt() > 0;
        const int waiterId = r.value(QStringLiteral("waitressid")).toInt();
        o.hasWaiter = waiterId > 0;

        const int orderTypeId = r.value(QStringLiteral("ordertypeid")).toInt();
        // An order type that no longer exists counts as none: deleting a kind of service
        // does not make its orders tax-free.
        if (orderTypeId != 0 && !r.value(QStringLiteral("typeid")).isNull()) {
            o.hasOrderType = true;
            o.orderTypeChargeTips = IsFlagSet(r.value(QStringLiteral("chargetips")));
            static const char* const calcTax[TaxCount] = {"calctax", "calctax2", "calctax3", "calctax4"};
            for (int k = 0; k < TaxCount; ++k)
                o.orderTypeCalcTax[k] = IsFlagSet(r.value(QLatin1String(calcTax[k])));
        }

        // Tips rates are read only when they can be used: individual tips are computed, and the
        // waiter's rate also needs a waiter and the waiter setting.
        if (s.calcTips && s.useIndividualTips) {
            auto rateOf = [&](int id) {
                return db.scalar(kTipsRateSql, {{QStringLiteral("workerid"), id}}).toDouble();
            };
            if (s.applyWaitressTipsRate && o.hasWaiter) o.waiterTipsRate = rateOf(waiterId);
            o.workerTipsRate = rateOf(workerId);
        }
        // Tips payments are summed only for an open order with manual tips. A closed order uses
        // its stored tips.
        if (o.open && s.tipsCalcMethod == TipsMethod::Manual)
            o.tipsPaid = db.scalar(kTipsPaidSql, byOrder).toDouble();

        StoredTotals& st = o.stored;
        auto d = [&](const char* name) { return r.value(QLatin1String(name)).toDouble(); };
        st.subtotal = d("subtotal");
        st.discount = d("discount");
        st.discPerc = d("disc_perc");
        // Any type code other than Currency is read as Percent.
        st.discType = r.value(QStringLiteral("disctypeid")).toInt() == int(DiscountType::Currency)
                          ? DiscountType::Currency
                          : DiscountType::Percent;
        st.tax = {d("tax"), d("tax2"), d("tax3"), d("tax4")};
        st.taxableTotal = {d("taxabletotal"), d("taxabletotal2"), d("taxabletotal3"), d("taxabletotal4")};
        st.tips = d("tips");
        st.tipsPerc = d("tips_perc");
        st.total = d("total");
        st.points = r.value(QStringLiteral("points")).toInt();
    }

    // Maps a menuitemid to its position in in.lines. The modifiers come in menumodid order rather
    // than line order, so each one is attached through this map.
    QHash<int, int> lineIndex;
    db.forEach(kLinesSql, byOrder, [&](const QSqlRecord& r) {
        TotalsLine l;
        // The column positions follow the select list of kLinesSql: applytax to applytax4 are
        // columns 8 to 11.
        l.menuitemid = r.value(0).toInt();
        l.itemid = r.value(1).toInt();
        l.name = r.value(2).toString().trimmed();
        l.price = r.value(3).toDouble();
        l.qty = r.value(4).toDouble();
        l.status = r.value(5).toInt();
        l.nondisc = IsFlagSet(r.value(6));
        l.nontaxable = IsFlagSet(r.value(7));
        for (int k = 0; k < TaxCount; ++k)
            l.applyTax[k] = IsFlagSet(r.value(8 + k));
        lineIndex.insert(l.menuitemid, int(in.lines.size()));
        in.lines << l;
    });
    db.forEach(kModifiersSql, byOrder, [&](const QSqlRecord& r) {
        const auto it = lineIndex.constFind(r.value(1).toInt());
        // A modifier whose line was not read is dropped.
        if (it == lineIndex.constEnd()) return;
        // The positions follow kModifiersSql: 0 menumodid, 4 name, 2 qty, 3 price.
        in.lines[*it].modifiers << TotalsModifier{r.value(0).toInt(), r.value(4).toString().trimmed(),
                                                  r.value(2).toDouble(), r.value(3).toDouble()};
    });
    return in;
}

OrderTotals CalcTotal(const Db& db, int orderId, int workerId, const OrderDiscount& discount,
                      const TotalsSettings& s)
{
    // Trace marks bracket the read and the computation, and the end mark carries the formatted
    // total.
    TraceMark(QStringLiteral("inside CalcTotal"));
    const TotalsInput in = LoadTotalsInput(db, orderId, workerId, s);
    OrderTotals t = CalcTotal(in.order, in.lines, discount, s);
    TraceMark(QStringLiteral("end CalcTotal: ") + FormatMoney(t.total, s.money));
    return t;
}

} // namespace velmora
