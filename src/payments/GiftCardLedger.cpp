#include "payments/GiftCardLedger.h"

#include "core/Clock.h"
#include "core/Money.h"

namespace velmora {

namespace {
QString S(const char* s)
{
    return QString::fromLatin1(s);
}
} // namespace

static const QString kActiveCard =
    S("select balance from giftcard where giftcardid=:giftcardid and edate is null and not sdate is null");
static const QString kSetBalance = S("update giftcard set balance=:balance where giftcardid=:giftcardid");
static const QString kSetBalanceUsedUp =
    S("update giftcard set balance=:balance,edate=:edate where giftcardid=:giftcardid");

bool RedeemGiftCard(Db& db, int giftcardid, double amount)
{
    const QVariant balance = db.scalar(kActiveCard, {{S("giftcardid"), giftcardid}});
    if (balance.isNull()) return false;
    const double left = RoundMoney(balance.toDouble() - amount, 10000.0);
    if (left < 0) return false;
    if (left == 0)
        db.exec(kSetBalanceUsedUp,
                {{S("balance"), 0.0}, {S("edate"), AppClock().now()}, {S("giftcardid"), giftcardid}});
    else
        db.exec(kSetBalance, {{S("balance"), left}, {S("giftcardid"), giftcardid}});
    return true;
}

static const QString kSoldCardByCode =
    S("select first 1 giftcardid from giftcard where code=:code and not sdate is "
      "null order by giftcardid desc");
static const QString kGiveBack =
    S("update giftcard set balance=balance+:amount, edate=null where giftcardid=:giftcardid");

bool RestoreGiftCard(Db& db, int giftcardid, double amount)
{
    return db.exec(kGiveBack, {{S("amount"), amount}, {S("giftcardid"), giftcardid}}).numRowsAffected() > 0;
}

bool RestoreGiftCard(Db& db, const QString& code, double amount)
{
    const QVariant id = db.scalar(kSoldCardByCode, {{S("code"), code}});
    if (id.isNull()) return false;
    return RestoreGiftCard(db, id.toInt(), amount);
}

} // namespace velmora
