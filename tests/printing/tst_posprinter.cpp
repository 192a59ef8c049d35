/*
 * Checks how TPOSPrinter prints to devices run by the device simulators, to system printers
 * through a PageOutput, and raw bytes over TCP. init resets the simulators and registers two
 * simulated printers, Receipt and Other, in a fresh DeviceConfig, so each test starts with no
 * device open. m_receipt is the simulator state for Receipt; it records the calls made to it, the
 * text it printed and how many cuts it made. RecordingOutput is installed as the app's page output
 * so that the module and job chosen can be inspected without printing anything.
 */
#include "core/Trace.h"
#include "devices/DeviceConfig.h"
#include "devices/SimDevices.h"
#include "printing/TPOSPrinter.h"
#include "support/ScriptedPrompter.h"
#include "support/TestMain.h"

#include <QTcpServer>
#include <QTcpSocket>

using namespace velmora;
using velmora::test::ScriptedPrompter;

namespace {
// Records the jobs the page modules would print.
struct RecordingOutput : PageOutput
{
    QList<QPair<PageModule, PageJob>> jobs;
    QString failWith;
    // Records every job and returns failWith as the error. An empty failWith means success.
    bool print(PageModule module, const PageJob& job, QString& error) override
    {
        jobs.append({module, job});
        error = failWith;
        return failWith.isEmpty();
    }
};
} // namespace

class TstPosPrinter : public QObject
{
    Q_OBJECT
    DeviceConfig m_config;
    std::shared_ptr<SimState> m_receipt;

private slots:
    void init()
    {
        AppSimulators().clear();
        m_config = DeviceConfig();
        m_config.setValue(QStringLiteral("POSPrinter"), QStringLiteral("Receipt"),
                          QStringLiteral("simulator"));
        m_config.setValue(QStringLiteral("POSPrinter"), QStringLiteral("Other"), QStringLiteral("simulator"));
        SetAppDeviceConfig(m_config);
        m_receipt = AppSimulators().state(DeviceKind::Printer, QStringLiteral("Receipt"));
    }

    void oposCopiesAreCutInsideTransactions()
    {
        TPOSPrinter printer(&m_config);
        printer.setPrinterName(QStringLiteral("Receipt"));
        printer.setPrinterType(2);
        printer.copies = 2;
        printer.autocut = true;
        printer.cuttingRate = 90;
        ScriptedPrompter prompter;
        QStringList trace;
        // Trace lines are captured only during the print, and the sink is then cleared so later
        // tests are not recorded.
        SetTraceSink([&](const QString& m) { trace << m; });
        QVERIFY(printer.printText(QStringLiteral("Bill\r\nTotal 5.00\r\n"), prompter));
        SetTraceSink({});
        QCOMPARE(trace, (QStringList{QStringLiteral("printing to printer: Receipt"),
                                     QStringLiteral("end printing")}));
        // Each copy is printed inside its own transaction, with the cut at the rate set above
        // before the transaction ends. The device is opened, claimed and enabled once for both
        // copies.
        const QStringList oneCopy = {QStringLiteral("transaction 2 11"), QStringLiteral("print 2"),
                                     QStringLiteral("cut 90"), QStringLiteral("transaction 2 12")};
        QCOMPARE(m_receipt->calls, QStringList({QStringLiteral("open Receipt"), QStringLiteral("claim 1000"),
                                                QStringLiteral("enable 1")}) +
                                       oneCopy + oneCopy);
        // Both copies print the full text, so the text appears twice and two cuts are counted.
        QCOMPARE(m_receipt->printed, QStringLiteral("Bill\r\nTotal 5.00\r\nBill\r\nTotal 5.00\r\n"));
        QCOMPARE(m_receipt->cuts, 2);
    }

    void withoutTransactionsOrAutocutOnlyTheTextIsPrinted()
    {
        // With no transaction capability the print is sent on its own. The first three calls are
        // open, claim and enable, so mid(3) starts at the print.
        m_receipt->capTransaction = false;
        TPOSPrinter printer(&m_config);
        printer.setPrinterName(QStringLiteral("Receipt"));
        printer.setPrinterType(2);
        printer.autocut = true;
        ScriptedPrompter prompter;
        QVERIFY(printer.printText(QStringLiteral("a"), prompter));
        QCOMPARE(m_receipt->calls.mid(3), (QStringList{QStringLiteral("print 2"), QStringLiteral("cut 0")}));
        printer.autocut = false;
        QVERIFY(printer.printText(QStringLiteral("b"), prompter));
        // The device stays open between jobs, so the second job adds only its print, at index 5.
        QCOMPARE(m_receipt->calls.mid(5), QStringList{QStringLiteral("print 2")});
    }

    void aRefusedPrintIsShownAndReported()
    {
        // Every operation now fails, so the print is refused, and the error shown quotes the
        // printer name and the result code.
        m_receipt->operationResult = OposResult::Failure;
        TPOSPrinter printer(&m_config);
        printer.setPrinterName(QStringLiteral("Receipt"));
        printer.setPrinterType(2);
        ScriptedPrompter prompter;
        QVERIFY(!printer.printText(QStringLiteral("x"), prompter));
        QCOMPARE(prompter.errors,
                 QStringList{QStringLiteral("Error during printing: (OposError) Printer \"Receipt\" returned "
                                            "an error with code 111")});
        // The device is let go, so the next job opens it afresh.
        QCOMPARE(
            m_receipt->calls.mid(m_receipt->calls.size() - 3),
            (QStringList{QStringLiteral("enable 0"), QStringLiteral("release"), QStringLiteral("close")}));
        m_receipt->operationResult = OposResult::Success;
        QVERIFY(printer.printText(QStringLiteral("y"), prompter));
        // The device is opened twice: once for the failed job and again for this one.
        QCOMPARE(m_receipt->calls.count(QStringLiteral("open Receipt")), 2);
    }

    void aFailedOpeningPrintsNothing()
    {
        TPOSPrinter printer(&m_config);
        // Missing is not in the device config, so opening fails before anything is sent.
        printer.setPrinterName(QStringLiteral("Missing"));
        printer.setPrinterType(2);
        ScriptedPrompter prompter;
        QVERIFY(!printer.printText(QStringLiteral("x"), prompter));
        QVERIFY(prompter.errors.value(0).startsWith(
            QStringLiteral("Specified Logical Device Name (LDN) not found for Printer")));
    }

    void anotherPrinterNameReleasesTheOpenDevice()
    {
        TPOSPrinter printer(&m_config);
        printer.setPrinterType(2);
        printer.setPrinterName(QStringLiteral("Receipt"));
        ScriptedPrompter prompter;
        QVERIFY(printer.printText(QStringLiteral("x"), prompter));
        // Changing the name alone disables, releases and closes Receipt, without any further
        // print.
        printer.setPrinterName(QStringLiteral("Other"));
        QCOMPARE(
            m_receipt->calls.mid(m_receipt->calls.size() - 3),
            (QStringList{QStringLiteral("enable 0"), QStringLiteral("release"), QStringLiteral("close")}));
        QVERIFY(printer.printText(QStringLiteral("y"), prompter));
        QCOMPARE(AppSimulators().state(DeviceKind::Printer, QStringLiteral("Other"))->printed,
                 QStringLiteral("y"));
    }

    void systemPrintersGoThroughTheChosenPageModule_data()
    {
        QTest::addColumn<bool>("html");
        QTest::addColumn<bool>("alt");
        // html and alt pick the module, and html is taken even when alt is also set.
        QTest::addColumn<int>("module");
        QTest::newRow("canvas") << false << false << int(PageModule::Canvas);
        QTest::newRow("alternative") << false << true << int(PageModule::Alternative);
        QTest::newRow("html wins") << true << true << int(PageModule::Html);
    }
    void systemPrintersGoThroughTheChosenPageModule()
    {
        QFETCH(bool, html);
        QFETCH(bool, alt);
        QFETCH(int, module);
        RecordingOutput out;
        SetAppPageOutput(&out);
        TPOSPrinter printer(&m_config);
        printer.setPrinterName(QStringLiteral("Office"));
        printer.useHtmlModule = html;
        printer.useAltModule = alt;
        printer.copies = 3;
        printer.addIcon("png", QStringLiteral("1 Tea"));
        ScriptedPrompter prompter;
        QVERIFY(printer.printText(QStringLiteral("1 Tea"), prompter));
        // Copies, printer name and icons travel in a single job rather than one job per copy.
        QCOMPARE(out.jobs.size(), 1);
        QCOMPARE(int(out.jobs[0].first), module);
        QCOMPARE(out.jobs[0].second.printerName, QStringLiteral("Office"));
        QCOMPARE(out.jobs[0].second.copies, 3);
        QCOMPARE(out.jobs[0].second.icons.value(0).first, QStringLiteral("1 Tea"));
        out.failWith = QStringLiteral("Printer not found: Office");
        QVERIFY(!printer.printText(QStringLiteral("1 Tea"), prompter));
        QCOMPARE(prompter.errors,
                 QStringList{QStringLiteral("Error during printing: Printer not found: Office")});
        // The page output is unset so that later tests do not call into this local object after it
        // is gone.
        SetAppPageOutput(nullptr);
    }

    void rawBytesGoToTheNamedPrinter()
    {
        QTcpServer sink;
        // Port 0 lets the system pick a free port, which is then written into the raw printer
        // entry.
        QVERIFY(sink.listen(QHostAddress::LocalHost, 0));
        m_config.setValue(QStringLiteral("RawPrinters"), QStringLiteral("Kitchen"),
                          QStringLiteral("tcp:127.0.0.1:%1").arg(sink.serverPort()));
        TPOSPrinter printer(&m_config);
        printer.setPrinterName(QStringLiteral("Kitchen"));
        ScriptedPrompter prompter;
        QByteArray bytes;
        // All 256 byte values are sent, to show that raw sending changes none of them in transit.
        for (int i = 0; i < 256; ++i)
            bytes += char(i);
        QVERIFY(printer.sendRaw(bytes, prompter));
        QTRY_VERIFY(sink.hasPendingConnections());
        QTcpSocket* s = sink.nextPendingConnection();
        QByteArray got;
        // Data may arrive in pieces, so the reads are added up until they match or the wait times
        // out.
        QTRY_COMPARE((got += s->readAll()), bytes);

        // A name with no RawPrinters entry fails with a not-found error.
        printer.setPrinterName(QStringLiteral("Nowhere"));
        QVERIFY(!printer.sendRaw(bytes, prompter));
        QCOMPARE(prompter.errors, QStringList{QStringLiteral("Printer not found: Nowhere")});
    }
};

VELMORA_TEST_MAIN(TstPosPrinter)
#include "tst_posprinter.moc"
