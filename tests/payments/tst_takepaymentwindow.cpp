/*
 * Qt Test cases for the TfrmTakePayment window, which is built over an already opened
 * PaymentSession. Each test creates a PaymentFixture, adjusts its settings and hooks, makes an
 * order (or uses a deposit id), and calls open on the session before constructing and showing the
 * window. The cases cover which controls are visible for each mode and setting, the client
 * caption, amount entry filtering and change, the multi-row grid with its delete rule, negative
 * refund amounts, and the cash-drawer hook. Results are read from named child widgets, the dialog
 * result, the prompter's errors and the OrderPmnt rows.
 */
#include "PaymentFixture.h"
#include "payments/PaymentSession.h"
#include "payments/ui/TfrmTakePayment.h"
#include "support/TestMain.h"
#include "support/WidgetFinder.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

using namespace velmora;
using velmora::test::child;
using velmora::test::PaymentFixture;

class TstTakePaymentWindow : public QObject
{
    Q_OBJECT
private slots:
    // Eight input columns are followed by four expected visibilities. The tips box shows only when
    // tips are paid separately and the mode is not a deposit. The rows panel shows when rows
    // already exist or multi-payments are always on, except for refunds. More shows with
    // showMoreButton unless multi-payments are always on or the mode is a refund. The drawer
    // button shows with showOpenCashDrawer, unless it is limited to admins and the worker is not
    // one.
    void visibility_data()
    {
        QTest::addColumn<QString>("mode"); // order, refund, deposit
        QTest::addColumn<bool>("tipsSeparate");
        QTest::addColumn<bool>("hasRows");
        QTest::addColumn<bool>("alwaysMulti");
        QTest::addColumn<bool>("showMore");
        QTest::addColumn<bool>("showDrawer");
        QTest::addColumn<bool>("onlyAdmins");
        QTest::addColumn<bool>("admin");
        // expected
        QTest::addColumn<bool>("tips");
        QTest::addColumn<bool>("rows");
        QTest::addColumn<bool>("more");
        QTest::addColumn<bool>("drawer");

        auto o = QStringLiteral("order"), r = QStringLiteral("refund"), d = QStringLiteral("deposit");
        //                                mode tipsSep rows  always more  drawer admOnly admin | tips  rows
        //                                more  drawer
        QTest::newRow("plain order") << o << false << false << false << true << true << false << false
                                     << false << false << true << true;
        QTest::newRow("tips paid separately")
            << o << true << false << false << true << true << false << false << true << false << true << true;
        QTest::newRow("deposit hides tips") << d << true << false << false << true << true << false << false
                                            << false << false << true << true;
        QTest::newRow("rows already")
            << o << false << true << false << true << true << false << false << false << true << true << true;
        QTest::newRow("always multi") << o << false << false << true << true << true << false << false
                                      << false << true << false << true;
        QTest::newRow("refund: no panel, no more")
            << r << true << true << true << true << true << false << false << true << false << false << true;
        QTest::newRow("more off") << o << false << false << false << false << true << false << false << false
                                  << false << false << true;
        QTest::newRow("drawer off") << o << false << false << false << true << false << false << true << false
                                    << false << true << false;
        QTest::newRow("drawer admins, not admin") << o << false << false << false << true << true << true
                                                  << false << false << false << true << false;
        QTest::newRow("drawer admins, admin")
            << o << false << false << false << true << true << true << true << false << false << true << true;
    }

    void visibility()
    {
        QFETCH(QString, mode);
        QFETCH(bool, tipsSeparate);
        QFETCH(bool, hasRows);
        QFETCH(bool, alwaysMulti);
        QFETCH(bool, showMore);
        QFETCH(bool, showDrawer);
        QFETCH(bool, onlyAdmins);
        QFETCH(bool, admin);
        QFETCH(bool, tips);
        QFETCH(bool, rows);
        QFETCH(bool, more);
        QFETCH(bool, drawer);

        PaymentFixture f;
        f.settings.tipsPaidSeparately = tipsSeparate;
        f.settings.alwaysMultiPayments = alwaysMulti;
        f.settings.showMoreButton = showMore;
        f.settings.showOpenCashDrawer = showDrawer;
        f.settings.onlyAdminsOpenCashDrawer = onlyAdmins;
        f.hooks.currentWorkerIsAdmin = [admin] { return admin; };
        const bool deposit = mode == QLatin1String("deposit");
        // Deposits use the fixed id 12 instead of a new order. Refunds use an order totalling -20,
        // and plain orders one totalling 20.
        const int id = deposit ? 12 : f.order(mode == QLatin1String("refund") ? -20 : 20);
        // A separate earlier session adds one payment of 5, or -5 for a refund, so the window's
        // own session opens onto a row that already exists.
        if (hasRows) {
            PaymentSession first(f.db(), f.prompter, f.settings, f.hooks);
            first.open(id, 0, deposit);
            QVERIFY(first.add(mode == QLatin1String("refund") ? QStringLiteral("-5") : QStringLiteral("5")));
        }

        PaymentSession s(f.db(), f.prompter, f.settings, f.hooks);
        s.open(id, 0, deposit);
        TfrmTakePayment w(s);
        w.show();
        QCOMPARE(w.windowTitle(), QStringLiteral("Take Payment"));
        QCOMPARE(child<QCheckBox>(w, "chkTips")->isVisible(), tips);
        QCOMPARE(child<QWidget>(w, "pnlRows")->isVisible(), rows);
        QCOMPARE(child<QPushButton>(w, "btnMore")->isVisible(), more);
        QCOMPARE(child<QPushButton>(w, "btnOpenCashDrawer")->isVisible(), drawer);
        // Total due is hidden only for deposits, and the method panel is disabled only for
        // refunds.
        QCOMPARE(child<QLineEdit>(w, "edtTotalDue")->isVisible(), !deposit);
        QCOMPARE(child<QWidget>(w, "pnlMethods")->isEnabled(), mode != QLatin1String("refund"));
    }

    // The window names who pays: the client, the company, and the room while the client stays.
    void theWindowNamesTheClient()
    {
        PaymentFixture f;
        const int client = f.client();
        f.db().exec(QStringLiteral("update client set lname='Lee', company='Acme' where clientid=:c"),
                    {{QStringLiteral("c"), client}});
        // Each call opens a new 20 order for the given client and returns the label text, or an
        // empty string when the label is hidden. A client id of 0 is expected to hide it.
        const auto caption = [&](int clientId) {
            PaymentSession s(f.db(), f.prompter, f.settings, f.hooks);
            s.open(f.order(20, clientId), clientId, false);
            TfrmTakePayment w(s);
            w.show();
            auto* label = child<QLabel>(w, "lblClient");
            return label->isVisible() ? label->text() : QString();
        };
        QCOMPARE(caption(0), QString());
        QCOMPARE(caption(client), QStringLiteral("Client: Guest Lee (Acme)"));
        // A Stay with status 0, linked through StayRoom to room code 12, adds ", room 12" to the
        // caption. Setting the status to 1 drops the room again.
        const int room =
            f.db().insertReturning(QStringLiteral("insert into Room (code) values ('12') returning roomid"));
        const int stay = f.db().insertReturning(
            QStringLiteral("insert into Stay (clientid, status) values (:c, 0) returning stayid"),
            {{QStringLiteral("c"), client}});
        f.db().exec(QStringLiteral("insert into StayRoom (stayid, roomid, fromdate) values (:s, :r, "
                                   "current_timestamp)"),
                    {{QStringLiteral("s"), stay}, {QStringLiteral("r"), room}});
        QCOMPARE(caption(client), QStringLiteral("Client: Guest Lee (Acme), room 12"));
        // A guest who has left is named without a room.
        f.db().exec(QStringLiteral("update Stay set status=1"));
        QCOMPARE(caption(client), QStringLiteral("Client: Guest Lee (Acme)"));
    }

    // An order of 10.125 is shown as 10.12 in both the amount and total fields, so the amount paid
    // starts out at the total due.
    void typingAndOkRecordTheCashPayment()
    {
        PaymentFixture f;
        const int id = f.order(10.125);
        PaymentSession s(f.db(), f.prompter, f.settings, f.hooks);
        s.open(id, 0, false);
        TfrmTakePayment w(s);
        w.show();
        auto* amount = child<QLineEdit>(w, "edtAmountPaid");
        QCOMPARE(amount->text(), QStringLiteral("10.12"));
        QCOMPARE(child<QLineEdit>(w, "edtTotalDue")->text(), QStringLiteral("10.12"));
        amount->clear();
        // For a positive order, typing "2x0-" keeps only the digits, giving 20. The change is then
        // 20 - 10.12 = 9.88.
        QTest::keyClicks(amount, QStringLiteral("2x0-"));
        QCOMPARE(amount->text(), QStringLiteral("20")); // digits and one separator only
        QCOMPARE(child<QLineEdit>(w, "edtChange")->text(), QStringLiteral("9.88"));
        // A full payment lets OK accept the dialog and write exactly one payment row, after which
        // finish(true) on the session succeeds.
        QTest::mouseClick(child<QPushButton>(w, "btnOK"), Qt::LeftButton);
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QCOMPARE(f.rowCount(id), 1);
        QVERIFY(s.finish(true));
    }

    // Card processing is switched on and the hook always approves, so the second row below becomes
    // an approved card payment.
    void moreShowsTheRowsAndDeleteSparesProcessedCards()
    {
        PaymentFixture f;
        f.settings.processCreditCards = true;
        f.hooks.processCard = [](double, int) {
            return CardOutcome{
                CardOutcome::Kind::Approved, QStringLiteral("AUTH"), QStringLiteral("T"), {}, {}};
        };
        const int card = f.method(MediaType::Card);
        const int id = f.order(30);
        PaymentSession s(f.db(), f.prompter, f.settings, f.hooks);
        s.open(id, 0, false);
        TfrmTakePayment w(s);
        w.show();
        auto* panel = child<QWidget>(w, "pnlRows");
        // The rows panel starts hidden for a single order with no rows and appears only after
        // More. Delete stays hidden until there is a row to delete.
        QVERIFY(!panel->isVisible());
        QTest::mouseClick(child<QPushButton>(w, "btnMore"), Qt::LeftButton);
        QVERIFY(panel->isVisible());
        QVERIFY(!child<QPushButton>(w, "btnDelete")->isVisible());

        auto* amount = child<QLineEdit>(w, "edtAmountPaid");
        amount->setText(QStringLiteral("10"));
        // The first row of 10 uses the method selected when the window opens. The card method
        // button is found by the name btnMethod plus the method id, and it sets the method for the
        // second row of 5, making the net total 15.00.
        QTest::mouseClick(child<QPushButton>(w, "btnAdd"), Qt::LeftButton);
        QTest::mouseClick(w.findChild<QPushButton*>(QStringLiteral("btnMethod%1").arg(card)), Qt::LeftButton);
        amount->setText(QStringLiteral("5"));
        QTest::mouseClick(child<QPushButton>(w, "btnAdd"), Qt::LeftButton);
        auto* grid = child<QTableWidget>(w, "grdPayments");
        QCOMPARE(grid->rowCount(), 2);
        QCOMPARE(child<QLineEdit>(w, "edtTotalNet")->text(), QStringLiteral("15.00"));
        auto* del = child<QPushButton>(w, "btnDelete");
        QVERIFY(del->isVisible());
        // The approved card row, row 1, cannot be deleted. Deleting row 0 removes it from both the
        // grid and the database, leaving one row.
        grid->selectRow(1);
        QVERIFY(!del->isEnabled()); // the approved card payment
        grid->selectRow(0);
        QVERIFY(del->isEnabled());
        QTest::mouseClick(del, Qt::LeftButton);
        QCOMPARE(grid->rowCount(), 1);
        QCOMPARE(f.rowCount(id), 1);

        // Not paid in full: OK keeps the window open with its message.
        QTest::mouseClick(child<QPushButton>(w, "btnOK"), Qt::LeftButton);
        QVERIFY(w.isVisible());
        QCOMPARE(f.prompter.errors, QStringList{QStringLiteral(
                                        "Cannot close order: amount paid does not match to amount due.")});
    }

    // For a negative order, the amount field starts at "0" rather than the total. It accepts a
    // leading minus sign, and OK stores the net as -7.5 in OrderPmnt.
    void refundFieldTakesAMinusSign()
    {
        PaymentFixture f;
        const int id = f.order(-7.5);
        PaymentSession s(f.db(), f.prompter, f.settings, f.hooks);
        s.open(id, 0, false);
        TfrmTakePayment w(s);
        w.show();
        auto* amount = child<QLineEdit>(w, "edtAmountPaid");
        QCOMPARE(amount->text(), QStringLiteral("0"));
        amount->clear();
        QTest::keyClicks(amount, QStringLiteral("-7.5"));
        QCOMPARE(amount->text(), QStringLiteral("-7.5"));
        QTest::mouseClick(child<QPushButton>(w, "btnOK"), Qt::LeftButton);
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QCOMPARE(f.db()
                     .scalar(QStringLiteral("select net from OrderPmnt where orderid=:o"),
                             {{QStringLiteral("o"), id}})
                     .toDouble(),
                 -7.5);
    }

    // One click on the drawer button is expected to call the openCashDrawer hook exactly once.
    void openCashDrawerCallsTheDrawer()
    {
        PaymentFixture f;
        int opened = 0;
        f.hooks.openCashDrawer = [&] { ++opened; };
        PaymentSession s(f.db(), f.prompter, f.settings, f.hooks);
        s.open(f.order(5), 0, false);
        TfrmTakePayment w(s);
        w.show();
        QTest::mouseClick(child<QPushButton>(w, "btnOpenCashDrawer"), Qt::LeftButton);
        QCOMPARE(opened, 1);
    }
};

VELMORA_TEST_MAIN(TstTakePaymentWindow)
#include "tst_takepaymentwindow.moc"
