/*
 * Checks PaymentSession, which takes typed amounts for one order or deposit and records them as
 * payment rows. A PaymentFixture supplies the database, a recording prompter, settings and hooks.
 * Each test builds a session, calls open with an id, a client and the deposit flag, then
 * chooseMethod, add or deleteRow, and finally ok and finish. It checks the rows, the amount due,
 * the prompter's messages and the side effects on client balance and ledger, loyalty points and
 * gift-card balances. Hooks stand in for the choices a cashier makes (stay, gift card) and for
 * card processing, and some hooks act on a second connection to imitate another workstation.
 */
#include "PaymentFixture.h"
#include "core/Clock.h"
#include "payments/PaymentSession.h"
#include "support/TestMain.h"

#include <QSqlRecord>

using namespace velmora;
using velmora::test::PaymentFixture;

namespace {
// Messages are compared word for word with what the prompter recorded, so any change in wording
// must be made here too.
const QString kNoMethod = QStringLiteral("Select payment method.");
const QString kDueZero = QStringLiteral("Cannot add a payment because remaining amount due is already zero.");
const QString kAboveDue =
    QStringLiteral("Amount paid cannot be greater than amount due for this payment method.");
const QString kPointsShort =
    QStringLiteral("Amount paid is greater than total loyalty points for this client.");
const QString kOverdraw = QStringLiteral("This payment overdraws client's account limit.");
const QString kPending = QStringLiteral("Cannot close order: there is unprocessed credit card payment.");
const QString kMismatch = QStringLiteral("Cannot close order: amount paid does not match to amount due.");
const QString kClosedElsewhere = QStringLiteral("This order has already been closed on another workstation.");
const QString kAccountGone =
    QStringLiteral("This payment cannot be deleted: the client account posting it made cannot be found.");
const QString kCardGone =
    QStringLiteral("This payment cannot be deleted: the gift card it was paid with cannot be found.");
const QString kPointsGone =
    QStringLiteral("This payment cannot be deleted: the loyalty points it used cannot be found.");

// Order uses a total of 10, Refund a total of -10, and Deposit opens a session on an id with no
// order behind it.
enum class Mode { Order, Refund, Deposit };
// Maps to typed amounts of 6, 10 and 14 against a due of 10, negated in a refund.
enum class Amount { Below, Equal, Above };
} // namespace

// Lets these enums travel through QTest::addColumn and QFETCH.
Q_DECLARE_METATYPE(Mode)
Q_DECLARE_METATYPE(Amount)
Q_DECLARE_METATYPE(MediaType)

class TstPaymentSession : public QObject
{
    Q_OBJECT
private slots:
    // Mode x media type x "Tips" x amount below, equal to and above the due (10; -10 in a
    // refund; a deposit has no due and takes the same amounts).
    void addDecisionTable_data()
    {
        // Each row fixes the inputs and the expected outcome: the refusal message, the change
        // given and the paidforid of the saved row.
        QTest::addColumn<Mode>("mode");
        QTest::addColumn<MediaType>("media");
        QTest::addColumn<bool>("tips");
        QTest::addColumn<Amount>("amount");
        QTest::addColumn<QString>("message"); // empty: the row is saved
        QTest::addColumn<double>("change");
        QTest::addColumn<int>("paidforid");

        // Every media type is tried in an order; the deposit loop below skips Account.
        const QList<std::pair<MediaType, const char*>> media{
            {MediaType::Cash, "cash"},     {MediaType::Card, "card"},
            {MediaType::Check, "check"},   {MediaType::Account, "account"},
            {MediaType::GiftCard, "gift"}, {MediaType::LoyaltyPoints, "points"}};
        const QList<std::pair<Amount, const char*>> amounts{
            {Amount::Below, "below"}, {Amount::Equal, "equal"}, {Amount::Above, "above"}};
        // 6 media × 2 tips settings × 3 amounts gives 36 order rows.
        for (const auto& [m, mname] : media)
            for (bool tips : {false, true})
                for (const auto& [a, aname] : amounts) {
                    QString message;
                    double change = 0;
                    // Only an amount above the due without tips is special. Cash keeps it and
                    // gives 14 − 10 = 4 as change, and every other medium refuses it. A tips row
                    // may exceed the due, because tips do not count against it.
                    if (!tips && a == Amount::Above) {
                        if (m == MediaType::Cash)
                            change = 4;
                        else
                            message = kAboveDue;
                    }
                    // paidforid is 1 for a tips row and 0 for an ordinary order payment.
                    QTest::addRow("order-%s-%s-%s", mname, tips ? "tips" : "notips", aname)
                        << Mode::Order << m << tips << a << message << change << (tips ? 1 : 0);
                }
        // A refund pays back at most what is owed.
        for (const auto& [a, aname] : amounts)
            QTest::addRow("refund-cash-%s", aname)
                << Mode::Refund << MediaType::Cash << false << a
                << (a == Amount::Above ? kAboveDue : QString()) << 0.0 << 0;
        for (const auto& [m, mname] : media) {
            if (m == MediaType::Account) continue; // never offered for a deposit
            // A deposit takes any amount with no change, and its rows carry paidforid 2.
            for (const auto& [a, aname] : amounts)
                QTest::addRow("deposit-%s-%s", mname, aname)
                    << Mode::Deposit << m << false << a << QString() << 0.0 << 2;
        }
    }

    // Builds one case from the table. It saves one payment and checks either that nothing changed
    // (refusal) or the row fields and the single side effect its media type should have.
    void addDecisionTable()
    {
        QFETCH(Mode, mode);
        QFETCH(MediaType, media);
        QFETCH(bool, tips);
        QFETCH(Amount, amount);
        QFETCH(QString, message);
        QFETCH(double, change);
        QFETCH(int, paidforid);

        // Loyalty points are switched on so the points medium is usable in every row.
        PaymentFixture f;
        f.settings.useLoyaltyPointsProgram = true;
        if (tips) {
            f.settings.tipsPaidSeparately = true;
        }
        // Client with balance 0 and limit 1000, so account payments of up to 14 are never over the
        // limit.
        const int client = f.client(0, 1000);
        // 100 points and a gift card of 100 cover every amount tried, so only the due can cause a
        // refusal.
        f.givePoints(client, 100);
        const int card = f.giftCard(QStringLiteral("GC-1"), 100);
        f.chooseCardPaying(card, QStringLiteral("GC-1"));
        const int methodId = f.method(media);
        // A cash method exists in every row, besides the method under test.
        f.method(MediaType::Cash);

        // A negative total turns the order into a refund.
        const double total = mode == Mode::Refund ? -10 : 10;
        // 77 is only a deposit key, not an order row.
        const int id = mode == Mode::Deposit ? 77 : f.order(total, client);
        PaymentSession s(f.db(), f.prompter, f.settings, f.hooks);
        s.open(id, client, mode == Mode::Deposit);
        s.chooseMethod(methodId);
        QCOMPARE(s.selectedMethod().value(), methodId);
        if (tips) s.setTips(true);

        // Example: refund with Amount::Above gives -1 × 14 = -14 against a due of -10, which the
        // table expects to be refused with kAboveDue.
        const double typed = (mode == Mode::Refund ? -1 : 1) * (amount == Amount::Below   ? 6
                                                                : amount == Amount::Equal ? 10
                                                                                          : 14);
        const bool saved = s.add(QString::number(typed));

        // A refusal shows exactly one message; a saved row shows none.
        QCOMPARE(f.prompter.shown, message.isEmpty() ? QStringList{} : QStringList{message});
        QCOMPARE(saved, message.isEmpty());
        QCOMPARE(f.rowCount(id), saved ? 1 : 0);
        // A refused payment must leave balance, points and gift card exactly as the fixture set
        // them.
        if (!saved) {
            QCOMPARE(f.balance(client), 0.0);
            QCOMPARE(f.points(client), 100);
            QCOMPARE(f.cardBalance(card), 100.0);
            return;
        }
        // constLast is the row just added, because each case saves at most one row.
        const PaymentRow row = s.rows().constLast();
        QCOMPARE(row.paid, typed);
        QCOMPARE(row.change, change);
        // Net is paid minus change: cash above the due gives 14 − 4 = 10.
        QCOMPARE(row.net, typed - change);
        QCOMPARE(row.paidforid, paidforid);
        QCOMPARE(row.payoptionid, methodId);
        QCOMPARE(row.status, 0);
        QCOMPARE(row.workerid, 1);

        // The side effects of the media type, and nothing else.
        const bool accountPosting = mode == Mode::Deposit || media == MediaType::Account;
        // A deposit lowers the balance (deposit 14 → -14), and an account payment raises it (10 →
        // 10). The ledger total must match the balance.
        const double posted = accountPosting ? (mode == Mode::Deposit ? -row.net : row.net) : 0.0;
        QCOMPARE(f.balance(client), posted);
        QCOMPARE(f.ledger(client), posted);
        // Points fall by the net truncated to an int: a net of 6 leaves 94.
        QCOMPARE(f.points(client), media == MediaType::LoyaltyPoints ? 100 - int(row.net) : 100);
        QCOMPARE(f.cardBalance(card), media == MediaType::GiftCard ? 100 - row.net : 100.0);
        if (media == MediaType::GiftCard) QCOMPARE(row.medianumber, QStringLiteral("GC-1"));

        // Tips never count against the order; a deposit has no due.
        const double expectedDue = mode == Mode::Deposit ? 0 : (paidforid == 1 ? total : total - row.net);
        QCOMPARE(s.amountDue(), expectedDue);
    }

    // An order total of 10.125 becomes a due of 10.12, and 20 in cash then gives 20 − 10.12 = 9.88
    // change.
    void halfCentDueRoundsToEvenAndCashGivesChange()
    {
        PaymentFixture f;
        const int id = f.order(10.125);
        PaymentSession s(f.db(), f.prompter, f.settings, f.hooks);
        s.open(id, 0, false);
        // Rounds half to even: 10.125 lies exactly half-way and goes down to the even 10.12.
        QCOMPARE(s.amountDue(), 10.12);
        QCOMPARE(s.amountPaidText(), QStringLiteral("10.12"));
        QVERIFY(s.isCash()); // the default method
        // changeFor only computes the change; nothing is saved until add.
        QCOMPARE(s.changeFor(QStringLiteral("20")), 9.88);
        QVERIFY(s.add(QStringLiteral("20")));
        const PaymentRow row = s.rows().constFirst();
        QCOMPARE(row.paid, 20.0);
        QCOMPARE(row.change, 9.88);
        QCOMPARE(row.net, 10.12);
        QCOMPARE(s.amountDue(), 0.0);
        // ok with an empty text and the panel shown adds nothing and checks that the paid net
        // matches the due.
        QVERIFY(s.ok(QString(), true));
        QVERIFY(s.finish(true));
        // The figures become available after finish(true) and carry totals over all rows of the
        // session.
        const PaymentFigures& fig = TakePaymentFigures();
        QCOMPARE(fig.paidTotal, 20.0);
        QCOMPARE(fig.changeTotal, 9.88);
        QCOMPARE(fig.netTotal, 10.12);
        QCOMPARE(fig.lastChange, 9.88);
        QVERIFY(f.prompter.shown.isEmpty());
    }

    // Each refusal here happens before any row is written: no method chosen, an amount of 0, text
    // that is not a number, and an amount beyond a due already paid.
    void refusalsBeforeAnythingIsSaved()
    {
        PaymentFixture f;
        // With auto-choice off, open leaves the method unset, so add must refuse.
        f.settings.autoChooseDefPmntMethod = false;
        const int id = f.order(10);
        PaymentSession s(f.db(), f.prompter, f.settings, f.hooks);
        s.open(id, 0, false);
        // selectedMethod is an optional that stays empty until chooseMethod.
        QVERIFY(!s.selectedMethod());
        QCOMPARE(s.methodCaption(), QStringLiteral("Choose..."));
        QVERIFY(!s.add(QStringLiteral("10")));
        QCOMPARE(f.prompter.shown, QStringList{kNoMethod});
        QVERIFY(f.prompter.errors.isEmpty()); // informational

        s.chooseMethod(f.method(MediaType::Cash));
        // A zero amount is refused silently: shown keeps its single earlier message.
        QVERIFY(!s.add(QStringLiteral("0")));
        QCOMPARE(f.prompter.shown.size(), 1); // an amount of 0 does nothing
        // Typed text is read as in every number field and refused with the reason, not taken
        // for 0.
        QVERIFY(!s.add(QStringLiteral("abc")));
        // A comma is not taken as a decimal separator; the error names the offending character.
        QVERIFY(!s.add(QStringLiteral("1,5")));
        // Three decimals are refused rather than rounded.
        QVERIFY(!s.add(QStringLiteral("10.005")));
        QCOMPARE(
            f.prompter.errors,
            (QStringList{QStringLiteral("\"Amount Paid\" is not a number: \"a\" cannot stand in it.\n"
                                        "Type digits and at most one decimal point."),
                         QStringLiteral("\"Amount Paid\" is not a number: \",\" cannot stand in it.\n"
                                        "Type digits and at most one decimal point."),
                         QStringLiteral("\"Amount Paid\" takes at most 2 digits after the decimal point.")}));
        // Cleared so the next check sees only the zero-due refusal.
        f.prompter.errors.clear();
        QVERIFY(s.add(QStringLiteral("10")));
        // Once the due is 0, the add control is hidden and a further add is refused with kDueZero.
        QVERIFY(!s.addVisible());
        QVERIFY(!s.add(QStringLiteral("1")));
        QCOMPARE(f.prompter.errors, QStringList{kDueZero});
        QCOMPARE(f.rowCount(id), 1);
    }

    // Tips rows are saved and listed with paidforid 1 and the name "Tips". They leave the due and
    // the net total unchanged, and a session without separate tips does not list them.
    void tipsRowsAreListedButLeaveTheDue()
    {
        PaymentFixture f;
        f.settings.tipsPaidSeparately = true;
        const int id = f.order(10);
        PaymentSession s(f.db(), f.prompter, f.settings, f.hooks);
        s.open(id, 0, false);
        QVERIFY(s.tipsVisible());
        QVERIFY(s.add(QStringLiteral("10")));
        QCOMPARE(s.amountDue(), 0.0);
        s.setTips(true);
        QVERIFY(s.addVisible());
        QVERIFY(!s.changeVisible());
        // With tips chosen, add stays possible at zero due and shows no change.
        QVERIFY(s.add(QStringLiteral("2.5")));
        QCOMPARE(s.rows().size(), 2);
        QCOMPARE(s.rows().at(1).paidforid, 1);
        QCOMPARE(s.rows().at(1).paidforname, QStringLiteral("Tips"));
        // The net total stays at the 10 of the order payment and leaves out the 2.5 of tips.
        QCOMPARE(s.figures().netTotal, 10.0);
        QCOMPARE(s.amountDue(), 0.0);
        QVERIFY(s.ok(QString(), true));

        // Without separate tips the tips rows are not listed at all.
        f.settings.tipsPaidSeparately = false;
        // A new session rereads the rows under the changed setting; the tips row still exists in
        // the database but is not listed.
        PaymentSession plain(f.db(), f.prompter, f.settings, f.hooks);
        plain.open(id, 0, false);
        QVERIFY(!plain.tipsVisible());
        QCOMPARE(plain.rows().size(), 1);
    }

    // Lists the media types expected to be offered. Without a client, 3 and 5 drop out; a deposit
    // drops 3; and switching off accounts, points or gift cards drops 3, 5 or 4 in turn.
    void offeredMethods_data()
    {
        QTest::addColumn<bool>("client");
        QTest::addColumn<bool>("deposit");
        QTest::addColumn<bool>("accounts");
        QTest::addColumn<bool>("points");
        QTest::addColumn<bool>("giftCards");
        QTest::addColumn<QList<int>>("media");
        QTest::newRow("no client") << false << false << true << true << true << QList<int>{0, 1, 2, 4};
        QTest::newRow("client") << true << false << true << true << true << QList<int>{0, 1, 2, 3, 4, 5};
        QTest::newRow("client, deposit") << true << true << true << true << true << QList<int>{0, 1, 2, 4, 5};
        QTest::newRow("accounts off") << true << false << false << true << true << QList<int>{0, 1, 2, 4, 5};
        QTest::newRow("points off") << true << false << true << false << true << QList<int>{0, 1, 2, 3, 4};
        QTest::newRow("gift cards off")
            << true << false << true << true << false << QList<int>{0, 1, 2, 3, 5};
    }

    void offeredMethods()
    {
        QFETCH(bool, client);
        QFETCH(bool, deposit);
        QFETCH(bool, accounts);
        QFETCH(bool, points);
        QFETCH(bool, giftCards);
        QFETCH(QList<int>, media);
        PaymentFixture f;
        // The fixture adds card, check and account methods here; the expected lists also hold 0, 2
        // and 4.
        for (MediaType m : {MediaType::Card, MediaType::Check, MediaType::Account})
            f.method(m);
        f.settings.useClientAccounts = accounts;
        f.settings.useLoyaltyPointsProgram = points;
        f.settings.useGiftCards = giftCards;
        const int c = client ? f.client() : 0;
        PaymentSession s(f.db(), f.prompter, f.settings, f.hooks);
        // A deposit opens on id 5; otherwise a new order of 10 for the client, or for client 0
        // when there is none.
        s.open(deposit ? 5 : f.order(10, c), c, deposit);
        QList<int> offered;
        for (const auto& m : s.methods())
            offered << m.mediatype;
        // Sorted so the comparison does not depend on the order the session lists methods in.
        std::sort(offered.begin(), offered.end());
        QCOMPARE(offered, media);
    }

    // An account payment is refused when it would raise the balance above the limit. A deposit,
    // which lowers the balance, is allowed even for a client already over the limit.
    void accountLimitHoldsOnlyWhatRaisesTheDebt()
    {
        PaymentFixture f;
        int stayAsked = 0;
        // Counts how often the stay is asked and always answers stay 42.
        f.hooks.chooseOpenStay = [&](int) {
            ++stayAsked;
            return std::optional<int>(42);
        };
        // Limit 0: any account payment on a zero balance is over it.
        const int c = f.client(0, 0);
        const int id = f.order(100, c);
        {
            PaymentSession s(f.db(), f.prompter, f.settings, f.hooks);
            s.open(id, c, false);
            s.chooseMethod(f.method(MediaType::Account));
            // 10 on a balance of 0 with limit 0 would overdraw.
            QVERIFY(!s.add(QStringLiteral("10")));
            QCOMPARE(f.prompter.errors, QStringList{kOverdraw});
            QCOMPARE(stayAsked, 0); // refused before the stay is asked
            QCOMPARE(f.rowCount(id), 0);
            QCOMPARE(f.balance(c), 0.0);
        }
        {
            // A deposit of 50 lowers the balance to -50, which then allows 50 on account.
            PaymentSession d(f.db(), f.prompter, f.settings, f.hooks);
            // 900 is only a deposit key; the deposit asks for the stay once.
            d.open(900, c, true);
            QVERIFY(d.add(QStringLiteral("50")));
            QCOMPARE(f.balance(c), -50.0);
            // The deposit asked for the stay before saving, so the count is now 1.
            QCOMPARE(stayAsked, 1);
            PaymentSession s(f.db(), f.prompter, f.settings, f.hooks);
            s.open(id, c, false);
            s.chooseMethod(f.method(MediaType::Account));
            // From -50 with limit 0, 50.01 would leave 0.01 owed, above the limit, while 50 brings
            // it exactly to 0.
            QVERIFY(!s.add(QStringLiteral("50.01")));
            QVERIFY(s.add(QStringLiteral("50")));
            QCOMPARE(f.balance(c), 0.0);
            // Two movements, the deposit and the account payment; the second carries the stay 42
            // returned by the hook.
            const auto stays =
                f.db().rows(QStringLiteral("select stayid from ClientAccount order by clientaccountid"));
            QCOMPARE(stays.size(), 2);
            QCOMPARE(stays.at(1).value(0).toInt(), 42);
        }
        {
            // A guest over the limit may still pay towards the folio.
            const int owing = f.client(300, 200);
            // Balance 300 over a limit of 200; a deposit of 100 lowers it to 200 without any
            // refusal.
            PaymentSession d(f.db(), f.prompter, f.settings, f.hooks);
            d.open(901, owing, true);
            QVERIFY(d.add(QStringLiteral("100")));
            QCOMPARE(f.balance(owing), 200.0);
        }
        // One overdraw from the first block and one from 50.01; the deposits raised none.
        QCOMPARE(f.prompter.errors, (QStringList{kOverdraw, kOverdraw}));
    }

    // When the stay choice returns empty, add gives up before writing anything and shows no
    // message.
    void cancellingTheStayChoiceSavesNothing()
    {
        PaymentFixture f;
        // An empty optional means the cashier cancelled the choice.
        f.hooks.chooseOpenStay = [](int) { return std::optional<int>(); };
        const int c = f.client(0, 1000);
        const int id = f.order(10, c);
        PaymentSession s(f.db(), f.prompter, f.settings, f.hooks);
        s.open(id, c, false);
        s.chooseMethod(f.method(MediaType::Account));
        QVERIFY(!s.add(QStringLiteral("10")));
        QCOMPARE(f.rowCount(id), 0);
        QCOMPARE(f.ledger(c), 0.0);
        QVERIFY(f.prompter.shown.isEmpty());
    }

    // Points are checked against the typed amount and taken in whole units. 7.9 exceeds 7 points
    // and is refused; with 10 points it is accepted and 10 − 3 = 7 points are taken for a net of
    // 7.9.
    void loyaltyPointsPayWholeUnits()
    {
        PaymentFixture f;
        f.settings.useLoyaltyPointsProgram = true;
        const int c = f.client();
        f.givePoints(c, 7);
        const int id = f.order(20, c);
        PaymentSession s(f.db(), f.prompter, f.settings, f.hooks);
        s.open(id, c, false);
        s.chooseMethod(f.method(MediaType::LoyaltyPoints));
        // 7.9 is more than the 7 points held, so this add is refused.
        QVERIFY(!s.add(QStringLiteral("7.9")));
        QCOMPARE(f.prompter.errors, QStringList{kPointsShort});
        // Brings the client to 10 points, enough for 7.9.
        f.givePoints(c, 3);
        QVERIFY(s.add(QStringLiteral("7.9")));
        // 10 − 3 = 7 points were taken for the 7.9 paid.
        QCOMPARE(f.points(c), 3);
        QCOMPARE(s.rows().constFirst().net, 7.9);
    }

    // The card chosen in the hook, not the typed text, decides the amount. Cancelling saves
    // nothing, a card of 20 against 30 pays 20 and closes the card, and a second try on the
    // emptied card is refused.
    void giftCardChoiceDecidesTheAmount()
    {
        PaymentFixture f;
        const int card = f.giftCard(QStringLiteral("G7"), 20);
        const int id = f.order(30);
        PaymentSession s(f.db(), f.prompter, f.settings, f.hooks);
        s.open(id, 0, false);
        s.chooseMethod(f.method(MediaType::GiftCard));

        // Hooks are read when a session is built, so each variant below gets its own session.
        f.hooks.chooseGiftCard = [](double) { return std::optional<GiftCardChoice>(); };
        PaymentSession cancelled(f.db(), f.prompter, f.settings, f.hooks);
        cancelled.open(id, 0, false);
        cancelled.chooseMethod(f.method(MediaType::GiftCard));
        QVERIFY(!cancelled.add(QStringLiteral("30")));
        QCOMPARE(f.rowCount(id), 0);

        // The card pays its whole balance of 20 towards 30: used up, the rest stays due.
        f.hooks.chooseGiftCard = [card](double) {
            // The chosen card reports a balance of 20, smaller than the 30 typed.
            return std::optional<GiftCardChoice>({card, QStringLiteral("G7"), 20});
        };
        PaymentSession partly(f.db(), f.prompter, f.settings, f.hooks);
        partly.open(id, 0, false);
        partly.chooseMethod(f.method(MediaType::GiftCard));
        // Paid 20 of 30 leaves 10 due, and the card is used up, which sets its edate.
        QVERIFY(partly.add(QStringLiteral("30")));
        QCOMPARE(partly.rows().constFirst().paid, 20.0);
        QCOMPARE(partly.amountDue(), 10.0);
        QCOMPARE(f.cardBalance(card), 0.0);
        QVERIFY(!f.db()
                     .scalar(QStringLiteral("select edate from GiftCard where giftcardid=:g"),
                             {{QStringLiteral("g"), card}})
                     .isNull());

        // Another workstation emptied the card between the choice and the save: no row.
        QVERIFY(!partly.add(QStringLiteral("10")));
        // The hook still offers 20, but the card now holds 0, so the save is refused with the
        // card's own message.
        QCOMPARE(f.prompter.errors, QStringList{QStringLiteral("Amount paid exceeds current balance.")});
        QCOMPARE(f.rowCount(id), 1);
    }

    // Pays by account, points (twice), gift card and cash, then deletes rows one by one. Each
    // deletion must reverse exactly what that row posted, and the other rows must stay.
    void deletingUndoesWhatAddingDid()
    {
        PaymentFixture f;
        f.settings.useLoyaltyPointsProgram = true;
        const int c = f.client(0, 1000);
        f.givePoints(c, 50);
        const int card = f.giftCard(QStringLiteral("G1"), 15);
        f.chooseCardPaying(card, QStringLiteral("G1"));
        const int id = f.order(100, c);
        PaymentSession s(f.db(), f.prompter, f.settings, f.hooks);
        s.open(id, c, false);
        // Returns the new row's orderpmntid, or 0 when the add was refused.
        auto pay = [&](MediaType m, const char* amount) -> int {
            s.chooseMethod(f.method(m));
            return s.add(QString::fromLatin1(amount)) ? s.rows().constLast().orderpmntid : 0;
        };
        // Net 20 + 5 + 5 + 15 + 10 = 55 of 100, leaving 45 due.
        const int account = pay(MediaType::Account, "20");
        const int points1 = pay(MediaType::LoyaltyPoints, "5");
        const int points2 = pay(MediaType::LoyaltyPoints, "5");
        const int gift = pay(MediaType::GiftCard, "15");
        const int cash = pay(MediaType::Cash, "10");
        QVERIFY(account && points1 && points2 && gift && cash);
        // Balance up by 20, points 50 − 10 = 40, and the card emptied.
        QCOMPARE(f.balance(c), 20.0);
        QCOMPARE(f.points(c), 40);
        QCOMPARE(f.cardBalance(card), 0.0);

        // Deleting the account row writes a reversing movement.
        QVERIFY(s.deleteRow(account));
        QCOMPARE(f.balance(c), 0.0);
        QCOMPARE(f.ledger(c), 0.0); // a reversing movement, not a bare balance change
        // Two movements remain: the payment and its reversal.
        QCOMPARE(f.db().scalar(QStringLiteral("select count(*) from ClientAccount")).toInt(), 2);
        QVERIFY(s.deleteRow(points1));
        // Only the 5 of the deleted row returns; the second points payment stays spent.
        QCOMPARE(f.points(c), 45); // one row of -5 only
        QVERIFY(s.deleteRow(gift));
        QCOMPARE(f.cardBalance(card), 15.0);
        // Giving the balance back also clears edate, so the card is open again.
        QVERIFY(f.db()
                    .scalar(QStringLiteral("select edate from GiftCard where giftcardid=:g"),
                            {{QStringLiteral("g"), card}})
                    .isNull());
        // After four deletions only the second points row is left, so the due is 100 − 5 = 95.
        QVERIFY(s.deleteRow(cash));
        QCOMPARE(s.rows().size(), 1);
        QCOMPARE(s.rows().constFirst().orderpmntid, points2);
        QCOMPARE(s.amountDue(), 95.0);
    }

    // Two deposits of 40 bring the balance to -80. Each deletion adds back only its own 40, and
    // the ledger must follow the balance at every step.
    void deletingADepositRowCreditsItOnce()
    {
        PaymentFixture f;
        const int c = f.client(0, 0);
        PaymentSession d(f.db(), f.prompter, f.settings, f.hooks);
        d.open(300, c, true);
        QVERIFY(d.add(QStringLiteral("40")));
        QVERIFY(d.add(QStringLiteral("40")));
        QCOMPARE(f.balance(c), -80.0);
        QVERIFY(d.deleteRow(d.rows().constFirst().orderpmntid));
        QCOMPARE(f.balance(c), -40.0);
        QCOMPARE(f.ledger(c), -40.0);
        QVERIFY(d.deleteRow(d.rows().constFirst().orderpmntid));
        QCOMPARE(f.balance(c), 0.0);
        QCOMPARE(f.ledger(c), 0.0);
    }

    // Deletion reverses against the client account and the card the row posted to, not the ones
    // current when it is deleted. The order has moved client, accounts are switched off and a
    // newer card has the same code, yet the guest and the first card get their money back.
    void deletingFollowsWhatTheRowPosted()
    {
        PaymentFixture f;
        // Two clients with the same limit; the order starts with guest.
        const int guest = f.client(0, 1000);
        const int other = f.client(0, 1000);
        const int paying = f.giftCard(QStringLiteral("G1"), 30);
        f.chooseCardPaying(paying, QStringLiteral("G1"));
        const int id = f.order(50, guest);
        PaymentSession s(f.db(), f.prompter, f.settings, f.hooks);
        s.open(id, guest, false);
        s.chooseMethod(f.method(MediaType::Account));
        QVERIFY(s.add(QStringLiteral("20")));
        const int account = s.rows().constLast().orderpmntid;
        s.chooseMethod(f.method(MediaType::GiftCard));
        QVERIFY(s.add(QStringLiteral("10")));
        const int gift = s.rows().constLast().orderpmntid;

        // Since then the order went to another client, accounts were switched off here and a
        // newer card was sold under the same code.
        f.db().exec(QStringLiteral("update SOrder set clientid=:c where orderid=:o"),
                    {{QStringLiteral("c"), other}, {QStringLiteral("o"), id}});
        f.settings.useClientAccounts = false;
        // A second card with code G1 and balance 5, which must stay untouched.
        const int newer = f.giftCard(QStringLiteral("G1"), 5);
        PaymentSession later(f.db(), f.prompter, f.settings, f.hooks);
        later.open(id, other, false);
        // Reversed although useClientAccounts is now off and the order belongs to other.
        QVERIFY(later.deleteRow(account));
        QCOMPARE(f.balance(guest), 0.0);
        QCOMPARE(f.ledger(guest), 0.0);
        QCOMPARE(f.ledger(other), 0.0);
        QVERIFY(later.deleteRow(gift));
        // The original card is back to 30 and the newer one keeps its 5.
        QCOMPARE(f.cardBalance(paying), 30.0);
        QCOMPARE(f.cardBalance(newer), 5.0);
        QVERIFY(f.prompter.shown.isEmpty());
    }

    // Rows where the posting behind a payment has gone refuse the deletion with a media-specific
    // message. Rows without the stored keys are still reversed when the posting can be found, and
    // refused when it cannot.
    void deletingIsRefusedWhenThePostingIsGone_data()
    {
        QTest::addColumn<MediaType>("media");
        QTest::addColumn<bool>("keysKept");   // false: written by a copy that does not keep them
        QTest::addColumn<QString>("removed"); // what another hand removed meanwhile
        QTest::addColumn<QString>("message"); // empty: deleted and reversed
        const QString movement = QStringLiteral("delete from ClientAccount");
        const QString card = QStringLiteral("delete from GiftCard");
        // Removing every movement or every card leaves nothing to reverse against.
        QTest::newRow("movement gone") << MediaType::Account << true << movement << kAccountGone;
        QTest::newRow("card gone") << MediaType::GiftCard << true << card << kCardGone;
        QTest::newRow("points gone") << MediaType::LoyaltyPoints << true
                                     << QStringLiteral("delete from loyaltypoint where points<0")
                                     << kPointsGone;
        // Without stored keys, the account movement and the card found by its code still allow the
        // reversal.
        QTest::newRow("older row, movement found") << MediaType::Account << false << QString() << QString();
        QTest::newRow("older row, card found by code")
            << MediaType::GiftCard << false << QString() << QString();
        QTest::newRow("older row, movement gone") << MediaType::Account << false << movement << kAccountGone;
        QTest::newRow("older row, card gone") << MediaType::GiftCard << false << card << kCardGone;
    }
    // Adds one payment of 10, optionally drops its stored keys, optionally removes its posting,
    // then tries to delete it.
    void deletingIsRefusedWhenThePostingIsGone()
    {
        QFETCH(MediaType, media);
        QFETCH(bool, keysKept);
        QFETCH(QString, removed);
        QFETCH(QString, message);
        PaymentFixture f;
        f.settings.useLoyaltyPointsProgram = true;
        const int c = f.client(0, 1000);
        f.givePoints(c, 50);
        const int card = f.giftCard(QStringLiteral("G1"), 30);
        f.chooseCardPaying(card, QStringLiteral("G1"));
        const int id = f.order(50, c);
        PaymentSession s(f.db(), f.prompter, f.settings, f.hooks);
        s.open(id, c, false);
        s.chooseMethod(f.method(media));
        QVERIFY(s.add(QStringLiteral("10")));
        // The last row is the one just added.
        const int row = s.rows().constLast().orderpmntid;
        // Nulls both key columns, as rows written without them would be.
        if (!keysKept)
            f.db().exec(QStringLiteral("update OrderPmnt set clientaccountid=null, giftcardid=null where "
                                       "orderpmntid=:p"),
                        {{QStringLiteral("p"), row}});
        // execRaw runs the statement as given, with no parameters.
        if (!removed.isEmpty()) f.db().execRaw(removed);
        // Recorded after the removal so a refusal can be checked to leave the balance as it then
        // was.
        const double balance = f.balance(c);

        // A refusal returns false and keeps the row.
        QCOMPARE(s.deleteRow(row), message.isEmpty());
        QCOMPARE(f.prompter.errors, message.isEmpty() ? QStringList{} : QStringList{message});
        QCOMPARE(f.rowCount(id), message.isEmpty() ? 0 : 1);
        if (message.isEmpty()) {
            // The balance is back to 0 and the card back to 30.
            QCOMPARE(f.balance(c), 0.0);
            QCOMPARE(f.cardBalance(card), 30.0);
        } else {
            QCOMPARE(f.balance(c), balance);
        }
    }

    // With the key columns dropped, payments are still saved with no key set and still reversed in
    // full.
    void withoutTheKeyColumnsPaymentsAreTakenAndReversed()
    {
        PaymentFixture f;
        // A database whose login user could not add them.
        f.db().execRaw(QStringLiteral("alter table ORDERPMNT drop CLIENTACCOUNTID"));
        f.db().execRaw(QStringLiteral("alter table ORDERPMNT drop GIFTCARDID"));
        // Client with balance 0 and limit 1000, and a card of 30 that gift-card payments draw on.
        const int c = f.client(0, 1000);
        const int card = f.giftCard(QStringLiteral("G1"), 30);
        f.chooseCardPaying(card, QStringLiteral("G1"));
        const int id = f.order(50, c);
        PaymentSession s(f.db(), f.prompter, f.settings, f.hooks);
        s.open(id, c, false);
        s.chooseMethod(f.method(MediaType::Account));
        QVERIFY(s.add(QStringLiteral("20")));
        s.chooseMethod(f.method(MediaType::GiftCard));
        QVERIFY(s.add(QStringLiteral("10")));
        QCOMPARE(f.balance(c), 20.0);
        QCOMPARE(f.cardBalance(card), 20.0);
        // The first row is the account payment, and it has no stored movement key.
        QVERIFY(!s.rows().constFirst().clientaccountid);
        // Each deletion removes the first listed row, so two calls remove both payments.
        QVERIFY(s.deleteRow(s.rows().constFirst().orderpmntid));
        QVERIFY(s.deleteRow(s.rows().constFirst().orderpmntid));
        QCOMPARE(f.balance(c), 0.0);
        QCOMPARE(f.cardBalance(card), 30.0);
        QVERIFY(f.prompter.shown.isEmpty());
    }

    // A method whose back end is missing refuses with a message naming it. Card processing is
    // switched on, but the fixture hooks give neither processing nor redemption.
    void methodWithoutItsBackEndSaysSo_data()
    {
        QTest::addColumn<MediaType>("media");
        QTest::addColumn<QString>("message");
        QTest::newRow("gift card") << MediaType::GiftCard
                                   << QStringLiteral(
                                          "Gift card payments are not set up on this workstation.");
        QTest::newRow("card") << MediaType::Card
                              << QStringLiteral("Card processing is not set up on this workstation.");
    }
    void methodWithoutItsBackEndSaysSo()
    {
        QFETCH(MediaType, media);
        QFETCH(QString, message);
        PaymentFixture f;
        f.settings.processCreditCards = true;
        const int id = f.order(10);
        PaymentSession s(f.db(), f.prompter, f.settings, f.hooks); // no redemption, no card processing
        s.open(id, 0, false);
        s.chooseMethod(f.method(media));
        // The refusal writes no row.
        QVERIFY(!s.add(QStringLiteral("10")));
        QCOMPARE(f.prompter.errors, QStringList{message});
        QCOMPARE(f.rowCount(id), 0);
    }

    // Another workstation acts between this till's look at the amount due and its save (here
    // while this till asks for the guest's stay): the save goes by what is there by then.
    void paymentGoesByTheOrderAsItIsWhenSaved_data()
    {
        QTest::addColumn<QString>("elsewhere"); // paid: the other till's cash payment; or closed
        QTest::addColumn<double>("paidElsewhere");
        QTest::addColumn<QString>("message");
        // The expected refusal follows what the other till did: paying all 50 leaves zero due, and
        // paying 20 leaves 30, below the 50 typed.
        QTest::newRow("paid in full") << QStringLiteral("paid") << 50.0 << kDueZero;
        QTest::newRow("paid in part") << QStringLiteral("paid") << 20.0 << kAboveDue;
        QTest::newRow("closed") << QStringLiteral("closed") << 0.0 << kClosedElsewhere;
    }
    // The account payment asks for the stay in the middle of add, and the hook uses that moment to
    // pay or close the order through a second connection. The save then has to notice.
    void paymentGoesByTheOrderAsItIsWhenSaved()
    {
        QFETCH(QString, elsewhere);
        QFETCH(double, paidElsewhere);
        QFETCH(QString, message);
        PaymentFixture f;
        f.method(MediaType::Cash);
        const int c = f.client(0, 1000);
        const int id = f.order(50, c);
        // Second connection, standing in for another workstation.
        Db& other = f.t.other();
        f.hooks.chooseOpenStay = [&](int) {
            if (elsewhere == QLatin1String("closed")) {
                other.exec(QStringLiteral("update SOrder set status=1 where orderid=:o"),
                           {{QStringLiteral("o"), id}});
            } else {
                // The other till runs a full session with no prompts and default hooks, paying by
                // its default method.
                SilentPrompter quiet;
                PaymentSession till(other, quiet, f.settings, PaymentHooks{});
                till.open(id, c, false);
                // QVERIFY returns from the enclosing function on failure, so it is wrapped in a
                // void lambda inside a hook that returns a value.
                [&] { QVERIFY(till.add(QString::number(paidElsewhere))); }();
            }
            // Returns stay 0 so this till goes on to its save.
            return std::optional<int>(0);
        };
        PaymentSession s(f.db(), f.prompter, f.settings, f.hooks);
        s.open(id, c, false);
        s.chooseMethod(f.method(MediaType::Account));
        QCOMPARE(s.amountDue(), 50.0);
        QVERIFY(!s.add(QStringLiteral("50")));
        QCOMPARE(f.prompter.errors, QStringList{message});
        // The other till's row stays; a closed order gets no row.
        QCOMPARE(f.rowCount(id), paidElsewhere > 0 ? 1 : 0);
        QCOMPARE(f.balance(c), 0.0);
        // Examples: 50 − 50 = 0, 50 − 20 = 30, and 50 − 0 = 50 when the order was only closed.
        QCOMPARE(s.amountDue(), 50 - paidElsewhere); // the window shows the new amount due
    }

    // An approved card row counts as processed with either an authorisation code or only a
    // transaction id.
    void processedCardRowsStay_data()
    {
        QTest::addColumn<QString>("authcode");
        QTest::addColumn<QString>("transid");
        QTest::newRow("authorisation code") << QStringLiteral("A1B2") << QString();
        QTest::newRow("transaction id only") << QString() << QStringLiteral("T-99");
    }

    // A processed card row cannot be deleted, and the masked number from the outcome is stored as
    // medianumber.
    void processedCardRowsStay()
    {
        QFETCH(QString, authcode);
        QFETCH(QString, transid);
        PaymentFixture f;
        f.settings.processCreditCards = true;
        // The hook approves with the row's codes and a masked number; no offline data is returned.
        f.hooks.processCard = [&](double, int) {
            return CardOutcome{
                CardOutcome::Kind::Approved, authcode, transid, QStringLiteral("************1111"), {}};
        };
        const int id = f.order(10);
        PaymentSession s(f.db(), f.prompter, f.settings, f.hooks);
        s.open(id, 0, false);
        s.chooseMethod(f.method(MediaType::Card));
        QVERIFY(s.add(QStringLiteral("10")));
        const PaymentRow row = s.rows().constFirst();
        QCOMPARE(row.medianumber, QStringLiteral("************1111"));
        QVERIFY(row.isProcessedCard());
        // The deletion is refused and the row stays.
        QVERIFY(!s.deleteRow(row.orderpmntid));
        QCOMPARE(f.rowCount(id), 1);
    }

    // A default-constructed CardOutcome counts as refused: the hook runs once with the typed
    // amount and no row is written.
    void refusedCardSavesNothing()
    {
        PaymentFixture f;
        f.settings.processCreditCards = true;
        int calls = 0;
        f.hooks.processCard = [&](double amount, int) {
            ++calls;
            [&] { QCOMPARE(amount, 10.0); }();
            return CardOutcome{};
        };
        const int id = f.order(10);
        PaymentSession s(f.db(), f.prompter, f.settings, f.hooks);
        s.open(id, 0, false);
        s.chooseMethod(f.method(MediaType::Card));
        QVERIFY(!s.add(QStringLiteral("10")));
        QCOMPARE(calls, 1);
        QCOMPARE(f.rowCount(id), 0);
    }

    // A card kept offline saves a pending row. ok refuses while the terminal is offline, asks
    // Yes/No when online, and on Yes retries processing until approval or No. An approval replaces
    // the row's codes and number.
    void pendingCardPaymentsAtOk()
    {
        PaymentFixture f;
        f.settings.processCreditCards = true;
        f.settings.ccAcceptOffline = true;
        f.hooks.processCard = [](double, int) {
            // Kind KeptOffline with offline data "sealed", which processPending later receives.
            return CardOutcome{CardOutcome::Kind::KeptOffline, {}, {}, {}, QStringLiteral("sealed")};
        };
        bool online = false;
        int attempts = 0;
        f.hooks.isOnline = [&] { return online; };
        // Fails on the first call and approves on the second, so one retry is needed.
        f.hooks.processPending = [&](const QString& info, double amount, int) -> std::optional<CardApproval> {
            [&] {
                QCOMPARE(info, QStringLiteral("sealed"));
                QCOMPARE(amount, 10.0);
            }();
            // An empty optional means the pending payment is still not approved.
            if (++attempts == 1) return std::nullopt;
            return CardApproval{QStringLiteral("OK42"), QStringLiteral("T1"), QStringLiteral("****4242")};
        };
        const int id = f.order(10);
        PaymentSession s(f.db(), f.prompter, f.settings, f.hooks);
        s.open(id, 0, false);
        s.chooseMethod(f.method(MediaType::Card));
        QVERIFY(s.add(QStringLiteral("10")));
        // The row is saved in spite of the terminal being offline.
        QVERIFY(s.rows().constFirst().isPendingCard());

        QVERIFY(!s.ok(QString(), true)); // offline: nothing is asked
        QCOMPARE(f.prompter.errors, QStringList{kPending});

        online = true;
        // The No answer makes ok stop and report the pending card again.
        f.prompter.answerYesNo(false);
        QVERIFY(!s.ok(QString(), true));
        QCOMPARE(f.prompter.errors.size(), 2);

        // The first try fails, the walk is repeated on Yes, the second one goes through.
        f.prompter.answerYesNo(true).answerYesNo(true);
        // Two Yes answers: one to start processing and one to repeat it after the first failure.
        QVERIFY(s.ok(QString(), true));
        QCOMPARE(attempts, 2);
        // The last prompt raised carries the title "Confirmation".
        QCOMPARE(f.prompter.titles.last(), QStringLiteral("Confirmation"));
        const PaymentRow row = s.rows().constFirst();
        QVERIFY(!row.isPendingCard());
        QCOMPARE(row.authcode, QStringLiteral("OK42"));
        QCOMPARE(row.transid, QStringLiteral("T1"));
        QCOMPARE(row.medianumber, QStringLiteral("****4242"));
    }

    // With the payment panel hidden, ok adds the typed amount itself before checking that payment
    // matches the due. With the panel shown, ok adds nothing.
    void okAddsWhenThePanelIsHidden_data()
    {
        QTest::addColumn<bool>("panelShown");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<QStringList>("errors");
        // 10 on a due of 10 closes; 4 leaves a mismatch.
        QTest::newRow("hidden, full amount") << false << QStringLiteral("10") << true << QStringList{};
        QTest::newRow("hidden, short") << false << QStringLiteral("4") << false << QStringList{kMismatch};
        QTest::newRow("shown: no implicit add")
            << true << QStringLiteral("10") << false << QStringList{kMismatch};
    }

    void okAddsWhenThePanelIsHidden()
    {
        QFETCH(bool, panelShown);
        QFETCH(QString, typed);
        QFETCH(bool, closes);
        QFETCH(QStringList, errors);
        PaymentFixture f;
        const int id = f.order(10);
        PaymentSession s(f.db(), f.prompter, f.settings, f.hooks);
        s.open(id, 0, false);
        // ok returns whether the order may close; finish then returns the same value.
        QCOMPARE(s.ok(typed, panelShown), closes);
        QCOMPARE(f.prompter.errors, errors);
        QCOMPARE(s.finish(closes), closes);
    }

    // A refund always uses cash and takes the typed negative amount without change. Closing needs
    // the sum to match: -6 leaves -4, and ok refuses until -4 is also paid.
    void refundPaysOutExactlyWhatIsTyped()
    {
        PaymentFixture f;
        f.settings.autoChooseDefPmntMethod = false;
        const int check = f.method(MediaType::Check);
        const int id = f.order(-10);
        PaymentSession s(f.db(), f.prompter, f.settings, f.hooks);
        s.open(id, 0, false);
        QVERIFY(s.isRefund());
        QVERIFY(s.isCash()); // preselected whatever the setting
        QVERIFY(!s.methodListEnabled());
        QVERIFY(s.allowsMinus());
        QCOMPARE(s.amountPaidText(), QStringLiteral("0"));
        // The method list is disabled in a refund, so choosing check leaves cash selected.
        s.chooseMethod(check);
        QVERIFY(s.isCash());
        QVERIFY(!s.changeVisible());
        // A refund gives no change, so net equals the -6 typed.
        QVERIFY(s.add(QStringLiteral("-6")));
        QCOMPARE(s.rows().constFirst().change, 0.0);
        // -10 − (-6) = -4 still to pay out.
        QCOMPARE(s.amountDue(), -4.0);
        // With the panel hidden, "0" adds nothing and the due stays -4, so ok refuses with
        // kMismatch.
        QVERIFY(!s.ok(QStringLiteral("0"), false));
        QVERIFY(s.add(QStringLiteral("-4")));
        QVERIFY(s.ok(QStringLiteral("0"), false));
        QCOMPARE(f.prompter.errors, QStringList{kMismatch});
    }

    // A deposit has no due, so ok closes whatever was or was not added, and the figures report the
    // deposited amount.
    void depositClosesWithAnyAmount()
    {
        PaymentFixture f;
        const int c = f.client();
        PaymentSession s(f.db(), f.prompter, f.settings, f.hooks);
        s.open(55, c, true);
        // No total due and no change are shown, but add stays visible.
        QVERIFY(!s.totalDueVisible());
        QVERIFY(!s.changeVisible());
        QVERIFY(s.addVisible());
        QCOMPARE(s.amountPaidText(), QString());
        QVERIFY(s.ok(QString(), false)); // nothing typed: nothing recorded, still closes
        QCOMPARE(f.rowCount(55), 0);
        // The deposit row is saved and its net is reported after finish.
        QVERIFY(s.add(QStringLiteral("123.45")));
        QVERIFY(s.ok(QString(), true));
        QVERIFY(s.finish(true));
        QCOMPARE(TakePaymentFigures().netTotal, 123.45);
    }

    // tillStartServer decides whether an order payment is credited to the order's worker (3) or to
    // the logged-in worker (1). A deposit always goes to the logged-in worker.
    void paymentCreditsTheRightWorker_data()
    {
        QTest::addColumn<bool>("tillStartServer");
        QTest::addColumn<bool>("deposit");
        QTest::addColumn<int>("worker");
        QTest::newRow("logged-in worker") << false << false << 1;
        QTest::newRow("order's worker") << true << false << 3;
        QTest::newRow("deposit: logged-in worker") << true << true << 1;
    }

    void paymentCreditsTheRightWorker()
    {
        QFETCH(bool, tillStartServer);
        QFETCH(bool, deposit);
        QFETCH(int, worker);
        PaymentFixture f;
        f.settings.tillStartServer = tillStartServer;
        // A fixed clock makes the payment's edate comparable to a known time.
        FixedClock clock(QDateTime(QDate(2026, 3, 1), QTime(12, 30)));
        SetAppClock(&clock);
        // Order of 10 with no client and worker 3.
        const int id = f.order(10, 0, 3);
        PaymentSession s(f.db(), f.prompter, f.settings, f.hooks);
        s.open(id, 0, deposit);
        QVERIFY(s.add(QStringLiteral("10")));
        // Reset before the checks so a failing QCOMPARE cannot leave the app using a clock on this
        // stack frame.
        SetAppClock(nullptr);
        const auto r = f.db().rows(QStringLiteral("select workerid, workstationid, edate from OrderPmnt"));
        QCOMPARE(r.first().value(0).toInt(), worker);
        QCOMPARE(r.first().value(1).toInt(), 1);
        // The workstation is 1 in every row, and edate is the time the clock gave while the row
        // was saved.
        QCOMPARE(r.first().value(2).toDateTime(), clock.now());
    }

    // onAddPayment receives the figures after each saved payment. With a due of 25, paying 5 and
    // then 50 gives change 30 and net 20 on the second, and brings paid total to 55.
    void displayHearsEveryAddedPayment()
    {
        PaymentFixture f;
        QList<PaymentFigures> events;
        // Collects every event for the count and field checks below.
        f.hooks.onAddPayment = [&](const PaymentFigures& fig) { events << fig; };
        const int id = f.order(25);
        PaymentSession s(f.db(), f.prompter, f.settings, f.hooks);
        s.open(id, 0, false);
        QVERIFY(s.add(QStringLiteral("5")));
        QVERIFY(s.add(QStringLiteral("50")));
        QCOMPARE(events.size(), 2);
        QCOMPARE(events.at(1).lastPaid, 50.0);
        // 50 paid against the remaining 25 − 5 = 20 gives 30 change.
        QCOMPARE(events.at(1).lastChange, 30.0);
        QCOMPARE(events.at(1).lastNet, 20.0);
        QCOMPARE(events.at(1).amountDue, 0.0);
        QCOMPARE(events.at(1).paidTotal, 55.0);
    }

    // After open and after a change of method, the amount field either keeps the due or is left
    // empty. The clear flags and the method type decide which.
    void amountFieldFollowsTheClearSettings_data()
    {
        QTest::addColumn<bool>("clear");
        QTest::addColumn<bool>("clearCash");
        QTest::addColumn<QString>("withCash");
        QTest::addColumn<QString>("withCheck");
        // "clear for cash only" empties the field for cash but keeps 10.00 for check.
        QTest::newRow("keep") << false << false << QStringLiteral("10.00") << QStringLiteral("10.00");
        QTest::newRow("clear") << true << false << QString() << QString();
        QTest::newRow("clear for cash only") << true << true << QString() << QStringLiteral("10.00");
    }

    void amountFieldFollowsTheClearSettings()
    {
        QFETCH(bool, clear);
        QFETCH(bool, clearCash);
        QFETCH(QString, withCash);
        QFETCH(QString, withCheck);
        PaymentFixture f;
        f.settings.clearAmountPaid = clear;
        f.settings.clearAmountPaidCash = clearCash;
        const int id = f.order(10);
        PaymentSession s(f.db(), f.prompter, f.settings, f.hooks);
        s.open(id, 0, false);
        QCOMPARE(s.amountPaidText(), withCash);
        s.chooseMethod(f.method(MediaType::Check));
        // refresh rereads the amount field for the newly chosen method.
        s.refresh();
        QCOMPARE(s.amountPaidText(), withCheck);
    }
};

VELMORA_TEST_MAIN(TstPaymentSession)
#include "tst_paymentsession.moc"
