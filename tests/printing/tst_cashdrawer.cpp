/*
 * Tests TPOSCashDrawer over its three connection methods: "com" on a pseudo-terminal, "winprinter"
 * as raw bytes to a TCP printer, and "opos" through the device simulator. They also cover command
 * validation, settings round trips and the OpenCashDrawer wrapper. init gives each test a fresh
 * DeviceConfig installed as the application's config, clears the shared simulator states and
 * routes trace messages into m_trace. cleanup removes the sink again because the sink captures
 * `this`.
 */
#include "core/Trace.h"
#include "devices/DeviceConfig.h"
#include "devices/SimDevices.h"
#include "printing/BillDevices.h"
#include "printing/TPOSCashDrawer.h"
#include "settings/Prefs.h"
#include "support/Pty.h"
#include "support/ScriptedPrompter.h"
#include "support/TestMain.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

using namespace velmora;
using velmora::test::ScriptedPrompter;

namespace {
// These are the bytes a drawer left at its default command is expected to send for each opening.
const QByteArray kKick = QByteArray::fromHex("1b700019fa");

using velmora::test::Pty;
} // namespace

class TstCashDrawer : public QObject
{
    Q_OBJECT

    DeviceConfig m_config;
    // Filled by the trace sink set in init; the OpenCashDrawer test compares it against the
    // expected order of trace messages.
    QStringList m_trace;

private slots:
    void init()
    {
        m_config = DeviceConfig();
        SetAppDeviceConfig(m_config);
        AppSimulators().clear();
        m_trace.clear();
        SetTraceSink([this](const QString& m) { m_trace << m; });
    }
    void cleanup() { SetTraceSink({}); }

    void aDrawerNeverLoadedSendsTheEscPosKick()
    {
        Pty pty;
        // Maps the name COM3 to the pseudo-terminal under SerialPorts, so a drawer asking for COM3
        // writes to the pty.
        m_config.setValue(QStringLiteral("SerialPorts"), QStringLiteral("COM3"), pty.path);
        TPOSCashDrawer drawer(&m_config);
        drawer.ConMethod = QStringLiteral("com");
        drawer.ComPort = QStringLiteral("COM3");
        ScriptedPrompter prompter;
        QVERIFY(drawer.openDrawer(prompter));
        QVERIFY(drawer.openDrawer(prompter)); // the port stays open
        QByteArray got;
        // The pty delivers bytes asynchronously. Reads are added to `got` until both openings'
        // bytes have arrived.
        QTRY_COMPARE((got += pty.readAvailable()), kKick + kKick);
        QVERIFY(prompter.errors.isEmpty());
    }

    void loadedSettingsReplaceTheDefaults()
    {
        TPOSCashDrawer drawer(&m_config);
        // Default-constructed settings turn a drawer into OPOS with hex format and no command
        // text. saveSettings then writes the current command back out.
        drawer.loadSettings(TCashDrawerSettings{});
        QCOMPARE(drawer.ConMethod, QStringLiteral("opos"));
        QCOMPARE(drawer.CommandFormat, QStringLiteral("hex"));
        QCOMPARE(drawer.CommandText, QString());
        TCashDrawerSettings back;
        drawer.CommandText = QStringLiteral("1B;70");
        drawer.saveSettings(back);
        QCOMPARE(back.CommandText, QStringLiteral("1B;70"));
    }

    void aMalformedCommandIsInvalidAndSendsNothing()
    {
        Pty pty;
        TPOSCashDrawer drawer(&m_config);
        drawer.ConMethod = QStringLiteral("com");
        drawer.ComPort = pty.path;
        drawer.CommandFormat = QStringLiteral("hex");
        // "1G" is not valid hex. verifySettings rejects it, and openDrawer rejects it again, so
        // each call adds the same message and no byte is written.
        drawer.CommandText = QStringLiteral("1G");
        ScriptedPrompter prompter;
        QCOMPARE(drawer.verifySettings(prompter), TPOSCashDrawer::Verdict::BadCommand);
        QVERIFY(!drawer.openDrawer(prompter));
        QCOMPARE(prompter.errors, (QStringList{QStringLiteral("Please verify command syntax"),
                                               QStringLiteral("Please verify command syntax")}));
        QCOMPARE(pty.readAvailable(), QByteArray());
    }

    void aMissingSerialPortIsShown()
    {
        TPOSCashDrawer drawer(&m_config);
        drawer.ConMethod = QStringLiteral("com");
        // A path that is not mapped and cannot be opened fails with a message about the serial
        // port.
        drawer.ComPort = QStringLiteral("/nonexistent/ttyX");
        ScriptedPrompter prompter;
        QVERIFY(!drawer.openDrawer(prompter));
        QCOMPARE(prompter.errors,
                 QStringList{QStringLiteral("Could not connect to Cash Drawer via serial port.\n"
                                            "Please check settings and try again.")});
    }

    void printerMethodSendsTheCommandRawToTheBillPrinter()
    {
        QTcpServer sink;
        // Port 0 lets the system pick a free port. RawPrinters then maps the printer name to that
        // TCP endpoint.
        QVERIFY(sink.listen(QHostAddress::LocalHost, 0));
        m_config.setValue(QStringLiteral("RawPrinters"), QStringLiteral("Bar Printer"),
                          QStringLiteral("tcp:127.0.0.1:%1").arg(sink.serverPort()));
        TPOSCashDrawer drawer(&m_config);
        drawer.ConMethod = QStringLiteral("winprinter");
        drawer.printer().setPrinterName(QStringLiteral("Bar Printer"));
        ScriptedPrompter prompter;
        QVERIFY(drawer.openDrawer(prompter));
        QTRY_VERIFY(sink.hasPendingConnections());
        QTcpSocket* s = sink.nextPendingConnection();
        QByteArray got;
        QTRY_COMPARE((got += s->readAll()), kKick);

        // A printer name that is not in RawPrinters fails with an error that names it.
        drawer.printer().setPrinterName(QStringLiteral("No Such Printer"));
        QVERIFY(!drawer.openDrawer(prompter));
        QCOMPARE(prompter.errors, QStringList{QStringLiteral("Printer not found: No Such Printer")});
    }

    void oposDrawerOpensAndWaitsAndStaysOpen()
    {
        // Mapping the logical name to "simulator" makes the drawer talk to the simulator state
        // fetched on the next line. The test reads its call log and counters.
        m_config.setValue(QStringLiteral("CashDrawer"), QStringLiteral("Till"), QStringLiteral("simulator"));
        auto state = AppSimulators().state(DeviceKind::CashDrawer, QStringLiteral("Till"));
        TPOSCashDrawer drawer(&m_config);
        drawer.ConMethod = QStringLiteral("opos");
        drawer.LDN = QStringLiteral("Till");
        ScriptedPrompter prompter;
        QVERIFY(drawer.openDrawer(prompter));
        QVERIFY(drawer.openDrawer(prompter));
        QCOMPARE(state->drawerOpenings, 2);
        // Two openings give only one "open" call: the device stays open between openings, and each
        // opening then waits for the drawer to close.
        QCOMPARE(state->calls.count(QStringLiteral("open Till")), 1);
        QVERIFY(state->calls.contains(QStringLiteral("waitForDrawerClose 10000 2000 1000 100")));
        // Once the simulated operation fails, openDrawer returns false and reports the code in its
        // message.
        state->operationResult = OposResult::Failure;
        QVERIFY(!drawer.openDrawer(prompter));
        QCOMPARE(prompter.errors,
                 QStringList{QStringLiteral(
                     "Error during openning Cash Drawer (Cash Drawer returned an error with code 111)")});
    }

    void openCashDrawerTakesTheDeviceNameFromTheBillConfiguration()
    {
        SetAppDeviceConfig(m_config);
        // A drawer built without a config uses the application config installed on the line above.
        TPOSCashDrawer drawer;
        TBillConfig config;
        ScriptedPrompter prompter;
        // With UseCashDrawer off, the wrapper returns false at once, and only its entry trace
        // appears.
        QVERIFY(!OpenCashDrawer(drawer, config, prompter)); // no drawer in use: nothing at all
        QCOMPARE(m_trace, QStringList{QStringLiteral("inside ocd")});

        config.UseCashDrawer = true;
        int configWindows = 0;
        drawer.LDN = QStringLiteral("Stale");
        // The empty CashDrawerLDN from the configuration is what counts, not the drawer's own
        // stale LDN. The callback passed in runs once after the error is shown.
        QVERIFY(!OpenCashDrawer(drawer, config, prompter, [&] { ++configWindows; }));
        QCOMPARE(prompter.errors,
                 QStringList{QStringLiteral("Logical Device Name for Cash Drawer is not specified.")});
        QCOMPARE(configWindows, 1);

        AppDeviceConfig().setValue(QStringLiteral("CashDrawer"), QStringLiteral("Front"),
                                   QStringLiteral("simulator"));
        config.CashDrawerLDN = QStringLiteral("Front");
        config.BillPrinterName = QStringLiteral("Receipt");
        // With this PrinterType the drawer's printer is set up as a non-system printer named after
        // BillPrinterName.
        config.PrinterType = 2;
        m_trace.clear();
        QVERIFY(OpenCashDrawer(drawer, config, prompter));
        QCOMPARE(AppSimulators().state(DeviceKind::CashDrawer, QStringLiteral("Front"))->drawerOpenings, 1);
        QCOMPARE(drawer.printer().printerName(), QStringLiteral("Receipt"));
        QVERIFY(!drawer.printer().systemPrinter());
        // The trace shows the wrapper entering, copying the printer and device name, and calling
        // open before it exits.
        QCOMPARE(m_trace, (QStringList{QStringLiteral("inside ocd"), QStringLiteral("ucd: Receipt, Front"),
                                       QStringLiteral("cd.open"), QStringLiteral("inside cd.open"),
                                       QStringLiteral("exiting ocd")}));
    }
};

VELMORA_TEST_MAIN(TstCashDrawer)
#include "tst_cashdrawer.moc"
