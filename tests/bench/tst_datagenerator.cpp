// The benchmark history: two short days, checked for the rules the rest of the system relies on
// (stored totals, payments, folios and balances, keys after the explicit inserts) and for
// coming out the same from the same seed.
#include "bench/DataGenerator.h"
#include "db/CreateDatabase.h"
#include "db/StockBalance.h"
#include "orders/Totals.h"
#include "support/TestMain.h"

using namespace velmora;
using namespace velmora::bench;
using namespace velmora::test;

namespace {

GeneratorOptions twoDays(std::uint64_t seed)
{
    GeneratorOptions o;
    o.days = 2;
    o.ordersPerDay = 30;
    o.seed = seed;
    return o;
}

QVariant one(Db& db, const char* sql)
{
    return db.scalar(QString::fromLatin1(sql));
}

// What a history looks like from outside, to compare two runs.
QString fingerprint(Db& db)
{
    QStringList parts;
    for (const char* sql :
         {"select count(*) from SOrder", "select sum(total) from SOrder", "select count(*) from MenuItem",
          "select sum(qty*price) from MenuItem", "select count(*) from MenuMod",
          "select sum(net) from OrderPmnt", "select sum(payoptionid*orderpmntid) from OrderPmnt",
          "select sum(amount) from ClientAccount", "select count(*) from Stay",
          "select sum(qty) from InvChange"})
        parts << one(db, sql).toString();
    return parts.join(QLatin1Char('/'));
}

} // namespace

class TstDataGenerator : public QObject
{
    Q_OBJECT
private slots:
    void historyKeepsTheRulesOfTheRecords()
    {
        TestDb t;
        Db& db = t.db();
        QVERIFY(LoadDemoData(db).isEmpty());
        const int cardsBefore = one(db, "select count(*) from GiftCard").toInt();
        // The demonstration data has a few orders and payments of its own.
        const int demoOrders = one(db, "select count(*) from SOrder").toInt();
        const int demoLines = one(db, "select count(*) from MenuItem").toInt();
        const int demoModifiers = one(db, "select count(*) from MenuMod").toInt();
        const int demoPayments = one(db, "select count(*) from OrderPmnt").toInt();
        const int demoOpen = one(db, "select count(*) from SOrder where status=0").toInt();
        const GeneratedCounts c = GenerateHistory(db, twoDays(7));

        QVERIFY(c.orders >= 50 && c.orders <= 70);
        QCOMPARE(one(db, "select count(*) from SOrder").toInt() - demoOrders, c.orders);
        QCOMPARE(one(db, "select count(*) from MenuItem").toInt() - demoLines, c.lines);
        QCOMPARE(one(db, "select count(*) from MenuMod").toInt() - demoModifiers, c.modifiers);
        QCOMPARE(one(db, "select count(*) from OrderPmnt").toInt() - demoPayments, c.payments);
        QVERIFY(c.lines >= c.orders && c.lines <= 12 * c.orders);
        QVERIFY(c.modifiers > 0 && c.stays > 0 && c.roomCharges > 0 && c.stockMoves > 0);
        QCOMPARE(one(db, "select count(*) from Room").toInt(), 30);

        // The first day is z-closed, the last one closed, and a few orders are still open.
        QCOMPARE(one(db, "select count(*) from SOrder where status=0").toInt() - demoOpen, 5);
        QVERIFY(one(db, "select count(*) from SOrder where status=3 and zsiteid is not null").toInt() > 0);
        QCOMPARE(one(db, "select count(*) from SOrder where status=3 and zsiteid is null").toInt(), 0);
        QCOMPARE(one(db, "select count(*) from MenuItem join SOrder on SOrder.orderid=MenuItem.orderid "
                         "where SOrder.status>0 and MenuItem.status<>8")
                     .toInt(),
                 0);
        // Several media are used.
        QVERIFY(one(db, "select count(distinct payoptionid) from OrderPmnt").toInt() >= 4);

        // Every closed order is paid exactly; open orders have no payment.
        QCOMPARE(
            one(db, "select count(*) from SOrder where status>0 and abs(total - (select coalesce(sum(net),0) "
                    "from OrderPmnt where OrderPmnt.orderid=SOrder.orderid and paidforid=0)) > 0.005")
                .toInt(),
            0);
        QCOMPARE(one(db, "select count(*) from OrderPmnt join SOrder on SOrder.orderid=OrderPmnt.orderid "
                         "where SOrder.status=0 and OrderPmnt.paidforid=0")
                     .toInt(),
                 0);

        // The stored totals are what the totals computation makes of the rows (open orders are
        // recomputed from their lines).
        TotalsSettings s;
        s.calcTax = {true, false, false, false};
        s.useLoyaltyPointsProgram = true;
        db.forEach(QStringLiteral("select orderid, total, disc_perc from SOrder where status=0"), {},
                   [&](const QSqlRecord& r) {
                       OrderDiscount d;
                       d.fraction = r.value(2).toDouble() / 100;
                       const OrderTotals tot = CalcTotal(db, r.value(0).toInt(), 1, d, s);
                       QCOMPARE(tot.total, r.value(1).toDouble());
                   });

        // Balances are the sums of the account lines; a checked-out folio is settled.
        QCOMPARE(one(db,
                     "select count(*) from Client where abs(accountbalance - (select coalesce(sum(amount),0) "
                     "from ClientAccount where ClientAccount.clientid=Client.clientid)) > 0.005")
                     .toInt(),
                 0);
        QCOMPARE(one(db, "select count(*) from Stay where status=1 and abs((select coalesce(sum(amount),0) "
                         "from ClientAccount where ClientAccount.stayid=Stay.stayid)) > 0.005")
                     .toInt(),
                 0);

        // Stock is sold first in, first out: what the open lots hold is what is on hand, every sale
        // is covered by the lots it took, and the balance agrees with the journal.
        QVERIFY(one(db, "select count(*) from InvChange where qty>0 and avqty=0").toInt() > 0);
        QCOMPARE(
            one(db, "select count(*) from StockBalance b where abs(b.onhqty - (select coalesce(sum(avqty),0) "
                    "from InvChange i where i.itemid=b.itemid and i.qty>0)) > 1e-6")
                .toInt(),
            0);
        QCOMPARE(one(db, "select count(*) from InvChange i where i.changetypeid=8 and abs(-i.qty - (select "
                         "coalesce(sum(c.qty),0) from InvCover c where c.dinvchangeid=i.invchangeid)) > 1e-6")
                     .toInt(),
                 0);
        QCOMPARE(StockBalanceGaps(db).size(), 0);
        // A serialized unit leaves from its own numbered lot.
        QCOMPARE(one(db,
                     "select count(*) from InvChange s where s.changetypeid=8 and s.serialn is not null and "
                     "not exists (select 1 from InvCover c join InvChange r on r.invchangeid=c.sinvchangeid "
                     "where c.dinvchangeid=s.invchangeid and r.serialn=s.serialn)")
                     .toInt(),
                 0);
        // Workers on commission, client types numbered on their own, gift cards sold and spent.
        QVERIFY(one(db, "select count(*) from MenuItem where hostessid is not null and comrate>0").toInt() >
                0);
        QCOMPARE(one(db, "select count(*) from (select clienttypeid, clienttypeno from SOrder where "
                         "clienttypeid is not null group by 1, 2 having count(*) > 1)")
                     .toInt(),
                 0);
        QCOMPARE(one(db, "select count(*) from GiftCard").toInt(), cardsBefore + c.giftCards);
        QCOMPARE(one(db, "select count(*) from GiftCard g where abs(g.amount - g.balance - (select "
                         "coalesce(sum(net),0) from OrderPmnt p where p.giftcardid=g.giftcardid)) > 0.005")
                     .toInt(),
                 0);

        // Keys given by the generator continue from the generated rows.
        const int top = one(db, "select max(orderid) from SOrder").toInt();
        const int next =
            db.insertReturning(QStringLiteral("insert into SOrder (status) values (0) returning orderid"));
        QCOMPARE(next, top + 1);
    }

    void sameSeedSameHistory()
    {
        QString first, again, other;
        {
            TestDb t;
            QVERIFY(LoadDemoData(t.db()).isEmpty());
            GenerateHistory(t.db(), twoDays(11));
            first = fingerprint(t.db());
        }
        {
            TestDb t;
            QVERIFY(LoadDemoData(t.db()).isEmpty());
            GenerateHistory(t.db(), twoDays(11));
            again = fingerprint(t.db());
        }
        {
            TestDb t;
            QVERIFY(LoadDemoData(t.db()).isEmpty());
            GenerateHistory(t.db(), twoDays(12));
            other = fingerprint(t.db());
        }
        QCOMPARE(again, first);
        QVERIFY(other != first);
    }
};

VELMORA_TEST_MAIN(TstDataGenerator)
#include "tst_datagenerator.moc"
