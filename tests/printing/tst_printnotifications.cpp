// Print Notifications: one ticket per kitchen or bar printer with the new lines of its
// categories, and lines marked sent only when their printer printed them.
#include "core/Clock.h"
#include "core/Trace.h"
#include "devices/DeviceConfig.h"
#include "orders/OrderWorkflow.h"
#include "printing/NotificationPrinters.h"
#include "printing/PrintNotifications.h"
#include "printing/TPOSPrinter.h"
#include "printing/TemplateStore.h"
#include "printing/ui/QtPageOutput.h"
#include "settings/Prefs.h"
#include "support/PrinterSim.h"
#include "support/RecordingOutput.h"
#include "support/ScriptedPrompter.h"
#include "support/TestDb.h"
#include "support/TestMain.h"

#include <QTemporaryDir>

using namespace velmora;
using velmora::test::PrinterSim;
using velmora::test::RecordingOutput;
using velmora::test::ScriptedPrompter;
using velmora::test::TestDb;

namespace {

// Kitchen (1) and bar (2) print to PDF files; printer 3 has no device name. Food goes to the
// kitchen, drinks to the bar, the shop's category has no printer, the terrace's is printer 3.
struct Restaurant
{
    // Each restaurant works on its own TestDb, which every helper below reaches through t.db().
    TestDb t;
    // The constructor fills this with the id the order row gets, and addLine, lines and print all
    // use it.
    int orderId = 0;
    // pdf() builds the kitchen's and the bar's file paths inside this temporary directory.
    QTemporaryDir dir;

    // With no argument the kitchen prints to a PDF file. A name such as "Kitchen" becomes its
    // device name instead, which the simulator test maps to a device entry.
    explicit Restaurant(const QString& kitchen = {})
    {
        Db& db = t.db();
        const QString k = kitchen.isEmpty() ? pdf(QStringLiteral("kitchen")) : kitchen;
        // The third field is 0 for the PDF path and 1 once a device name is passed in; the bar
        // keeps 0.
        InsertNPrinter(db, {0, k, kitchen.isEmpty() ? 0 : 1, QStringLiteral("Kitchen")});
        InsertNPrinter(db, {0, pdf(QStringLiteral("bar")), 0, QStringLiteral("Bar")});
        // A row with an empty device name. It stays in the table, but the first test's traces show
        // it is never printed to.
        InsertNPrinter(db, {0, QStringLiteral(""), 0, QStringLiteral("Terrace")});
        db.exec(QStringLiteral("insert into ItemCat (itemcatid, name, nprinterid) values (1, 'Food', 1)"));
        db.exec(QStringLiteral("insert into ItemCat (itemcatid, name, nprinterid) values (2, 'Drinks', 2)"));
        db.exec(QStringLiteral("insert into ItemCat (itemcatid, name) values (3, 'Shop')"));
        db.exec(QStringLiteral("insert into ItemCat (itemcatid, name, nprinterid) values (4, 'Terrace', 3)"));
        db.exec(QStringLiteral(
            "insert into Item (itemid, name, itemcatid, price) values (1, 'Grilled salmon', 1, 18)"));
        db.exec(QStringLiteral(
            "insert into Item (itemid, name, itemcatid, price) values (2, 'House wine', 2, 5)"));
        db.exec(
            QStringLiteral("insert into Item (itemid, name, itemcatid, price) values (3, 'Postcard', 3, 1)"));
        db.exec(
            QStringLiteral("insert into Item (itemid, name, itemcatid, price) values (4, 'Blanket', 4, 0)"));
        // The order starts with status 0 and a fixed date. insertReturning hands back its
        // generated orderid for the line inserts.
        orderId = db.insertReturning(
            QStringLiteral("insert into SOrder (orderno, ordertype, persons, sdate, status) values "
                           "(17, 1, 2, '2024-03-05 18:45:00', 0) returning orderid"));
        // One line for each of items 1 to 4, so each printer case has a line: the salmon for the
        // kitchen, the wine for the bar, the postcard with no printer and the blanket for the
        // unnamed terrace printer.
        for (int item = 1; item <= 4; ++item)
            addLine(item);
    }
    // For example, "kitchen" becomes "PDF:" followed by the path of kitchen.pdf in the temporary
    // directory; tickets() later cuts that back to "kitchen".
    QString pdf(const QString& name) const
    {
        return QStringLiteral("PDF:") + dir.filePath(name + QStringLiteral(".pdf"));
    }
    // Each new line has status 0, which lines(0) reads as not yet sent. Its quantity and price are
    // 1 whatever the item's own price is.
    void addLine(int itemId)
    {
        t.db().exec(
            QStringLiteral(
                "insert into MenuItem (orderid, itemid, qty, price, status) values (:o, :i, 1, 1, 0)"),
            {{QStringLiteral("o"), orderId}, {QStringLiteral("i"), itemId}});
    }
    // Saves only this one flag for the printer; every other bill setting stays at its default.
    void setPrintOnlyNewItems(int nprinterId, bool on)
    {
        TBillConfig c;
        c.PrintOnlyNewItems = on;
        SaveNotificationPrinter(t.db(), nprinterId, {}, c);
    }
    // Item names of the order's lines with that status, in line order.
    QStringList lines(int status)
    {
        QStringList names;
        t.db().forEach(
            QStringLiteral(
                "select Item.name from MenuItem join Item on Item.itemid = MenuItem.itemid "
                "where MenuItem.orderid = :o and MenuItem.status = :s order by MenuItem.menuitemid"),
            {{QStringLiteral("o"), orderId}, {QStringLiteral("s"), status}},
            [&](const QSqlRecord& r) { names << r.value(0).toString().trimmed(); });
        return names;
    }
    // The clock is fixed at 19:00 on the order's day, which is why sent lines get rcvdtime
    // '2024-03-05 19:00:00'. Each call prints for the whole order and reports how many lines it
    // marked sent.
    PrintNotificationsResult print(TPOSPrinter& printer, Prompter& prompter)
    {
        FixedClock clock(QDateTime(QDate(2024, 3, 5), QTime(19, 0)));
        return PrintNotifications(t.db(), {orderId, 0, true, false, {}}, printer, prompter, clock);
    }
};

} // namespace

// m_output is the application's page output for the whole test case, so tickets() sees every job
// printed since the last clear.
class TstPrintNotifications : public QObject
{
    Q_OBJECT
    RecordingOutput m_output;

    // "printer: items" of each ticket, in print order.
    QStringList tickets() const
    {
        QStringList out;
        // Only these five known names are looked for, always in this fixed order, so the order
        // within an entry does not follow the ticket's layout.
        for (const PageJob& job : m_output.jobs) {
            QStringList items;
            for (const char* name : {"Grilled salmon", "House wine", "Postcard", "Blanket", "Soup"})
                if (job.text.contains(QLatin1String(name))) items << QLatin1String(name);
            // baseName keeps only the file name before its first dot: PDF:/tmp/x/kitchen.pdf gives
            // kitchen.
            out << QFileInfo(job.printerName).baseName() + QStringLiteral(": ") +
                       items.join(QStringLiteral(", "));
        }
        return out;
    }

private slots:
    void initTestCase() { SetAppPageOutput(&m_output); }
    void cleanupTestCase() { SetAppPageOutput(nullptr); }
    void init()
    {
        // Settings and globals are reset before each test, so flags saved by one test cannot
        // change what the next one prints.
        Settings().clear();
        Globals() = TGlobals();
        m_output.jobs.clear();
    }

    void ticketsGoToThePrintersOfTheirCategories_data()
    {
        QTest::addColumn<bool>("onlyNew");
        QTest::addColumn<QStringList>("second"); // tickets of a second run after a soup was added
        // With only new items, the second run prints just the soup. The bar has nothing new, so it
        // gets no ticket.
        QTest::newRow("only new items") << true << QStringList{QStringLiteral("kitchen: Soup")};
        // Without that flag, each printer with lines reprints all of them, so the bar's ticket
        // comes back although nothing on it changed.
        QTest::newRow("every item again") << false
                                          << QStringList{QStringLiteral("kitchen: Grilled salmon, Soup"),
                                                         QStringLiteral("bar: House wine")};
    }
    void ticketsGoToThePrintersOfTheirCategories()
    {
        QFETCH(bool, onlyNew);
        Restaurant r;
        // Soup is item 5 in the kitchen's Food category. It is only added to the order just before
        // the second run.
        r.t.db().exec(
            QStringLiteral("insert into Item (itemid, name, itemcatid, price) values (5, 'Soup', 1, 6)"));
        r.setPrintOnlyNewItems(1, onlyNew);
        r.setPrintOnlyNewItems(2, onlyNew);
        ScriptedPrompter prompter;
        TPOSPrinter printer;
        QStringList traces;
        // The sink captures the local list by reference, so the scope guard removes it at the end
        // of the test even when a check fails.
        SetTraceSink([&](const QString& m) { traces << m; });
        const auto noSink = qScopeGuard([] { SetTraceSink({}); });

        // Two printers in key order; the row without a device name is skipped.
        const PrintNotificationsResult first = r.print(printer, prompter);
        QVERIFY(first.finished);
        QCOMPARE(tickets(),
                 (QStringList{QStringLiteral("kitchen: Grilled salmon"), QStringLiteral("bar: House wine")}));
        QVERIFY(traces.contains(QStringLiteral("PrintNotifications.printer: ") +
                                r.pdf(QStringLiteral("kitchen"))));
        // There is no trace line with an empty device name, so the terrace printer was never
        // tried.
        QVERIFY(!traces.contains(QStringLiteral("PrintNotifications.printer: ")));
        // Lines no printer takes are sent as well: nothing would ever print them.
        QCOMPARE(first.linesSent, 4);
        QVERIFY(r.lines(0).isEmpty());
        // All four lines carry the clock's fixed time as their received time, including the two
        // that no ticket printed.
        QVERIFY(r.t.db()
                    .scalar(QStringLiteral(
                        "select count(*) from MenuItem where rcvdtime = '2024-03-05 19:00:00'"))
                    .toInt() == 4);

        m_output.jobs.clear();
        r.addLine(5);
        // Only the soup line is new, so one line is sent whichever way the flag is set.
        QCOMPARE(r.print(printer, prompter).linesSent, 1);
        QFETCH(QStringList, second);
        QCOMPARE(tickets(), second);
        QVERIFY(prompter.errors.isEmpty());

        // Nothing new: nothing printed with only new items.
        m_output.jobs.clear();
        r.print(printer, prompter);
        // With every item printed, the unchanged lines print a third time; with only new items,
        // nothing prints.
        QCOMPARE(m_output.jobs.isEmpty(), onlyNew);
    }

    // Another till adds a drink while the kitchen's ticket prints: the bar's ticket prints the
    // lines read as new, which are the lines marked sent; the new drink waits for the next run.
    void aLineAddedWhileTicketsPrintWaitsForTheNextRun()
    {
        Restaurant r;
        r.setPrintOnlyNewItems(1, true);
        r.setPrintOnlyNewItems(2, true);
        ScriptedPrompter prompter;
        TPOSPrinter printer;
        // The hook runs after the first ticket, the kitchen's, and clears itself so only one drink
        // is added. It writes through r.t.other(), not the connection that is printing.
        m_output.afterPrint = [&](const PageJob&) {
            m_output.afterPrint = nullptr;
            r.t.other().exec(
                QStringLiteral("insert into MenuItem (orderid, itemid, qty, price, status) values "
                               "(:o, 2, 1, 1, 0)"),
                {{QStringLiteral("o"), r.orderId}});
        };
        // Clears the hook if a check fails before it ran, since m_output outlives this test.
        const auto noHook = qScopeGuard([this] { m_output.afterPrint = nullptr; });

        // Four lines are sent, not five: the drink added mid-run stays at status 0.
        QCOMPARE(r.print(printer, prompter).linesSent, 4);
        QCOMPARE(m_output.jobs.size(), 2);
        // The bar's ticket holds House wine only once, so the line added mid-run was not read into
        // it.
        QCOMPARE(m_output.jobs.last().text.count(QStringLiteral("House wine")), 1);
        QCOMPARE(r.lines(0), QStringList{QStringLiteral("House wine")});
        m_output.jobs.clear();
        QCOMPARE(r.print(printer, prompter).linesSent, 1);
        QCOMPARE(tickets(), QStringList{QStringLiteral("bar: House wine")});
        QVERIFY(r.lines(0).isEmpty());
    }

    void aPrinterThatFailsKeepsItsLinesNewUntilItPrints()
    {
        PrinterSim sim;
        // The simulator listens on TCP. The kitchen's ESC/POS device entry points at its address
        // with statustimeout=400.
        QVERIFY(sim.start());
        DeviceConfig devices;
        devices.setValue(QStringLiteral("POSPrinter"), QStringLiteral("Kitchen"),
                         QStringLiteral("escpos ") + sim.tcpAddress() + QStringLiteral(" statustimeout=400"));
        TPOSPrinter printer(&devices);
        // The kitchen's device name matches the device entry, so its ticket goes to the simulator
        // and never shows up in m_output.
        Restaurant r(QStringLiteral("Kitchen"));
        ScriptedPrompter prompter;

        // Closing the order would offer to send the lines of the two printers with a device; the
        // shop's and the terrace's lines never wait for a ticket.
        QCOMPARE(LinesAwaitingNotification(r.t.db(), r.orderId).size(), 2);
        // "off" makes the simulator stop answering. Its reply starts with "ok" when it took the
        // command.
        QVERIFY(sim.command(QStringLiteral("off")).startsWith(QStringLiteral("ok")));
        const PrintNotificationsResult failed = r.print(printer, prompter);
        QCOMPARE(failed.failedPrinters, QStringList{QStringLiteral("Kitchen (Kitchen)")});
        QCOMPARE(prompter.errors.size(), 2); // the printer's own error, then which printer failed
        QVERIFY(prompter.errors.last().contains(QStringLiteral("Kitchen (Kitchen)")));
        // The bar still prints: one printer failing does not stop the others.
        QCOMPARE(tickets(), QStringList{QStringLiteral("bar: House wine")});
        QCOMPARE(r.lines(0), QStringList{QStringLiteral("Grilled salmon")});
        QCOMPARE(LinesAwaitingNotification(r.t.db(), r.orderId).size(), 1);

        QVERIFY(sim.command(QStringLiteral("ready")).startsWith(QStringLiteral("ok")));
        m_output.jobs.clear();
        const PrintNotificationsResult again = r.print(printer, prompter);
        QVERIFY(again.failedPrinters.isEmpty());
        QCOMPARE(again.linesSent, 1);
        QVERIFY(m_output.jobs.isEmpty()); // the bar has nothing new
        // QTRY_VERIFY retries because the simulator's printout may come in after the call returns.
        QTRY_VERIFY(sim.printout().contains(QStringLiteral("Grilled salmon")));
        QVERIFY(r.lines(0).isEmpty());
        QVERIFY(LinesAwaitingNotification(r.t.db(), r.orderId).isEmpty());
        // The successful run adds no error; the count is still the two from the failure.
        QCOMPARE(prompter.errors.size(), 2);
    }

    void anErrorEndsTheRunWithAMessageAndSendsNothing()
    {
        Restaurant r;
        ScriptedPrompter prompter;
        TPOSPrinter printer;
        bool loggedOff = false;
        PrintNotificationsHooks hooks;
        // The hook throws before any ticket is printed. The message shown is the error's first
        // text after a prefix, and the SQL given as the second argument does not appear.
        hooks.savePendingChanges = [] {
            throw DbError(QStringLiteral("lock conflict on no wait transaction"),
                          QStringLiteral("update SOrder"));
        };
        // logOff records whether the run reached its log-off step, which must not happen after a
        // failure.
        hooks.logOff = [&] { loggedOff = true; };
        FixedClock clock(QDateTime(QDate(2024, 3, 5), QTime(19, 0)));
        const PrintNotificationsResult res =
            PrintNotifications(r.t.db(), {r.orderId, 0, true, true, {}}, printer, prompter, clock, hooks);
        QVERIFY(!res.finished);
        QCOMPARE(prompter.errors, QStringList{QStringLiteral(
                                      "Print Notifications stopped: lock conflict on no wait transaction")});
        QVERIFY(m_output.jobs.isEmpty());
        // All four lines keep status 0; nothing is marked sent after the failure.
        QCOMPARE(r.lines(0).size(), 4);
        QVERIFY(!loggedOff);
    }

    void aSharedPrinterOfThisComputerIsAddressedByItsLocalName()
    {
        // Host names compare without case: \\FrontDesk\Kitchen on the computer frontdesk gives the
        // plain share name Kitchen.
        QCOMPARE(LocalPrinterName(QStringLiteral("\\\\FrontDesk\\Kitchen"), QStringLiteral("frontdesk")),
                 QString(QStringLiteral("Kitchen")));
        // A share on another computer, like a plain name below, comes back unchanged.
        QCOMPARE(LocalPrinterName(QStringLiteral("\\\\other\\Kitchen"), QStringLiteral("frontdesk")),
                 QString(QStringLiteral("\\\\other\\Kitchen")));
        QCOMPARE(LocalPrinterName(QStringLiteral("Kitchen"), QStringLiteral("frontdesk")),
                 QString(QStringLiteral("Kitchen")));
    }
};

VELMORA_TEST_MAIN(TstPrintNotifications)
#include "tst_printnotifications.moc"
