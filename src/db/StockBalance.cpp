#include "db/StockBalance.h"

#include <QSqlRecord>
#include <cmath>

namespace velmora {

namespace {
const QString kRead = QStringLiteral(
    "select onhqty, onhcost from StockBalance where itemid=:itemid and stocklocid=:stocklocid");
const QString kClear = QStringLiteral("delete from StockBalance");
// Movements without a cost are being recorded (or were never costed): on-hand leaves them out.
const QString kFill = QStringLiteral(
    "insert into StockBalance (itemid, stocklocid, onhqty, onhcost) select itemid, stocklocid, "
    "sum(qty), sum(cost*qty) from InvChange where not cost is null and not qty is null and not itemid "
    "is null and not stocklocid is null group by itemid, stocklocid");
const QString kCount = QStringLiteral("select count(*) from StockBalance");
// Both sides, each pair from either: a pair the journal lacks or the balance lacks shows too.
const QString kCompare = QStringLiteral(
    "select coalesce(b.itemid, j.itemid) as itemid, coalesce(b.stocklocid, j.stocklocid) as stocklocid, "
    "coalesce(b.onhqty, 0) as bq, coalesce(j.q, 0) as jq, coalesce(b.onhcost, 0) as bv, coalesce(j.v, 0) "
    "as jv from StockBalance b full join (select itemid, stocklocid, sum(qty) as q, sum(cost*qty) as v "
    "from InvChange where not cost is null and not qty is null and not itemid is null and not "
    "stocklocid is null group by itemid, stocklocid) j on "
    "j.itemid=b.itemid and j.stocklocid=b.stocklocid order by 1, 2");

// Sums kept by many small additions differ from one sum in the last bits.
bool apart(double a, double b)
{
    return std::fabs(a - b) > 1e-6 * std::max(1.0, std::max(std::fabs(a), std::fabs(b)));
}
} // namespace

StockBalanceRow ReadStockBalance(const Db& db, int itemId, int stockLocId)
{
    const auto rows =
        db.rows(kRead, {{QStringLiteral("itemid"), itemId}, {QStringLiteral("stocklocid"), stockLocId}});
    if (rows.isEmpty()) return {};
    return {rows.first().value(0).toDouble(), rows.first().value(1).toDouble()};
}

int RebuildStockBalance(Db& db)
{
    int count = 0;
    RunInTransaction(
        db,
        [&] {
            db.exec(kClear);
            db.exec(kFill);
            count = db.scalar(kCount).toInt();
        },
        10);
    return count;
}

QList<StockBalanceGap> StockBalanceGaps(const Db& db)
{
    QList<StockBalanceGap> gaps;
    db.forEach(kCompare, {}, [&](const QSqlRecord& r) {
        StockBalanceGap g{r.value(0).toInt(),    r.value(1).toInt(),    r.value(2).toDouble(),
                          r.value(3).toDouble(), r.value(4).toDouble(), r.value(5).toDouble()};
        if (apart(g.balanceQty, g.journalQty) || apart(g.balanceValue, g.journalValue)) gaps << g;
    });
    return gaps;
}

} // namespace velmora
