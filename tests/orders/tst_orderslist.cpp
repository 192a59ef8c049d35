// The orders list: which orders a filter lists (status, period, search), its label, deleting a
// period, handing open orders to another worker, and the window.
#include "orders/OrdersList.h"
#include "orders/ui/TfrmOrders.h"
#include "support/OrderRows.h"
#include "support/ScriptedPrompter.h"
#include "support/TestDb.h"
#include "support/TestMain.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>

using namespace velmora;
using velmora::test::InsertRow;
using velmora::test::ScriptedPrompter;
using velmora::test::TestDb;

// Lets QTest data columns hold an OrdersPeriod.
Q_DECLARE_METATYPE(OrdersPeriod)

namespace {
// Orders numbered 1..7: closed on 29, 30 and 31 December 2024 (the 31st z-closed), on 1 and
// 20 January and 1 February 2025, and one opened in 2023 and still open.
struct History
{
    // A fresh database per History, so each test function starts from the same seven orders.
    TestDb t;
    // Id of the one client, attached only to order 5.
    int client = 0;

    History()
    {
        Db& db = t.db();
        // The last name holds a quote and a percent sign for the search tests.
        client = InsertRow(db, QStringLiteral("client"), QStringLiteral("clientid"),
                           {{QStringLiteral("fname"), QStringLiteral("Kate")},
                            {QStringLiteral("lname"), QStringLiteral("O'Brien 100%")}});
        const QDate closed[] = {{2024, 12, 29}, {2024, 12, 30}, {2024, 12, 31},
                                {2025, 1, 1},   {2025, 1, 20},  {2025, 2, 1}};
        int no = 0;
        for (const QDate& d : closed)
            add(++no, d == QDate(2024, 12, 31) ? 3 : 1, QDateTime(d, QTime(21, 30)), 1);
        // Order 7 stays open with no end date and belongs to worker 2.
        add(++no, 0, {}, 2);
    }

    // Every row starts on 1 June 2023, so only the end date can place an order in a period; kind 1
    // is an order, 0 a quote. Returns the new orderid.
    int add(int orderno, int status, const QDateTime& edate, int worker, int kind = 1)
    {
        QVariantMap c{{QStringLiteral("orderno"), orderno},
                      {QStringLiteral("ordertype"), kind},
                      {QStringLiteral("status"), status},
                      {QStringLiteral("partscount"), 1},
                      {QStringLiteral("workerid"), worker},
                      {QStringLiteral("sdate"), QDateTime(QDate(2023, 6, 1), QTime(12, 0))}};
        if (edate.isValid()) c.insert(QStringLiteral("edate"), edate);
        if (orderno == 5) c.insert(QStringLiteral("clientid"), client);
        return InsertRow(t.db(), QStringLiteral("sorder"), QStringLiteral("orderid"), c);
    }

    // Sorted numbers, so comparisons ignore the order in which the list returns rows.
    QList<int> listed(const OrdersFilter& f, const QDate& today)
    {
        QList<int> numbers;
        for (const OrdersListRow& r : LoadOrdersList(t.db(), f, today))
            numbers << r.orderno;
        std::sort(numbers.begin(), numbers.end());
        return numbers;
    }
};
} // namespace

class TstOrdersList : public QObject
{
    Q_OBJECT
private slots:
    void periodsAndStatuses_data()
    {
        QTest::addColumn<OrdersPeriod>("period");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QString>("statuses"); // the statuses ticked, as digits
        QTest::addColumn<QList<int>>("numbers");
        // 1 January 2025 is a Wednesday, so its week begins on Monday 30 December.
        const QDate newYear(2025, 1, 1), february(2025, 2, 15);
        QTest::newRow("all dates") << OrdersPeriod::AllDates << newYear << QStringLiteral("0123")
                                   << QList<int>{1, 2, 3, 4, 5, 6, 7};
        // Order 4 closed that day, plus open order 7, which has no end date and is listed in every
        // period here.
        QTest::newRow("today, and the open order")
            << OrdersPeriod::Today << newYear << QStringLiteral("0123") << QList<int>{4, 7};
        // Today and the two days before: 30 and 31 December and 1 January, orders 2, 3 and 4.
        QTest::newRow("last 2 days") << OrdersPeriod::LastTwoDays << newYear << QStringLiteral("0123")
                                     << QList<int>{2, 3, 4, 7};
        QTest::newRow("the week across New Year")
            << OrdersPeriod::CurrentWeek << newYear << QStringLiteral("0123") << QList<int>{2, 3, 4, 7};
        // From 15 February only order 6 closed that month.
        QTest::newRow("month") << OrdersPeriod::CurrentMonth << february << QStringLiteral("0123")
                               << QList<int>{6, 7};
        // The quarter and the year run past today: with today 1 January the year still lists order
        // 6 of 1 February.
        QTest::newRow("quarter") << OrdersPeriod::CurrentQuarter << february << QStringLiteral("0123")
                                 << QList<int>{4, 5, 6, 7};
        QTest::newRow("year") << OrdersPeriod::CurrentYear << newYear << QStringLiteral("0123")
                              << QList<int>{4, 5, 6, 7};
        // Status 1 alone drops z-closed order 3 and open order 7.
        QTest::newRow("closed only") << OrdersPeriod::AllDates << newYear << QStringLiteral("1")
                                     << QList<int>{1, 2, 4, 5, 6};
        QTest::newRow("open and z-closed")
            << OrdersPeriod::LastTwoDays << newYear << QStringLiteral("03") << QList<int>{3, 7};
        // No status ticked lists as if all were ticked.
        QTest::newRow("none ticked: all")
            << OrdersPeriod::Today << newYear << QStringLiteral("") << QList<int>{4, 7};
    }

    void periodsAndStatuses()
    {
        QFETCH(OrdersPeriod, period);
        QFETCH(QDate, today);
        QFETCH(QString, statuses);
        QFETCH(QList<int>, numbers);
        History h;
        // Status 1 with today's end date, so only its kind keeps it out.
        h.add(8, 1, QDateTime(today, QTime(10, 0)), 1, 0); // a quote: never among the orders
        OrdersFilter f;
        f.period = period;
        // Each digit in the string ticks that status, so "03" ticks open and z-closed.
        for (int s = 0; s < 4; ++s)
            f.statuses[size_t(s)] = statuses.contains(QChar(u'0' + s));
        QCOMPARE(h.listed(f, today), numbers);
    }

    void searchTextIsAValueNeverSql_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<int>>("numbers");
        // The quote in o'bri matches the client's last name on order 5.
        QTest::newRow("a quote") << QStringLiteral("o'bri") << QList<int>{5};
        QTest::newRow("a percent sign") << QStringLiteral("100%") << QList<int>{5};
        // A lone percent finds only the name that contains one, so it is matched as text, not as a
        // wildcard.
        QTest::newRow("a lone percent matches only itself") << QStringLiteral("%") << QList<int>{5};
        // 3 finds order 3 and no other row.
        QTest::newRow("order number exactly") << QStringLiteral("3") << QList<int>{3};
        // 10 finds order 5 through 100% in its client's name; no order has number 10.
        QTest::newRow("number inside a name") << QStringLiteral("10") << QList<int>{5};
        QTest::newRow("nothing") << QStringLiteral("zz") << QList<int>{};
    }

    void searchTextIsAValueNeverSql()
    {
        QFETCH(QString, text);
        QFETCH(QList<int>, numbers);
        History h;
        OrdersFilter f;
        f.search = text;
        QCOMPARE(h.listed(f, QDate(2025, 1, 1)), numbers);
    }

    void ownOrdersOnly()
    {
        History h;
        OrdersFilter f;
        f.ownOrdersOnly = true;
        f.workerId = 2;
        // Only worker 2's orders: the open order 7.
        QCOMPARE(h.listed(f, QDate(2025, 1, 1)), QList<int>{7});
    }

    void theLabelSaysWhatIsListed_data()
    {
        QTest::addColumn<QString>("statuses");
        QTest::addColumn<OrdersPeriod>("period");
        QTest::addColumn<QString>("label");
        // Ticked statuses are joined with commas and a final and, all four read as all orders, and
        // the period phrase follows.
        QTest::newRow("open, all dates") << QStringLiteral("0") << OrdersPeriod::AllDates
                                         << QStringLiteral("open orders covering all dates");
        QTest::newRow("two") << QStringLiteral("01") << OrdersPeriod::Today
                             << QStringLiteral("open and closed orders from today");
        QTest::newRow("three") << QStringLiteral("012") << OrdersPeriod::CurrentWeek
                               << QStringLiteral("open, closed and reconciled orders from the current week");
        QTest::newRow("all") << QStringLiteral("0123") << OrdersPeriod::CurrentMonth
                             << QStringLiteral("all orders from the current month");
    }

    void theLabelSaysWhatIsListed()
    {
        QFETCH(QString, statuses);
        QFETCH(OrdersPeriod, period);
        QFETCH(QString, label);
        OrdersFilter f;
        f.period = period;
        for (int s = 0; s < 4; ++s)
            f.statuses[size_t(s)] = statuses.contains(QChar(u'0' + s));
        QCOMPARE(OrdersFilterLabel(f), label);
    }

    void deletingAPeriodLeavesOpenOrders()
    {
        History h;
        ScriptedPrompter prompter;
        QList<int> deletedIds;
        // Records each id and deletes its row, so the list shows what was removed.
        const auto del = [&](int id) {
            deletedIds << id;
            h.t.db().exec(QStringLiteral("delete from sorder where orderid=:o"), {{QStringLiteral("o"), id}});
        };
        // A start after the end is refused with an error before any question, and nothing is
        // deleted.
        QVERIFY(!DeleteOrdersForPeriod(h.t.db(), prompter, QDate(2025, 1, 2), QDate(2025, 1, 1), del));
        QCOMPARE(prompter.errors,
                 QStringList{QStringLiteral("Specified period in Between condition is invalid")});

        // Two days: the closed and the z-closed order of those days go, the open one stays.
        prompter.answerYesNo(true);
        int deleted = 0;
        QVERIFY(DeleteOrdersForPeriod(h.t.db(), prompter, QDate(2024, 12, 30), QDate(2024, 12, 31), del,
                                      &deleted));
        // Orders 2 and 3 ended within those two days; order 7 has no end date and stays.
        QCOMPARE(deleted, 2);
        OrdersFilter all;
        QCOMPARE(h.listed(all, QDate(2025, 1, 1)), (QList<int>{1, 4, 5, 6, 7}));

        // Cancelled after the first of three: that one is gone whole, the others are untouched.
        prompter.answerYesNo(true);
        prompter.cancelProgressAt(1);
        // All of 2025 matches orders 4, 5 and 6; cancelling after one still returns true and
        // leaves only order 4 deleted.
        QVERIFY(
            DeleteOrdersForPeriod(h.t.db(), prompter, QDate(2025, 1, 1), QDate(2025, 12, 31), del, &deleted));
        QCOMPARE(deleted, 1);
        QCOMPARE(h.listed(all, QDate(2025, 1, 1)), (QList<int>{1, 5, 6, 7}));
    }

    void transferMovesOnlyOpenOrdersOfTheWorker()
    {
        History h;
        // An open quote of worker 2 and an open order of worker 3, besides order 7.
        const int quote = h.add(9, 0, {}, 2, 0);
        h.add(10, 0, {}, 3);
        // Only order 7 moves: the quote stays with worker 2 and worker 3's order is not touched.
        QCOMPARE(TransferOpenOrders(h.t.db(), 2, 4), 1);
        QCOMPARE(h.t.db().scalar(QStringLiteral("select count(*) from sorder where workerid=4")).toInt(), 1);
        QCOMPARE(h.t.db()
                     .scalar(QStringLiteral("select workerid from sorder where orderid=:o"),
                             {{QStringLiteral("o"), quote}})
                     .toInt(),
                 2);
        // Handing orders from worker 4 to worker 4 counts 0.
        QCOMPARE(TransferOpenOrders(h.t.db(), 4, 4), 0);
    }

    void theWindowListsAndOpens()
    {
        History h;
        ScriptedPrompter prompter;
        TfrmOrdersSetup setup;
        setup.filter.period = OrdersPeriod::Today;
        // Open orders only, from today: just order 7.
        setup.filter.statuses = {true, false, false, false};
        // Row looks from the settings: the grid takes the largest of the fonts' sizes.
        QFont bold;
        bold.setBold(true);
        bold.setPointSize(9);
        QFont large;
        large.setPointSize(15);
        setup.open.fill = QColor(Qt::yellow);
        setup.open.font = bold;
        setup.open.text = QColor(Qt::darkBlue);
        // The 15-point font of selected closed rows sets the size for every row.
        setup.closed.selFont = large;
        int shown = 0;
        TfrmOrdersHooks hooks;
        hooks.today = [] { return QDate(2025, 1, 1); };
        hooks.showOrder = [&](int orderId, int) { shown = orderId; };
        TfrmOrders w(h.t.db(), prompter, setup, hooks);
        w.show();
        QCOMPARE(w.rows().size(), 1);
        QCOMPARE(w.findChild<QLabel*>(QStringLiteral("lblFilter"))->text(),
                 QStringLiteral("open orders from today"));
        auto* grid = w.findChild<QTableWidget*>(QStringLiteral("grdOrders"));
        QCOMPARE(grid->item(0, 0)->text(), QStringLiteral("7"));
        QCOMPARE(grid->item(0, 0)->background().color(), QColor(Qt::yellow));
        QCOMPARE(grid->item(0, 0)->foreground().color(), QColor(Qt::darkBlue));
        QVERIFY(grid->item(0, 0)->font().bold());
        // Bold comes from the open rows' font, the 15-point size from the largest font.
        QCOMPARE(grid->item(0, 0)->font().pointSize(), 15);
        QCOMPARE(grid->font().pointSize(), 15);
        // The button passes the current row's orderid to the showOrder hook.
        QTest::mouseClick(w.findChild<QPushButton*>(QStringLiteral("btnShowOrder")), Qt::LeftButton);
        QCOMPARE(shown, w.rows().first().orderid);

        w.setStatusShown(1, true);
        w.search(QStringLiteral("o'brien"));
        QCOMPARE(w.rows().size(), 0); // order 5 was closed on 20 January, not today
        w.setPeriod(OrdersPeriod::AllDates);
        QCOMPARE(w.rows().size(), 1);
        // The client column joins first and last name with a space.
        QCOMPARE(w.rows().first().client, QStringLiteral("Kate O'Brien 100%"));
    }

    // A manager opens the list, logs off, and a waiter without the rights logs on: the list,
    // shown again, offers the waiter none of the manager's buttons, and the operations refuse.
    void theButtonsFollowTheWorkerLoggedOnNow()
    {
        History h;
        ScriptedPrompter prompter;
        bool manager = true;
        int deleted = 0, refunded = 0, chosen = 0, created = 0;
        TfrmOrdersHooks hooks;
        hooks.today = [] { return QDate(2025, 1, 1); };
        hooks.deleteOrder = [&](int) { ++deleted; };
        hooks.refundOrder = [&](int) { ++refunded; };
        hooks.newOrder = [&] { ++created; };
        hooks.chooseWorker = [&]() -> std::optional<int> {
            ++chosen;
            return std::nullopt;
        };
        // Called each time the window is shown, so the setup, buttons included, follows whoever is
        // logged on; the empty setup passed in gets its buttons from here.
        hooks.currentWorker = [&](TfrmOrdersSetup& s) {
            s.filter.workerId = manager ? 1 : 2;
            s.showDeleteOrder = s.showRefundOrder = s.showNewOrder = s.showTransfer = manager;
        };
        TfrmOrders w(h.t.db(), prompter, TfrmOrdersSetup{}, hooks);
        const QStringList names{QStringLiteral("btnDeleteOrder"), QStringLiteral("btnDeleteOrders"),
                                QStringLiteral("btnRefundOrder"), QStringLiteral("btnTransfer"),
                                QStringLiteral("btnNewOrder")};
        const auto visible = [&] {
            QStringList out;
            for (const QString& n : names)
                if (w.findChild<QPushButton*>(n)->isVisible()) out << n;
            return out;
        };
        w.show();
        QCOMPARE(visible(), names);

        w.hide();
        manager = false;
        // Shown again for the waiter: currentWorker runs once more and hides every button.
        w.show();
        QCOMPARE(visible(), QStringList{});
        w.selectOrder(w.rows().first().orderid);
        // Calling the handlers directly goes past the hidden buttons, and click() still fires on a
        // hidden button, so each handler must check the rights itself.
        w.deleteOrderClicked();
        w.refundOrderClicked();
        w.transferClicked();
        w.findChild<QPushButton*>(QStringLiteral("btnNewOrder"))->click();
        // No hook ran and no message was shown.
        QCOMPARE(deleted + refunded + chosen + created, 0);
        QVERIFY(prompter.shown.isEmpty());
    }

    // Handing the orders over says "Done!" only when it was done; a row's pop-up menu shows it.
    void transferSaysDoneOnlyWhenDone()
    {
        History h;
        ScriptedPrompter prompter;
        int shown = 0;
        TfrmOrdersSetup setup;
        setup.showTransfer = true;
        setup.filter.workerId = 2;
        TfrmOrdersHooks hooks;
        hooks.today = [] { return QDate(2025, 1, 1); };
        hooks.showOrder = [&](int orderId, int) { shown = orderId; };
        hooks.chooseWorker = [] { return std::optional<int>(4); };
        TfrmOrders w(h.t.db(), prompter, setup, hooks);
        w.show();
        // The trigger fails every update of sorder, so the transfer cannot save.
        h.t.db().execRaw(QStringLiteral("CREATE EXCEPTION TST_NO_TRANSFER 'no transfer'"));
        h.t.db().execRaw(QStringLiteral("CREATE TRIGGER TST_NO_TRANSFER_BU FOR SORDER BEFORE UPDATE AS BEGIN "
                                        "EXCEPTION TST_NO_TRANSFER; END"));
        w.transferClicked();
        // The failure gives one error and no Done!.
        QCOMPARE(prompter.errors.size(), 1);
        QVERIFY(!prompter.shown.contains(QStringLiteral("Done!")));
        h.t.db().execRaw(QStringLiteral("DROP TRIGGER TST_NO_TRANSFER_BU"));
        w.transferClicked();
        // Without the trigger, the transfer to worker 4 from chooseWorker goes through and Done!
        // follows.
        QCOMPARE(prompter.shown.last(), QStringLiteral("Done!"));

        // The rows' pop-up menu carries the Show Order action.
        auto* menu = w.findChild<QMenu*>(QStringLiteral("mnuOrders"));
        QVERIFY(menu);
        QAction* show = menu->findChild<QAction*>(QStringLiteral("actShowOrder"));
        QVERIFY(show);
        QCOMPARE(show->text(), QStringLiteral("&Show Order"));
        w.selectOrder(w.rows().first().orderid);
        // Triggering it shows the selected order, as the button does.
        show->trigger();
        QCOMPARE(shown, w.rows().first().orderid);
    }
};

VELMORA_TEST_MAIN(TstOrdersList)
#include "tst_orderslist.moc"
