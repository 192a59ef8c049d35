// The Z-out reports and the accounting export, byte for byte, for small fixture days.
#include "cash/ZOut.h"
#include "core/Translation.h"
#include "support/OrderRows.h"
#include "support/ScriptedPrompter.h"
#include "support/TestDb.h"
#include "support/TestMain.h"

#include <QFile>
#include <QTemporaryDir>

using namespace velmora;
using velmora::test::ScriptedPrompter;
using velmora::test::TestDb;

namespace {

// Lines as printed, joined by CR LF, ending with two.
QString report(const QStringList& lines)
{
    // Joining with CR LF and appending two more leaves one blank line after the last printed line.
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n\r\n");
}

// Worker 50, workstation 3 "Bar"; cash (counted, id 1) and a card (not counted).
struct Day
{
    TestDb t;
    // Cash is taken to be the existing PayOption with id 1. The card id comes from the
    // constructor.
    int cash = 1, card = 0;
    // This is the sdate of both the site close and the drawer, and it is printed on the Date/Time
    // line.
    const QDateTime closedAt{QDate(2024, 12, 31), QTime(22, 30)};

    Day()
    {
        Db& db = t.db();
        // Worker 50's first and last name make the "Cashier: Anna Berg" line.
        db.exec(QStringLiteral(
            "insert into Worker (workerid, fname, lname, login) values (50, 'Anna', 'Berg', 'anna')"));
        // The workstation name shows only on the drawer report, as "Workstation: Bar".
        db.exec(QStringLiteral("insert into Workstation (workstationid, name) values (3, 'Bar')"));
        // The cash deposit account names the cash split in the IIF export.
        db.exec(
            QStringLiteral("update PayOption set depaccount = 'Undeposited Funds' where payoptionid = 1"));
        // The card's deposit account takes the card split, as in "Card Clearing\t\t1150.00".
        card = db.insertReturning(
            QStringLiteral("insert into PayOption (name, mediatype, countmedia, depaccount) values "
                           "('Visa', 0, '0', 'Card Clearing') returning payoptionid"));
    }
    // A closed-out order and its payment, under the site close 7 and the drawer 4.
    void sale(double total, int method, double tax = 0, double tax2 = 0, int paidfor = 0)
    {
        // Subtotal is the total less both taxes. Status 3 marks the order as closed out, under
        // site close 7 and drawer 4. For example, sale(1150, card, 100, 50) stores a subtotal of
        // 1000.
        const int order =
            t.db().insertReturning(QStringLiteral("insert into SOrder (orderno, ordertypeid, status, "
                                                  "subtotal, discount, tax, tax2, tips, total, "
                                                  "zsiteid, zdrawerid) values (1, 1, 3, :sub, 0, :tax, "
                                                  ":tax2, 0, :total, 7, 4) returning orderid"),
                                   {{QStringLiteral("sub"), total - tax - tax2},
                                    {QStringLiteral("tax"), tax},
                                    {QStringLiteral("tax2"), tax2},
                                    {QStringLiteral("total"), total}});
        pay(order, method, total, paidfor);
    }
    void pay(int order, int method, double net, int paidfor)
    {
        // The payment has status 3, worker 50 and workstation 3. A nonzero paidforid marks a
        // deposit into an account, as in the deposits test.
        test::AddPayment(t.db(), order, method, net, 3, 50, 3,
                         {{QStringLiteral("paidforid"), paidfor},
                          {QStringLiteral("zdrawerid"), 4},
                          {QStringLiteral("zsiteid"), 7}});
    }
    // The ids 7 and 4 must match those already written by sale and counted. Those rows may be
    // written first.
    void closed()
    {
        t.db().exec(QStringLiteral("insert into ZSite (zsiteid, workerid, sdate) values (7, 50, :d)"),
                    {{QStringLiteral("d"), closedAt}});
        t.db().exec(
            QStringLiteral("insert into ZDrawer (zdrawerid, workstationid, workerid, sdate, zsiteid) values "
                           "(4, 3, 50, :d, 7)"),
            {{QStringLiteral("d"), closedAt}});
    }
    // This writes the cash count row for drawer 4 and site 7. Deposit is count minus leave, for
    // example 84.50 − 100.00 = −15.50.
    void counted(double begin, double count, double leave)
    {
        t.db().exec(
            QStringLiteral(
                "insert into ZMediaCount (workstationid, workerid, payoptionid, zbegin, zcount, zleave, "
                "zdrawerid, zsiteid) values (3, 50, 1, :b, :c, :l, 4, 7)"),
            {{QStringLiteral("b"), begin}, {QStringLiteral("c"), count}, {QStringLiteral("l"), leave}});
    }
};

// Index 0 of each tax list is tax 1: its account, vendor and report label, such as "VAT" and "Tax
// Payable".
ZOutSettings exportSettings()
{
    ZOutSettings s;
    s.accExportType = AccountingExport::Iif;
    s.accountSales = QStringLiteral("Sales");
    s.accountTax = {QStringLiteral("Tax Payable"), QStringLiteral("State Tax"), QStringLiteral("PST"),
                    QStringLiteral("Liquor")};
    s.taxVendorName = {QStringLiteral("Revenue Office"), QStringLiteral("State"), QStringLiteral("Province"),
                       QStringLiteral("Liquor Board")};
    s.taxName = {QStringLiteral("VAT"), QStringLiteral("State tax"), QStringLiteral("PST"),
                 QStringLiteral("Liquor tax")};
    s.accountAP = QStringLiteral("Customer Deposits");
    return s;
}

// Holds till location 0, workstation 3 "Bar" and worker 50.
const TillContext kBar{0, 3, 50, QStringLiteral("anna")};

// Shows the first differing line when texts differ.
void compareText(const QString& actual, const QString& expected)
{
    if (actual == expected) return;
    const QStringList a = actual.split(QStringLiteral("\r\n")), e = expected.split(QStringLiteral("\r\n"));
    // The loop runs to the longer list. QStringList::value gives an empty string past the end, so
    // a missing line reads as empty.
    for (qsizetype i = 0; i < std::max(a.size(), e.size()); ++i) {
        const QString al = a.value(i), el = e.value(i);
        if (al != el)
            QFAIL(qPrintable(QStringLiteral("line %1:\n actual   [%2]\n expected [%3]\nwhole:\n%4")
                                 .arg(i + 1)
                                 .arg(al, el, actual)));
    }
    // This is reached when every line matches but the strings do not. For example, "x" and "x\r\n"
    // split to ["x"] and ["x", ""].
    QFAIL("the texts differ in their line ends");
}

} // namespace

class TstZOut : public QObject
{
    Q_OBJECT
private slots:
    // Two refunds, taxes off: RETURNS and NET hold the day, SALES nothing; the count matches
    // begin plus the refunds, so the drawer is short by nothing.
    void refundsOnly()
    {
        // The refunds total −10 − 5.5 = −15.50. The count of 84.50 equals 100 − 15.50, so Short is
        // 0.00. Deposit is 84.50 − 100 = −15.50.
        Day day;
        day.sale(-10, day.cash);
        day.sale(-5.5, day.cash);
        day.counted(100, 84.5, 100);
        day.closed();
        // A site close reports the ZSite id 7, while the drawer report below gives the ZDrawer id
        // 4.
        const ZOutText z = BuildZOutText(day.t.db(), exportSettings(), kBar, ZOutKind::SiteClose);
        QCOMPARE(z.recordId, 7);
        compareText(z.report, report({
                                  QStringLiteral("Z-Out Restaurant Close"),
                                  QStringLiteral("No: 7                                 "),
                                  QStringLiteral("Date/Time: 12/31/2024 22:30:00        "),
                                  QStringLiteral("Cashier: Anna Berg                    "),
                                  QStringLiteral(""),
                                  QStringLiteral("                 SALES RETURNS    NET "),
                                  QStringLiteral("        SubTotal  0.00  -15.50 -15.50 "),
                                  QStringLiteral("        Discount  0.00    0.00   0.00 "),
                                  QStringLiteral("        Total     0.00  -15.50 -15.50 "),
                                  QStringLiteral(""),
                                  QStringLiteral("                                  Cash"),
                                  QStringLiteral("        Begin:                  100.00"),
                                  QStringLiteral("        Net:                    -15.50"),
                                  QStringLiteral("        Count:                   84.50"),
                                  QStringLiteral("        Short:                    0.00"),
                                  QStringLiteral("        Leave:                  100.00"),
                                  QStringLiteral("        Deposit:                -15.50"),
                              }));
        // The sales line takes the opposite sign of the day's net: −15.50 gives TRNS 15.50 and a
        // cash split of −15.50. Split ids start at 101.
        compareText(z.exportText,
                    QStringLiteral("!TRNS\tTRNSTYPE\tDATE\tACCNT\tAMOUNT\r\n"
                                   "!SPL\tSPLID\tTRNSTYPE\tDATE\tACCNT\tNAME\tAMOUNT\r\n"
                                   "!ENDTRNS\r\n"
                                   "TRNS\tGENERAL JOURNAL\t12/31/2024\tSales\t15.50\r\n"
                                   "SPL\t101\tGENERAL JOURNAL\t12/31/2024\tUndeposited Funds\t\t-15.50\r\n"
                                   "ENDTRNS\r\n"));
    }

    // Tax 1 on, tax 2 off but charged: only VAT has a row and a split, yet the sales amount
    // leaves tax 2 out as well. A card is not counted: Net and Deposit alike. The report's time
    // follows the workstation's format, the export's date is always month/day/year; amounts keep
    // "." without grouping even when the report groups thousands.
    void disabledTaxStillLeavesTheSales()
    {
        Day day;
        // Total 1150 with taxes 100 and 50 gives a subtotal of 1000. Only tax 1 is on, so VAT is
        // the only tax row and Total still shows 1150.
        day.sale(1150, day.card, 100, 50);
        day.closed();
        ZOutSettings s = exportSettings();
        s.calcTax = {true, false, false, false};
        // The report groups thousands as 1,000.00. The export below writes 1150.00 and −1000.00
        // with no grouping.
        s.currencyFormat = QStringLiteral("#,##0.00");
        // This format gives "31.12.2024 22:30". The export's date column stays 12/31/2024.
        s.dateTimeFormat = QStringLiteral("dd.MM.yyyy HH:mm");
        const ZOutText z = BuildZOutText(day.t.db(), s, kBar, ZOutKind::SiteClose);
        compareText(z.report, report({
                                  QStringLiteral("Z-Out Restaurant Close"),
                                  QStringLiteral("No: 7                                 "),
                                  QStringLiteral("Date/Time: 31.12.2024 22:30           "),
                                  QStringLiteral("Cashier: Anna Berg                    "),
                                  QStringLiteral(""),
                                  QStringLiteral("               SALES RETURNS      NET "),
                                  QStringLiteral("   SubTotal 1,000.00    0.00 1,000.00 "),
                                  QStringLiteral("   Discount     0.00    0.00     0.00 "),
                                  QStringLiteral("   VAT        100.00    0.00   100.00 "),
                                  QStringLiteral("   Total    1,150.00    0.00 1,150.00 "),
                                  QStringLiteral(""),
                                  QStringLiteral("                                  Visa"),
                                  QStringLiteral("    Net:                      1,150.00"),
                                  QStringLiteral("    Deposit:                  1,150.00"),
                              }));
        // The sales amount is 1150 − 100 − 50 = 1000. The splits carry −100 to the VAT account and
        // 1150 to the card's deposit account.
        compareText(
            z.exportText,
            QStringLiteral("!TRNS\tTRNSTYPE\tDATE\tACCNT\tAMOUNT\r\n"
                           "!SPL\tSPLID\tTRNSTYPE\tDATE\tACCNT\tNAME\tAMOUNT\r\n"
                           "!ENDTRNS\r\n"
                           "TRNS\tGENERAL JOURNAL\t12/31/2024\tSales\t-1000.00\r\n"
                           "SPL\t101\tGENERAL JOURNAL\t12/31/2024\tTax Payable\tRevenue Office\t-100.00\r\n"
                           "SPL\t102\tGENERAL JOURNAL\t12/31/2024\tCard Clearing\t\t1150.00\r\n"
                           "ENDTRNS\r\n"));
    }

    // The drawer report on a 20-character printer: the label column shrinks to one character and
    // every line is cut to the width. An over count prints "Over:".
    void narrowPrinterCutsLines()
    {
        Day day;
        day.sale(12.5, day.cash);
        // Expected is 20 + 12.5 = 32.5 against a count of 33, so the report shows "Over: 0.50".
        // Deposit is 33 − 20 = 13.00.
        day.counted(20, 33, 20);
        day.closed();
        ZOutSettings s;
        // At 20 characters the sales table's labels shrink to their first letter (S, D, T). Header
        // lines are padded or cut to 20, as in "Date/Time: 12/31/202".
        s.charsCount = 20;
        const ZOutText z = BuildZOutText(day.t.db(), s, kBar, ZOutKind::CashDrawer);
        QCOMPARE(z.recordId, 4);
        // Default settings set no export type, so no export text is built.
        QVERIFY(z.exportText.isEmpty());
        compareText(z.report, report({
                                  QStringLiteral("Z-Out Cash Drawer"),
                                  QStringLiteral("Workstation: Bar"),
                                  QStringLiteral("No: 4               "),
                                  QStringLiteral("Date/Time: 12/31/202"),
                                  QStringLiteral("Cashier: Anna Berg  "),
                                  QStringLiteral(""),
                                  QStringLiteral("SALES RETURNS   NET "),
                                  QStringLiteral("S12.50    0.00 12.50"),
                                  QStringLiteral("D 0.00    0.00  0.00"),
                                  QStringLiteral("T12.50    0.00 12.50"),
                                  QStringLiteral(""),
                                  QStringLiteral("                Cash"),
                                  QStringLiteral("Begin:         20.00"),
                                  QStringLiteral("Net:           12.50"),
                                  QStringLiteral("Count:         33.00"),
                                  QStringLiteral("Over:           0.50"),
                                  QStringLiteral("Leave:         20.00"),
                                  QStringLiteral("Deposit:       13.00"),
                              }));
    }

    // Client accounts: the deposits block shows even on a day without deposits, and a deposit
    // shows there, per method and as a split to the deposits account; order types per method.
    void deposits_data()
    {
        QTest::addColumn<bool>("withDeposit");
        QTest::newRow("no deposit") << false;
        QTest::newRow("a deposit") << true;
    }
    void deposits()
    {
        QFETCH(bool, withDeposit);
        Day day;
        // The sales use ordertypeid 1, so "Dine In" names their line under Order Types.
        day.t.db().exec(QStringLiteral("insert into OrderType (ordertypeid, name) values (1, 'Dine In')"));
        day.sale(30, day.cash);
        // paidforid 2 makes this 50 a deposit. It is counted in SALES (30 + 50 = 80) and shown
        // under DEPOSITS and "Deposits:".
        if (withDeposit) day.sale(50, day.cash, 0, 0, 2);
        // The count equals the cash taken and begin is 0, so Short is 0.00 and Deposit equals Net.
        day.counted(0, withDeposit ? 80 : 30, 0);
        day.closed();
        ZOutSettings s = exportSettings();
        s.useClientAccounts = true;
        s.showDepositsForPayMeth = true;
        s.showOrderTypesForPayMeth = true;
        const ZOutText z = BuildZOutText(day.t.db(), s, kBar, ZOutKind::SiteClose);
        // The leading space keeps " 0.00" as wide as "50.00", so the column lines up in both rows.
        const QString deposit = withDeposit ? QStringLiteral("50.00") : QStringLiteral(" 0.00");
        const QString sales = withDeposit ? QStringLiteral("80.00") : QStringLiteral("30.00");
        compareText(z.report, report({
                                  QStringLiteral("Z-Out Restaurant Close"),
                                  QStringLiteral("No: 7                                 "),
                                  QStringLiteral("Date/Time: 12/31/2024 22:30:00        "),
                                  QStringLiteral("Cashier: Anna Berg                    "),
                                  QStringLiteral(""),
                                  QStringLiteral("                  SALES RETURNS   NET "),
                                  QStringLiteral("         SubTotal %1    0.00 %1 ").arg(sales),
                                  QStringLiteral("         Discount  0.00    0.00  0.00 "),
                                  QStringLiteral("         Total    %1    0.00 %1 ").arg(sales),
                                  QStringLiteral(""),
                                  QStringLiteral("                DEPOSITS INTO ACCOUNTS"),
                                  QStringLiteral("          Total                  %1").arg(deposit),
                                  QStringLiteral(""),
                                  QStringLiteral("                                  Cash"),
                                  QStringLiteral("          Begin:                  0.00"),
                                  QStringLiteral("          Net:                   %1").arg(sales),
                                  QStringLiteral("          Count:                 %1").arg(sales),
                                  QStringLiteral("          Short:                  0.00"),
                                  QStringLiteral("          Leave:                  0.00"),
                                  QStringLiteral("          Deposit:               %1").arg(sales),
                                  QStringLiteral("                          Order Types:"),
                                  QStringLiteral("          Dine In:               30.00"),
                                  QStringLiteral("          Deposits:              %1").arg(deposit),
                              }));
        // The deposit's split goes to accountAP with a negative amount.
        QCOMPARE(z.exportText.contains(QStringLiteral("Customer Deposits\t\t-50.00\r\n")), withDeposit);
    }

    // Run: no template, no printer question for a fiscal printer; the export goes to the file
    // the user chose, into a folder made for it.
    void runWritesTheExportWhereChosen()
    {
        Day day;
        day.sale(-10, day.cash);
        day.closed();
        QTemporaryDir dir;
        // The "books" folder does not exist yet. RunZOut must create it and append ".IIF" to the
        // name chosen.
        const QString path = dir.filePath(QStringLiteral("books/day"));
        ScriptedPrompter prompter;
        // The Yes and the save path are consumed in that order by the questions RunZOut asks.
        prompter.answerYesNo(true).answerSaveFile(path);
        ZOutSettings s = exportSettings();
        // With a fiscal printer, the bill printer question is not asked, so no answer is queued
        // for it.
        s.isFiscalPrinter = true;
        QString previewed;
        ZOutHooks hooks;
        // Returning false tells RunZOut the report was not printed from the preview.
        hooks.preview = [&](const QString&, const QString& text) {
            previewed = text;
            return false;
        };
        const ZOutResult r =
            RunZOut(day.t.db(), s, kBar, ZOutKind::SiteClose, ZOutPrint::Ask, prompter, hooks);
        QCOMPARE(previewed, r.text.report);
        QCOMPARE(r.exportFile, path + QStringLiteral(".IIF"));
        QFile f(r.exportFile);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The file holds the export text exactly, read back as UTF-8.
        QCOMPARE(QString::fromUtf8(f.readAll()), r.text.exportText);
        QCOMPARE(prompter.shown.last(),
                 QStringLiteral("Successfully exported financial information to file"));
    }

    // A template wraps the report; the report's own text is never read for tags.
    void templateWrapsTheReport()
    {
        Day day;
        // Naming the cash method '<report>' puts that tag inside the report body. A second
        // substitution would show up in the comparison below.
        day.t.db().exec(QStringLiteral("update PayOption set name = '<report>' where payoptionid = 1"));
        day.sale(5, day.cash);
        day.closed();
        // The template of type 3 has its "<report>" tag replaced by the report text.
        day.t.db().exec(QStringLiteral("insert into Template (name, templatetype, body) values ('Z', 3, :b)"),
                        {{QStringLiteral("b"), QStringLiteral("== close ==\r\n<report>--")}});
        ScriptedPrompter prompter;
        // No to the bill printer question means printOnBillPrinter is never called.
        prompter.answerYesNo(false);
        bool printed = false;
        ZOutHooks hooks;
        hooks.printOnBillPrinter = [&](const QString&) { return printed = true; };
        const ZOutResult r =
            RunZOut(day.t.db(), ZOutSettings(), kBar, ZOutKind::CashDrawer, ZOutPrint::Ask, prompter, hooks);
        QVERIFY(!printed);
        QCOMPARE(prompter.shown.last(), QStringLiteral("Would you like to print report on Bill Printer?"));
        // The report built without a template shows what the tag must expand to.
        const QString plain = BuildZOutText(day.t.db(), ZOutSettings(), kBar, ZOutKind::CashDrawer).report;
        QVERIFY2(r.text.report.startsWith(QStringLiteral("== close ==\r\n") + plain),
                 qPrintable(r.text.report));
        QVERIFY(r.text.report.endsWith(QStringLiteral("--")));
    }
    // Printed from the preview, the report is not offered for printing a second time.
    void aReportPrintedFromThePreviewIsNotAskedForAgain()
    {
        Day day;
        day.sale(5, day.cash);
        day.closed();
        ScriptedPrompter prompter;
        int prints = 0;
        ZOutHooks hooks;
        // The pre-increment makes this return true on every call while counting prints.
        hooks.printOnBillPrinter = [&](const QString&) { return ++prints > 0; };
        // Printing from the preview returns true, and RunZOut then asks nothing more and prints no
        // second time.
        hooks.preview = [&](const QString&, const QString& text) { return hooks.printOnBillPrinter(text); };
        const ZOutResult r =
            RunZOut(day.t.db(), ZOutSettings(), kBar, ZOutKind::CashDrawer, ZOutPrint::Ask, prompter, hooks);
        QVERIFY(r.printed);
        QCOMPARE(prints, 1);
        QVERIFY(prompter.shown.isEmpty());
    }
};

VELMORA_TEST_MAIN(TstZOut)
#include "tst_zout.moc"
