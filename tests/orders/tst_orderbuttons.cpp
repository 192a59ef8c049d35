// Which order-screen buttons a worker gets, case by case.
#include "orders/OrderButtons.h"
#include "support/TestMain.h"

using namespace velmora;

// QTest::addColumn and QFETCH need both structs registered as metatypes.
Q_DECLARE_METATYPE(OrderButtonState)
Q_DECLARE_METATYPE(OrderButtonSettings)

namespace {
// An open order of kind 1 with lines, shown to a cashier holding the three rights.
OrderButtonState openOrder()
{
    OrderButtonState s;
    s.hasOrder = true;
    s.open = true;
    s.hasLines = true;
    s.isCashier = true;
    s.rightDeleteOrder = true;
    s.rightOpenOrder = true;
    s.rightPrintClosedBill = true;
    return s;
}

OrderButtonSettings showAll()
{
    OrderButtonSettings c;
    c.showDeleteOrder = true;
    c.showClientTypeButton = true;
    return c;
}

// The buttons as letters, in a fixed order: Close, Open, Bill, Invoice, Delete, order Type,
// client Kind, tax Free, cLient, More, Notifications; "-" for each unavailable one.
QString letters(const OrderButtons& b)
{
    QString out;
    // Each button has one letter at a fixed place, so a wrong answer shows as a letter or dash in
    // the wrong slot; an open order with everything shown reads "C-BIDTKFLMN", only Open missing.
    for (const auto& [on, c] : {std::pair{b.closeOrder, 'C'},
                                {b.openOrder, 'O'},
                                {b.printBill, 'B'},
                                {b.printInvoice, 'I'},
                                {b.deleteOrder, 'D'},
                                {b.orderType, 'T'},
                                {b.clientType, 'K'},
                                {b.taxFree, 'F'},
                                {b.chooseClient, 'L'},
                                {b.moreActions, 'M'},
                                {b.printNotifications, 'N'}})
        out += on ? QLatin1Char(c) : QLatin1Char('-');
    return out;
}
} // namespace

class TstOrderButtons : public QObject
{
    Q_OBJECT
private slots:
    void buttons_data()
    {
        QTest::addColumn<OrderButtonState>("state");
        QTest::addColumn<OrderButtonSettings>("settings");
        QTest::addColumn<QString>("expected");

        const OrderButtonState open = openOrder();
        const OrderButtonSettings all = showAll();
        QTest::newRow("open order, cashier") << open << all << QStringLiteral("C-BIDTKFLMN");

        OrderButtonState s = open;
        s.hasLines = false;
        // An open order without lines keeps only order type, client type and client.
        QTest::newRow("no lines yet: types and client only") << s << all << QStringLiteral("-----TK-L--");

        s = OrderButtonState{};
        s.open = true;
        // With no order, only the client chooser is offered.
        QTest::newRow("empty screen: a client starts the order") << s << all << QStringLiteral("--------L--");

        s = open;
        s.open = false;
        // A closed order offers Open and Bill, each only while its right is held: dropping both
        // rights leaves every slot a dash.
        QTest::newRow("closed order: reopen, bill again") << s << all << QStringLiteral("-OB--------");
        s.rightPrintClosedBill = false;
        s.rightOpenOrder = false;
        QTest::newRow("closed order without the rights") << s << all << QStringLiteral("-----------");

        s = open;
        s.isCashier = false;
        // Not being cashier removes Close only.
        QTest::newRow("waiter: no closing") << s << all << QStringLiteral("--BIDTKFLMN");

        OrderButtonSettings c = all;
        c.onlyAdminsCanCloseOrder = true;
        c.onlyAdminsCanDeleteOrder = true;
        // With admin-only closing and deleting, a non-admin cashier loses Close and Delete.
        QTest::newRow("admins only, not admin") << open << c << QStringLiteral("--BI-TKFLMN");
        s = open;
        s.isAdmin = true;
        s.rightDeleteOrder = false;
        // With delete admin-only, an admin gets Delete even without the delete right; the same
        // state under the plain settings loses Delete, because there the right decides.
        QTest::newRow("admins only, admin without right 3") << s << c << QStringLiteral("C-BIDTKFLMN");
        QTest::newRow("right 3 rules when not admins only") << s << all << QStringLiteral("C-BI-TKFLMN");

        s = open;
        s.billPrinterFiscal = true;
        // A fiscal bill printer removes only Print Bill.
        QTest::newRow("fiscal printer: no Print Bill") << s << all << QStringLiteral("C--IDTKFLMN");

        s = open;
        s.isOrderKind = false;
        // A state that is not an order kind keeps only Invoice, Delete, tax Free and cLient.
        QTest::newRow("quote: no order commands") << s << all << QStringLiteral("---ID--FL--");

        c = OrderButtonSettings{};
        c.showPrintBillButton = false;
        c.showPrintInvoiceButton = false;
        c.showOrderTypeButton = false;
        c.showTaxFreeButton = false;
        // The four switches remove Bill, Invoice, Type and tax Free; client Kind is missing too
        // because this fresh settings object does not set showClientTypeButton, which showAll
        // turns on.
        QTest::newRow("buttons switched off") << open << c << QStringLiteral("C-------LMN");
    }

    void buttons()
    {
        QFETCH(OrderButtonState, state);
        QFETCH(OrderButtonSettings, settings);
        QFETCH(QString, expected);
        // Each row's state and settings go through AvailableOrderButtons, and the letter string
        // must match exactly.
        QCOMPARE(letters(AvailableOrderButtons(state, settings)), expected);
    }
};

VELMORA_TEST_MAIN(TstOrderButtons)
#include "tst_orderbuttons.moc"
