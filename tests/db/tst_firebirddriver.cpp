// The program's Firebird driver: values come back as the program reads them, a statement
// prepared once runs in every later transaction, and a failed or unfinished run leaves no
// transaction behind.
#include "support/TestMain.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <limits>

using namespace velmora;
using test::TestDb;

// Each test constructs its own TestDb and creates table V, N or P in it, so each relies on its
// TestDb starting without those tables.
class TstFirebirdDriver : public QObject
{
    Q_OBJECT

private slots:
    void valuesComeBackAsTheProgramReadsThem_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QVariant>("expected");
        // One timestamp with milliseconds supplies the date, time and timestamp rows.
        const QDateTime at(QDate(2026, 12, 13), QTime(9, 30, 15, 250));
        QTest::newRow("integer") << "integer" << QVariant(-42) << QVariant(-42);
        QTest::newRow("bigint") << "bigint" << QVariant(Q_INT64_C(9000000000))
                                << QVariant(Q_INT64_C(9000000000));
        // numeric(15,2) keeps two decimals, so 12.345 comes back as 12.35.
        QTest::newRow("numeric") << "numeric(15,2)" << QVariant(12.345) << QVariant(12.35);
        QTest::newRow("double") << "double precision" << QVariant(0.1) << QVariant(0.1);
        // An integer bound to a varchar column comes back as the text "7", with QString as its
        // type.
        QTest::newRow("text from number") << "varchar(10)" << QVariant(7) << QVariant(QStringLiteral("7"));
        QTest::newRow("accents") << "varchar(10)" << QVariant(QStringLiteral("crème"))
                                 << QVariant(QStringLiteral("crème"));
        // CHAR comes back padded to four bytes a character, as the program trims it.
        QTest::newRow("char") << "char(2)" << QVariant(QStringLiteral("1"))
                              << QVariant(QStringLiteral("1       "));
        QTest::newRow("empty text") << "varchar(10)" << QVariant(QString(QLatin1String("")))
                                    << QVariant(QString(QLatin1String("")));
        // A null QString binds SQL NULL, and the invalid expected value tells the test to check
        // isNull instead of comparing.
        QTest::newRow("null text") << "varchar(10)" << QVariant(QString()) << QVariant();
        QTest::newRow("date") << "date" << QVariant(at.date()) << QVariant(at.date());
        QTest::newRow("time") << "time" << QVariant(at.time()) << QVariant(at.time());
        QTest::newRow("timestamp") << "timestamp" << QVariant(at) << QVariant(at);
        QTest::newRow("text blob") << "blob sub_type 1" << QVariant(QStringLiteral("<p>crème</p>"))
                                   << QVariant(QStringLiteral("<p>crème</p>").toUtf8());
        // The length 8 is given explicitly so the leading zero byte is kept. The value is 0x00,
        // 0xff, 0x10, then " icon".
        const QByteArray bytes("\x00\xff\x10 icon", 8);
        QTest::newRow("binary blob") << "blob sub_type 0" << QVariant(bytes) << QVariant(bytes);
        // A 100000-byte blob checks that a long binary value comes back whole.
        const QByteArray big(100000, 'x');
        QTest::newRow("long blob") << "blob sub_type 0" << QVariant(big) << QVariant(big);
        QTest::newRow("boolean") << "boolean" << QVariant(true) << QVariant(true);
    }
    void valuesComeBackAsTheProgramReadsThem()
    {
        QFETCH(QString, type);
        QFETCH(QVariant, value);
        QFETCH(QVariant, expected);
        TestDb t;
        Db& db = t.db();
        // For example, the numeric row creates "create table V (k integer, x numeric(15,2))".
        db.execRaw(QStringLiteral("create table V (k integer, x %1)").arg(type));
        db.exec(QStringLiteral("insert into V (k, x) values (1, :x)"), {{QStringLiteral("x"), value}});
        const QVariant back = db.scalar(QStringLiteral("select x from V where k=1"));
        if (!expected.isValid()) {
            QVERIFY(back.isNull());
            return;
        }
        QVERIFY(!back.isNull());
        // The types are compared first, so a value that prints the same but reads back as another
        // type, such as a blob read as a string, still fails.
        QCOMPARE(back.metaType(), expected.metaType());
        // QCOMPARE on doubles compares fuzzily, so 0.1 read back through the driver matches
        // despite binary rounding.
        if (expected.typeId() == QMetaType::Double)
            QCOMPARE(back.toDouble(), expected.toDouble());
        else
            QCOMPARE(back, expected);
        // The same value bound as a parameter finds its row again.
        if (!type.contains(QLatin1String("blob")))
            QCOMPARE(db.scalar(QStringLiteral("select k from V where x=:x"), {{QStringLiteral("x"), back}})
                         .toInt(),
                     1);
    }

    // A number is stored as given or refused by its column's name: never wrapped, never read
    // from text that is not a number.
    void numbersThatDoNotFitTheirColumnAreRefused_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QVariant>("stored"); // invalid: refused
        // An invalid QVariant in the stored column marks a value the driver must refuse.
        const QVariant refused;
        // smallint holds -32768 to 32767. 40000 and -32769 fall outside, and the two ends are
        // accepted.
        QTest::newRow("smallint over") << "smallint" << QVariant(40000) << refused;
        QTest::newRow("smallint under") << "smallint" << QVariant(-32769) << refused;
        QTest::newRow("smallint top") << "smallint" << QVariant(32767) << QVariant(32767);
        QTest::newRow("smallint bottom") << "smallint" << QVariant(-32768) << QVariant(-32768);
        // 3000000000 is above the integer maximum of 2147483647 and must be refused, not wrapped
        // to a negative number.
        QTest::newRow("integer over") << "integer" << QVariant(Q_INT64_C(3000000000)) << refused;
        QTest::newRow("integer top") << "integer" << QVariant(2147483647) << QVariant(2147483647);
        // 18446744073709551615 is the largest unsigned 64-bit value. It must not be read as -1 and
        // stored.
        QTest::newRow("integer from huge unsigned")
            << "integer" << QVariant(Q_UINT64_C(18446744073709551615)) << refused;
        // A double of 3.0e9 is over the integer maximum, so conversion from floating point is
        // range-checked as well.
        QTest::newRow("integer from large double") << "integer" << QVariant(3.0e9) << refused;
        QTest::newRow("bigint from huge double") << "bigint" << QVariant(1.0e19) << refused;
        // 9007199254740993 is 2^53+1, which a double cannot hold exactly. It comes back exact only
        // if the 64-bit integer is bound without passing through a double.
        QTest::newRow("bigint exact")
            << "bigint" << QVariant(Q_INT64_C(9007199254740993)) << QVariant(Q_INT64_C(9007199254740993));
        // numeric(4,2) is stored as a smallint scaled by 100. 327.67 becomes 32767 and fits, while
        // 327.68 becomes 32768 and is refused.
        QTest::newRow("scaled over") << "numeric(4,2)" << QVariant(327.68) << refused;
        QTest::newRow("scaled top") << "numeric(4,2)" << QVariant(327.67) << QVariant(327.67);
        // Text with surrounding spaces, " 12 ", is accepted as the number 12.
        QTest::newRow("integer from text") << "integer" << QVariant(QStringLiteral(" 12 ")) << QVariant(12);
        QTest::newRow("integer from letters") << "integer" << QVariant(QStringLiteral("abc")) << refused;
        // Empty text is refused rather than taken as zero.
        QTest::newRow("integer from empty text") << "integer" << QVariant(QStringLiteral("")) << refused;
        QTest::newRow("double from letters")
            << "double precision" << QVariant(QStringLiteral("abc")) << refused;
        QTest::newRow("double not finite")
            << "double precision" << QVariant(std::numeric_limits<double>::infinity()) << refused;
        // float is single precision, whose largest value is about 3.4e38, so 1.0e39 does not fit.
        QTest::newRow("float over") << "float" << QVariant(1.0e39) << refused;
    }
    void numbersThatDoNotFitTheirColumnAreRefused()
    {
        QFETCH(QString, type);
        QFETCH(QVariant, value);
        QFETCH(QVariant, stored);
        TestDb t;
        Db& db = t.db();
        db.execRaw(QStringLiteral("create table N (k integer, amount %1)").arg(type));
        QString error;
        // The insert's error is caught so both outcomes can go on to read the row back.
        try {
            db.exec(QStringLiteral("insert into N (k, amount) values (1, :v)"),
                    {{QStringLiteral("v"), value}});
        } catch (const DbError& e) {
            error = e.message();
        }
        // When the insert was refused there is no row with k=1, so the read gives null.
        const QVariant back = db.scalar(QStringLiteral("select amount from N where k=1"));
        if (!stored.isValid()) {
            // The refusal message must name the column it was meant for, "column amount".
            QVERIFY2(error.contains(QLatin1String("column amount")), qPrintable(error));
            QVERIFY(back.isNull());
            // Row k=1 does not exist here, so the update matches nothing. It must still be
            // refused, which means the check applies to the bound value itself, before any row is
            // touched.
            try {
                db.exec(QStringLiteral("update N set amount = :v where k = 1"),
                        {{QStringLiteral("v"), value}});
                QFAIL("the update was not refused");
            } catch (const DbError& e) {
                QVERIFY2(e.message().contains(QLatin1String("column amount")), qPrintable(e.message()));
            }
            // Neither refusal may leave a write transaction open on the connection.
            QCOMPARE(t.openWriteTransactions(), 0);
            return;
        }
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // Comparing both the double and the integer form keeps scaled values such as 327.67
        // honest, and checks 9007199254740993 exactly through toLongLong.
        QCOMPARE(back.toDouble(), stored.toDouble());
        QCOMPARE(back.toLongLong(), stored.toLongLong());
    }

    // A refused statement reports the server's words and leaves nothing open: the next
    // statement runs, and the other workstation sees no transaction of ours.
    void aFailedStatementLeavesNoTransaction()
    {
        TestDb t;
        Db& db = t.db();
        // v is varchar(3), so four characters overflow it. k is the primary key, so a repeated 1
        // collides.
        db.execRaw(QStringLiteral("create table P (k integer not null primary key, v varchar(3))"));
        const QString insert = QStringLiteral("insert into P (k, v) values (:k, :v)");
        db.exec(insert, {{QStringLiteral("k"), 1}, {QStringLiteral("v"), QStringLiteral("abc")}});
        // Returns the server's message, or an empty string when the insert went through.
        const auto refused = [&](const Params& p) {
            try {
                db.exec(insert, p);
            } catch (const DbError& e) {
                return e.message();
            }
            return QString();
        };
        // "abcd" is four characters in a varchar(3) column.
        QVERIFY(refused({{QStringLiteral("k"), 2}, {QStringLiteral("v"), QStringLiteral("abcd")}})
                    .contains(QLatin1String("string right truncation")));
        // k=1 was inserted above, so this insert breaks the primary key.
        QVERIFY(refused({{QStringLiteral("k"), 1}, {QStringLiteral("v"), QStringLiteral("x")}})
                    .contains(QLatin1String("violation of PRIMARY or UNIQUE KEY")));
        // After the two refused inserts, no write transaction is left open.
        QCOMPARE(t.openWriteTransactions(), 0);
        db.exec(insert, {{QStringLiteral("k"), 2}, {QStringLiteral("v"), QStringLiteral("xyz")}});
        // The other connection counts both rows, so the insert above was committed without any
        // explicit transaction.
        QCOMPARE(t.other().scalar(QStringLiteral("select count(*) from P")).toInt(), 2);
    }

    // One prepared statement runs in a transaction that commits, one that rolls back, and
    // outside any; each run sees what the other workstation wrote before it.
    void aPreparedStatementRunsInEveryLaterTransaction()
    {
        TestDb t;
        Db& db = t.db();
        db.execRaw(QStringLiteral("create table P (k integer)"));
        // Statements are prepared on the raw QSqlDatabase handle, so they outlive the transactions
        // started and ended below.
        QSqlDatabase h = db.handle();
        QSqlQuery count(h);
        QVERIFY(count.prepare(QStringLiteral("select count(*) from P where k>=?")));
        QSqlQuery add(h);
        QVERIFY(add.prepare(QStringLiteral("insert into P (k) values (?)")));
        // Returns -1 when execution or fetching fails, so a failed run shows up as a count
        // mismatch rather than a crash.
        const auto counted = [&] {
            count.bindValue(0, 0);
            if (!count.exec() || !count.next()) return -1;
            return count.value(0).toInt();
        };
        // Round 0 runs in a transaction that commits, round 1 in one that rolls back, and round 2
        // outside any transaction.
        for (int round = 0; round < 3; ++round) {
            // The other connection commits a k=9 row before each round, and the count in that
            // round must already include it.
            t.other().exec(QStringLiteral("insert into P (k) values (9)"));
            if (round < 2) QVERIFY(h.transaction());
            add.bindValue(0, round);
            QVERIFY2(add.exec(), qPrintable(add.lastError().text()));
            QCOMPARE(add.numRowsAffected(), 1);
            // Traced: round 0 sees 9 and 0, giving 2. Round 1 adds 9 and 1, giving 4. The rollback
            // drops only the 1, leaving 3. Round 2 adds 9 and 2, giving 5.
            QCOMPARE(counted(), (QList<int>{2, 4, 5}).at(round)); // the second round is rolled back
            if (round == 0) QVERIFY(h.commit());
            if (round == 1) QVERIFY(h.rollback());
        }
        // The other connection sees the five rows 9, 0, 9, 9 and 2, so only round 1's own row was
        // rolled back.
        QCOMPARE(t.other().scalar(QStringLiteral("select count(*) from P")).toInt(), 5);
        count.finish(); // its cursor held a transaction of its own
        // With the count statement finished, no write transaction is open.
        QCOMPARE(t.openWriteTransactions(), 0);
    }

    // A cursor still open when its transaction ends is closed with it, and the statement runs
    // again; one left open outside a transaction ends its own transaction when finished.
    void unfinishedCursorsEndWithTheirTransaction()
    {
        TestDb t;
        Db& db = t.db();
        db.execRaw(QStringLiteral("create table P (k integer)"));
        for (int k = 1; k <= 3; ++k)
            db.exec(QStringLiteral("insert into P (k) values (:k)"), {{QStringLiteral("k"), k}});
        QSqlDatabase h = db.handle();
        QSqlQuery q(h);
        // The query is forward-only, and after the commit next() finds no further row: the cursor
        // ended with its transaction although two rows were unread.
        q.setForwardOnly(true);
        QVERIFY(h.transaction());
        QVERIFY(q.exec(QStringLiteral("select k from P order by k")));
        QVERIFY(q.next());
        // The commit happens while rows 2 and 3 are still unread.
        QVERIFY(h.commit());
        QVERIFY(!q.next());
        // exec() without arguments runs the same statement again, which must work after its cursor
        // was closed by the commit.
        QVERIFY(q.exec());
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 1);
        // The rerun happened outside any transaction. Finishing the query must end the transaction
        // it opened, leaving none.
        q.finish();
        QCOMPARE(t.openWriteTransactions(), 0);
    }

    // A statement that changes the structure lets go of the statements that use the table;
    // they are prepared again when next run. A new connection starts with none.
    void structureChangesAndReconnectsPrepareAgain()
    {
        TestDb t;
        Db& db = t.db();
        db.execRaw(QStringLiteral("create table P (k integer)"));
        db.exec(QStringLiteral("insert into P (k) values (1)"));
        const QString read = QStringLiteral("select count(*) from P");
        QCOMPARE(db.scalar(read).toInt(), 1);
        // After the alter, the same text must run again and still count 1 row.
        db.execRaw(QStringLiteral("alter table P add v varchar(5)"));
        QCOMPARE(db.scalar(read).toInt(), 1);
        // After dropping and recreating the table, the count is 0, so the read did not reuse the
        // statement prepared on the old table.
        db.execRaw(QStringLiteral("drop table P"));
        db.execRaw(QStringLiteral("create table P (k integer)"));
        QCOMPARE(db.scalar(read).toInt(), 0);
        QSqlDatabase h = db.handle();
        // Closing and reopening the handle starts a connection with no prepared statements, and
        // the read must prepare again.
        h.close();
        QVERIFY(h.open());
        QCOMPARE(db.scalar(read).toInt(), 0);
    }

    // Another workstation adds structure (what the login's steps do) to a table this one has
    // statements prepared on; both go on working.
    void anotherWorkstationAddsStructureUnderKeptStatements()
    {
        TestDb t;
        Db& db = t.db();
        db.execRaw(QStringLiteral("create table P (k integer not null, v integer)"));
        db.execRaw(QStringLiteral("create table R (k integer not null primary key)"));
        const QString read = QStringLiteral("select count(*) from P where k>=:k");
        const QString add = QStringLiteral("insert into P (k, v) values (:k, 0)");
        db.exec(add, {{QStringLiteral("k"), 1}});
        QCOMPARE(db.scalar(read, {{QStringLiteral("k"), 0}}).toInt(), 1);
        // R row 1 is committed first because the foreign key added below requires P's existing row
        // k=1 to reference it.
        t.other().exec(QStringLiteral("insert into R (k) values (1)"));
        // Each structure change runs on the other connection while this one keeps statements
        // prepared on P.
        for (const char* step : {"create index P_V_IDX on P (v)", "alter table P add w integer",
                                 "alter table P add constraint P_K_UQ unique (k)",
                                 "alter table P add constraint P_K_FK foreign key (k) references R (k)"})
            t.other().execRaw(QString::fromLatin1(step));
        QCOMPARE(db.scalar(read, {{QStringLiteral("k"), 0}}).toInt(), 1);
        // R row 2 must exist before P row k=2 because of the new foreign key.
        db.exec(QStringLiteral("insert into R (k) values (2)"));
        db.exec(add, {{QStringLiteral("k"), 2}});
        // Both kept statements go on working after the other connection's changes: the count
        // reaches 2.
        QCOMPARE(db.scalar(read, {{QStringLiteral("k"), 0}}).toInt(), 2);
    }

    // An update with RETURNING gives one row either way; a query that may go back keeps its rows.
    void returningRowsAndScrolling()
    {
        TestDb t;
        Db& db = t.db();
        db.execRaw(QStringLiteral("create table P (k integer, v integer)"));
        for (int k = 1; k <= 3; ++k)
            db.exec(QStringLiteral("insert into P (k, v) values (:k, 0)"), {{QStringLiteral("k"), k}});
        const QString bump = QStringLiteral("update P set v=v+1 where k=:k returning k, v");
        // exec returns the query positioned before the single RETURNING row.
        QSqlQuery hit = db.exec(bump, {{QStringLiteral("k"), 2}});
        QVERIFY(hit.next());
        // The returned column name comes back in upper case, "V".
        QCOMPARE(hit.record().fieldName(1), QStringLiteral("V"));
        // v went from 0 to 1 for k=2.
        QCOMPARE(hit.value(1).toInt(), 1);
        QVERIFY(!hit.next());
        // k=7 matches no row, yet RETURNING still yields one row, whose values are null.
        QSqlQuery miss = db.exec(bump, {{QStringLiteral("k"), 7}});
        QVERIFY(miss.next());
        QVERIFY(miss.value(0).isNull());
        // Rows k=1 and k=2 are deleted, leaving only k=3.
        QCOMPARE(db.exec(QStringLiteral("delete from P where k<3")).numRowsAffected(), 2);

        // Re-adding k=1 leaves P with rows 1 and 3 for the scrolling checks.
        db.exec(QStringLiteral("insert into P (k, v) values (1, 0)"));
        QSqlQuery q(db.handle());
        QVERIFY(q.exec(QStringLiteral("select k from P order by k")));
        // last, first and previous need a scrollable query, and a QSqlQuery is not forward-only
        // unless set so.
        QVERIFY(q.last());
        QCOMPARE(q.value(0).toInt(), 3);
        QVERIFY(q.first());
        QCOMPARE(q.value(0).toInt(), 1);
        QVERIFY(q.next());
        QVERIFY(!q.next());
        QVERIFY(q.previous());
        QCOMPARE(q.value(0).toInt(), 3);
    }
};

VELMORA_TEST_MAIN(TstFirebirdDriver)
#include "tst_firebirddriver.moc"
