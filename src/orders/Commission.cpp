/*
 * Reads and writes the commission of order lines (menuitem rows): the line's worker in hostessid,
 * a whole-number rate and the per-unit amount. LoadCommissionLine joins the line with its item,
 * adds the worker's caption and, when the line has no rate of its own, offers the last rate that
 * worker had on that item. Writes go through WriteOpenOrderOfLine or WriteOpenOrder, which the
 * header describes as storing nothing once the order is no longer open. ApplyClientTypeCommission
 * gives every commissioned line of an order its item's rate when the client type calls for it.
 */
#include "orders/Commission.h"

#include "core/Flags.h"
#include "core/Money.h"
#include "orders/OrderLock.h"

namespace velmora {

namespace {
const QString kLineSql = QStringLiteral(
    "select item.name, item.itemid, item.price, menuitem.hostessid, menuitem.comrate from item inner join "
    "menuitem  on item.itemid=menuitem.itemid where menuitem.menuitemid=:menuitemid");
// With hostessid and itemid fixed by the where clause, the ordering comes down to menuitemid
// descending, so the rate of the highest-numbered line that has one is returned; lines with a null
// rate are skipped.
const QString kLastRateSql =
    QStringLiteral("select first 1 comrate from menuitem where hostessid=:workerid and "
                   "itemid=:itemid and comrate is not null order by "
                   "hostessid desc, itemid desc, menuitemid desc");
const QString kWorkerSql =
    QStringLiteral("select fname, lname, company from worker where workerid=:workerid");
const QString kUpdateSql = QStringLiteral("update menuitem set hostessid=:workerid, comrate=:comrate, "
                                          "comamount=:comamount where menuitemid=:menuitemid");
const QString kClientTypeSql =
    QStringLiteral("select calccom from ClientType where clienttypeid=:clienttypeid");
// Only lines whose item carries a commission rate are read, and it is the item's rate, not the
// line's, that is written, priced on the line's own price rather than the catalogue price.
const QString kOrderLinesSql = QStringLiteral(
    "select item.comrate, menuitem.menuitemid, menuitem.price from item inner join menuitem on "
    "item.itemid=menuitem.itemid+0 where menuitem.orderid=:orderid and not (item.comrate is null)");

// The stored rate goes through RoundMoney with a step of 1.0 and is then cast to int, so the rate
// shown and offered is a whole number.
int wholeRate(const QVariant& v)
{
    return int(RoundMoney(v.toDouble(), 1.0));
}

// Worker, rate and amount are written together in one statement, so a line never keeps a rate with
// another rate's amount.
void updateLine(const Db& db, int menuitemid, int workerId, const QVariant& rate, double amount)
{
    db.exec(kUpdateSql, {{QStringLiteral("workerid"), workerId},
                         {QStringLiteral("comrate"), rate},
                         {QStringLiteral("comamount"), amount},
                         {QStringLiteral("menuitemid"), menuitemid}});
}
} // namespace

// Each part is trimmed and left out when blank: ("Ann", " ", "North") gives "Ann (North)", and all
// three blank gives an empty string.
QString WorkerCaption(const QString& fname, const QString& lname, const QString& company)
{
    QStringList parts;
    if (!fname.trimmed().isEmpty()) parts << fname.trimmed();
    if (!lname.trimmed().isEmpty()) parts << lname.trimmed();
    if (!company.trimmed().isEmpty()) parts << QStringLiteral("(") + company.trimmed() + QStringLiteral(")");
    return parts.join(QLatin1Char(' '));
}

std::optional<int> LastCommissionRate(const Db& db, int itemid, int workerId)
{
    const QVariant v =
        db.scalar(kLastRateSql, {{QStringLiteral("itemid"), itemid}, {QStringLiteral("workerid"), workerId}});
    // A null scalar means no line for this item and worker has a rate yet.
    if (v.isNull()) return std::nullopt;
    return wholeRate(v);
}

std::optional<CommissionLine> LoadCommissionLine(const Db& db, int menuitemid)
{
    const auto rows = db.rows(kLineSql, {{QStringLiteral("menuitemid"), menuitemid}});
    if (rows.isEmpty()) return std::nullopt;
    const QSqlRecord& r = rows.first();
    CommissionLine l;
    l.menuitemid = menuitemid;
    l.itemName = r.value(0).toString().trimmed();
    l.itemid = r.value(1).toInt();
    l.itemPrice = r.value(2).toDouble();
    l.workerId = r.value(3).toInt();
    // A null rate on the line leaves rate empty, so the fallback below can fill it.
    if (!r.value(4).isNull()) l.rate = wholeRate(r.value(4));
    // A worker id of 0 or below counts as no worker: no caption is looked up and no earlier rate
    // is offered.
    if (l.workerId > 0) {
        const auto w = db.rows(kWorkerSql, {{QStringLiteral("workerid"), l.workerId}});
        if (!w.isEmpty())
            l.workerText = WorkerCaption(w.first().value(0).toString(), w.first().value(1).toString(),
                                         w.first().value(2).toString());
        if (!l.rate) l.rate = LastCommissionRate(db, l.itemid, l.workerId);
    }
    return l;
}

// Rate is a percent of the price: price 45.50 at rate 10 gives 4.55 after RoundMoney.
double CommissionAmount(double price, double rate)
{
    return RoundMoney(rate * price / 100);
}

bool SetLineCommission(Db& db, const CommissionLine& line, int workerId, int rate)
{
    // The amount is figured on line.itemPrice, the catalogue price read by LoadCommissionLine; the
    // result is whatever WriteOpenOrderOfLine reports.
    return WriteOpenOrderOfLine(db, line.menuitemid, [&] {
        updateLine(db, line.menuitemid, workerId, rate, CommissionAmount(line.itemPrice, rate));
    });
}

bool ClientTypeCalcsCommission(const Db& db, int clientTypeId)
{
    if (clientTypeId <= 0) return false;
    return IsFlagSet(db.scalar(kClientTypeSql, {{QStringLiteral("clienttypeid"), clientTypeId}}));
}

int ApplyClientTypeCommission(Db& db, int orderId, int clientTypeId,
                              const std::function<std::optional<int>()>& chooseWorker)
{
    // chooseWorker is asked only when the client type calculates commission; an empty function,
    // nullopt or a non-positive id ends the call with 0 changes.
    if (!ClientTypeCalcsCommission(db, clientTypeId)) return 0;
    const std::optional<int> worker = chooseWorker ? chooseWorker() : std::nullopt;
    if (!worker || *worker <= 0) return 0;
    int changed = 0;
    WriteOpenOrder(db, orderId, [&] {
        // The count is reset at the start of the work, so it reflects only the last run of the
        // body should that body run more than once.
        changed = 0;
        const auto lines = db.rows(kOrderLinesSql, {{QStringLiteral("orderid"), orderId}});
        for (const QSqlRecord& r : lines) {
            const double rate = r.value(0).toDouble();
            updateLine(db, r.value(1).toInt(), *worker, rate, CommissionAmount(r.value(2).toDouble(), rate));
            ++changed;
        }
    });
    return changed;
}

} // namespace velmora
