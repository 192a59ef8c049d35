/*
 * Checks the schema that a freshly created test database gets: every expected table and the
 * MENUMODTOTAL view, schema version 90, amount columns of one field type, keys fed by generators,
 * default worker flags, seed rows and the demonstration data. Each slot builds its own TestDb, so
 * no test sees rows that another one wrote. Object existence and column types are read from the
 * Firebird system tables rdb$relations, rdb$relation_fields and rdb$fields, not through the
 * application's own tables. The helper fieldType turns a table and column name into the stored
 * type code, and the amount test compares that code with kDoublePrecision.
 */
#include "db/CreateDatabase.h"
#include "db/Upgrader.h"
#include "support/TestMain.h"

using namespace velmora;
using velmora::test::TestDb;

namespace {
int fieldType(Db& db, const QString& table, const QString& column)
{
    // Joins each column of the relation to its field definition in rdb$fields, where the type code
    // lives. Names are upper-cased because Firebird stores unquoted identifiers in upper case, so
    // 'MenuItem' must be looked up as 'MENUITEM'. A column that is not there gives no row, which
    // scalar().toInt() turns into 0, as tst_statements shows, and the comparison then fails.
    return db
        .scalar(QStringLiteral("select f.rdb$field_type from rdb$relation_fields r join rdb$fields f on "
                               "f.rdb$field_name=r.rdb$field_source where r.rdb$relation_name=:t and "
                               "r.rdb$field_name=:c"),
                {{QStringLiteral("t"), table.toUpper()}, {QStringLiteral("c"), column.toUpper()}})
        .toInt();
}
// Type code that each listed amount column must carry in rdb$field_type.
constexpr int kDoublePrecision = 27;
} // namespace

class TstSchema : public QObject
{
    Q_OBJECT
private slots:
    void everyTableOfTheSystemExists()
    {
        TestDb t;
        // The names are upper case because they are matched as stored in rdb$relations.
        const QStringList tables = QStringLiteral("DBINFO SORDER MENUITEM MENUMOD ORDERPMNT ITEM ITEMCAT "
                                                  "MODCAT MODIFIER PRICESCHEDULE MODPRICESCHED ITEMCOMP "
                                                  "SALESLOC ITEMSALESLOC RTABLE ORDERTYPE ORDERTAG ORDERDISC "
                                                  "WORKER WORKSTATION CLIENT CLIENTTYPE "
                                                  "CLIENTACCOUNT CLIENTFILE LOYALTYPOINT PAYOPTION MEDIAT "
                                                  "GIFTCARD NPRINTER POLEEVENT POLEMSG TEMPLATE ROOM "
                                                  "ROOMTYPE ROOMSCHED ROOMCHARGE STAY STAYROOM STAYRES "
                                                  "STAYRESROOM RESCART WSHIFT ZDRAWER ZMEDIACOUNT ZSITE "
                                                  "INVCHANGE INVCAT INVUNIT STOCKLOC VENDOR VORDER VOITEM "
                                                  "INVUPDATE SECROLE EMAILMSG COUNTRY STATE CURRENCY "
                                                  "EXRATE ACCOUNT TRANS SPLIT WRES IPBLACKLIST WSESSION "
                                                  "SHOPCART PREF SHIPMETHOD WPAGE DELIVSTATUS TASK NOTE")
                                       .split(QLatin1Char(' '));
        // Absent names are collected rather than failing on the first one, so a failure message
        // lists every missing table at once, joined by spaces.
        QStringList missing;
        for (const QString& table : tables) {
            // rdb$relations holds both tables and views, so this proves only that a relation of
            // that name exists.
            if (t.db()
                    .scalar(QStringLiteral("select count(*) from rdb$relations where rdb$relation_name=:t"),
                            {{QStringLiteral("t"), table}})
                    .toInt() == 0)
                missing << table;
        }
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char(' '))));
        // A new database must already report version 90, the version the upgrade tests also end
        // at.
        QCOMPARE(Upgrader(t.db()).ReadDbVersion(), 90);
        // A relation whose view BLR is not null is a view, so this confirms MENUMODTOTAL exists as
        // a view and not as a plain table.
        QCOMPARE(t.db()
                     .scalar(QStringLiteral(
                         "select count(*) from rdb$relations where rdb$relation_name='MENUMODTOTAL' "
                         "and rdb$view_blr is not null"))
                     .toInt(),
                 1);
    }

    void amountsAreDoublePrecision_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        // Each row names a money or quantity column in its upper-case system-table form, and the
        // row title only labels the output.
        QTest::newRow("MenuItem.price") << "MENUITEM"
                                        << "PRICE";
        QTest::newRow("MenuItem.qty") << "MENUITEM"
                                      << "QTY";
        QTest::newRow("Item.price") << "ITEM"
                                    << "PRICE";
        QTest::newRow("SOrder.total") << "SORDER"
                                      << "TOTAL";
        QTest::newRow("OrderPmnt.paid") << "ORDERPMNT"
                                        << "PAID";
        QTest::newRow("InvChange.qty") << "INVCHANGE"
                                       << "QTY";
    }
    void amountsAreDoublePrecision()
    {
        QFETCH(QString, table);
        QFETCH(QString, column);
        TestDb t;
        // Each data row builds its own database and checks one column's stored type.
        QCOMPARE(fieldType(t.db(), table, column), kDoublePrecision);
    }

    void largeAmountKeepsItsCents()
    {
        TestDb t;
        const int id = t.db().insertReturning(
            QStringLiteral("insert into item (name, price) values ('Suite', 1234567.89) returning itemid"));
        // 1234567.89 has nine significant digits, so a single-precision column, which keeps about
        // seven, would round the cents away on the way back.
        QCOMPARE(
            t.db()
                .scalar(QStringLiteral("select price from item where itemid=:i"), {{QStringLiteral("i"), id}})
                .toDouble(),
            1234567.89);
    }

    void workerWithoutFlagsIsNoAdministrator()
    {
        TestDb t;
        // Only the login is given, so isadmin and iscashier take the table's defaults.
        const int id = t.db().insertReturning(
            QStringLiteral("insert into worker (login) values ('sync') returning workerid"));
        const auto r = t.db().rows(QStringLiteral("select isadmin, iscashier from worker where workerid=:i"),
                                   {{QStringLiteral("i"), id}});
        // Trimmed so that padding in a fixed-width character column does not affect the comparison
        // with "0".
        QCOMPARE(r.first().value(0).toString().trimmed(), QStringLiteral("0"));
        QCOMPARE(r.first().value(1).toString().trimmed(), QStringLiteral("0"));
    }

    void keysComeFromGenerators()
    {
        TestDb t;
        const int a = t.db().insertReturning(
            QStringLiteral("insert into ordertag (name) values ('a') returning ordertagid"));
        const int b = t.db().insertReturning(
            QStringLiteral("insert into ordertag (name) values ('b') returning ordertagid"));
        // Only the order is checked: generated keys grow, but they need not be consecutive.
        QVERIFY(b > a);
        // Inventory units also move their generator past explicit keys.
        t.db().exec(QStringLiteral("insert into invunit (invunitid, name) values (500, 'crate')"));
        // After a row with the explicit key 500, the next generated key must come out above it, or
        // it could collide with that row.
        const int next = t.db().insertReturning(
            QStringLiteral("insert into invunit (name) values ('box') returning invunitid"));
        QVERIFY(next > 500);
    }

    void seedRowsArePresent()
    {
        TestDb t;
        // Stock location 1 is seeded under the name Main; the value is trimmed for the same
        // padding reason as the worker flags.
        QCOMPARE(t.db()
                     .scalar(QStringLiteral("select name from stockloc where stocklocid=1"))
                     .toString()
                     .trimmed(),
                 QStringLiteral("Main"));
        QCOMPARE(t.db()
                     .scalar(QStringLiteral(
                         "select count(*) from payoption where name in ('Gift Card','Loyalty Points')"))
                     .toInt(),
                 2);
        // For mediat and country only lower bounds are checked, so the seed lists may grow without
        // breaking the test.
        QVERIFY(t.db().scalar(QStringLiteral("select count(*) from mediat")).toInt() >= 6);
        QVERIFY(t.db().scalar(QStringLiteral("select count(*) from country")).toInt() > 100);
    }

    void demonstrationDataLoads()
    {
        TestDb t;
        // LoadDemoData reports failure as error text: an empty string means the data loaded, and
        // otherwise the text becomes the failure message.
        const QString e = LoadDemoData(t.db());
        QVERIFY2(e.isEmpty(), qPrintable(e));
        QCOMPARE(t.db().scalar(QStringLiteral("select count(*) from workstation where name='DEV2'")).toInt(),
                 1);
        QCOMPARE(
            t.db()
                .scalar(QStringLiteral("select count(*) from worker where login='admin' and isadmin='1'"))
                .toInt(),
            1);
        // The item count is a lower bound, while the room count is exact.
        QVERIFY(t.db().scalar(QStringLiteral("select count(*) from item")).toInt() >= 30);
        QCOMPARE(t.db().scalar(QStringLiteral("select count(*) from room")).toInt(), 12);
        // Keys generated after the demonstration rows do not collide with them.
        t.db().exec(QStringLiteral("insert into item (name) values ('new dish')"));
    }
};

VELMORA_TEST_MAIN(TstSchema)
#include "tst_schema.moc"
