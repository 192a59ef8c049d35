/*
 * Checks PrintBill, which saves pending changes and prints, then, depending on the settings, opens
 * the cash drawer and closes the order. steps builds a PrintBillSteps for order 7 whose callbacks
 * only record their names in m_steps, and whose printBill returns the given result. Each test
 * therefore reads back which steps ran and in what order. init resets the settings and the record
 * before every test, and the last test uses a real database to count cash payments.
 */
#include "core/Trace.h"
#include "printing/BillDevices.h"
#include "support/ScriptedPrompter.h"
#include "support/TestDb.h"
#include "support/TestMain.h"

#include <stdexcept>

using namespace velmora;
using velmora::test::ScriptedPrompter;
using velmora::test::TestDb;

class TstPrintBill : public QObject
{
    Q_OBJECT

    QStringList m_steps;
    PrintBillSettings m_settings;
    PrintBillSteps steps(bool prints)
    {
        PrintBillSteps s;
        s.orderId = 7;
        s.savePendingChanges = [this] { m_steps << QStringLiteral("save"); };
        s.printBill = [this, prints] {
            m_steps << QStringLiteral("print");
            return prints;
        };
        s.openCashDrawer = [this] { m_steps << QStringLiteral("drawer"); };
        s.closeOrder = [this] { m_steps << QStringLiteral("close"); };
        return s;
    }

private slots:
    void init()
    {
        m_settings = PrintBillSettings();
        m_steps.clear();
    }

    void printedBillOpensTheDrawerAndClosesTheOrderWhenAnswered()
    {
        // With this drawer mode the drawer opens after a print. With mode 2 below, and the bill
        // printed before closing, neither the drawer step nor the close step follows.
        m_settings.CashDrawerMode = 1;
        ScriptedPrompter prompter;
        // Yes to closing, with the don't-show-again box ticked, turns the answer into a setting.
        prompter.answerYesNoDontShow(true, true);
        QVERIFY(PrintBill(steps(true), m_settings, Db(), prompter));
        QCOMPARE(m_steps, (QStringList{QStringLiteral("save"), QStringLiteral("print"),
                                       QStringLiteral("drawer"), QStringLiteral("close")}));
        QVERIFY(!m_settings.AskForCloseOrder); // the ticked box stops the question
        QVERIFY(m_settings.CloseOrderAfterPrint);

        m_steps.clear();
        m_settings.CashDrawerMode = 2;
        m_settings.PrintBillBeforeCloseOrder = true;
        QVERIFY(PrintBill(steps(true), m_settings, Db(), prompter));
        QCOMPARE(m_steps, (QStringList{QStringLiteral("save"), QStringLiteral("print")}));
    }

    void aBillThatDidNotPrintSkipsTheStepsAfterPrinting()
    {
        m_settings.CashDrawerMode = 1;
        ScriptedPrompter prompter;
        // A failed print ends the run: neither drawer nor close runs, and false is returned.
        QVERIFY(!PrintBill(steps(false), m_settings, Db(), prompter));
        QCOMPARE(m_steps, (QStringList{QStringLiteral("save"), QStringLiteral("print")}));
    }

    void askingFirstAndNoOrderLoaded()
    {
        m_settings.AskForPrintBill = true;
        ScriptedPrompter prompter;
        // Answering no to the confirmation stops the run before anything is saved.
        prompter.answerYesNo(false);
        QVERIFY(!PrintBill(steps(true), m_settings, Db(), prompter));
        QCOMPARE(prompter.titles, QStringList{QStringLiteral("Print Bill confirmation")});
        QVERIFY(m_steps.isEmpty());
        PrintBillSteps none = steps(true);
        // Order id 0 means no order is loaded, so no step runs.
        none.orderId = 0;
        QVERIFY(!PrintBill(none, m_settings, Db(), prompter));
        QVERIFY(m_steps.isEmpty());
    }

    void aFailureInsideIsTracedAndShown()
    {
        PrintBillSteps s = steps(true);
        // An exception thrown inside a step is caught by PrintBill, traced with an Error2 prefix
        // and shown to the user, and the call returns false.
        s.savePendingChanges = [] { throw std::runtime_error("lock conflict on no wait transaction"); };
        QStringList trace;
        SetTraceSink([&](const QString& m) { trace << m; });
        ScriptedPrompter prompter;
        QVERIFY(!PrintBill(s, m_settings, Db(), prompter));
        SetTraceSink({});
        QCOMPARE(trace, QStringList{QStringLiteral("Error2: lock conflict on no wait transaction")});
        QCOMPARE(prompter.errors, QStringList{QStringLiteral(
                                      "The bill was not printed: lock conflict on no wait transaction")});
    }

    void billsForCashOrdersNeedExactlyOneCashPayment()
    {
        TestDb t;
        Db& db = t.db();
        const int cash = db.insertReturning(QStringLiteral(
            "insert into PayOption (name, mediatype) values ('Cash', 1) returning payoptionid"));
        const int card = db.insertReturning(QStringLiteral(
            "insert into PayOption (name, mediatype) values ('Card', 2) returning payoptionid"));
        auto pay = [&](int option, int paidFor) {
            db.exec(
                QStringLiteral(
                    "insert into OrderPmnt (orderid, payoptionid, paidforid, paid) values (7, :p, :f, 1)"),
                Params{{QStringLiteral("p"), option}, {QStringLiteral("f"), paidFor}});
        };
        m_settings.PrintBillsForCashOrders = true;
        m_settings.AskForCloseOrder = false;
        m_settings.CloseOrderAfterPrint = false;
        ScriptedPrompter prompter;
        // With no cash payment row, the bill is refused before printBill runs.
        QVERIFY(!PrintBill(steps(true), m_settings, db, prompter)); // no cash payment
        pay(cash, 0);
        pay(card, 0);
        pay(cash, 2); // paid for another order: not counted
        // Of the three rows, only the first cash row counts: one row is a card payment, and the
        // other cash row is for another order.
        QCOMPARE(CashPaymentRows(db, 7), 1);
        QVERIFY(PrintBill(steps(true), m_settings, db, prompter));
        pay(cash, 1);
        QVERIFY(!PrintBill(steps(true), m_settings, db, prompter)); // two cash rows
        // Only the run with exactly one cash row reached printing.
        QCOMPARE(m_steps.count(QStringLiteral("print")), 1);
    }
};

VELMORA_TEST_MAIN(TstPrintBill)
#include "tst_printbill.moc"
