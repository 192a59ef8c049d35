/*
 * Changes gift card balances for payments. RedeemGiftCard takes an amount off an active card (sold
 * and not used up) and marks the card used up when it reaches zero. The two RestoreGiftCard
 * overloads add an amount back, by key or by code, and clear the used-up mark.
 */
#include "payments/GiftCardLedger.h"

#include "core/Clock.h"
#include "core/Money.h"

namespace velmora {

static const QString kActiveCard = QStringLiteral(
    "select balance from giftcard where giftcardid=:giftcardid and edate is null and not sdate is null");
static const QString kSetBalance =
    QStringLiteral("update giftcard set balance=:balance where giftcardid=:giftcardid");
static const QString kSetBalanceUsedUp =
    QStringLiteral("update giftcard set balance=:balance,edate=:edate where giftcardid=:giftcardid");

bool RedeemGiftCard(Db& db, int giftcardid, double amount)
{
    // A null result covers both a missing card and one that is not active.
    const QVariant balance = db.scalar(kActiveCard, {{QStringLiteral("giftcardid"), giftcardid}});
    if (balance.isNull()) return false;
    const double left = RoundMoney(balance.toDouble() - amount, 10000.0);
    // With a balance of 20, an amount of 25 leaves -5 and is refused, while an amount of 20 leaves
    // 0 and the card gets the current time as its edate.
    if (left < 0) return false;
    if (left == 0)
        db.exec(kSetBalanceUsedUp, {{QStringLiteral("balance"), 0.0},
                                    {QStringLiteral("edate"), AppClock().now()},
                                    {QStringLiteral("giftcardid"), giftcardid}});
    else
        db.exec(kSetBalance, {{QStringLiteral("balance"), left}, {QStringLiteral("giftcardid"), giftcardid}});
    return true;
}

static const QString kSoldCardByCode =
    QStringLiteral("select first 1 giftcardid from giftcard where code=:code and not sdate is "
                   "null order by giftcardid desc");
static const QString kGiveBack =
    QStringLiteral("update giftcard set balance=balance+:amount, edate=null where giftcardid=:giftcardid");

bool RestoreGiftCard(Db& db, int giftcardid, double amount)
{
    // Clearing edate reactivates a used-up card; no affected row means that no card has this key.
    return db.exec(kGiveBack,
                   {{QStringLiteral("amount"), amount}, {QStringLiteral("giftcardid"), giftcardid}})
               .numRowsAffected() > 0;
}

bool RestoreGiftCard(Db& db, const QString& code, double amount)
{
    // Among sold cards with this code, the highest key is taken, and an unsold card is never
    // matched.
    const QVariant id = db.scalar(kSoldCardByCode, {{QStringLiteral("code"), code}});
    if (id.isNull()) return false;
    return RestoreGiftCard(db, id.toInt(), amount);
}

} // namespace velmora
