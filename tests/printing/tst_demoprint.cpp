// The demonstration chain without a display: the configuration velmora-admin democonfig writes,
// the printer simulator program on a TCP port, and the test bill printed through it.
#include "devices/DeviceConfig.h"
#include "printing/BillLoader.h"
#include "printing/DemoConfig.h"
#include "printing/SampleBill.h"
#include "printing/TPOSCashDrawer.h"
#include "printing/TPOSPrinter.h"
#include "printing/TemplateEngine.h"
#include "settings/Prefs.h"
#include "settings/SettingsFile.h"
#include "support/ScriptedPrompter.h"
#include "support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTcpServer>
#include <QTemporaryDir>

using namespace velmora;
using velmora::test::ScriptedPrompter;

namespace {

// Returns an empty string when the file cannot be opened, so the polling checks simply keep
// waiting until the file exists.
QString readText(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The server closes when it goes out of scope. The returned port is then free, with nothing
// listening on it.
quint16 freePort()
{
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    return s.serverPort();
}

// The workstation as the demonstration configuration in dir describes it.
struct DemoWorkstation
{
    // The printer and the drawer keep the address of `devices`. Declaring that member first makes
    // sure it is built from devices.cfg before either of them.
    explicit DemoWorkstation(const QString& dir)
        : devices(DeviceConfig::fromFile(dir + QStringLiteral("devices.cfg"))), printer(&devices),
          drawer(&devices)
    {
        TBrenloMemIniFile store;
        // The outcome of reading default.cfg is kept so tests can check it. The bill, property and
        // drawer settings are then read from the same store.
        loaded = LoadSettingsFile(dir + QStringLiteral("default.cfg"), store);
        bill.readPrinter(store);
        property.readPropSettings(store);
        TCashDrawerSettings d;
        d.read(store);
        drawer.loadSettings(d);
    }
    DeviceConfig devices;
    TPOSPrinter printer;
    TPOSCashDrawer drawer;
    TBillConfig bill;
    TGlobals property;
    SettingsLoad loaded;

    // The sample bill is built from the loaded property settings, so the printout carries the demo
    // property's name and tax.
    BillSnapshot sample() const
    {
        return SampleBillSnapshot(BillBaseFromSettings(BillSettings{property}), property);
    }
};

} // namespace

class TstDemoPrint : public QObject
{
    Q_OBJECT
private slots:
    // Starts the printer simulator on a free port and parses that port from its ready file. It
    // writes the demo configuration for that port, loads it like a workstation and prints the test
    // bill. It then checks the simulator's output file for the bill lines, the cut and the drawer
    // opening after the cut.
    void demoConfigurationPrintsTheTestBillOnTheSimulatorAndOpensItsDrawer()
    {
        QTemporaryDir tmp;
        const QString ready = tmp.filePath(QStringLiteral("ready")),
                      out = tmp.filePath(QStringLiteral("out"));
        QProcess sim;
        sim.start(QStringLiteral(VELMORA_PRINTER_SIM),
                  {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--ready"), ready,
                   QStringLiteral("--out"), out, QStringLiteral("--drawer-close-ms"), QStringLiteral("0")});
        QVERIFY(sim.waitForStarted());
        // The guard stops the simulator on every exit, including a failed check that returns
        // early.
        const auto stop = qScopeGuard([&sim] {
            sim.terminate();
            sim.waitForFinished();
        });
        QTRY_VERIFY(QFile::exists(ready));
        const QString readyText = readText(ready).trimmed();
        QVERIFY2(readyText.startsWith(QStringLiteral("tcp ")), qPrintable(readyText));
        // The ready file holds "tcp <port>", so the port number starts at index 4.
        const quint16 port = quint16(readyText.mid(4).toUInt());

        const QString dir = tmp.path() + QStringLiteral("/data/");
        QVERIFY(QDir().mkpath(dir));
        // A fresh directory gets both files, devices.cfg and default.cfg, so two paths are
        // written.
        const DemoConfigResult r = WriteDemoConfig(dir, port);
        QVERIFY2(r.ok(), qPrintable(r.error));
        QCOMPARE(r.written.size(), 2);

        DemoWorkstation ws(dir);
        QCOMPARE(ws.loaded, SettingsLoad::Loaded);
        ScriptedPrompter prompter;
        const BillSnapshot sample = ws.sample();
        QVERIFY(PrintTestBill(DefaultBillTemplate(), sample, ws.bill, ws.printer, ws.drawer, prompter));
        QVERIFY(prompter.errors.isEmpty());

        // The drawer marker comes last in the output, so waiting for it also waits for the whole
        // bill.
        QTRY_VERIFY(readText(out).contains(QStringLiteral("[drawer opened]")));
        const QString printout = readText(out);
        // The simulator writes each printed line prefixed with "| ".
        for (const char* line : {"| Harbour View Hotel", "| 12 Harbour Road", "| Espresso",
                                 "| Grilled salmon", "|    Extra lemon", "Sales tax 8.00%", "---- cut ----"})
            QVERIFY2(printout.contains(QLatin1String(line)), qPrintable(printout));
        // The preview of the configuration window shows what printed, line for line.
        const QStringList preview =
            PreviewTestBill(DefaultBillTemplate(), sample, ws.bill).split(QStringLiteral("\r\n"));
        // Blank lines and the logo placeholder have no printed text to match, so they are skipped.
        for (const QString& line : preview)
            if (!line.trimmed().isEmpty() && line != QLatin1String("<propertylogo>"))
                QVERIFY2(printout.contains(QStringLiteral("| ") + line), qPrintable(line));
        // The drawer opens once the bill is out, as the demonstration settings say.
        QVERIFY(printout.indexOf(QStringLiteral("---- cut ----")) <
                printout.indexOf(QStringLiteral("[drawer opened]")));
    }

    void theTestBillShowsThePropertyAsSaved()
    {
        TBrenloMemIniFile store;
        TPropSettings edited = LoadPropSettings(store);
        edited.Name = QStringLiteral("Seaside Rooms");
        edited.CalcTax = true;
        edited.TaxRate = 7.5;
        // The bill is built from what SavePropSettings returns. A tax rate of 7.5 must show as
        // "Sales tax 7.50%".
        const TPropSettings saved = SavePropSettings(store, edited);
        TBillConfig bill;
        bill.ShowLogo = false;
        const QString text =
            PreviewTestBill(DefaultBillTemplate(),
                            SampleBillSnapshot(BillBaseFromSettings(BillSettings{saved}), saved), bill);
        QVERIFY2(text.contains(QStringLiteral("Seaside Rooms")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("Sales tax 7.50%")), qPrintable(text));
    }

    // WriteDemoConfig writes only the files that are missing and reports the others as kept,
    // unchanged, even when the port differs.
    void existingFilesAreNeverOverwritten()
    {
        QTemporaryDir tmp;
        const QString dir = tmp.path() + u'/';
        QVERIFY(WriteDemoConfig(dir, 9100).ok());
        const QString devices = readText(dir + QStringLiteral("devices.cfg"));
        const QString settings = readText(dir + QStringLiteral("default.cfg"));
        QVERIFY(devices.contains(QStringLiteral("Receipt=escpos tcp:127.0.0.1:9100 codepage=CP1252")));

        const DemoConfigResult again = WriteDemoConfig(dir, 9101);
        QVERIFY(again.ok());
        QVERIFY(again.written.isEmpty());
        QCOMPARE(again.kept.size(), 2);
        QCOMPARE(readText(dir + QStringLiteral("devices.cfg")), devices);
        QCOMPARE(readText(dir + QStringLiteral("default.cfg")), settings);

        // Only the missing one is written.
        QVERIFY(QFile::remove(dir + QStringLiteral("devices.cfg")));
        const DemoConfigResult third = WriteDemoConfig(dir, 9101);
        QCOMPARE(third.written, QStringList{dir + QStringLiteral("devices.cfg")});
        QVERIFY(readText(dir + QStringLiteral("devices.cfg")).contains(QStringLiteral("tcp:127.0.0.1:9101")));
        QCOMPARE(readText(dir + QStringLiteral("default.cfg")), settings);
    }

    void printerThatIsNotRunningPrintsNothingAndLeavesTheDrawerShut()
    {
        QTemporaryDir tmp;
        const QString dir = tmp.path() + u'/';
        // Nothing listens on the port, so printing fails to connect.
        QVERIFY(WriteDemoConfig(dir, freePort()).ok());
        DemoWorkstation ws(dir);
        ScriptedPrompter prompter;
        QVERIFY(!PrintTestBill(DefaultBillTemplate(), ws.sample(), ws.bill, ws.printer, ws.drawer, prompter));
        // Only the printer's failure: the after-print drawer opening is skipped.
        QCOMPARE(prompter.errors,
                 QStringList{QStringLiteral("Printer is not connected to the system or is not powered on.")});
    }
};

VELMORA_TEST_MAIN(TstDemoPrint)
#include "tst_demoprint.moc"
