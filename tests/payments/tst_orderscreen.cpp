// The order screen driven as a cashier drives it: items by button, by code and by scanner, a
// modifier and a discount, then Close Order with cash and change, the bill on the receipt
// printer simulator and its drawer opened, the order closed and its stock out.
#include "PaymentFixture.h"
#include "devices/DeviceConfig.h"
#include "orders/ui/TfrmOrder.h"
#include "payments/ui/OrderScreenSteps.h"
#include "printing/BillDevices.h"
#include "printing/DemoConfig.h"
#include "printing/TPOSCashDrawer.h"
#include "printing/TPOSPrinter.h"
#include "settings/SettingsFile.h"
#include "support/OrderRows.h"
#include "support/PrinterSim.h"
#include "support/TestMain.h"
#include "support/WidgetFinder.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>

using namespace velmora;
using velmora::test::AddItem;
using velmora::test::AddModCat;
using velmora::test::AddModifier;
using velmora::test::child;
using velmora::test::InsertRow;
using velmora::test::onModal;
using velmora::test::PaymentFixture;
using velmora::test::PrinterSim;

// Drives TfrmOrder through real widget events and a receipt printer simulator, with a
// PaymentFixture database per test. The screen's behaviour is checked through its widgets, the
// fixture's scripted prompter and the database rows.
class TstOrderScreen : public QObject
{
    Q_OBJECT
private slots:
    void aSaleFromTheFirstItemToThePrintedBill()
    {
        PrinterSim sim;
        // The simulator is started with its drawer-close delay option set to 0. The test fails at
        // once if the simulator does not start.
        QVERIFY(sim.start({QStringLiteral("--drawer-close-ms"), QStringLiteral("0")}));
        PaymentFixture f;
        Db& db = f.db();
        // The demo configuration is written inside the simulator's own directory and points at the
        // simulator's TCP port, so the bill and the drawer go to the simulator.
        const QString dir = sim.dir.path() + QStringLiteral("/data/");
        QVERIFY(QDir().mkpath(dir));
        QVERIFY(WriteDemoConfig(dir, quint16(sim.tcpPort.toUInt())).ok());
        // The settings file must be loaded and ReadAllSettings run before devices and drawer are
        // set up, because the drawer takes its configuration from Globals() below.
        QCOMPARE(LoadSettingsFile(dir + QStringLiteral("default.cfg"), Settings()), SettingsLoad::Loaded);
        ReadAllSettings();
        DeviceConfig devices = DeviceConfig::fromFile(dir + QStringLiteral("devices.cfg"));
        TPOSPrinter printer(&devices);
        TPOSCashDrawer drawer(&devices);
        drawer.loadSettings(Globals().CashDrawer);

        // The category gets a fixed id 1 so that the items below can refer to it.
        db.exec(QStringLiteral("insert into ItemCat (itemcatid, name) values (1, 'Drinks')"));
        const int modcat = AddModCat(db, QStringLiteral("Extras"));
        AddModifier(db, modcat, QStringLiteral("Oat milk"), 0.5);
        // Espresso has a modifier category, so choosing it opens the modifier dialog.
        AddItem(db, QStringLiteral("Espresso"), 2.5,
                {{QStringLiteral("itemcatid"), 1}, {QStringLiteral("modcatid"), modcat}});
        // The only stock item, found by code W1. It gets 10 units in below, so selling two leaves
        // 8.
        const int wine = AddItem(db, QStringLiteral("Wine"), 15,
                                 {{QStringLiteral("itemcatid"), 1},
                                  {QStringLiteral("code"), QStringLiteral("W1")},
                                  {QStringLiteral("isstockitem"), QStringLiteral("1")}});
        // Water is found only by its barcode, which the test types without Return, the way a
        // scanner would send it.
        AddItem(
            db, QStringLiteral("Water"), 2,
            {{QStringLiteral("itemcatid"), 1}, {QStringLiteral("barcode"), QStringLiteral("4006381333931")}});
        {
            TInvChange inv(db, StockSettings{});
            inv.RecordStockChange(wine, StockChangeType::Received, {}, {}, 4, 0, 10);
        }
        // The id of the fixture's cash payment method. The payment window names its button
        // btnMethod followed by this id.
        const int cash = f.method(MediaType::Cash);

        TfrmOrderSetup setup;
        setup.engine = LoadOrderEngineSettings(Prefs(), Globals(), Current());
        setup.totals = LoadTotalsSettings(Prefs(), Globals());
        setup.workflow.showOrderTypeButton = false;
        setup.worker = OrderWorker{1, 1, false, true, false, false, false, false, false, false};
        OrderScreenDevices d;
        d.billPrinter = &printer;
        // Opening the drawer goes through OpenCashDrawer with the bill configuration and the
        // fixture's prompter. The simulator's printout then shows the drawer as opened.
        d.openCashDrawer = [&] { OpenCashDrawer(drawer, Globals().BillConfig, f.prompter); };
        d.workerId = [] { return 1; };
        d.dataDir = dir;
        // The steps carry the device hooks in d, so the real close path prints the bill and opens
        // the drawer.
        TfrmOrder screen(db, f.prompter, setup, MakeOrderScreenSteps(db, f.prompter, nullptr, d), {});
        screen.resize(1024, 700);
        screen.show();
        // Before any line is added there is no order, and the label reads "new".
        QCOMPARE(child<QLabel>(&screen, "lblOrder")->text(), QStringLiteral("new"));

        // By button (the demonstration shows the menu as buttons): the category, then the item
        // with Enter.
        auto* cats = child<QListWidget>(&screen, "lvCategories");
        QCOMPARE(cats->count(), 1);
        QTest::mouseClick(cats->viewport(), Qt::LeftButton, {}, cats->visualItemRect(cats->item(0)).center());
        auto* items = child<QListWidget>(&screen, "lvItems");
        // All three items are in the one category. Row 0 is Espresso, as the line list compared
        // below confirms.
        QCOMPARE(items->count(), 3);
        items->setCurrentRow(0); // Espresso: its modifiers are asked for
        // The handler is set up before the Return that opens the dialog. It adds a modifier and
        // confirms, which gives the "Oat milk x1" line.
        onModal(QStringLiteral("frmChooseModifiers"), [](QWidget* w) {
            QTest::mouseClick(child<QPushButton>(w, "btnAdd"), Qt::LeftButton);
            QTest::mouseClick(child<QPushButton>(w, "btnOK"), Qt::LeftButton);
        });
        QTest::keyClick(items, Qt::Key_Return);

        // By code with a count, then by scanner.
        auto* code = child<QLineEdit>(&screen, "edtItemCode");
        // A count, a star and a code add the item with that count. The field empties once the item
        // is found.
        QTest::keyClicks(code, QStringLiteral("2*W1"));
        QTest::keyClick(code, Qt::Key_Return);
        QVERIFY(code->text().isEmpty());
        QTest::keyClicks(code, QStringLiteral("4006381333931"));
        // The field is already empty without a Return: the barcode was taken as soon as it was
        // typed.
        QVERIFY(code->text().isEmpty());

        auto* lines = child<QTreeWidget>(&screen, "grdLines");
        QStringList names;
        for (int i = 0; i < lines->topLevelItemCount(); ++i)
            names << lines->topLevelItem(i)->text(0).trimmed() + QStringLiteral(" x") +
                         lines->topLevelItem(i)->text(2);
        QCOMPARE(names, (QStringList{QStringLiteral("Espresso x1"), QStringLiteral("Oat milk x1"),
                                     QStringLiteral("Wine x2"), QStringLiteral("Water x1")}));

        // A discount of 10 %.
        onModal(QStringLiteral("frmDiscount"), [](QWidget* w) {
            auto* value = child<QLineEdit>(w, "edDiscount");
            value->setText(QStringLiteral("10"));
            QTest::mouseClick(child<QPushButton>(w, "btOK"), Qt::LeftButton);
        });
        QTest::mouseClick(child<QPushButton>(&screen, "btnDiscount"), Qt::LeftButton);
        const int orderId = screen.context().CurrentOrderId;
        const double total = screen.workflow().totals().total;
        QVERIFY(total > 0);
        // The order comes to 2.5 for Espresso, 0.5 for Oat milk, 2 × 15 for Wine and 2 for Water,
        // 35 in all, so a 10 % discount is 3.5.
        QCOMPARE(screen.workflow().totals().discountAmount, RoundMoney(35.0 * 0.1));

        // Close Order: cash with change, then the bill.
        onModal(QStringLiteral("frmTakePayment"), [cash](QWidget* w) {
            QTest::mouseClick(
                child<QPushButton>(w, QByteArray("btnMethod" + QByteArray::number(cash)).constData()),
                Qt::LeftButton);
            auto* paid = child<QLineEdit>(w, "edtAmountPaid");
            paid->setText(QStringLiteral("100"));
            QTest::mouseClick(child<QPushButton>(w, "btnOK"), Qt::LeftButton);
        });
        // Answers the next yes/no question with a don't-show box: yes, and don't show it again.
        f.prompter.answerYesNoDontShow(true, true);
        QTest::mouseClick(child<QPushButton>(&screen, "btnCloseOrder"), Qt::LeftButton);

        // On failure the message lists every error the prompter collected.
        QVERIFY2(f.prompter.errors.isEmpty(), qPrintable(f.prompter.errors.join(u'\n')));
        QCOMPARE(db.scalar(QStringLiteral("select status from sorder where orderid=:o"),
                           {{QStringLiteral("o"), orderId}})
                     .toInt(),
                 1);
        // The order has exactly one payment row, the cash one, and first() reads it.
        const QSqlRecord pay =
            db.rows(QStringLiteral("select paid, change, net, status from orderpmnt where orderid=:o"),
                    {{QStringLiteral("o"), orderId}})
                .first();
        QCOMPARE(pay.value(0).toDouble(), 100.0);
        // The change stored is 100 minus the discounted total, rounded like money.
        QCOMPARE(pay.value(1).toDouble(), RoundMoney(100 - total));
        QCOMPARE(pay.value(3).toInt(), 1);
        TInvChange inv(db, StockSettings{});
        // 10 received minus the 2 Wine sold.
        QCOMPARE(inv.StockOnHand(wine), 8.0);
        // QTRY_VERIFY keeps processing events until the drawer marker appears or the time runs
        // out, since the printout is read back from the simulator.
        QTRY_VERIFY(sim.printout().contains(QStringLiteral("[drawer opened]")));
        const QString printout = sim.printout();
        // Every line of the order and the paper cut must appear on the printed bill.
        for (const char* part : {"Espresso", "Oat milk", "Wine", "Water", "---- cut ----"})
            QVERIFY2(printout.contains(QLatin1String(part)), qPrintable(printout));
        // The screen moved on: an empty order screen for the next guest.
        QCOMPARE(child<QLabel>(&screen, "lblOrder")->text(), QStringLiteral("new"));
        // The screen moved to an empty order: the line grid is cleared along with the label.
        QCOMPARE(lines->topLevelItemCount(), 0);
    }

    // What a new owner meets first: "New Order" leaves the table the screen picked for itself
    // alone, an unknown code says so and stays selected for the next try, and Escape in the
    // order type box stops the close before the payment window.
    void aNewOrderHasNoTableAndEscapeInTheOrderTypeBoxCancelsTheClose()
    {
        PaymentFixture f;
        Db& db = f.db();
        // One table and one order type. With the order type button shown, closing asks for a type
        // from the list.
        db.exec(QStringLiteral("insert into RTable (code) values ('T1')"));
        db.exec(QStringLiteral("insert into OrderType (ordertypeid, name) values (1, 'Dine In')"));
        AddItem(db, QStringLiteral("Tea"), 2, {{QStringLiteral("code"), QStringLiteral("TEA")}});

        TfrmOrderSetup setup;
        // autoSelectTable makes the screen pick a table on its own when shown, as checked below.
        setup.workflow.autoSelectTable = true;
        setup.workflow.showOrderTypeButton = true;
        setup.worker = OrderWorker{1, 1, false, true, false, false, false, false, false, false};
        OrderWorkflowSteps steps;
        int paymentWindows = 0;
        // Stands in for the payment window: it counts calls and refuses, so the order stays open.
        steps.takePayment = [&](int, int) {
            ++paymentWindows;
            return false;
        };
        TfrmOrder screen(db, f.prompter, setup, std::move(steps), {});
        screen.resize(1024, 700);
        screen.show();
        QVERIFY(screen.context().CurrentTableId > 0); // the screen picked the first table
        screen.NewOrderCommand();

        auto* code = child<QLineEdit>(&screen, "edtItemCode");
        QTest::keyClicks(code, QStringLiteral("NOPE"));
        QTest::keyClick(code, Qt::Key_Return);
        // Exactly one error, with the unknown code quoted.
        QCOMPARE(f.prompter.errors, QStringList{QStringLiteral("Item \"NOPE\" not found.")});
        // The code stays selected, so the next keys replace it: typing TEA below leaves "TEA", not
        // "NOPETEA".
        QCOMPARE(code->selectedText(), QStringLiteral("NOPE"));
        QTest::keyClicks(code, QStringLiteral("TEA"));
        QTest::keyClick(code, Qt::Key_Return);
        const int orderId = screen.context().CurrentOrderId;
        QVERIFY(orderId > 0);
        // coalesce makes a null table read 0: the new order has no table even though the screen
        // had picked one.
        QCOMPARE(db.scalar(QStringLiteral("select coalesce(tableid, 0) from sorder where orderid=:o"),
                           {{QStringLiteral("o"), orderId}})
                     .toInt(),
                 0);

        // Escape in the order type list stops the close before payment, so the order stays at
        // status 0.
        onModal(QStringLiteral("dlgChooseFromList"),
                [](QWidget* w) { QTest::keyClick(child<QListWidget>(w, "lstChoices"), Qt::Key_Escape); });
        QTest::mouseClick(child<QPushButton>(&screen, "btnCloseOrder"), Qt::LeftButton);
        QCOMPARE(paymentWindows, 0);
        QCOMPARE(db.scalar(QStringLiteral("select status from sorder where orderid=:o"),
                           {{QStringLiteral("o"), orderId}})
                     .toInt(),
                 0);

        // Chosen, the close goes on to payment.
        onModal(QStringLiteral("dlgChooseFromList"), [](QWidget* w) {
            auto* list = child<QListWidget>(w, "lstChoices");
            list->setCurrentRow(1);
            QTest::mouseClick(child<QPushButton>(w, "btnOK"), Qt::LeftButton);
        });
        QTest::mouseClick(child<QPushButton>(&screen, "btnCloseOrder"), Qt::LeftButton);
        QCOMPARE(paymentWindows, 1);
    }

    // A line the kitchen never got stands out on the screen, and closing the order offers to
    // send it first; a line no printer takes is neither marked nor asked about.
    void linesTheKitchenNeverGotAreMarkedAndOfferedBeforeTheClose()
    {
        PaymentFixture f;
        Db& db = f.db();
        // A kitchen printer. The Food category is routed to it and the Shop category has none, so
        // only Soup needs a ticket.
        db.exec(
            QStringLiteral("insert into NPrinter (ldn, cntype, locname) values ('Kitchen', 0, 'Kitchen')"));
        // The id of the printer just inserted, read back as the largest id.
        const int kitchen = db.scalar(QStringLiteral("select max(nprinterid) from NPrinter")).toInt();
        db.exec(QStringLiteral("insert into ItemCat (itemcatid, name, nprinterid) values (1, 'Food', :p)"),
                {{QStringLiteral("p"), kitchen}});
        db.exec(QStringLiteral("insert into ItemCat (itemcatid, name) values (2, 'Shop')"));
        AddItem(db, QStringLiteral("Soup"), 6,
                {{QStringLiteral("itemcatid"), 1}, {QStringLiteral("code"), QStringLiteral("SOUP")}});
        AddItem(db, QStringLiteral("Postcard"), 1,
                {{QStringLiteral("itemcatid"), 2}, {QStringLiteral("code"), QStringLiteral("CARD")}});

        TfrmOrderSetup setup;
        setup.workflow.showOrderTypeButton = false;
        setup.worker = OrderWorker{1, 1, false, true, false, false, false, false, false, false};
        OrderWorkflowSteps steps;
        int paymentWindows = 0;
        steps.takePayment = [&](int, int) {
            ++paymentWindows;
            return false; // the order stays open for the next try
        };
        TfrmOrder* shown = nullptr;
        QList<int> sentFor;
        // Stands in for sending kitchen tickets: it records the order and moves its status 0 lines
        // to 1. It then refreshes the screen through shown, which is set just after the screen is
        // built and before any close can call this.
        steps.printNotifications = [&](int orderId) {
            sentFor << orderId;
            db.exec(QStringLiteral("update MenuItem set status=1 where orderid=:o and status=0"),
                    {{QStringLiteral("o"), orderId}});
            shown->refresh();
        };
        TfrmOrder screen(db, f.prompter, setup, std::move(steps), {});
        shown = &screen;
        screen.resize(1024, 700);
        screen.show();
        auto* code = child<QLineEdit>(&screen, "edtItemCode");
        for (const char* c : {"SOUP", "CARD"}) {
            QTest::keyClicks(code, QLatin1String(c));
            QTest::keyClick(code, Qt::Key_Return);
        }
        const int orderId = screen.context().CurrentOrderId;
        auto* lines = child<QTreeWidget>(&screen, "grdLines");
        QCOMPARE(lines->topLevelItemCount(), 2);
        // The Soup line is marked with a tooltip and bold text. The Postcard line, which no
        // printer takes, gets no tooltip.
        QVERIFY(!lines->topLevelItem(0)->toolTip(0).isEmpty());
        QVERIFY(lines->topLevelItem(0)->font(0).bold());
        QVERIFY(lines->topLevelItem(1)->toolTip(0).isEmpty());

        // No: the close goes on without tickets.
        f.prompter.answerYesNo(false);
        QTest::mouseClick(child<QPushButton>(&screen, "btnCloseOrder"), Qt::LeftButton);
        QCOMPARE(f.prompter.pendingAnswers(), 0);
        // The question counts only the one unsent Soup line.
        QVERIFY(f.prompter.shown.last().startsWith(QStringLiteral("1 item(s)")));
        QCOMPARE(paymentWindows, 1);
        QVERIFY(sentFor.isEmpty());

        // Yes: the tickets go out before the payment, and the mark goes with them.
        f.prompter.answerYesNo(true);
        QTest::mouseClick(child<QPushButton>(&screen, "btnCloseOrder"), Qt::LeftButton);
        QCOMPARE(sentFor, QList<int>{orderId});
        QCOMPARE(paymentWindows, 2);
        // After sending, the line is at status 1 and the refresh cleared its mark.
        QVERIFY(lines->topLevelItem(0)->toolTip(0).isEmpty());

        // Nothing left to send: nothing is asked.
        const int asked = int(f.prompter.shown.size());
        QTest::mouseClick(child<QPushButton>(&screen, "btnCloseOrder"), Qt::LeftButton);
        QCOMPARE(int(f.prompter.shown.size()), asked);
        QCOMPARE(paymentWindows, 3);
    }
};

VELMORA_TEST_MAIN(TstOrderScreen)
#include "tst_orderscreen.moc"
