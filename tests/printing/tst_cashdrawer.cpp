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
const QByteArray kKick = QByteArray::fromHex("1b700019fa");

using velmora::test::Pty;
} // namespace

class TstCashDrawer : public QObject
{
    Q_OBJECT

    DeviceConfig m_config;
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
        m_config.setValue("SerialPorts", "COM3", pty.path);
        TPOSCashDrawer drawer(&m_config);
        drawer.ConMethod = "com";
        drawer.ComPort = "COM3";
        ScriptedPrompter prompter;
        QVERIFY(drawer.openDrawer(prompter));
        QVERIFY(drawer.openDrawer(prompter)); // the port stays open
        QByteArray got;
        QTRY_COMPARE((got += pty.readAvailable()), kKick + kKick);
        QVERIFY(prompter.errors.isEmpty());
    }

    void loadedSettingsReplaceTheDefaults()
    {
        TPOSCashDrawer drawer(&m_config);
        drawer.loadSettings(TCashDrawerSettings{});
        QCOMPARE(drawer.ConMethod, QStringLiteral("opos"));
        QCOMPARE(drawer.CommandFormat, QStringLiteral("hex"));
        QCOMPARE(drawer.CommandText, QString());
        TCashDrawerSettings back;
        drawer.CommandText = "1B;70";
        drawer.saveSettings(back);
        QCOMPARE(back.CommandText, QStringLiteral("1B;70"));
    }

    void aMalformedCommandIsInvalidAndSendsNothing()
    {
        Pty pty;
        TPOSCashDrawer drawer(&m_config);
        drawer.ConMethod = "com";
        drawer.ComPort = pty.path;
        drawer.CommandFormat = "hex";
        drawer.CommandText = "1G";
        ScriptedPrompter prompter;
        QCOMPARE(drawer.verifySettings(prompter), TPOSCashDrawer::Verdict::BadCommand);
        QVERIFY(!drawer.openDrawer(prompter));
        QCOMPARE(prompter.errors,
                 (QStringList{"Please verify command syntax", "Please verify command syntax"}));
        QCOMPARE(pty.readAvailable(), QByteArray());
    }

    void aMissingSerialPortIsShown()
    {
        TPOSCashDrawer drawer(&m_config);
        drawer.ConMethod = "com";
        drawer.ComPort = "/nonexistent/ttyX";
        ScriptedPrompter prompter;
        QVERIFY(!drawer.openDrawer(prompter));
        QCOMPARE(prompter.errors, QStringList{"Could not connect to Cash Drawer via serial port.\n"
                                              "Please check settings and try again."});
    }

    void printerMethodSendsTheCommandRawToTheBillPrinter()
    {
        QTcpServer sink;
        QVERIFY(sink.listen(QHostAddress::LocalHost, 0));
        m_config.setValue("RawPrinters", "Bar Printer",
                          QStringLiteral("tcp:127.0.0.1:%1").arg(sink.serverPort()));
        TPOSCashDrawer drawer(&m_config);
        drawer.ConMethod = "winprinter";
        drawer.printer().setPrinterName("Bar Printer");
        ScriptedPrompter prompter;
        QVERIFY(drawer.openDrawer(prompter));
        QTRY_VERIFY(sink.hasPendingConnections());
        QTcpSocket* s = sink.nextPendingConnection();
        QByteArray got;
        QTRY_COMPARE((got += s->readAll()), kKick);

        drawer.printer().setPrinterName("No Such Printer");
        QVERIFY(!drawer.openDrawer(prompter));
        QCOMPARE(prompter.errors, QStringList{"Printer not found: No Such Printer"});
    }

    void oposDrawerOpensAndWaitsAndStaysOpen()
    {
        m_config.setValue("CashDrawer", "Till", "simulator");
        auto state = AppSimulators().state(DeviceKind::CashDrawer, "Till");
        TPOSCashDrawer drawer(&m_config);
        drawer.ConMethod = "opos";
        drawer.LDN = "Till";
        ScriptedPrompter prompter;
        QVERIFY(drawer.openDrawer(prompter));
        QVERIFY(drawer.openDrawer(prompter));
        QCOMPARE(state->drawerOpenings, 2);
        QCOMPARE(state->calls.count("open Till"), 1);
        QVERIFY(state->calls.contains("waitForDrawerClose 10000 2000 1000 100"));
        state->operationResult = OposResult::Failure;
        QVERIFY(!drawer.openDrawer(prompter));
        QCOMPARE(
            prompter.errors,
            QStringList{"Error during openning Cash Drawer (Cash Drawer returned an error with code 111)"});
    }

    void openCashDrawerTakesTheDeviceNameFromTheBillConfiguration()
    {
        SetAppDeviceConfig(m_config);
        TPOSCashDrawer drawer;
        TBillConfig config;
        ScriptedPrompter prompter;
        QVERIFY(!OpenCashDrawer(drawer, config, prompter)); // no drawer in use: nothing at all
        QCOMPARE(m_trace, QStringList{"inside ocd"});

        config.UseCashDrawer = true;
        int configWindows = 0;
        drawer.LDN = "Stale";
        QVERIFY(!OpenCashDrawer(drawer, config, prompter, [&] { ++configWindows; }));
        QCOMPARE(prompter.errors, QStringList{"Logical Device Name for Cash Drawer is not specified."});
        QCOMPARE(configWindows, 1);

        AppDeviceConfig().setValue("CashDrawer", "Front", "simulator");
        config.CashDrawerLDN = "Front";
        config.BillPrinterName = "Receipt";
        config.PrinterType = 2;
        m_trace.clear();
        QVERIFY(OpenCashDrawer(drawer, config, prompter));
        QCOMPARE(AppSimulators().state(DeviceKind::CashDrawer, "Front")->drawerOpenings, 1);
        QCOMPARE(drawer.printer().printerName(), QStringLiteral("Receipt"));
        QVERIFY(!drawer.printer().systemPrinter());
        QCOMPARE(m_trace, (QStringList{"inside ocd", "ucd: Receipt, Front", "cd.open", "inside cd.open",
                                       "exiting ocd"}));
    }
};

VELMORA_TEST_MAIN(TstCashDrawer)
#include "tst_cashdrawer.moc"
