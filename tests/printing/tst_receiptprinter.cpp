// The bill printer and the drawer on a receipt printer that misbehaves: the printer simulator
// program, switched off between two bills, told a code page, or with a drawer nobody shuts.
#include "core/Trace.h"
#include "devices/DeviceClock.h"
#include "devices/DeviceConfig.h"
#include "printing/BillDevices.h"
#include "printing/TPOSCashDrawer.h"
#include "printing/TPOSPrinter.h"
#include "settings/Prefs.h"
#include "support/PrinterSim.h"
#include "support/ScriptedPrompter.h"
#include "support/TestMain.h"

using namespace velmora;
using velmora::test::PrinterSim;
using velmora::test::ScriptedPrompter;

namespace {

// Time that passes only when a wait pauses: a wait of minutes takes no time at all.
struct JumpingClock : DeviceClock
{
    qint64 now = 0;
    qint64 elapsedMs() const override { return now; }
    void pause(int ms) override { now += ms; }
};

TBillConfig receiptBill()
{
    TBillConfig bill;
    bill.BillPrinterName = QStringLiteral("Receipt");
    bill.PrinterType = 2;
    bill.AutocutBill = true;
    bill.CuttingRate = 100;
    return bill;
}

} // namespace

class TstReceiptPrinter : public QObject
{
    Q_OBJECT
    QStringList m_steps;

private slots:
    void init() { m_steps.clear(); }

    void aPrinterLostAfterItsFirstBillFailsTheNextAndSkipsTheStepsAfterPrinting()
    {
        PrinterSim sim;
        QVERIFY(sim.start());
        DeviceConfig config;
        config.setValue(QStringLiteral("POSPrinter"), QStringLiteral("Receipt"),
                        QStringLiteral("escpos ") + sim.tcpAddress() + QStringLiteral(" statustimeout=400"));
        TPOSPrinter printer(&config);
        ScriptedPrompter prompter;
        auto printBill = [&](const QString& text) {
            PrintBillSteps steps;
            steps.orderId = 7;
            steps.printBill = [&] { return PrintBillText(text, receiptBill(), {}, printer, {}, prompter); };
            steps.openCashDrawer = [&] { m_steps << QStringLiteral("drawer ") + text; };
            steps.closeOrder = [&] { m_steps << QStringLiteral("close ") + text; };
            PrintBillSettings settings;
            settings.AskForCloseOrder = false;
            settings.CashDrawerMode = 1;
            return PrintBill(steps, settings, Db(), prompter);
        };

        QVERIFY(printBill(QStringLiteral("Bill 1")));
        QVERIFY(sim.command(QStringLiteral("off")).startsWith(QStringLiteral("ok")));
        QVERIFY(!printBill(QStringLiteral("Bill 2")));
        QCOMPARE(prompter.errors,
                 QStringList{QStringLiteral(
                     "Error during printing: (OposError) Printer \"Receipt\" does not answer")});
        QCOMPARE(m_steps, (QStringList{QStringLiteral("drawer Bill 1"), QStringLiteral("close Bill 1")}));

        // Switched on again, it is initialised again before the next bill: the euro sign needs the
        // code page it was told.
        QVERIFY(sim.command(QStringLiteral("ready")).startsWith(QStringLiteral("ok")));
        QVERIFY(printBill(QString::fromUtf8("Bill 3 € 4,00")));
        QCOMPARE(prompter.errors.size(), 1);
        QTRY_VERIFY(sim.printout().contains(QString::fromUtf8("| Bill 3 € 4,00\n---- cut ----")));
        QVERIFY(!sim.printout().contains(QStringLiteral("Bill 2")));
    }

    void dataReachesThePrinterAsTextInItsCodePage()
    {
        PrinterSim sim;
        QVERIFY(sim.start());
        DeviceConfig config;
        config.setValue(QStringLiteral("POSPrinter"), QStringLiteral("Receipt"),
                        QStringLiteral("escpos ") + sim.tcpAddress() + QStringLiteral(" codepage=CP858"));
        TPOSPrinter printer(&config);
        ScriptedPrompter prompter;
        // An item name holding the drawer kick ESC p 0 25 250, a note with a cut GS V A.
        const QString bill = QString::fromUtf8("Crème brûlée € 4,00\r\n") +
                             QString::fromLatin1("Tea\x1Bp\x00\x19\xFA\r\n", 10) +
                             QStringLiteral("Note \x1DVA\x03 end\r\n");
        QVERIFY(PrintBillText(bill, receiptBill(), {}, printer, {}, prompter));
        QVERIFY(prompter.errors.isEmpty());
        QTRY_VERIFY(sim.printout().contains(QStringLiteral("---- cut ----")));
        QCOMPARE(sim.printout(),
                 QString::fromUtf8("| Crème brûlée € 4,00\n| Teapú\n| Note VA end\n---- cut ----\n"));
    }

    void aDrawerThatNeverClosesEndsItsWaitAfterTheTimeout()
    {
        PrinterSim sim;
        QVERIFY(sim.start({QStringLiteral("--drawer-close-ms"), QStringLiteral("-1")}));
        DeviceConfig config;
        config.setValue(QStringLiteral("CashDrawer"), QStringLiteral("Drawer"),
                        QStringLiteral("escpos ") + sim.tcpAddress());
        JumpingClock clock;
        SetAppDeviceClock(&clock);
        QStringList trace;
        SetTraceSink([&](const QString& m) { trace << m; });
        TPOSCashDrawer drawer(&config);
        drawer.ConMethod = QStringLiteral("opos");
        drawer.LDN = QStringLiteral("Drawer");
        ScriptedPrompter prompter;
        const bool opened = drawer.openDrawer(prompter);
        SetTraceSink({});
        SetAppDeviceClock(nullptr);
        QVERIFY(opened);
        QVERIFY(prompter.errors.isEmpty());
        // The wait polls until the drawer wait timeout of 10 s has passed, then beeps and gives up.
        QVERIFY2(clock.now >= 10000 && clock.now <= 10100, qPrintable(QString::number(clock.now)));
        QVERIFY(trace.contains(QStringLiteral("cash drawer wait: 112")));
        QTRY_VERIFY(sim.printout().contains(QStringLiteral("[drawer opened]\n[beep]\n")));
        QVERIFY(!sim.printout().contains(QStringLiteral("[drawer closed]")));
    }
};

VELMORA_TEST_MAIN(TstReceiptPrinter)
#include "tst_receiptprinter.moc"
