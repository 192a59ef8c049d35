// Printing the bill and the notification tickets of an order from the database, through the
// page output that writes PDF files.
#include "core/Trace.h"
#include "printing/PrintTemplate.h"
#include "printing/TPOSPrinter.h"
#include "printing/TemplateStore.h"
#include "printing/ui/QtPageOutput.h"
#include "support/RecordingOutput.h"
#include "support/ScriptedPrompter.h"
#include "support/TestDb.h"
#include "support/TestMain.h"

#include <QFileInfo>
#include <QTemporaryDir>

using namespace velmora;
using velmora::test::RecordingOutput;
using velmora::test::ScriptedPrompter;
using velmora::test::TestDb;

namespace {

// Two lines in the kitchen's category, one in a category of no printer; printer 2 (the bar) has
// nothing of this order.
int insertOrder(Db& db)
{
    // Both printers have cntype 0. The notification test later replaces each ldn with a PDF path
    // after loading the row.
    db.exec(QStringLiteral(
        "insert into NPrinter (nprinterid, ldn, cntype, locname) values (1, 'Kitchen', 0, 'k')"));
    db.exec(
        QStringLiteral("insert into NPrinter (nprinterid, ldn, cntype, locname) values (2, 'Bar', 0, 'b')"));
    db.exec(QStringLiteral("insert into ItemCat (itemcatid, name, nprinterid) values (1, 'Food', 1)"));
    db.exec(QStringLiteral("insert into ItemCat (itemcatid, name) values (2, 'Shop')"));
    // Only the salmon has applytax '1', so the order's taxable total is 18.
    db.exec(QStringLiteral("insert into Item (itemid, name, itemcatid, price, applytax) values (1, 'Grilled "
                           "salmon', 1, 18, '1')"));
    db.exec(
        QStringLiteral("insert into Item (itemid, name, itemcatid, price) values (2, 'Soup <hot>', 1, 6)"));
    db.exec(QStringLiteral("insert into Item (itemid, name, itemcatid, price) values (3, 'Postcard', 2, 1)"));
    // The stored sums match the lines: subtotal 18 + 6 + 1 = 25, tax 6.5% of 18 = 1.17, and total
    // 25 + 1.17 = 26.17, which the bill shows as $ 26.17.
    const int orderId = db.insertReturning(
        QStringLiteral("insert into SOrder (orderno, ordertype, persons, sdate, status, subtotal, discount, "
                       "disc_perc, disctypeid, tax, tax_perc, taxabletotal, tips, tips_perc, total) values "
                       "(17, 1, 2, '2024-03-05 18:45:00', 0, 25, 0, 0, 0, 1.17, 6.5, 18, 0, 0, 26.17) "
                       "returning orderid"));
    // Each string fills itemid, qty and price, so "1, 1, 18" inserts one salmon at 18. Every line
    // gets status 0.
    for (const char* item : {"1, 1, 18", "2, 1, 6", "3, 1, 1"})
        db.exec(
            QStringLiteral("insert into MenuItem (orderid, itemid, qty, price, status) values (:o, %1, 0)")
                .arg(QLatin1String(item)),
            {{QStringLiteral("o"), orderId}});
    return orderId;
}

} // namespace

class TstPrintTemplate : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Installed as the application's page output for the whole case, it records each printed job
    // with its printer name and text.
    RecordingOutput m_output;
    // Display events and drawer openings, in the order the hooks were called.
    QStringList m_steps;

    // A bill config that names only the printer. An empty name counts as no printer chosen, as the
    // settings test shows.
    static TBillConfig billPrinter(const QString& name)
    {
        TBillConfig c;
        c.BillPrinterName = name;
        c.CashDrawerMode = 0;
        return c;
    }
    // The PDF: prefix before a path in the temporary directory names a printer that writes to that
    // file.
    QString pdf(const QString& name) const { return QStringLiteral("PDF:") + m_dir.filePath(name); }

    // Both hooks append to m_steps, so a test can check what happened and in which order.
    PrintTemplateHooks hooks()
    {
        PrintTemplateHooks h;
        h.customerDisplay = [this](const QString& event) { m_steps << event; };
        h.openCashDrawer = [this] { m_steps << QStringLiteral("drawer"); };
        return h;
    }

private slots:
    void initTestCase() { SetAppPageOutput(&m_output); }
    void cleanupTestCase() { SetAppPageOutput(nullptr); }
    void init()
    {
        m_output.jobs.clear();
        m_steps.clear();
    }
    // Removes the sink after each test, because the bill test's sink captures a local list by
    // reference.
    void cleanup() { SetTraceSink({}); }

    void theBillOfAnOrderPrints()
    {
        TestDb t;
        const int orderId = insertOrder(t.db());
        QStringList traces;
        SetTraceSink([&](const QString& m) { traces << m; });
        ScriptedPrompter prompter;
        TPOSPrinter printer;
        PrintTemplateRequest request;
        request.orderId = orderId;
        request.dataDir = m_dir.path() + u'/'; // no billtemp.cfg: the default template
        request.billConfig = billPrinter(pdf(QStringLiteral("bill.pdf")));

        QVERIFY(PrintTemplate(t.db(), request, printer, prompter, hooks()));
        QVERIFY2(prompter.errors.isEmpty(), qPrintable(prompter.errors.join(u'\n')));
        QVERIFY(traces.contains(QStringLiteral("PrintTemplate.printer: ") + pdf(QStringLiteral("bill.pdf"))));
        // The display hears of the bill and the drawer opens before the text goes out.
        QCOMPARE(m_steps, (QStringList{QStringLiteral("OnPrintBill"), QStringLiteral("drawer")}));
        QCOMPARE(m_output.jobs.size(), 1);
        const QString text = m_output.jobs.first().text;
        // The parts include a name with angle brackets, which must print as written, and the total
        // taken from the order row.
        for (const char* part : {"Table", "Grilled salmon", "Soup <hot>", "Postcard", "Total net", "$ 26.17"})
            QVERIFY2(text.contains(QLatin1String(part)), qPrintable(text));
        // Besides being recorded, the bill was written to a non-empty PDF file.
        QVERIFY(QFileInfo(m_dir.filePath(QStringLiteral("bill.pdf"))).size() > 0);
    }

    void aBillWhoseScriptHitsALimitIsNotPrinted()
    {
        TestDb t;
        const int orderId = insertOrder(t.db());
        QTemporaryDir dataDir;
        // The template's embedded script never ends, so only the engine's instruction limit can
        // stop it. The text before it must not reach the printer either.
        QVERIFY(SaveBillTemplate(dataDir.path() + u'/',
                                 QStringLiteral("Total <total>\r\n<% while true do end %>\r\nThank you")));
        ScriptedPrompter prompter;
        TPOSPrinter printer;
        PrintTemplateRequest request;
        request.orderId = orderId;
        request.dataDir = dataDir.path() + u'/';
        request.billConfig = billPrinter(pdf(QStringLiteral("stopped.pdf")));

        QVERIFY(!PrintTemplate(t.db(), request, printer, prompter, hooks()));
        QCOMPARE(prompter.errors.size(), 1);
        QVERIFY2(prompter.errors.first().startsWith(
                     QLatin1String("The template billtemp.cfg was stopped at a limit:")),
                 qPrintable(prompter.errors.first()));
        // The message names the limit that was hit.
        QVERIFY(prompter.errors.first().contains(QLatin1String("instructions")));
        QVERIFY(m_output.jobs.isEmpty());
        QVERIFY(m_steps.isEmpty()); // no drawer opened for a bill that did not print
    }

    void withoutABillPrinterTheUserIsSentToTheSettings()
    {
        TestDb t;
        const int orderId = insertOrder(t.db());
        ScriptedPrompter prompter;
        TPOSPrinter printer;
        PrintTemplateRequest request;
        request.orderId = orderId;
        request.dataDir = m_dir.path() + u'/';
        PrintTemplateHooks h = hooks();
        int configOpened = 0;
        // Called because the request carries no bill config. Returning an empty name means nothing
        // was chosen in the window.
        h.openBillConfig = [&] {
            ++configOpened;
            return billPrinter(QString());
        };

        // Nothing chosen in the window: nothing printed, on no printer at all.
        QVERIFY(!PrintTemplate(t.db(), request, printer, prompter, h));
        QCOMPARE(configOpened, 1);
        QCOMPARE(prompter.errors.size(), 1);
        QVERIFY(prompter.errors.first().startsWith(
            QStringLiteral("You did not select yet a printer for printing bills.")));
        QVERIFY(m_output.jobs.isEmpty());

        // A printer chosen and saved there: the bill prints on it.
        h.openBillConfig = [&] {
            ++configOpened;
            return billPrinter(pdf(QStringLiteral("chosen.pdf")));
        };
        QVERIFY(PrintTemplate(t.db(), request, printer, prompter, h));
        QCOMPARE(m_output.jobs.size(), 1);
        QCOMPARE(m_output.jobs.first().printerName, pdf(QStringLiteral("chosen.pdf")));
    }

    void notificationTicketsCarryOnlyTheirPrintersItems()
    {
        TestDb t;
        const int orderId = insertOrder(t.db());
        ScriptedPrompter prompter;
        TPOSPrinter printer;
        PrintTemplateRequest request;
        // Notification mode prints to the request's nprinter instead of the bill config.
        request.mode = PrintMode::Notification;
        request.orderId = orderId;

        // The bar has no items of this order: nothing printed, and that is a success.
        request.nprinter = LoadNotificationPrinter(t.db(), 2);
        request.nprinter.ldn = pdf(QStringLiteral("bar.pdf"));
        QVERIFY(PrintTemplate(t.db(), request, printer, prompter, hooks()));
        QVERIFY(m_output.jobs.isEmpty());

        request.nprinter = LoadNotificationPrinter(t.db(), 1);
        request.nprinter.ldn = pdf(QStringLiteral("kitchen.pdf"));
        QVERIFY(PrintTemplate(t.db(), request, printer, prompter, hooks()));
        QVERIFY(prompter.errors.isEmpty());
        QCOMPARE(m_output.jobs.size(), 1);
        const QString text = m_output.jobs.first().text;
        QVERIFY(text.contains(QLatin1String("Grilled salmon")));
        // The postcard's Shop category has no printer, so it stays off the kitchen's ticket.
        QVERIFY(!text.contains(QLatin1String("Postcard")));
        QVERIFY(m_steps.isEmpty()); // tickets raise no display event and open no drawer
        QVERIFY(QFileInfo(m_dir.filePath(QStringLiteral("kitchen.pdf"))).size() > 0);

        // A ticket printer without a name prints nowhere, not on the default printer.
        m_output.jobs.clear();
        request.nprinter.ldn.clear();
        // An empty ldn makes the request fail instead of printing anywhere.
        QVERIFY(!PrintTemplate(t.db(), request, printer, prompter, hooks()));
        QVERIFY(m_output.jobs.isEmpty());
    }
};

VELMORA_TEST_MAIN(TstPrintTemplate)
#include "tst_printtemplate.moc"
