// Rows a payment test needs: orders with a stored total, clients with balance and limit, methods
// of each media type, loyalty points and gift cards; settings back to their defaults.
#pragma once

#include "core/AppValues.h"
#include "core/Money.h"
#include "payments/MediaType.h"
#include "payments/PaymentHooks.h"
#include "payments/PaymentSession.h"
#include "settings/Prefs.h"
#include "support/ScriptedPrompter.h"
#include "support/TestDb.h"

namespace velmora::test {

// Builds the rows a payment test needs on a fresh TestDb and reads back client balances, ledger
// sums, loyalty points, card balances and payment row counts. The constructor first puts the
// process-wide prefs, globals, money format, current worker and workstation, and payment figures
// back to their defaults, so a fixture never sees settings from an earlier test. Tests then pass
// db(), prompter, hooks and settings to a PaymentSession and use the helpers to check what the
// session wrote. Each insert helper returns the new row's id from the statement's returning
// clause.
class PaymentFixture
{
public:
    PaymentFixture()
    {
        // These values are global to the process, so without this reset one test's settings would
        // carry into the next fixture.
        Prefs() = TPrefs{};
        Globals() = TGlobals{};
        SetCurrentMoneyFormat(MoneyFormat{});
        Current().workerId = 1;
        Current().workstationId = 1;
        TakePaymentFigures() = {};
        settings.workerid = 1;
        settings.workstationid = 1;
    }

    Db& db() { return t.db(); }

    // The order is inserted with status 0, ordertype 1 and the given stored total; a clientId of 0
    // or less is stored as a typed null int, not 0, so the order has no client.
    int order(double total, int clientId = 0, int workerId = 1)
    {
        return db().insertReturning(
            QStringLiteral("insert into SOrder (ordertype, status, total, clientid, workerid, sdate) values "
                           "(1, 0, :total, :clientid, :workerid, current_timestamp) returning orderid"),
            {{QStringLiteral("total"), total},
             {QStringLiteral("clientid"),
              clientId > 0 ? QVariant(clientId) : QVariant(QMetaType(QMetaType::Int))},
             {QStringLiteral("workerid"), workerId}});
    }

    // The default limit of 1000 leaves room for account payments unless a test passes a smaller
    // one.
    int client(double balance = 0, double limit = 1000)
    {
        return db().insertReturning(
            QStringLiteral("insert into Client (fname, accountbalance, accountlimit) values "
                           "('Guest', :b, :l) returning clientid"),
            {{QStringLiteral("b"), balance}, {QStringLiteral("l"), limit}});
    }

    double balance(int clientId)
    {
        return db()
            .scalar(QStringLiteral("select accountbalance from Client where clientid=:c"),
                    {{QStringLiteral("c"), clientId}})
            .toDouble();
    }

    // Sums ClientAccount rows, with 0 when there are none, so tests can check that the movements
    // agree with the stored balance.
    double ledger(int clientId)
    {
        return db()
            .scalar(QStringLiteral("select coalesce(sum(amount),0) from ClientAccount where clientid=:c"),
                    {{QStringLiteral("c"), clientId}})
            .toDouble();
    }

    // The first method of the media type; one is made when there is none.
    int method(MediaType m)
    {
        // Takes the lowest payoptionid of that media type, so repeated calls return the same
        // method.
        const QVariant id =
            db().scalar(QStringLiteral("select first 1 payoptionid from PayOption where mediatype=:m "
                                       "order by payoptionid"),
                        {{QStringLiteral("m"), code(m)}});
        if (!id.isNull()) return id.toInt();
        // Only reached when no method of that type exists; the new one is named after the media
        // type.
        return db().insertReturning(
            QStringLiteral("insert into PayOption (name, mediatype, countmedia) values "
                           "(:n, :m, '0') returning payoptionid"),
            {{QStringLiteral("n"), MediaTypeName(code(m))}, {QStringLiteral("m"), code(m)}});
    }

    void givePoints(int clientId, int points)
    {
        // Points are stored with orderid 0 and both dates set to now, so they are tied to no
        // order.
        db().exec(QStringLiteral("insert into loyaltypoint (clientid, orderid, points, sdate, efdate) values "
                                 "(:c, 0, :p, current_timestamp, current_timestamp)"),
                  {{QStringLiteral("c"), clientId}, {QStringLiteral("p"), points}});
    }

    int points(int clientId)
    {
        return db()
            .scalar(QStringLiteral("select coalesce(sum(points),0) from loyaltypoint where clientid=:c"),
                    {{QStringLiteral("c"), clientId}})
            .toInt();
    }

    // An active (sold) card.
    int giftCard(const QString& code, double balance)
    {
        // amount and balance both start at the given balance, and sdate is set, which makes the
        // card a sold one.
        return db().insertReturning(
            QStringLiteral("insert into GiftCard (code, amount, balance, cdate, sdate) values "
                           "(:code, :b, :b, current_timestamp, current_timestamp) returning "
                           "giftcardid"),
            {{QStringLiteral("code"), code}, {QStringLiteral("b"), balance}});
    }

    double cardBalance(int giftcardid)
    {
        return db()
            .scalar(QStringLiteral("select balance from GiftCard where giftcardid=:g"),
                    {{QStringLiteral("g"), giftcardid}})
            .toDouble();
    }

    // Counts OrderPmnt rows of the order, i.e. the payments saved for it.
    int rowCount(int orderId)
    {
        return db()
            .scalar(QStringLiteral("select count(*) from OrderPmnt where orderid=:o"),
                    {{QStringLiteral("o"), orderId}})
            .toInt();
    }

    // A gift-card chooser that takes what is asked from the card.
    void chooseCardPaying(int giftcardid, const QString& code)
    {
        // The chooser returns this card with exactly the amount the session asks for, so every
        // gift-card payment is taken from this one card.
        hooks.chooseGiftCard = [giftcardid, code](double amount) {
            return std::optional<GiftCardChoice>(GiftCardChoice{giftcardid, code, amount});
        };
    }

    TestDb t;
    ScriptedPrompter prompter;
    PaymentHooks hooks;
    PaymentSessionSettings settings; // the settings defaults, worker and workstation 1
};

} // namespace velmora::test
