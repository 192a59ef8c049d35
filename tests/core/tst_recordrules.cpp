/*
 * Tests RecordRules: the default values of new rows, the checks run before saving item, worker and
 * client rows, and the Workstations window saving a sales location. initTestCase registers the
 * core rules once with a settings lookup. Every test then reads through the single
 * RecordRules::instance(). check returns an error text, or empty when the row passes, and may
 * rewrite fields of the row map it is given.
 */
#include "core/RecordRules.h"
#include "core/ui/TfrmWorkstations.h"
#include "support/TestMain.h"

#include <QComboBox>
#include <QPushButton>
#include <QTableWidget>

using namespace velmora;
using velmora::test::TestDb;

class TstRecordRules : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // The lookup answers only CalcTax and DefaultCAccountLimit, returning an empty QVariant
        // for any other key. These two answers drive the applytax default of "1" and a client's
        // accountlimit of 250.
        RegisterCoreRecordRules([](const QString& key) -> QVariant {
            if (key == QLatin1String("CalcTax")) return true;
            if (key == QLatin1String("DefaultCAccountLimit")) return 250.0;
            return {};
        });
    }

    void newRowsTakeTheirDefaults()
    {
        // Flag fields come back as the text "1" or "0", not as booleans, so they are compared as
        // strings.
        const RecordRules& r = RecordRules::instance();
        const QVariantMap item = r.newRow(QStringLiteral("Item"));
        QCOMPARE(item.value(QStringLiteral("applytax")).toString(), QStringLiteral("1"));
        QCOMPARE(item.value(QStringLiteral("applytax2")).toString(), QStringLiteral("0"));
        QCOMPARE(item.value(QStringLiteral("returntostock")).toString(), QStringLiteral("1"));
        QCOMPARE(item.value(QStringLiteral("hascomps")).toString(), QStringLiteral("0"));
        QCOMPARE(r.newRow(QStringLiteral("ItemCat")).value(QStringLiteral("btcolor")).toInt(), 0xDCF5F5);
        QCOMPARE(r.newRow(QStringLiteral("Client")).value(QStringLiteral("accountlimit")).toDouble(), 250.0);
        QCOMPARE(r.newRow(QStringLiteral("Worker")).value(QStringLiteral("isadmin")).toString(),
                 QStringLiteral("0"));
    }

    void itemChecks()
    {
        TestDb t;
        t.db().exec(
            QStringLiteral("insert into item (name, code, barcode) values ('Soup', 'S1', '4000001')"));
        const RecordRules& r = RecordRules::instance();
        QVariantMap dup{{QStringLiteral("name"), QStringLiteral("Soup 2")},
                        {QStringLiteral("code"), QStringLiteral("S1")}};
        // The existing row with code S1 makes a second item with the same code fail. A duplicate
        // barcode gives a message that mentions the bar code.
        QVERIFY(
            r.check(QStringLiteral("item"), dup, t.db())
                .startsWith(QStringLiteral("The list of items already contains an item with this code.")));
        QVariantMap bar{{QStringLiteral("barcode"), QStringLiteral("4000001")}};
        QVERIFY(r.check(QStringLiteral("item"), bar, t.db()).contains(QStringLiteral("bar code")));
        // A row with components passes but is rewritten: isstockitem is forced to "0" and a null
        // price becomes 0.
        QVariantMap composed{{QStringLiteral("hascomps"), QStringLiteral("1")},
                             {QStringLiteral("isstockitem"), QStringLiteral("1")},
                             {QStringLiteral("price"), QVariant()}};
        QVERIFY(r.check(QStringLiteral("item"), composed, t.db()).isEmpty());
        QCOMPARE(composed.value(QStringLiteral("isstockitem")).toString(), QStringLiteral("0"));
        QCOMPARE(composed.value(QStringLiteral("price")).toDouble(), 0.0);
    }

    void lastAdministratorKeepsTheFlag()
    {
        TestDb t;
        const int only = t.db().insertReturning(
            QStringLiteral("insert into worker (login, isadmin) values ('boss', '1') returning workerid"));
        QVariantMap row{{QStringLiteral("workerid"), only},
                        {QStringLiteral("login"), QStringLiteral("boss")},
                        {QStringLiteral("isadmin"), QStringLiteral("0")}};
        // Clearing isadmin on the only administrator is refused, and the flag is put back to "1"
        // in the row. Once a second administrator exists, the same change passes.
        QVERIFY(RecordRules::instance()
                    .check(QStringLiteral("worker"), row, t.db())
                    .startsWith(QStringLiteral("You cannot uncheck Is Admin option")));
        QCOMPARE(row.value(QStringLiteral("isadmin")).toString(), QStringLiteral("1"));
        t.db().exec(QStringLiteral("insert into worker (login, isadmin) values ('deputy', '1')"));
        row[QStringLiteral("isadmin")] = QStringLiteral("0");
        QVERIFY(RecordRules::instance().check(QStringLiteral("worker"), row, t.db()).isEmpty());
        // A login of only blanks counts as empty.
        QVariantMap noLogin{{QStringLiteral("login"), QStringLiteral("  ")}};
        QCOMPARE(RecordRules::instance().check(QStringLiteral("worker"), noLogin, t.db()),
                 QStringLiteral("Login cannot be empty for worker."));
    }

    void clientNeedsBothNames()
    {
        TestDb t;
        // A client with only a first name fails, because both first and last name are required.
        QVariantMap c{{QStringLiteral("fname"), QStringLiteral("Ana")}};
        QCOMPARE(RecordRules::instance().check(QStringLiteral("client"), c, t.db()),
                 QStringLiteral("Please specify first name and last name."));
    }

    void workstationsWindowSavesTheSalesLocation()
    {
        TestDb t;
        const int sales = t.db().insertReturning(
            QStringLiteral("insert into salesloc (name) values ('Terrace') returning saleslocid"));
        const int ws = t.db().insertReturning(
            QStringLiteral("insert into workstation (name) values ('till') returning workstationid"));
        TfrmWorkstations w(t.db());
        w.show();
        auto* combo = w.findChild<QComboBox*>(QStringLiteral("cbSalesLoc"));
        auto* save = w.findChild<QPushButton*>(QStringLiteral("btSave"));
        // The combo box stays disabled until Edit is clicked. It is then set by item data (the
        // sales location id), and Save writes that id to the workstation row, which is read back
        // with a query.
        QVERIFY(!combo->isEnabled());
        QTest::mouseClick(w.findChild<QPushButton*>(QStringLiteral("btEdit")), Qt::LeftButton);
        combo->setCurrentIndex(combo->findData(sales));
        QTest::mouseClick(save, Qt::LeftButton);
        QCOMPARE(t.db()
                     .scalar(QStringLiteral("select saleslocid from workstation where workstationid=:w"),
                             {{QStringLiteral("w"), ws}})
                     .toInt(),
                 sales);
    }
};

VELMORA_TEST_MAIN(TstRecordRules)
#include "tst_recordrules.moc"
