// Client accounts: the turnover table and discount, reversing movements, points rows, deposits
// made and cancelled, deleting clients, the client search, and two tills posting at once.
#include "PaymentFixture.h"
#include "payments/ClientFiles.h"
#include "payments/ClientLedger.h"
#include "payments/Clients.h"
#include "payments/Deposits.h"
#include "payments/PaymentSession.h"
#include "payments/TurnoverDiscount.h"
#include "support/TestMain.h"

using namespace velmora;
using velmora::test::PaymentFixture;

namespace {
// Tests client-account code on PaymentFixture rows: the turnover discount table and its update,
// reversing account movements, removing points, deposits made, cancelled and refused cancellation,
// deleting clients, the client search and card swipes, two tills posting to one client at once,
// and files written for viewing. Deposits go through MakeDeposit with a callback that pays the new
// deposit in a PaymentSession, and each test then reads the database back. namedClient inserts
// searchable clients with zero balance and limit, and count runs a query that binds a single :id.
int namedClient(Db& db, const QString& fname, const QString& lname, const QString& company = {},
                const QString& code = {})
{
    return db.insertReturning(
        QStringLiteral("insert into Client (fname, lname, company, code, accountbalance, accountlimit) "
                       "values (:f, :l, :c, :code, 0, 0) returning clientid"),
        {{QStringLiteral("f"), fname},
         {QStringLiteral("l"), lname},
         {QStringLiteral("c"), company},
         {QStringLiteral("code"), code}});
}

// The SQL must bind :id; the first column of the result is read as an int.
int count(Db& db, const char* sql, int id)
{
    return db.scalar(QString::fromUtf8(sql), {{QStringLiteral("id"), id}}).toInt();
}
} // namespace

class TstClientAccounts : public QObject
{
    Q_OBJECT
private slots:
    // The text is threshold;discount pairs. The rows show that turnover must be strictly above a
    // threshold (1000 gives 5, not 10) and that the last matching pair wins, even when its
    // discount is smaller (5000 with 1000;10;100;5 gives 5). They also show that a threshold
    // without a discount gives 0, that a trailing separator is ignored, and that empty text gives
    // 0.
    void turnoverTable_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("turnover");
        QTest::addColumn<double>("discount");
        QTest::newRow("threshold is strict") << QStringLiteral("100;5;1000;10") << 1000.0 << 5.0;
        QTest::newRow("just above") << QStringLiteral("100;5;1000;10") << 1000.01 << 10.0;
        QTest::newRow("below all") << QStringLiteral("100;5;1000;10") << 100.0 << 0.0;
        QTest::newRow("last match wins") << QStringLiteral("1000;10;100;5") << 5000.0 << 5.0;
        QTest::newRow("dot decimals") << QStringLiteral("99.5;2.5") << 99.75 << 2.5;
        QTest::newRow("odd field count: last threshold gives 0")
            << QStringLiteral("100;5;1000") << 2000.0 << 0.0;
        QTest::newRow("separator after the last number") << QStringLiteral("100;5;") << 2000.0 << 5.0;
        QTest::newRow("empty") << QString() << 2000.0 << 0.0;
    }
    void turnoverTable()
    {
        QFETCH(QString, text);
        QFETCH(double, turnover);
        QFETCH(double, discount);
        QCOMPARE(TTurnoverDiscount::FromText(text).DiscountFor(turnover), discount);
    }

    // This client's orders add up to 600 + 500.5 = 1100.5, which is above 1000, so the discount is
    // 10; the 9999 order has no client and does not count. The update returns true only when the
    // discount changed, and a table that yields 0 for 1100.5 leaves the 10 in place.
    void turnoverDiscountFollowsSalesButNeverFallsToZero()
    {
        PaymentFixture f;
        const int client = f.client();
        const auto table = TTurnoverDiscount::FromText(QStringLiteral("100;5;1000;10"));
        QVERIFY(!UpdateTurnoverDiscount(f.db(), client, table)); // no orders
        f.order(600, client);
        f.order(500.5, client);
        f.order(9999); // another client's
        QVERIFY(UpdateTurnoverDiscount(f.db(), client, table));
        QCOMPARE(LoadClient(f.db(), client)->disc_perc.value(), 10.0);
        QVERIFY(!UpdateTurnoverDiscount(f.db(), client, table)); // unchanged
        // A table that gives nothing leaves the standing discount.
        QVERIFY(
            !UpdateTurnoverDiscount(f.db(), client, TTurnoverDiscount::FromText(QStringLiteral("5000;20"))));
        QCOMPARE(LoadClient(f.db(), client)->disc_perc.value(), 10.0);
    }

    // Reversing id 7 as SalesOrder cancels the sales movements of every client with that id: a
    // goes 30 + 12.5 back to 0, b goes 20 back to 0, and b's deposit of -50 with the same id
    // stays, because its type differs.
    void reverseMovementsReversesEveryClient()
    {
        PaymentFixture f;
        const int a = f.client(), b = f.client();
        PostAccountMovement(f.db(), a, AccountMove::SalesOrder, 7, 0, 30);
        PostAccountMovement(f.db(), a, AccountMove::SalesOrder, 7, 0, 12.5);
        PostAccountMovement(f.db(), b, AccountMove::SalesOrder, 7, 0, 20);
        PostAccountMovement(f.db(), b, AccountMove::Deposit, 7, 0, -50); // a deposit with the same id
        ReverseMovements(f.db(), 7, AccountMove::SalesOrder);
        QCOMPARE(f.balance(a), 0.0);
        QCOMPARE(f.balance(b), -50.0);
        QCOMPARE(f.ledger(a), 0.0);
        QCOMPARE(f.ledger(b), -50.0);
    }

    // Each RemovePoints call takes away one matching row of the given client only: a's two rows
    // allow two removals and the third returns false, while b stays at -7 throughout.
    void removePointsTakesOneRowOfThatClient()
    {
        PaymentFixture f;
        const int a = f.client(), b = f.client();
        AddPoints(f.db(), a, 9, -7);
        AddPoints(f.db(), a, 9, -7);
        AddPoints(f.db(), b, 9, -7);
        QVERIFY(RemovePoints(f.db(), a, 9, -7));
        QCOMPARE(TotalPoints(f.db(), a), -7);
        QCOMPARE(TotalPoints(f.db(), b), -7);
        QVERIFY(RemovePoints(f.db(), a, 9, -7));
        QVERIFY(!RemovePoints(f.db(), a, 9, -7));
        QCOMPARE(TotalPoints(f.db(), b), -7);
    }

    // A deposit of 50 lowers the balance to -50 and then allows account payments up to 50.
    void confirmedDepositAllowsAccountPayments()
    {
        PaymentFixture f;
        // Balance 0 and limit 0: account payments become possible only through the deposit's
        // credit.
        const int client = f.client(0, 0);
        const int cash = f.method(MediaType::Cash);
        // MakeDeposit calls the callback with the new deposit id and client, and returns the id
        // only when the callback returns true.
        const auto id = MakeDeposit(f.db(), f.prompter, client, 1, [&](int depositId, int clientId) {
            PaymentSession s(f.db(), f.prompter, f.settings, f.hooks);
            s.open(depositId, clientId, true);
            s.chooseMethod(cash);
            // The cash add, the ok and the finish must all succeed for the deposit to stand.
            return s.add(QStringLiteral("50")) && s.ok(QString(), true) && s.finish(true);
        });
        QVERIFY(id);
        QCOMPARE(f.db()
                     .scalar(QStringLiteral("select amount from CADeposit where cadepositid=:d"),
                             {{QStringLiteral("d"), *id}})
                     .toDouble(),
                 50.0);
        // Exactly one payment row with these paidforid and status values is saved against the
        // deposit.
        QCOMPARE(count(f.db(),
                       "select count(*) from OrderPmnt where orderid=:id and paidforid=2 and status=1", *id),
                 1);
        // The deposit credits the client: 0 − 50 = −50.
        QCOMPARE(f.balance(client), -50.0);

        const int account = f.method(MediaType::Account);
        const int order = f.order(80, client);
        PaymentSession s(f.db(), f.prompter, f.settings, f.hooks);
        s.open(order, client, false);
        s.chooseMethod(account);
        // 50.01 would take the balance from −50 to 0.01, above the limit of 0, so it is refused
        // with one error; 50 brings it to exactly 0 and is accepted.
        QVERIFY(!s.add(QStringLiteral("50.01")));
        QCOMPARE(f.prompter.errors,
                 QStringList{QStringLiteral("This payment overdraws client's account limit.")});
        QVERIFY(s.add(QStringLiteral("50")));
        QCOMPARE(f.balance(client), 0.0);
    }

    // The client starts at balance 10 and the card at 40. The deposit is paid with 25 in cash and
    // 15 from the card, then finished with false: the deposit, its payments and its account
    // movement must all disappear, the balance must be back to 10 and the card back to 40.
    void cancelledDepositLeavesNothing()
    {
        PaymentFixture f;
        const int client = f.client(10, 0);
        const int cash = f.method(MediaType::Cash);
        const int gift = f.method(MediaType::GiftCard);
        const int card = f.giftCard(QStringLiteral("GC-9"), 40);
        f.chooseCardPaying(card, QStringLiteral("GC-9"));
        int deposit = 0;
        const auto id = MakeDeposit(f.db(), f.prompter, client, 1, [&](int depositId, int clientId) {
            deposit = depositId;
            PaymentSession s(f.db(), f.prompter, f.settings, f.hooks);
            s.open(depositId, clientId, true);
            s.chooseMethod(cash);
            s.add(QStringLiteral("25"));
            s.chooseMethod(gift);
            s.add(QStringLiteral("15"));
            return s.finish(false);
        });
        QVERIFY(!id);
        QCOMPARE(count(f.db(), "select count(*) from CADeposit where cadepositid=:id", deposit), 0);
        QCOMPARE(count(f.db(), "select count(*) from OrderPmnt where orderid=:id and paidforid=2", deposit),
                 0);
        QCOMPARE(count(f.db(), "select count(*) from ClientAccount where moveorderid=:id and movetypeid=1",
                       deposit),
                 0);
        QCOMPARE(f.balance(client), 10.0);
        QCOMPARE(f.cardBalance(card), 40.0);
    }

    // Each row marks the deposit's payment as card-approved, as carrying a transaction id, or with
    // status 2 or 3. CancelDeposit must then refuse with one error and leave the deposit and the
    // −30 balance.
    void depositWithProcessedOrClosedPaymentIsNotCancelled_data()
    {
        QTest::addColumn<QString>("set");
        QTest::newRow("approved card") << QStringLiteral("authcode='A1'");
        QTest::newRow("transaction id") << QStringLiteral("transid='T1'");
        QTest::newRow("reconciled") << QStringLiteral("status=2");
        QTest::newRow("z-closed") << QStringLiteral("status=3");
    }
    void depositWithProcessedOrClosedPaymentIsNotCancelled()
    {
        QFETCH(QString, set);
        PaymentFixture f;
        const int client = f.client(0, 0);
        const int cash = f.method(MediaType::Cash);
        const auto id = MakeDeposit(f.db(), f.prompter, client, 1, [&](int depositId, int clientId) {
            PaymentSession s(f.db(), f.prompter, f.settings, f.hooks);
            s.open(depositId, clientId, true);
            s.chooseMethod(cash);
            return s.add(QStringLiteral("30")) && s.finish(true);
        });
        QVERIFY(id);
        // The chosen column is set directly on the deposit's payment row after the deposit has
        // been made.
        f.db().exec(QStringLiteral("update OrderPmnt set ") + set +
                        QStringLiteral(" where orderid=:d and paidforid=2"),
                    {{QStringLiteral("d"), *id}});
        QVERIFY(!CancelDeposit(f.db(), f.prompter, *id));
        QCOMPARE(f.prompter.errors.size(), 1);
        QCOMPARE(count(f.db(), "select count(*) from CADeposit where cadepositid=:id", *id), 1);
        QCOMPARE(f.balance(client), -30.0);
    }

    // %1 in setup is replaced by the client id. A non-zero balance, an open stay, an active
    // reservation or a line with a stayid refuses deletion; a checked-out stay or no setup lets
    // the client go.
    void deleteClientRefusals_data()
    {
        QTest::addColumn<QString>("setup"); // %1: the client
        QTest::addColumn<bool>("refused");
        QTest::newRow("balance not zero")
            << QStringLiteral("update Client set accountbalance=0.5 where clientid=%1") << true;
        QTest::newRow("open stay") << QStringLiteral("insert into Stay (clientid, status) values (%1, 0)")
                                   << true;
        QTest::newRow("checked-out stay")
            << QStringLiteral("insert into Stay (clientid, status) values (%1, 1)") << false;
        QTest::newRow("active reservation")
            << QStringLiteral("insert into StayRes (clientid, status) values (%1, 0)") << true;
        QTest::newRow("folio line")
            << QStringLiteral("insert into ClientAccount (clientid, amount, movetypeid, moveorderid, "
                              "stayid) values (%1, 0, 2, 1, 4)")
            << true;
        QTest::newRow("plain") << QString() << false;
    }
    void deleteClientRefusals()
    {
        QFETCH(QString, setup);
        QFETCH(bool, refused);
        PaymentFixture f;
        // Points, a file, and a sales movement of +20 followed by −20, which keep the balance at
        // zero; the plain row shows that these do not block deletion and that the file and points
        // go with the client.
        const int client = f.client(0, 100);
        AddPoints(f.db(), client, 3, 12);
        PostAccountMovement(f.db(), client, AccountMove::SalesOrder, 3, 0, 20);
        PostAccountMovement(f.db(), client, AccountMove::SalesOrder, 3, 0, -20);
        AddClientFile(f.db(), client, QStringLiteral("passport"), QStringLiteral("pdf"), QByteArray("%PDF"));
        if (!setup.isEmpty()) f.db().exec(setup.arg(client));
        const auto refusal = DeleteClient(f.db(), client);
        QCOMPARE(bool(refusal), refused);
        QCOMPARE(count(f.db(), "select count(*) from Client where clientid=:id", client), refused ? 1 : 0);
        QCOMPARE(count(f.db(), "select count(*) from ClientFile where clientid=:id", client),
                 refused ? 1 : 0);
        QCOMPARE(count(f.db(), "select count(*) from loyaltypoint where clientid=:id", client),
                 refused ? 1 : 0);
    }

    // The search text is matched literally: a quote, % and _ are not wildcards ("a_a" would match
    // "Ana" if _ were one), and a backslash or SQL text finds nothing. Matching ignores case
    // across name and company, while a code must match whole ("c77" finds C77, "c7" finds
    // nothing). Empty text lists every client sorted by last name.
    void searchTakesTheTextLiterally_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("found");
        QTest::newRow("quote") << QStringLiteral(" o'b ") << QStringList{QStringLiteral("Sean O'Brien")};
        QTest::newRow("percent") << QStringLiteral("100%")
                                 << QStringList{QStringLiteral("Ana Lopez (100% Linen)")};
        QTest::newRow("underscore is no wildcard") << QStringLiteral("a_a") << QStringList{};
        QTest::newRow("backslash") << QStringLiteral("\\") << QStringList{};
        QTest::newRow("case-insensitive, any field")
            << QStringLiteral("LINEN") << QStringList{QStringLiteral("Ana Lopez (100% Linen)")};
        QTest::newRow("code exactly") << QStringLiteral("c77") << QStringList{QStringLiteral("Mia Brown")};
        QTest::newRow("code part is no match") << QStringLiteral("c7") << QStringList{};
        QTest::newRow("sql text") << QStringLiteral("') or 1=1 --") << QStringList{};
        QTest::newRow("empty lists all, by last name")
            << QStringLiteral("")
            << QStringList{QStringLiteral("Mia Brown"), QStringLiteral("Ana Lopez (100% Linen)"),
                           QStringLiteral("Sean O'Brien")};
    }
    void searchTakesTheTextLiterally()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, found);
        PaymentFixture f;
        namedClient(f.db(), QStringLiteral("Sean"), QStringLiteral("O'Brien"));
        namedClient(f.db(), QStringLiteral("Ana"), QStringLiteral("Lopez"), QStringLiteral("100% Linen"));
        namedClient(f.db(), QStringLiteral("Mia"), QStringLiteral("Brown"), {}, QStringLiteral("C77"));
        QStringList names;
        // The company, when set, shows in the full name in parentheses, as the expected "Ana Lopez
        // (100% Linen)" shows.
        for (const ClientListRow& r : SearchClients(f.db(), text, ClientSortFor(QStringLiteral("lname"))))
            names << r.fullname;
        QCOMPARE(names, found);
    }

    void swipeGivesSecondTrack()
    {
        // A swipe with a %…? track and a ;…? track gives the second track's digits; plain text is
        // returned as typed, and "50%;off?" has only one "?", so it is not treated as a swipe.
        QCOMPARE(SearchTextFromSwipe(QStringLiteral("%B123^DOE/J^25?;4455667788?")),
                 QStringLiteral("4455667788"));
        QCOMPARE(SearchTextFromSwipe(QStringLiteral("Smith")), QStringLiteral("Smith"));
        QCOMPARE(SearchTextFromSwipe(QStringLiteral("50%;off?")),
                 QStringLiteral("50%;off?")); // one "?" is no swipe
    }

    // Two tills post to one client at once: the balance keeps both postings.
    void twoTillsPostingToOneClientLoseNothing()
    {
        // Checks that a till's posting is not lost when another till posts to the same client
        // during its transaction.
        PaymentFixture f;
        const int client = f.client(0, 1000);
        Db& other = f.t.other();
        int attempts = 0;
        // The first attempt reads the balance, then the other connection posts 15 and commits
        // before this transaction posts 25. If the body is run again, the counter keeps the other
        // till from posting twice, so the result must be 15 + 25 = 40 in both the balance and the
        // ledger.
        RunInTransaction(f.db(), [&] {
            // This till's transaction has begun when the other till's posting commits.
            f.db().scalar(QStringLiteral("select accountbalance from Client where clientid=:c"),
                          {{QStringLiteral("c"), client}});
            if (attempts++ == 0) PostAccountMovement(other, client, AccountMove::SalesOrder, 2, 0, 15);
            PostAccountMovement(f.db(), client, AccountMove::SalesOrder, 1, 0, 25);
        });
        QCOMPARE(f.balance(client), 40.0);
        QCOMPARE(f.ledger(client), 40.0);
    }

    // Each call writes to its own path, named file plus the extension, or just file when the
    // extension is empty. The directory it lands in is unreadable to group and others, and the
    // second file's content is still "two" after both were written.
    void viewedFileIsPrivateAndNeverShared()
    {
        const QString a = WriteFileForViewing(QByteArray("one"), QStringLiteral("txt"));
        const QString b = WriteFileForViewing(QByteArray("two"), QStringLiteral("txt"));
        QVERIFY(!a.isEmpty() && !b.isEmpty());
        QVERIFY(a != b);
        QVERIFY(a.endsWith(QStringLiteral("/file.txt")));
        QVERIFY(WriteFileForViewing(QByteArray("x"), QString()).endsWith(QStringLiteral("/file")));
        const QFileInfo info(QFileInfo(a).path());
        QVERIFY(!(info.permissions() & (QFile::ReadOther | QFile::ReadGroup)));
        QFile f(b);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("two"));
    }
};

VELMORA_TEST_MAIN(TstClientAccounts)
#include "tst_clientaccounts.moc"
