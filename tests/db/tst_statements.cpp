// Statements prepared once and run again: each call gets its own rows and values, each run
// sees what its transaction should see, and a caller's unfinished rows hold nothing open.
#include "support/TestMain.h"

#include <QSqlQuery>
#include <QSqlRecord>

using namespace velmora;
using test::TestDb;

class TstStatements : public QObject
{
    Q_OBJECT

    const QString kFrom = QStringLiteral("select k from Probe where k>=:k order by k");
    const QString kCountOf = QStringLiteral("select count(*) from Probe where v is not distinct from :v");

    static void fill(Db& db)
    {
        db.execRaw(QStringLiteral("create table Probe (k integer, v varchar(10))"));
        for (int k = 1; k <= 3; ++k)
            db.exec(QStringLiteral("insert into Probe (k, v) values (:k, :v)"),
                    {{QStringLiteral("k"), k},
                     {QStringLiteral("v"),
                      k == 3 ? QVariant(QMetaType::fromType<QString>()) : QVariant(QStringLiteral("a"))}});
    }

private slots:
    // The same statement read again while its rows are being read, and with a value left out.
    void eachCallHasItsOwnRowsAndValues()
    {
        TestDb t;
        Db& db = t.db();
        fill(db);
        Transaction tx(db);
        QList<int> outer, inner;
        db.forEach(kFrom, {{QStringLiteral("k"), 1}}, [&](const QSqlRecord& r) {
            outer << r.value(0).toInt();
            inner << db.scalar(kFrom, {{QStringLiteral("k"), r.value(0).toInt() + 1}}).toInt();
        });
        QCOMPARE(outer, (QList<int>{1, 2, 3}));
        QCOMPARE(inner, (QList<int>{2, 3, 0}));
        QCOMPARE(db.scalar(kCountOf, {{QStringLiteral("v"), QStringLiteral("a")}}).toInt(), 2);
        QCOMPARE(db.scalar(kCountOf).toInt(), 1); // v left out: null, not the last run's "a"
        tx.commit();
    }

    // A statement of an ended transaction runs again in the next one and sees what another
    // workstation wrote in between, after a commit and after a rollback alike.
    void nextTransactionSeesOtherWorkstationsRows()
    {
        TestDb t;
        Db& db = t.db();
        fill(db);
        const QString kMax = QStringLiteral("select max(k) from Probe where k>=:k");
        for (const int k : {4, 5, 6}) {
            Transaction tx(db);
            QCOMPARE(db.scalar(kMax, {{QStringLiteral("k"), 1}}).toInt(), k - 1);
            if (k != 5) tx.commit(); // the second ends in a rollback
            t.other().exec(QStringLiteral("insert into Probe (k) values (:k)"), {{QStringLiteral("k"), k}});
        }
    }

    // A SELECT a caller runs outside a transaction and drops unread is not kept: its cursor and
    // its transaction end with the caller's query.
    void aDroppedQueryHoldsNoTransaction()
    {
        TestDb t;
        Db& db = t.db();
        fill(db);
        for (int i = 0; i < 2; ++i) {
            QSqlQuery q = db.exec(kFrom, {{QStringLiteral("k"), 1}});
            QVERIFY(q.next());
        }
        QCOMPARE(t.openWriteTransactions(), 0);
    }
};

VELMORA_TEST_MAIN(TstStatements)
#include "tst_statements.moc"
