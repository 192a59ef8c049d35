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
QString S(const char* s)
{
    return QString::fromLatin1(s);
}

int namedClient(Db& db, const QString& fname, const QString& lname, const QString& company = {},
                const QString& code = {})
{
    return db.insertReturning(
        S("insert into Client (fname, lname, company, code, accountbalance, accountlimit) "
          "values (:f, :l, :c, :code, 0, 0) returning clientid"),
        {{S("f"), fname}, {S("l"), lname}, {S("c"), company}, {S("code"), code}});
}

int count(Db& db, const char* sql, int id)
{
    return db.scalar(S(sql), {{S("id"), id}}).toInt();
}
} // namespace

class TstClientAccounts : public QObject
{
    Q_OBJECT
private slots:
    void turnoverTable_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("turnover");
        QTest::addColumn<double>("discount");
        QTest::newRow("threshold is strict") << S("100;5;1000;10") << 1000.0 << 5.0;
        QTest::newRow("just above") << S("100;5;1000;10") << 1000.01 << 10.0;
        QTest::newRow("below all") << S("100;5;1000;10") << 100.0 << 0.0;
        QTest::newRow("last match wins") << S("1000;10;100;5") << 5000.0 << 5.0;
        QTest::newRow("dot decimals") << S("99.5;2.5") << 99.75 << 2.5;
        QTest::newRow("odd field count: last threshold gives 0") << S("100;5;1000") << 2000.0 << 0.0;
        QTest::newRow("separator after the last number") << S("100;5;") << 2000.0 << 5.0;
        QTest::newRow("empty") << QString() << 2000.0 << 0.0;
    }
    void turnoverTable()
    {
        QFETCH(QString, text);
        QFETCH(double, turnover);
        QFETCH(double, discount);
        QCOMPARE(TTurnoverDiscount::FromText(text).DiscountFor(turnover), discount);
    }

    void turnoverDiscountFollowsSalesButNeverFallsToZero()
    {
        PaymentFixture f;
        const int client = f.client();
        const auto table = TTurnoverDiscount::FromText(S("100;5;1000;10"));
        QVERIFY(!UpdateTurnoverDiscount(f.db(), client, table)); // no orders
        f.order(600, client);
        f.order(500.5, client);
        f.order(9999); // another client's
        QVERIFY(UpdateTurnoverDiscount(f.db(), client, table));
        QCOMPARE(LoadClient(f.db(), client)->disc_perc.value(), 10.0);
        QVERIFY(!UpdateTurnoverDiscount(f.db(), client, table)); // unchanged
        // A table that gives nothing leaves the standing discount.
        QVERIFY(!UpdateTurnoverDiscount(f.db(), client, TTurnoverDiscount::FromText(S("5000;20"))));
        QCOMPARE(LoadClient(f.db(), client)->disc_perc.value(), 10.0);
    }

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
        const int client = f.client(0, 0);
        const int cash = f.method(MediaType::Cash);
        const auto id = MakeDeposit(f.db(), f.prompter, client, 1, [&](int depositId, int clientId) {
            PaymentSession s(f.db(), f.prompter, f.settings, f.hooks);
            s.open(depositId, clientId, true);
            s.chooseMethod(cash);
            return s.add(S("50")) && s.ok(QString(), true) && s.finish(true);
        });
        QVERIFY(id);
        QCOMPARE(
            f.db().scalar(S("select amount from CADeposit where cadepositid=:d"), {{S("d"), *id}}).toDouble(),
            50.0);
        QCOMPARE(count(f.db(),
                       "select count(*) from OrderPmnt where orderid=:id and paidforid=2 and status=1", *id),
                 1);
        QCOMPARE(f.balance(client), -50.0);

        const int account = f.method(MediaType::Account);
        const int order = f.order(80, client);
        PaymentSession s(f.db(), f.prompter, f.settings, f.hooks);
        s.open(order, client, false);
        s.chooseMethod(account);
        QVERIFY(!s.add(S("50.01")));
        QCOMPARE(f.prompter.errors, QStringList{S("This payment overdraws client's account limit.")});
        QVERIFY(s.add(S("50")));
        QCOMPARE(f.balance(client), 0.0);
    }

    void cancelledDepositLeavesNothing()
    {
        PaymentFixture f;
        const int client = f.client(10, 0);
        const int cash = f.method(MediaType::Cash);
        const int gift = f.method(MediaType::GiftCard);
        const int card = f.giftCard(S("GC-9"), 40);
        f.chooseCardPaying(card, S("GC-9"));
        int deposit = 0;
        const auto id = MakeDeposit(f.db(), f.prompter, client, 1, [&](int depositId, int clientId) {
            deposit = depositId;
            PaymentSession s(f.db(), f.prompter, f.settings, f.hooks);
            s.open(depositId, clientId, true);
            s.chooseMethod(cash);
            s.add(S("25"));
            s.chooseMethod(gift);
            s.add(S("15"));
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

    void depositWithProcessedOrClosedPaymentIsNotCancelled_data()
    {
        QTest::addColumn<QString>("set");
        QTest::newRow("approved card") << S("authcode='A1'");
        QTest::newRow("transaction id") << S("transid='T1'");
        QTest::newRow("reconciled") << S("status=2");
        QTest::newRow("z-closed") << S("status=3");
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
            return s.add(S("30")) && s.finish(true);
        });
        QVERIFY(id);
        f.db().exec(S("update OrderPmnt set ") + set + S(" where orderid=:d and paidforid=2"),
                    {{S("d"), *id}});
        QVERIFY(!CancelDeposit(f.db(), f.prompter, *id));
        QCOMPARE(f.prompter.errors.size(), 1);
        QCOMPARE(count(f.db(), "select count(*) from CADeposit where cadepositid=:id", *id), 1);
        QCOMPARE(f.balance(client), -30.0);
    }

    void deleteClientRefusals_data()
    {
        QTest::addColumn<QString>("setup"); // %1: the client
        QTest::addColumn<bool>("refused");
        QTest::newRow("balance not zero")
            << S("update Client set accountbalance=0.5 where clientid=%1") << true;
        QTest::newRow("open stay") << S("insert into Stay (clientid, status) values (%1, 0)") << true;
        QTest::newRow("checked-out stay") << S("insert into Stay (clientid, status) values (%1, 1)") << false;
        QTest::newRow("active reservation")
            << S("insert into StayRes (clientid, status) values (%1, 0)") << true;
        QTest::newRow("folio line")
            << S("insert into ClientAccount (clientid, amount, movetypeid, moveorderid, "
                 "stayid) values (%1, 0, 2, 1, 4)")
            << true;
        QTest::newRow("plain") << QString() << false;
    }
    void deleteClientRefusals()
    {
        QFETCH(QString, setup);
        QFETCH(bool, refused);
        PaymentFixture f;
        const int client = f.client(0, 100);
        AddPoints(f.db(), client, 3, 12);
        PostAccountMovement(f.db(), client, AccountMove::SalesOrder, 3, 0, 20);
        PostAccountMovement(f.db(), client, AccountMove::SalesOrder, 3, 0, -20);
        AddClientFile(f.db(), client, S("passport"), S("pdf"), QByteArray("%PDF"));
        if (!setup.isEmpty()) f.db().exec(setup.arg(client));
        const auto refusal = DeleteClient(f.db(), client);
        QCOMPARE(bool(refusal), refused);
        QCOMPARE(count(f.db(), "select count(*) from Client where clientid=:id", client), refused ? 1 : 0);
        QCOMPARE(count(f.db(), "select count(*) from ClientFile where clientid=:id", client),
                 refused ? 1 : 0);
        QCOMPARE(count(f.db(), "select count(*) from loyaltypoint where clientid=:id", client),
                 refused ? 1 : 0);
    }

    void searchTakesTheTextLiterally_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("found");
        QTest::newRow("quote") << S(" o'b ") << QStringList{S("Sean O'Brien")};
        QTest::newRow("percent") << S("100%") << QStringList{S("Ana Lopez (100% Linen)")};
        QTest::newRow("underscore is no wildcard") << S("a_a") << QStringList{};
        QTest::newRow("backslash") << S("\\") << QStringList{};
        QTest::newRow("case-insensitive, any field")
            << S("LINEN") << QStringList{S("Ana Lopez (100% Linen)")};
        QTest::newRow("code exactly") << S("c77") << QStringList{S("Mia Brown")};
        QTest::newRow("code part is no match") << S("c7") << QStringList{};
        QTest::newRow("sql text") << S("') or 1=1 --") << QStringList{};
        QTest::newRow("empty lists all, by last name")
            << S("") << QStringList{S("Mia Brown"), S("Ana Lopez (100% Linen)"), S("Sean O'Brien")};
    }
    void searchTakesTheTextLiterally()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, found);
        PaymentFixture f;
        namedClient(f.db(), S("Sean"), S("O'Brien"));
        namedClient(f.db(), S("Ana"), S("Lopez"), S("100% Linen"));
        namedClient(f.db(), S("Mia"), S("Brown"), {}, S("C77"));
        QStringList names;
        for (const ClientListRow& r : SearchClients(f.db(), text, ClientSortFor(S("lname"))))
            names << r.fullname;
        QCOMPARE(names, found);
    }

    void swipeGivesSecondTrack()
    {
        QCOMPARE(SearchTextFromSwipe(S("%B123^DOE/J^25?;4455667788?")), S("4455667788"));
        QCOMPARE(SearchTextFromSwipe(S("Smith")), S("Smith"));
        QCOMPARE(SearchTextFromSwipe(S("50%;off?")), S("50%;off?")); // one "?" is no swipe
    }

    // Two tills post to one client at once: the balance keeps both postings.
    void twoTillsPostingToOneClientLoseNothing()
    {
        PaymentFixture f;
        const int client = f.client(0, 1000);
        Db& other = f.t.other();
        int attempts = 0;
        RunInTransaction(f.db(), [&] {
            // This till's transaction has begun when the other till's posting commits.
            f.db().scalar(S("select accountbalance from Client where clientid=:c"), {{S("c"), client}});
            if (attempts++ == 0) PostAccountMovement(other, client, AccountMove::SalesOrder, 2, 0, 15);
            PostAccountMovement(f.db(), client, AccountMove::SalesOrder, 1, 0, 25);
        });
        QCOMPARE(f.balance(client), 40.0);
        QCOMPARE(f.ledger(client), 40.0);
    }

    void viewedFileIsPrivateAndNeverShared()
    {
        const QString a = WriteFileForViewing(QByteArray("one"), S("txt"));
        const QString b = WriteFileForViewing(QByteArray("two"), S("txt"));
        QVERIFY(!a.isEmpty() && !b.isEmpty());
        QVERIFY(a != b);
        QVERIFY(a.endsWith(S("/file.txt")));
        QVERIFY(WriteFileForViewing(QByteArray("x"), QString()).endsWith(S("/file")));
        const QFileInfo info(QFileInfo(a).path());
        QVERIFY(!(info.permissions() & (QFile::ReadOther | QFile::ReadGroup)));
        QFile f(b);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("two"));
    }
};

VELMORA_TEST_MAIN(TstClientAccounts)
#include "tst_clientaccounts.moc"
