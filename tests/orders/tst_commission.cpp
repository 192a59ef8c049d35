// Line commission: the rate offered, the amount stored, the client-type commission and the dialog.
#include "orders/Commission.h"
#include "orders/ui/CommissionDialog.h"
#include "support/OrderRows.h"
#include "support/ScriptedPrompter.h"
#include "support/TestMain.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace velmora;
using namespace velmora::test;

namespace {

// Tests line commission against a throwaway database: the rate a line offers, the amount stored,
// client-type commission and the choose-commission dialog. Each test builds its own TestDb and
// seeds workers, items, orders and lines through the support helpers. The file-local helpers then
// write a line's worker and rate straight through SQL and read the three commission columns back.
// This lets each check look at what the commission code stored, not at what it returned. The
// worker caption is checked separately as a pure function, through data rows.
int addWorker(Db& db, const QString& fname, const QString& lname, const QString& company = {})
{
    return InsertRow(db, QStringLiteral("worker"), QStringLiteral("workerid"),
                     {{QStringLiteral("fname"), fname},
                      {QStringLiteral("lname"), lname},
                      {QStringLiteral("company"), company}});
}

// Snapshot of one menuitem row's commission columns; rate and amount stay QVariant so a test can
// tell a NULL column from a zero.
struct LineState
{
    int hostessid;
    QVariant comrate;
    QVariant comamount;
};

// Callers pass only ids of lines they created, since the first row of the result is taken without
// a check.
LineState lineState(Db& db, int menuitemid)
{
    const auto r =
        db.rows(QStringLiteral("select hostessid, comrate, comamount from menuitem where menuitemid=:id"),
                {{QStringLiteral("id"), menuitemid}})
            .first();
    // Columns are read by position in the select list; a NULL hostessid reads as 0 through toInt.
    return {r.value(0).toInt(), r.value(1), r.value(2)};
}

// Called without a rate, the line gets a worker but no rate of its own, so loading it falls back
// to that worker's earlier lines.
void setHostess(Db& db, int menuitemid, int workerid, const QVariant& comrate = {})
{
    db.exec(QStringLiteral("update menuitem set hostessid=:w, comrate=:r where menuitemid=:id"),
            {{QStringLiteral("w"), workerid},
             {QStringLiteral("r"), comrate},
             {QStringLiteral("id"), menuitemid}});
}

} // namespace

class TstCommission : public QObject
{
    Q_OBJECT
private slots:
    // Blank parts are dropped along with their separator, and a last name of one space counts as
    // blank, so "", " " and "Spa" give just "(Spa)".
    void workerCaption_data()
    {
        QTest::addColumn<QString>("fname");
        QTest::addColumn<QString>("lname");
        QTest::addColumn<QString>("company");
        QTest::addColumn<QString>("caption");
        QTest::newRow("all") << "Ann"
                             << "Lee"
                             << "Spa"
                             << "Ann Lee (Spa)";
        QTest::newRow("no company") << "Ann"
                                    << "Lee"
                                    << ""
                                    << "Ann Lee";
        QTest::newRow("company only") << ""
                                      << " "
                                      << "Spa"
                                      << "(Spa)";
        QTest::newRow("last name only") << ""
                                        << "Lee"
                                        << ""
                                        << "Lee";
    }
    void workerCaption()
    {
        QFETCH(QString, fname);
        QFETCH(QString, lname);
        QFETCH(QString, company);
        QFETCH(QString, caption);
        QCOMPARE(WorkerCaption(fname, lname, company), caption);
    }

    // Ann has two earlier Massage lines at 5 and 12.6, and Bob has one at 30. The last line for
    // this item and worker is the one offered, so Ann gets 12.6, shown as 13, and Bob's 30 never
    // applies to her.
    void rateOfferedIsTheLinesOrTheLastForItemAndWorker()
    {
        TestDb t;
        Db& db = t.db();
        const int ann = addWorker(db, QStringLiteral("Ann"), QStringLiteral("Lee"), QStringLiteral("Spa"));
        const int bob = addWorker(db, QStringLiteral("Bob"), QStringLiteral("Kay"));
        const int massage = AddItem(db, QStringLiteral("Massage"), 80);
        const int order = AddOrder(db, 1);
        const int older = AddLine(db, order, massage, 1, 80);
        const int old = AddLine(db, order, massage, 1, 80);
        const int other = AddLine(db, order, massage, 1, 80);
        const int line = AddLine(db, order, massage, 1, 80);
        setHostess(db, older, ann, 5);
        setHostess(db, old, ann, 12.6);
        setHostess(db, other, bob, 30);

        auto l = LoadCommissionLine(db, line);
        QVERIFY(l);
        QCOMPARE(l->itemName, QStringLiteral("Massage"));
        QVERIFY(!l->rate); // no worker, no rate

        setHostess(db, line, ann);
        l = LoadCommissionLine(db, line);
        QCOMPARE(l->workerText, QStringLiteral("Ann Lee (Spa)"));
        QCOMPARE(l->rate, std::optional<int>(13)); // Ann's last rate for the item, rounded

        // A rate stored on the line itself wins over the worker's history: 7.4 beats the earlier
        // 12.6 and rounds down to 7.
        setHostess(db, line, ann, 7.4);
        QCOMPARE(LoadCommissionLine(db, line)->rate, std::optional<int>(7));
        // An id with no menuitem row gives an empty result instead of a line.
        QVERIFY(!LoadCommissionLine(db, 999999));
    }

    // The commission amount is the rate applied to one unit at the item's list price. Quantity 3
    // and the line price of 60 play no part, and 15 % of 79.99 is 11.9985, which is stored as 12.
    void amountIsPerUnitOfTheItemsPrice()
    {
        TestDb t;
        Db& db = t.db();
        const int ann = addWorker(db, QStringLiteral("Ann"), QStringLiteral("Lee"));
        const int item = AddItem(db, QStringLiteral("Massage"), 79.99);
        const int line = AddLine(db, AddOrder(db, 1), item, 3, 60);
        SetLineCommission(db, *LoadCommissionLine(db, line), ann, 15);
        const LineState s = lineState(db, line);
        QCOMPARE(s.hostessid, ann);
        QCOMPARE(s.comrate.toDouble(), 15.0);
        QCOMPARE(s.comamount.toDouble(), 12.0); // 15 % of 79.99, not of the line
    }

    // A client type with calccom "1" gets commission and one with "0" does not. Only lines whose
    // item carries its own comrate are touched, and the callback picks the worker once per run.
    void clientTypeCommissionCoversLinesWithARate()
    {
        TestDb t;
        Db& db = t.db();
        const int ann = addWorker(db, QStringLiteral("Ann"), QStringLiteral("Lee"));
        auto clientType = [&](const QString& calccom) {
            return InsertRow(
                db, QStringLiteral("clienttype"), QStringLiteral("clienttypeid"),
                {{QStringLiteral("name"), QStringLiteral("Agency")}, {QStringLiteral("calccom"), calccom}});
        };
        const int agency = clientType(QStringLiteral("1"));
        const int walkIn = clientType(QStringLiteral("0"));
        const int rated = AddItem(db, QStringLiteral("Tour"), 50, {{QStringLiteral("comrate"), 10}});
        const int unrated = AddItem(db, QStringLiteral("Map"), 5);
        const int order = AddOrder(db, 1);
        const int tour = AddLine(db, order, rated, 2, 45.5);
        const int map = AddLine(db, order, unrated, 1, 5);

        int asked = 0;
        auto choose = [&]() -> std::optional<int> {
            ++asked;
            return ann;
        };
        // For a client type without commission the call returns 0 before the worker callback is
        // ever asked.
        QCOMPARE(ApplyClientTypeCommission(db, order, walkIn, choose), 0);
        QCOMPARE(asked, 0);
        // A callback that returns no worker stops the run, and nothing is written to the rated
        // line.
        QCOMPARE(ApplyClientTypeCommission(db, order, agency, [] { return std::optional<int>(); }), 0);
        QVERIFY(lineState(db, tour).comrate.isNull());

        // Here the amount uses the line's price, not the item's: 10 % of 45.5 gives 4.55, where
        // the item price of 50 would give 5. The unrated Map line stays NULL.
        QCOMPARE(ApplyClientTypeCommission(db, order, agency, choose), 1);
        const LineState s = lineState(db, tour);
        QCOMPARE(s.hostessid, ann);
        QCOMPARE(s.comrate.toDouble(), 10.0);
        QCOMPARE(s.comamount.toDouble(), 4.55); // of the line's price
        QVERIFY(lineState(db, map).comrate.isNull());
    }

    // The callback gets the line's id and must store the worker itself, because the dialog rereads
    // the line after it returns. Choose stays disabled until the line has both a worker and a
    // rate.
    void dialogNeedsAWorkerAndStoresTheRate()
    {
        TestDb t;
        ScriptedPrompter p;
        Db& db = t.db();
        const int ann = addWorker(db, QStringLiteral("Ann"), QStringLiteral("Lee"));
        const int item = AddItem(db, QStringLiteral("Massage"), 80);
        const int order = AddOrder(db, 1);
        const int earlier = AddLine(db, order, item, 1, 80);
        setHostess(db, earlier, ann, 20);
        const int line = AddLine(db, order, item, 1, 80);

        int chooserRuns = 0;
        TfrmChooseCommission dlg(db, *LoadCommissionLine(db, line), [&](int menuitemid) {
            ++chooserRuns;
            setHostess(db, menuitemid, ann);
        });
        auto* choose = dlg.findChild<QPushButton*>(QStringLiteral("btChoose"));
        auto* rate = dlg.findChild<QLineEdit*>(QStringLiteral("edRate"));
        QVERIFY(rate->text().isEmpty());
        QVERIFY(!choose->isEnabled());
        QTest::keyClicks(rate, QStringLiteral("9"));
        QVERIFY(!choose->isEnabled()); // a rate but no worker

        // After the callback the dialog shows the new worker and fills in Ann's last Massage rate
        // of 20 from the earlier line.
        QTest::mouseClick(dlg.findChild<QPushButton*>(QStringLiteral("btChooseWorker")), Qt::LeftButton);
        QCOMPARE(chooserRuns, 1);
        QCOMPARE(dlg.findChild<QLabel*>(QStringLiteral("lbWorker"))->text(), QStringLiteral("Ann Lee"));
        QCOMPARE(rate->text(), QStringLiteral("20")); // Ann's last rate for the item
        QVERIFY(choose->isEnabled());

        // On Choose the typed rate replaces the suggested one. The amount is 25 % of the item
        // price 80, which is 20.
        rate->setText(QStringLiteral("25"));
        QTest::mouseClick(choose, Qt::LeftButton);
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QCOMPARE(lineState(db, line).comrate.toDouble(), 25.0);
        QCOMPARE(lineState(db, line).comamount.toDouble(), 20.0);
        // The whole flow runs without the prompter showing any message.
        QVERIFY(p.shown.isEmpty());
    }
};

VELMORA_TEST_MAIN(TstCommission)
#include "tst_commission.moc"
