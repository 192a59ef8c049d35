#include "inventory/TInvChange.h"

#include "core/AppValues.h"
#include "core/Clock.h"

#include <QSqlRecord>
#include <cmath>

namespace velmora {

namespace {

// Quantities are floats: a lot left with less than this is used up.
constexpr double kQtyEpsilon = 1e-9;

const QString kStockOnHand = QStringLiteral(
    "select sum(qty) from InvChange where itemid=:itemid and stocklocid=:stocklocid and not cost is null");
const QString kStockValue = QStringLiteral("select sum(cost*qty) from InvChange where itemid=:itemid and "
                                           "stocklocid=:stocklocid and not cost is null");
const QString kInsertMovement = QStringLiteral(
    "insert into InvChange (stocklocid, itemid, qty, avqty, changetypeid, orderitemid, sdate, serialn, "
    "expdate) "
    "values (:stocklocid, :itemid, :qty, :avqty, :changetypeid, :orderitemid, :sdate, :serialn, :expdate) "
    "returning invchangeid");
const QString kOpenLots = QStringLiteral("select invchangeid, avqty, cost from InvChange where "
                                         "itemid=:itemid and stocklocid=:stocklocid and qty>0 "
                                         "and avqty>0 and not cost is null order by invchangeid");
const QString kUpdateAvqty =
    QStringLiteral("update InvChange set avqty=:avqty where invchangeid=:invchangeid");
const QString kInsertCover = QStringLiteral(
    "insert into InvCover (qty,sinvchangeid,dinvchangeid) values (:qty,:sinvchangeid,:dinvchangeid)");
const QString kUpdateCost = QStringLiteral("update InvChange set cost=:cost where invchangeid=:invchangeid");
const QString kSerialCost = QStringLiteral(
    "select first 1 cost from InvChange where itemid=:itemid and stocklocid=:stocklocid and serialn=:serialn "
    "and qty>0 and not cost is null order by invchangeid desc");

Params itemAtLocation(int itemId)
{
    return {{QStringLiteral("itemid"), itemId}, {QStringLiteral("stocklocid"), Current().stockLocationId}};
}

QString openLotsStatement(const StockSettings& s)
{
    // FIFO takes the oldest lot first, LIFO the newest.
    return s.invMethod == static_cast<int>(InvMethod::Lifo) ? kOpenLots + QStringLiteral(" desc") : kOpenLots;
}

// Kinds whose unit cost the engine works out instead of taking the given one.
bool isComputedIn(StockChangeType t)
{
    return t == StockChangeType::PhysicalIncrease || t == StockChangeType::Refund ||
           t == StockChangeType::RefundModifier;
}

bool isComputedOut(StockChangeType t)
{
    return t == StockChangeType::PhysicalDecrease || t == StockChangeType::Sold ||
           t == StockChangeType::ModifierSold;
}

int savepointCounter = 0;

} // namespace

void RunStockWork(Db& db, const std::function<void()>& work)
{
    if (!db.inTransaction()) {
        RunInTransaction(db, work);
        return;
    }
    const QString name = QStringLiteral("STOCK_SP%1").arg(++savepointCounter);
    db.execRaw(QStringLiteral("SAVEPOINT ") + name);
    try {
        work();
    } catch (...) {
        try {
            db.execRaw(QStringLiteral("ROLLBACK TO SAVEPOINT ") + name);
        } catch (const DbError&) {
            // the caller's transaction is gone as well; its own guard reports that
        }
        throw;
    }
    db.execRaw(QStringLiteral("RELEASE SAVEPOINT ") + name);
}

TInvChange::TInvChange(Db& db, StockSettings settings) : m_db(db), m_settings(std::move(settings)) {}

double TInvChange::StockOnHand(int itemId) const
{
    return m_db.scalar(kStockOnHand, itemAtLocation(itemId)).toDouble();
}

double TInvChange::StockValue(int itemId) const
{
    return m_db.scalar(kStockValue, itemAtLocation(itemId)).toDouble();
}

bool TInvChange::EnoughStockToRemove(int itemId, double qty) const
{
    return StockOnHand(itemId) >= qty - kQtyEpsilon;
}

double TInvChange::RecordStockChange(int itemId, StockChangeType type, const QDateTime& expDate,
                                     const QString& serial, double cost, int orderLineKey, double qty)
{
    double result = 0;
    RunStockWork(m_db, [&] {
        Params p = itemAtLocation(itemId);
        p.insert(QStringLiteral("qty"), qty);
        p.insert(QStringLiteral("avqty"), qty);
        p.insert(QStringLiteral("changetypeid"), static_cast<int>(type));
        p.insert(QStringLiteral("orderitemid"), orderLineKey);
        p.insert(QStringLiteral("sdate"), AppClock().now());
        p.insert(QStringLiteral("serialn"),
                 serial.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : serial);
        p.insert(QStringLiteral("expdate"),
                 expDate.isValid() ? QVariant(expDate) : QVariant(QMetaType::fromType<QDateTime>()));
        const int id = m_db.insertReturning(kInsertMovement, p);
        result = computeCost(itemId, id, type, serial, cost, qty);
        m_db.exec(kUpdateCost, {{QStringLiteral("cost"), result}, {QStringLiteral("invchangeid"), id}});
    });
    return result;
}

double TInvChange::computeCost(int itemId, int movementId, StockChangeType type, const QString& serial,
                               double cost, double qty)
{
    // A manual entry without a cost is costed like a physical count (the row keeps its kind).
    if (cost == 0 && type == StockChangeType::ManualIn) type = StockChangeType::PhysicalIncrease;
    if (cost == 0 && type == StockChangeType::ManualOut) type = StockChangeType::PhysicalDecrease;

    double lot = 0;
    if (IsIncoming(type)) {
        if (!isComputedIn(type)) return cost;
        if (m_settings.lotCosting() && firstLotCost(itemId, lot)) return lot;
        return averageCost(itemId, cost);
    }

    if (!serial.isEmpty()) {
        // A serial-numbered unit leaving without a cost carries the cost it came in with.
        if (isComputedOut(type) && cost == 0 && serialCost(itemId, serial, lot)) return lot;
        return cost;
    }

    if (!m_settings.lotCosting()) return isComputedOut(type) ? averageCost(itemId, cost) : cost;

    const double value = consumeLots(itemId, movementId, qty);
    if (!isComputedOut(type)) return cost;
    if (-qty > kQtyEpsilon) return value / std::fabs(qty);
    // Nothing to take (a zero movement): the price the next unit would leave at.
    if (firstLotCost(itemId, lot)) return lot;
    return averageCost(itemId, cost);
}

double TInvChange::averageCost(int itemId, double fallback) const
{
    // The new row's cost is still NULL, so it is not in these sums.
    const double q = StockOnHand(itemId);
    if (q > kQtyEpsilon) return StockValue(itemId) / q;
    return fallback;
}

bool TInvChange::firstLotCost(int itemId, double& cost) const
{
    const auto lots = m_db.rows(openLotsStatement(m_settings), itemAtLocation(itemId));
    if (lots.isEmpty()) return false;
    cost = lots.first().value(QStringLiteral("cost")).toDouble();
    return true;
}

double TInvChange::consumeLots(int itemId, int movementId, double qty)
{
    double remaining = -qty;
    double value = 0;
    if (remaining <= kQtyEpsilon) return 0;
    const auto lots = m_db.rows(openLotsStatement(m_settings), itemAtLocation(itemId));
    for (const QSqlRecord& lot : lots) {
        if (remaining <= kQtyEpsilon) break;
        const int lotId = lot.value(QStringLiteral("invchangeid")).toInt();
        const double available = lot.value(QStringLiteral("avqty")).toDouble();
        double given = available;
        double left = 0;
        if (available >= remaining - kQtyEpsilon) {
            given = remaining;
            left = available - remaining;
            if (left < kQtyEpsilon) left = 0;
            remaining = 0;
        } else {
            remaining -= available;
        }
        value += given * lot.value(QStringLiteral("cost")).toDouble();
        m_db.exec(kUpdateAvqty, {{QStringLiteral("avqty"), left}, {QStringLiteral("invchangeid"), lotId}});
        m_db.exec(kInsertCover, {{QStringLiteral("qty"), given},
                                 {QStringLiteral("sinvchangeid"), lotId},
                                 {QStringLiteral("dinvchangeid"), movementId}});
    }
    return value;
}

bool TInvChange::serialCost(int itemId, const QString& serial, double& cost) const
{
    Params p = itemAtLocation(itemId);
    p.insert(QStringLiteral("serialn"), serial);
    const QVariant v = m_db.scalar(kSerialCost, p);
    if (v.isNull()) return false;
    cost = v.toDouble();
    return true;
}

} // namespace velmora
