/*
 * Checks the lists offered for selection: serial choices label each COM name with the device path
 * it opens under the configuration, then add the machine's own ports by path, and printer choices
 * gather the configured printers, naming each only once regardless of letter case.
 */
#include "devices/PortChoices.h"

#include <QTest>

using namespace velmora;

class TstPortChoices : public QObject
{
    Q_OBJECT
private slots:
    void comNamesShowTheDeviceTheyOpenHere()
    {
        const DeviceConfig c = DeviceConfig::fromText(QStringLiteral("[SerialPorts]\nCOM2=/dev/ttyUSB0\n"));
        // With three COM names requested, COM1 falls back to its default path, COM2 uses the
        // configured mapping and any later entries are the machine's ports.
        const QList<PortChoice> ports = SerialPortChoices(c, 3);
        QVERIFY(ports.size() >= 3);
        QCOMPARE(ports.at(0).name, QStringLiteral("COM1"));
        QCOMPARE(ports.at(0).label, QStringLiteral("COM1 (/dev/ttyS0)"));
        QCOMPARE(ports.at(1).label, QStringLiteral("COM2 (/dev/ttyUSB0)"));
        // The machine's own ports follow by their paths.
        for (int i = 3; i < ports.size(); ++i)
            QVERIFY(ports.at(i).name.startsWith(QLatin1Char('/')));
    }

    void printersOfTheConfigurationAreOfferedOnce()
    {
        const DeviceConfig c = DeviceConfig::fromText(
            QStringLiteral("[POSPrinter]\nReceipt=simulator\n[RawPrinters]\nKitchen=tcp:127.0.0.1:9100\n"
                           "receipt=tcp:127.0.0.1:9101\n"));
        const QStringList names = PrinterChoices(c);
        QVERIFY(names.contains(QStringLiteral("Kitchen")));
        // "Receipt" under POSPrinter and "receipt" under RawPrinters count as the same printer and
        // are offered once.
        QCOMPARE(names.filter(QStringLiteral("receipt"), Qt::CaseInsensitive).size(), 1);
    }
};

QTEST_GUILESS_MAIN(TstPortChoices)
#include "tst_portchoices.moc"
