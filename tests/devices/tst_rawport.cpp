/*
 * The raw byte path to printers is tested here: SendRawOnce and MakeRawPort must deliver every
 * byte value unchanged to a socat TCP sink and through pseudo-terminals, bad addresses must be
 * refused with an error, and serial names must map to device paths. The ESC/POS Decoder is fed one
 * byte at a time to show that split commands still decode. One test runs the external printer
 * simulator end to end through OposHandle and a raw pseudo-terminal send, and another checks that
 * a port with no listener is reported as not connected.
 */
#include "devices/DeviceConfig.h"
#include "devices/DeviceFactory.h"
#include "devices/EscPos.h"
#include "devices/OposOpen.h"
#include "devices/RawPort.h"
#include "support/Pty.h"
#include "support/ScriptedPrompter.h"
#include "support/TestMain.h"

#include <QProcess>
#include <QSocketNotifier>
#include <QTcpServer>
#include <QTemporaryDir>
#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

using namespace velmora;
using velmora::test::ScriptedPrompter;

namespace {

// All 256 byte values followed by 5000 ESC bytes and "end" show that the raw path neither filters,
// escapes nor truncates, even across a long run of command bytes.
QByteArray allByteValues()
{
    QByteArray b;
    for (int i = 0; i < 256; ++i)
        b += char(i);
    return b + QByteArray(5000, '\x1B') + "end";
}

// Listening on port 0 lets the system pick a free port, which is read back before the server
// closes at the end of the scope.
quint16 freePort()
{
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    return s.serverPort();
}

using velmora::test::Pty;

} // namespace

class TstRawPort : public QObject
{
    Q_OBJECT
private slots:
    void bytesArriveAtASocatSinkByteForByte()
    {
        QTemporaryDir dir;
        const QString sink = dir.filePath(QStringLiteral("sink.bin"));
        const quint16 port = freePort();
        QProcess socat;
        // socat runs one way and writes whatever the single connection carries into the sink file,
        // then exits, so the wait for its end below means the file is complete.
        socat.start(QStringLiteral("socat"),
                    {QStringLiteral("-u"), QStringLiteral("TCP-LISTEN:%1,bind=127.0.0.1,reuseaddr").arg(port),
                     QStringLiteral("CREATE:%1").arg(sink)});
        QVERIFY(socat.waitForStarted());
        DeviceConfig config;
        const QString address = QStringLiteral("tcp:127.0.0.1:%1").arg(port);
        QString error;
        // socat needs a moment before it listens: try until it takes the connection.
        bool sent = false;
        // Up to 100 attempts 50 ms apart give socat about five seconds to start listening.
        for (int attempt = 0; attempt < 100 && !sent; ++attempt) {
            sent = SendRawOnce(address, config, allByteValues(), error);
            if (!sent) QTest::qWait(50);
        }
        QVERIFY2(sent, qPrintable(error));
        QVERIFY(socat.waitForFinished());
        QFile f(sink);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), allByteValues());
    }

    void bytesPassThroughAPseudoTerminal_data()
    {
        QTest::addColumn<QString>("scheme");
        QTest::newRow("serial") << "serial:";
        QTest::newRow("device file") << "file:";
        QTest::newRow("mapped port name") << "serial:COM7";
    }
    void bytesPassThroughAPseudoTerminal()
    {
        QFETCH(QString, scheme);
        Pty pty;
        QVERIFY(!pty.path.isEmpty());
        DeviceConfig config;
        config.setValue(QStringLiteral("SerialPorts"), QStringLiteral("COM7"), pty.path);
        // A scheme ending in ':' gets the pseudo-terminal path appended, while "serial:COM7" is
        // resolved through the SerialPorts mapping set just above.
        const QString address = scheme.endsWith(QLatin1Char(':')) ? scheme + pty.path : scheme;
        QString error;
        auto port = MakeRawPort(address, config, error);
        QVERIFY(port);
        QVERIFY2(port->open(), qPrintable(port->errorString()));
        const QByteArray bytes = allByteValues().left(2000);
        QVERIFY(port->write(bytes));
        QByteArray got;
        // Reads keep being appended until the whole 2000 bytes have arrived or the QTRY timeout
        // expires.
        QTRY_COMPARE((got += pty.readAvailable()), bytes);
        port->close();
    }

    void badAddressesAreRefused_data()
    {
        QTest::addColumn<QString>("address");
        QTest::newRow("no scheme") << "127.0.0.1:9100";
        QTest::newRow("unknown scheme") << "lpt:1";
        // Port 99999 lies above the TCP maximum of 65535.
        QTest::newRow("bad port") << "tcp:127.0.0.1:99999";
        QTest::newRow("empty path") << "file:";
    }
    void badAddressesAreRefused()
    {
        QFETCH(QString, address);
        QString error;
        QVERIFY(!MakeRawPort(address, DeviceConfig(), error));
        QVERIFY(!error.isEmpty());
    }

    void serialNamesMapToDevicePaths()
    {
        // The key is matched regardless of case and with the spaces around '=' ignored, an
        // unmapped COM1 falls back to /dev/ttyS0, and a path is returned as it is.
        const DeviceConfig c = DeviceConfig::fromText(QStringLiteral("[SerialPorts]\ncom2 = /dev/ttyUSB0\n"));
        QCOMPARE(c.serialDevicePath(QStringLiteral("COM2")), QStringLiteral("/dev/ttyUSB0"));
        QCOMPARE(c.serialDevicePath(QStringLiteral("COM1")), QStringLiteral("/dev/ttyS0"));
        QCOMPARE(c.serialDevicePath(QStringLiteral("/dev/pts/3")), QStringLiteral("/dev/pts/3"));
    }

    void decoderRendersTextCutsAndDrawerKicks()
    {
        escpos::Decoder d;
        QStringList events;
        d.onLine = [&](const QString& l) { events << QStringLiteral("| ") + l; };
        d.onCut = [&](int p) { events << QStringLiteral("cut %1").arg(p); };
        d.onDrawerKick = [&](int pin, int on, int off) {
            events << QStringLiteral("kick %1 %2 %3").arg(pin).arg(on).arg(off);
        };
        // Whatever onStatusRequest returns is what feed returns, so the status answer is collected
        // from feed's results.
        d.onStatusRequest = [](int) { return QByteArray("\x16", 1); };
        const QByteArray stream = escpos::initialize() +
                                  escpos::text(QStringLiteral("Hotel\r\nTotal 9.50\r\n")) + escpos::cut(100) +
                                  escpos::drawerKick() + escpos::drawerStatusRequest();
        // Fed in pieces of one byte: commands split across reads still decode.
        QByteArray answer;
        for (char c : stream)
            answer += d.feed(QByteArray(1, c));
        QCOMPARE(events, (QStringList{QStringLiteral("| Hotel"), QStringLiteral("| Total 9.50"),
                                      QStringLiteral("cut 100"), QStringLiteral("kick 0 50 500")}));
        QCOMPARE(answer, QByteArray("\x16", 1));
        QCOMPARE(escpos::drawerKick(), QByteArray::fromHex("1b700019fa"));
    }

    // The simulator program as the demonstration uses it: the receipt printer and the drawer
    // devices over TCP, and raw bytes through its pseudo-terminal.
    void simulatorPrintsCutsAndOpensTheDrawer()
    {
        QTemporaryDir dir;
        const QString ready = dir.filePath(QStringLiteral("ready")),
                      out = dir.filePath(QStringLiteral("out.txt"));
        QProcess sim;
        // Port 0 lets the simulator choose its port, and the ready file then lists "tcp <port>"
        // and "pty <path>" lines, parsed below.
        sim.start(QStringLiteral(VELMORA_PRINTER_SIM),
                  {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--pty"),
                   QStringLiteral("--ready"), ready, QStringLiteral("--out"), out,
                   QStringLiteral("--drawer-close-ms"), QStringLiteral("0")});
        QVERIFY(sim.waitForStarted());
        // The ready file appears only once the simulator can take connections.
        QTRY_VERIFY(QFile::exists(ready));
        QFile rf(ready);
        QVERIFY(rf.open(QIODevice::ReadOnly));
        QString tcp, pty;
        for (const QString& line : QString::fromUtf8(rf.readAll()).split(QLatin1Char('\n'))) {
            if (line.startsWith(QStringLiteral("tcp "))) tcp = line.mid(4);
            if (line.startsWith(QStringLiteral("pty "))) pty = line.mid(4);
        }
        QVERIFY(!tcp.isEmpty() && !pty.isEmpty());

        DeviceConfig config;
        config.setValue(QStringLiteral("POSPrinter"), QStringLiteral("Receipt"),
                        QStringLiteral("escpos tcp:127.0.0.1:") + tcp);
        // The printer and the drawer share the simulator's single TCP port.
        config.setValue(QStringLiteral("CashDrawer"), QStringLiteral("Drawer"),
                        QStringLiteral("escpos tcp:127.0.0.1:") + tcp);
        ConfiguredDeviceFactory factory(&config);
        ScriptedPrompter prompter;
        {
            OposHandle<OposPosPrinter> printer(DeviceKind::Printer);
            OposPosPrinter* p = printer.ensureOpen(QStringLiteral("Receipt"), prompter, factory);
            QVERIFY(p);
            QCOMPARE(p->transactionPrint(PrinterStation::Receipt, TransactionControl::Transaction),
                     OposResult::Success);
            QCOMPARE(p->printNormal(PrinterStation::Receipt, QStringLiteral("Room 12\r\nTotal 9.50\r\n")),
                     OposResult::Success);
            QCOMPARE(p->cutPaper(100), OposResult::Success);
            QCOMPARE(p->transactionPrint(PrinterStation::Receipt, TransactionControl::Normal),
                     OposResult::Success);

            OposHandle<OposCashDrawer> drawer(DeviceKind::CashDrawer);
            OposCashDrawer* d = drawer.ensureOpen(QStringLiteral("Drawer"), prompter, factory);
            QVERIFY(d);
            QCOMPARE(d->openDrawer(), OposResult::Success);
            // The drawer was set to close after 0 ms, so the wait ends with Success.
            QCOMPARE(d->waitForDrawerClose(10000, 2000, 1000, 100), OposResult::Success);
        }
        QString error;
        // Leaving the scope closed both devices first; these bytes then go straight through the
        // pseudo-terminal via the file scheme, without any OPOS device.
        QVERIFY2(SendRawOnce(QStringLiteral("file:") + pty, config,
                             escpos::text(QStringLiteral("via terminal\n")), error),
                 qPrintable(error));
        auto printout = [&] {
            QFile f(out);
            return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
        };
        QTRY_VERIFY(printout().contains(QStringLiteral("| via terminal")));
        // The printout prefixes each text line with "| ", turns each CR LF into one line break and
        // marks the cut on a line of its own.
        QVERIFY(printout().contains(QStringLiteral("| Room 12\n| Total 9.50\n---- cut ----\n")));
        QVERIFY(printout().contains(QStringLiteral("[drawer opened]")));
        QVERIFY(prompter.errors.isEmpty());
        sim.terminate();
        sim.waitForFinished();
    }

    void unreachablePrinterIsNotConnected()
    {
        DeviceConfig config;
        config.setValue(QStringLiteral("POSPrinter"), QStringLiteral("Gone"),
                        QStringLiteral("escpos tcp:127.0.0.1:%1").arg(freePort()));
        ConfiguredDeviceFactory factory(&config);
        ScriptedPrompter prompter;
        QVERIFY(!OposOpenDevice(DeviceKind::Printer, QStringLiteral("Gone"), 1000, prompter, factory));
        // The refused connection is reported with the "not connected" wording, the same one line
        // displays use for open code 107.
        QCOMPARE(prompter.errors,
                 QStringList{QStringLiteral("Printer is not connected to the system or is not powered on.")});
    }
};

VELMORA_TEST_MAIN(TstRawPort)
#include "tst_rawport.moc"
