// Reading an order for its totals: lines, modifiers, order type, tips rates, tips payments and
// the stored values of a closed order.
#include "core/Trace.h"
#include "orders/Totals.h"
#include "support/OrderRows.h"
#include "support/TestMain.h"

using namespace velmora;
using namespace velmora::test;

namespace {

// Builds one "col=:col" assignment per key and binds each value under that name, plus orderid. The
// keys are pasted into the SQL text, so they must be real sorder column names.
void setOrder(Db& db, int orderid, const QVariantMap& columns)
{
    QStringList sets;
    Params p{{QStringLiteral("orderid"), orderid}};
    for (auto it = columns.cbegin(); it != columns.cend(); ++it) {
        sets << it.key() + QStringLiteral("=:") + it.key();
        p.insert(it.key(), it.value());
    }
    db.exec(QStringLiteral("update sorder set %1 where orderid=:orderid").arg(sets.join(QLatin1Char(','))),
            p);
}

// Adds a category named Food and returns its new itemcatid.
int addCategory(Db& db)
{
    return InsertRow(db, QStringLiteral("itemcat"), QStringLiteral("itemcatid"),
                     {{QStringLiteral("name"), QStringLiteral("Food")}});
}

// Creates a modifier row and links it through menumod to the given id, which the tests pass as an
// order line id. The link row repeats qty and price, and the first test shows that price still
// counts after the modifier row is deleted.
int addModifierRow(Db& db, int menuitemid, const QString& name, int qty, double price)
{
    const int modifierid = InsertRow(db, QStringLiteral("modifier"), QStringLiteral("modifierid"),
                                     {{QStringLiteral("name"), name}, {QStringLiteral("price"), price}});
    InsertRow(db, QStringLiteral("menumod"), QStringLiteral("menumodid"),
              {{QStringLiteral("menuitemid"), menuitemid},
               {QStringLiteral("modifierid"), modifierid},
               {QStringLiteral("qty"), qty},
               {QStringLiteral("price"), price}});
    return modifierid;
}

// Line flags as the order tables store them, the strings "1" and "0". Every item is taxable and
// discountable.
const QVariantMap kTaxable{{QStringLiteral("applytax"), QStringLiteral("1")},
                           {QStringLiteral("nontaxable"), QStringLiteral("0")},
                           {QStringLiteral("nondisc"), QStringLiteral("0")}};

// Settings with only tax 1 enabled; everything else keeps its default.
TotalsSettings taxOne()
{
    TotalsSettings s;
    s.calcTax[0] = true;
    return s;
}

} // namespace

class TstTotalsDb : public QObject
{
    Q_OBJECT
private slots:
    // Soup points at a category that does not exist and the Sauce modifier row is deleted, yet
    // both still count: 2 × 4 + 20 + 1.5 + 2 × 2 = 33.5.
    void linesOfVanishedCategoriesAndModifiersStillCount()
    {
        TestDb t;
        Db& db = t.db();
        QVariantMap orphan = kTaxable;
        orphan.insert(QStringLiteral("itemcatid"), 999); // no such category
        const int soup = AddItem(db, QStringLiteral("Soup"), 4, orphan);
        QVariantMap food = kTaxable;
        food.insert(QStringLiteral("itemcatid"), addCategory(db));
        const int steak = AddItem(db, QStringLiteral("Steak"), 20, food);
        const int order = AddOrder(db, 1);
        const int soupLine = AddLine(db, order, soup, 2, 4);
        const int steakLine = AddLine(db, order, steak, 1, 20);
        const int sauce = addModifierRow(db, steakLine, QStringLiteral("Sauce"), 1, 1.5);
        addModifierRow(db, steakLine, QStringLiteral("Fries"), 2, 2);
        // Only the modifier row is removed. Its menumod link, with price 1.5, stays behind.
        db.exec(QStringLiteral("delete from modifier where modifierid=:id"), {{QStringLiteral("id"), sauce}});

        // The third argument is a worker id, as the individual tips test shows. 0 is passed here.
        const OrderTotals r = CalcTotal(db, order, 0, OrderDiscount{}, taxOne());
        QCOMPARE(r.subtotal, 8 + 20 + 1.5 + 4.0);
        QCOMPARE(r.tax[0], 2.18); // 33.5 x 6.5 %
        QCOMPARE(r.rows.size(), 4);
        // The row's menuitemid holds the order line id returned by AddLine, not the menu item id.
        QCOMPARE(r.rows.at(0).menuitemid, soupLine);
        QCOMPARE(r.rows.at(0).name, QStringLiteral("Soup"));
        QCOMPARE(r.rows.at(1).name, QStringLiteral("Steak"));
        QVERIFY(r.rows.at(2).isModifier()); // the modifier whose row is gone, nameless
        QCOMPARE(r.rows.at(2).price, 1.5);
        QCOMPARE(r.rows.at(3).name, QStringLiteral("   Fries"));
    }

    void orderRowDecidesPartsTaxFreeAndOrderType()
    {
        TestDb t;
        Db& db = t.db();
        const int item = AddItem(db, QStringLiteral("Tea"), 30, kTaxable);
        const int order = AddOrder(db, 1);
        AddLine(db, order, item, 1, 30);
        TotalsSettings s = taxOne();
        s.calcTips = true;
        s.tipsRate = 10;

        // Three parts of a 30 sale: subtotal 10, tax 10 × 6.5 % = 0.65, tips 10 % = 1.
        setOrder(db, order, {{QStringLiteral("partscount"), 3}});
        OrderTotals r = CalcTotal(db, order, 0, OrderDiscount{}, s);
        QCOMPARE(r.subtotal, 10.0);
        QCOMPARE(r.tax[0], 0.65);
        QCOMPARE(r.tips, 1.0);

        // istaxfree is a string flag on the order row, and "1" clears the tax.
        setOrder(db, order, {{QStringLiteral("istaxfree"), QStringLiteral("1")}});
        QCOMPARE(CalcTotal(db, order, 0, OrderDiscount{}, s).tax[0], 0.0);

        // An order type stored with chargetips and calctax "0" switches off both the tips and tax
        // 1.
        const int takeOut = InsertRow(db, QStringLiteral("ordertype"), QStringLiteral("ordertypeid"),
                                      {{QStringLiteral("name"), QStringLiteral("Take-out")},
                                       {QStringLiteral("chargetips"), QStringLiteral("0")},
                                       {QStringLiteral("calctax"), QStringLiteral("0")}});
        setOrder(
            db, order,
            {{QStringLiteral("istaxfree"), QStringLiteral("0")}, {QStringLiteral("ordertypeid"), takeOut}});
        // istaxfree was reset to "0" in the same update, so the zero tax and tips come only from
        // the order type.
        r = CalcTotal(db, order, 0, OrderDiscount{}, s);
        QCOMPARE(r.tax[0], 0.0);
        QCOMPARE(r.tips, 0.0);

        // A deleted order type does not make the order tax-free.
        db.exec(QStringLiteral("delete from ordertype"));
        r = CalcTotal(db, order, 0, OrderDiscount{}, s);
        QCOMPARE(r.tax[0], 0.65);
        QCOMPARE(r.tips, 1.0);
    }

    // Manual tips add up only the payments with paidforid 1: 3 + 2 = 5. The 50 with id 0 and the
    // 100 with id 2 are left out. The rate is 5 / 50 = 10 % and the total stays at 50.
    void manualTipsAreTheTipsPayments()
    {
        TestDb t;
        Db& db = t.db();
        const int order = AddOrder(db, 1);
        AddLine(db, order, AddItem(db, QStringLiteral("Wine"), 50), 1, 50);
        // Each payment row stores the same value as net and paid.
        auto pay = [&](int paidfor, double net) {
            InsertRow(db, QStringLiteral("orderpmnt"), QStringLiteral("orderpmntid"),
                      {{QStringLiteral("orderid"), order},
                       {QStringLiteral("paidforid"), paidfor},
                       {QStringLiteral("net"), net},
                       {QStringLiteral("paid"), net}});
        };
        pay(0, 50);
        pay(1, 3);
        pay(1, 2);
        pay(2, 100);
        for (const bool calcTips : {true, false}) { // typed tips count either way
            TotalsSettings s;
            s.calcTips = calcTips;
            s.tipsCalcMethod = TipsMethod::Manual;
            const OrderTotals r = CalcTotal(db, order, 0, OrderDiscount{}, s);
            QCOMPARE(r.tips, 5.0);
            QCOMPARE(r.tipsRate, 10.0);
            QCOMPARE(r.total, 50.0);
        }
    }

    // On a 100 sale the tips equal the chosen rate: the cashier's 5 or, once the order names a
    // waiter, the waiter's 12.
    void individualTipsComeFromTheWorkers()
    {
        TestDb t;
        Db& db = t.db();
        auto worker = [&](double rate) {
            return InsertRow(
                db, QStringLiteral("worker"), QStringLiteral("workerid"),
                {{QStringLiteral("fname"), QStringLiteral("W")}, {QStringLiteral("tipsrate"), rate}});
        };
        const int cashier = worker(5);
        const int waiter = worker(12);
        const int order = AddOrder(db, 1);
        AddLine(db, order, AddItem(db, QStringLiteral("Fish"), 100), 1, 100);
        TotalsSettings s;
        s.calcTips = true;
        s.useIndividualTips = true;
        QCOMPARE(CalcTotal(db, order, cashier, OrderDiscount{}, s).tips, 5.0);
        s.applyWaitressTipsRate = true;
        QCOMPARE(CalcTotal(db, order, cashier, OrderDiscount{}, s).tips, 5.0); // no waiter on the order
        // waitressid is the order column that names the waiter.
        setOrder(db, order, {{QStringLiteral("waitressid"), waiter}});
        QCOMPARE(CalcTotal(db, order, cashier, OrderDiscount{}, s).tips, 12.0);
    }

    // A closed order takes its figures from the order row. The 90 line price and the 50 % discount
    // passed in have no effect on them.
    void closedOrderShowsItsStoredValues()
    {
        TestDb t;
        Db& db = t.db();
        const int order = AddOrder(db, 1, 1, 1);
        AddLine(db, order, AddItem(db, QStringLiteral("Cake"), 90), 1, 90, 8);
        setOrder(db, order,
                 {{QStringLiteral("subtotal"), 30.0},
                  {QStringLiteral("discount"), 5.0},
                  {QStringLiteral("disc_perc"), 16.6667},
                  {QStringLiteral("disctypeid"), 1},
                  {QStringLiteral("partscount"), 3},
                  {QStringLiteral("tax"), 1.63},
                  {QStringLiteral("taxabletotal"), 25.0},
                  {QStringLiteral("tips"), 2.5},
                  {QStringLiteral("tips_perc"), 10},
                  {QStringLiteral("total"), 29.13},
                  {QStringLiteral("points"), 3}});
        TotalsSettings s = taxOne();
        s.calcTips = true;
        // The 0.5 percent discount passed in is replaced by the stored one, which comes back as a
        // currency discount.
        const OrderTotals r = CalcTotal(db, order, 0, OrderDiscount{DiscountType::Percent, 0.5, 0, 0}, s);
        QCOMPARE(r.subtotal, 30.0);
        QCOMPARE(r.discountAmount, 5.0);
        QCOMPARE(r.discount.type, DiscountType::Currency);
        QCOMPARE(r.discount.amount, 15.0); // the whole order's amount, three parts of 5
        QCOMPARE(r.tax[0], 1.63);
        QCOMPARE(r.base[0], 25.0);
        QCOMPARE(r.tips, 2.5);
        QCOMPARE(r.total, 29.13);
        QCOMPARE(r.points, 3);
        // The stored total less tax and tips: 29.13 − 1.63 − 2.5 = 25.
        QVERIFY(SameMoney(r.totalNet, 25.0));
        // The closed order's line is still listed.
        QCOMPARE(r.rows.size(), 1);
    }

    void computationIsTraced()
    {
        TestDb t;
        Db& db = t.db();
        const int order = AddOrder(db, 1);
        // Two loaves at 2.5 give the 5.00 that the end mark prints.
        AddLine(db, order, AddItem(db, QStringLiteral("Bread"), 2.5), 2, 2.5);
        QStringList marks;
        // The sink captures marks by reference and receives each trace message CalcTotal emits.
        SetTraceSink([&](const QString& m) { marks << m; });
        TotalsSettings s;
        s.money = MoneyFormat{QStringLiteral("0.00"), QStringLiteral("$"), 1};
        CalcTotal(db, order, 0, OrderDiscount{}, s);
        // Cleared before marks goes out of scope, so later traces never reach the captured list.
        SetTraceSink({});
        QCOMPARE(marks,
                 (QStringList{QStringLiteral("inside CalcTotal"), QStringLiteral("end CalcTotal: $ 5.00")}));
    }
};

VELMORA_TEST_MAIN(TstTotalsDb)
#include "tst_totals_db.moc"
