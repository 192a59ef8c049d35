// The count windows as a cashier uses them: typed and calculated amounts, the deposit shown, a
// count stored, refusals that keep the window open.
#include "cash/ui/TfrmBeginCash.h"
#include "cash/ui/TfrmMediaCountCalc.h"
#include "cash/ui/TfrmMediaTotals.h"
#include "support/ScriptedPrompter.h"
#include "support/TestDb.h"
#include "support/TestMain.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>

using namespace velmora;
using velmora::test::ScriptedPrompter;
using velmora::test::TestDb;

namespace {

QString S(const char* s)
{
    return QString::fromUtf8(s);
}

CountFieldSettings fields()
{
    CountFieldSettings s;
    s.money.currencySign = S("$");
    s.denominations = {20, 5, 0.25};
    return s;
}

void type(QLineEdit* field, const QString& text)
{
    field->selectAll();
    QTest::keyClicks(field, text);
}

} // namespace

class TstCashWindows : public QObject
{
    Q_OBJECT
private slots:
    void calculatorTotalsTheCountedNotesAndCoins()
    {
        TfrmMediaCountCalc calc(fields());
        auto* grid = calc.findChild<QTableWidget*>(S("grdCount"));
        QCOMPARE(grid->rowCount(), 3);
        grid->item(0, 1)->setText(S("2"));
        grid->item(2, 1)->setText(S("3"));
        grid->item(1, 1)->setText(S("x")); // not a count: counts as none
        QCOMPARE(calc.total(), 40.75);
        QCOMPARE(grid->item(2, 2)->text(), S("$ 0.75"));
        QCOMPARE(grid->item(1, 2)->text(), S("$ 0.00"));
    }

    void beginCashNeedsAnAmount()
    {
        ScriptedPrompter prompter;
        TfrmBeginCash w(fields(), 50.0, prompter);
        auto* amount = w.findChild<QLineEdit*>(S("edAmount"));
        auto* ok = w.findChild<QPushButton*>(S("btnOK"));
        QCOMPARE(amount->text(), S("50.00")); // left in the drawer last time
        amount->clear();
        QVERIFY(!ok->isEnabled());
        type(amount, S("12.5x"));
        QCOMPARE(amount->text(), S("12.5")); // letters are not taken
        ok->click();
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QCOMPARE(w.amount(), 12.5);
    }

    void mediaTotalsStoresTheCount()
    {
        TestDb t;
        ScriptedPrompter prompter;
        const TillContext till{0, 1, 50, S("anna")};
        RecordBeginCash(t.db(), till, 1, 10);
        t.db().exec("insert into OrderPmnt (orderid, paidforid, payoptionid, status, net, workerid, "
                    "workstationid) values (1, 0, 1, 1, 20, 50, 1)");
        TfrmMediaTotals w(t.db(), till, 1, fields(), prompter);
        auto* begin = w.findChild<QLineEdit*>(S("edBegin"));
        auto* count = w.findChild<QLineEdit*>(S("edCount"));
        auto* leave = w.findChild<QLineEdit*>(S("edLeave"));
        auto* deposit = w.findChild<QLineEdit*>(S("edDeposit"));
        QCOMPARE(begin->text(), S("10.00"));
        QVERIFY(begin->isReadOnly());
        type(count, S("30"));
        QCOMPARE(deposit->text(), S("20.00")); // count less what stays in the drawer

        // Notes longer than their column are refused before the database sees them.
        w.findChild<QPlainTextEdit*>(S("edNotes"))->setPlainText(QString(251, QLatin1Char('n')));
        w.accept();
        QCOMPARE(w.result(), 0);
        QCOMPARE(prompter.errors.takeLast(), S("The notes may hold at most 250 characters."));
        w.findChild<QPlainTextEdit*>(S("edNotes"))->setPlainText(S("ok"));
        type(leave, S("5"));
        w.accept();
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QCOMPARE(t.db().scalar(S("select zcount from ZMediaCount")).toDouble(), 30.0);
        QCOMPARE(t.db().scalar(S("select zleave from ZMediaCount")).toDouble(), 5.0);
    }
};

VELMORA_TEST_MAIN(TstCashWindows)
#include "tst_cashwindows.moc"
