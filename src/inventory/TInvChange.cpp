#include "inventory/TInvChange.h"

#include "core/AppValues.h"
#include "core/Clock.h"
#include "db/StockBalance.h"

#include <QHash>
#include <QSqlRecord>
#include <cmath>

namespace velmora {

namespace {

// Quantities are floats: a lot left with less than this is used up.
constexpr double kQtyEpsilon = 1e-9;

// What is on hand comes from the balance the journal's trigger keeps (costed movements only).
const QString kStockOnHand =
    QStringLiteral("select onhqty from StockBalance where itemid=:itemid and stocklocid=:stocklocid");
const QString kStockValue =
    QStringLiteral("select onhcost from StockBalance where itemid=:itemid and stocklocid=:stocklocid");
const QString kInsertMovement = QStringLiteral(
    "insert into InvChange (stocklocid, itemid, qty, avqty, changetypeid, orderitemid, sdate, serialn, "
    "expdate) "
    "values (:stocklocid, :itemid, :qty, :avqty, :changetypeid, :orderitemid, :sdate, :serialn, :expdate) "
    "returning invchangeid");
// A movement whose cost is known before it is written goes in with it.
const QString kInsertCostedMovement = QStringLiteral(
    "insert into InvChange (stocklocid, itemid, qty, avqty, changetypeid, orderitemid, sdate, serialn, "
    "expdate, cost) "
    "values (:stocklocid, :itemid, :qty, :avqty, :changetypeid, :orderitemid, :sdate, :serialn, :expdate, "
    ":cost) returning invchangeid");
const QString kOpenLots = QStringLiteral("select invchangeid, avqty, cost from InvChange where "
                                         "itemid=:itemid and stocklocid=:stocklocid and qty>0 "
                                         "and avqty>0 and not cost is null order by invchangeid+0");
// The lots of one serial-numbered unit: a sale of that unit takes its own lot.
const QString kSerialLots = QStringLiteral(
    "select invchangeid, avqty, cost from InvChange where itemid=:itemid and stocklocid=:stocklocid "
    "and serialn=:serialn and qty>0 and avqty>0 and not cost is null order by invchangeid+0");
// A lot changes only while it still holds what was read: two workstations never both take
// the same units.
const QString kTakeFromLot =
    QStringLiteral("update InvChange set avqty=:avqty where invchangeid=:invchangeid and avqty=:wasavqty");
const QString kInsertCover = QStringLiteral(
    "insert into InvCover (qty,sinvchangeid,dinvchangeid) values (:qty,:sinvchangeid,:dinvchangeid)");
const QString kUpdateCost = QStringLiteral("update InvChange set cost=:cost where invchangeid=:invchangeid");
const QString kSerialCost =
    QStringLiteral("select first 1 cost from InvChange where itemid=:itemid and stocklocid+0=:stocklocid and "
                   "serialn=:serialn and qty>0 and not cost is null order by invchangeid+0 desc");

// Lots taken by another workstation while this one was reading them: read again this often,
// then let the transaction start over.
constexpr int kLotReadings = 5;

Params itemAt(int itemId, int stockLocId)
{
    return {{QStringLiteral("itemid"), itemId}, {QStringLiteral("stocklocid"), stockLocId}};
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

// Stock work running on each connection: work inside other stock work is undone with it, so it
// needs no transaction or savepoint of its own.
QHash<QString, int>& stockWorkDepth()
{
    static QHash<QString, int> depth;
    return depth;
}

class StockWorkScope
{
public:
    explicit StockWorkScope(const Db& db) : m_depth(stockWorkDepth()[db.connectionName()]) { ++m_depth; }
    ~StockWorkScope() { --m_depth; }
    StockWorkScope(const StockWorkScope&) = delete;
    StockWorkScope& operator=(const StockWorkScope&) = delete;

private:
    int& m_depth;
};

// A lot-costed movement out takes from the lots under its own key: its cost comes once it is
// written. Every other cost is known before.
bool costedAfterInsert(const StockSettings& s, StockChangeType type, double cost)
{
    if (cost == 0 && type == StockChangeType::ManualOut) type = StockChangeType::PhysicalDecrease;
    if (cost == 0 && type == StockChangeType::ManualIn) type = StockChangeType::PhysicalIncrease;
    return s.lotCosting() && !IsIncoming(type);
}

} // namespace

void RunStockWork(Db& db, const std::function<void()>& work)
{
    if (db.inTransaction() && stockWorkDepth().value(db.connectionName()) > 0) {
        work();
        return;
    }
    if (!db.inTransaction()) {
        RunInTransaction(db, [&] {
            StockWorkScope scope(db);
            work();
        });
        return;
    }
    const QString name = QStringLiteral("STOCK_SP%1").arg(++savepointCounter);
    db.execRaw(QStringLiteral("SAVEPOINT ") + name);
    try {
        StockWorkScope scope(db);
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
    return StockOnHandAt(itemId, m_settings.stockLocationId);
}

double TInvChange::StockOnHandAt(int itemId, int stockLocId) const
{
    return m_db.scalar(kStockOnHand, itemAt(itemId, stockLocId)).toDouble();
}

double TInvChange::StockValue(int itemId) const
{
    return m_db.scalar(kStockValue, itemAt(itemId, m_settings.stockLocationId)).toDouble();
}

bool TInvChange::EnoughStockToRemove(int itemId, double qty) const
{
    return StockOnHand(itemId) >= qty - kQtyEpsilon;
}

StockPosition TInvChange::PositionFor(int itemId, double qty) const
{
    const StockBalanceRow b = ReadStockBalance(m_db, itemId, m_settings.stockLocationId);
    StockPosition p;
    p.onHand = b.qty;
    p.value = b.value;
    p.enough = p.onHand >= qty - kQtyEpsilon;
    return p;
}

double TInvChange::RecordStockChange(int itemId, StockChangeType type, const QDateTime& expDate,
                                     const QString& serial, double cost, int orderLineKey, double qty)
{
    return RecordStockChangeAt(m_settings.stockLocationId, itemId, type, expDate, serial, cost, orderLineKey,
                               qty);
}

double TInvChange::RecordStockChangeAt(int stockLocId, int itemId, StockChangeType type,
                                       const QDateTime& expDate, const QString& serial, double cost,
                                       int orderLineKey, double qty)
{
    double result = 0;
    RunStockWork(m_db, [&] {
        const Place at{itemId, stockLocId};
        Params p = itemAt(itemId, stockLocId);
        p.insert(QStringLiteral("qty"), qty);
        p.insert(QStringLiteral("avqty"), qty);
        p.insert(QStringLiteral("changetypeid"), static_cast<int>(type));
        p.insert(QStringLiteral("orderitemid"), orderLineKey);
        p.insert(QStringLiteral("sdate"), AppClock().now());
        p.insert(QStringLiteral("serialn"),
                 serial.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : serial);
        p.insert(QStringLiteral("expdate"),
                 expDate.isValid() ? QVariant(expDate) : QVariant(QMetaType::fromType<QDateTime>()));
        if (!costedAfterInsert(m_settings, type, cost)) {
            // Nothing written yet counts in what the cost is worked out from: an uncosted row
            // is not in the balance, and the lots are rows coming in.
            result = computeCost(at, 0, type, serial, cost, qty);
            p.insert(QStringLiteral("cost"), result);
            m_db.insertReturning(kInsertCostedMovement, p);
            return;
        }
        const int id = m_db.insertReturning(kInsertMovement, p);
        result = computeCost(at, id, type, serial, cost, qty);
        m_db.exec(kUpdateCost, {{QStringLiteral("cost"), result}, {QStringLiteral("invchangeid"), id}});
    });
    return result;
}

double TInvChange::computeCost(const Place& at, int movementId, StockChangeType type, const QString& serial,
                               double cost, double qty)
{
    // A manual entry without a cost is costed like a physical count (the row keeps its kind).
    if (cost == 0 && type == StockChangeType::ManualIn) type = StockChangeType::PhysicalIncrease;
    if (cost == 0 && type == StockChangeType::ManualOut) type = StockChangeType::PhysicalDecrease;

    double lot = 0;
    if (IsIncoming(type)) {
        if (!isComputedIn(type)) return cost;
        if (m_settings.lotCosting() && firstLotCost(at, lot)) return lot;
        return averageCost(at, cost);
    }

    if (!serial.isEmpty()) {
        if (m_settings.lotCosting()) {
            // A serial-numbered unit leaves from its own lot, so that no later movement takes that
            // lot as the first one still open; a unit received without its number takes the first.
            double wanted = -qty;
            consumeLots(at, movementId, serial, wanted);
            consumeLots(at, movementId, {}, wanted);
        }
        // It carries the cost it came in with.
        if (isComputedOut(type) && cost == 0 && serialCost(at, serial, lot)) return lot;
        return cost;
    }

    if (!m_settings.lotCosting()) return isComputedOut(type) ? averageCost(at, cost) : cost;

    double wanted = -qty;
    const double value = consumeLots(at, movementId, {}, wanted);
    if (!isComputedOut(type)) return cost;
    if (-qty > kQtyEpsilon) return value / std::fabs(qty);
    // Nothing to take (a zero movement): the price the next unit would leave at.
    if (firstLotCost(at, lot)) return lot;
    return averageCost(at, cost);
}

double TInvChange::averageCost(const Place& at, double fallback) const
{
    // The new row's cost is still NULL, so the balance does not hold it yet.
    const StockBalanceRow b = ReadStockBalance(m_db, at.itemId, at.stockLocId);
    if (b.qty > kQtyEpsilon) return b.value / b.qty;
    return fallback;
}

bool TInvChange::firstLotCost(const Place& at, double& cost) const
{
    const auto lots = m_db.rows(openLotsStatement(m_settings), itemAt(at.itemId, at.stockLocId));
    if (lots.isEmpty()) return false;
    cost = lots.first().value(QStringLiteral("cost")).toDouble();
    return true;
}

double TInvChange::consumeLots(const Place& at, int movementId, const QString& serial, double& wanted)
{
    double value = 0;
    Params where = itemAt(at.itemId, at.stockLocId);
    if (!serial.isEmpty()) where.insert(QStringLiteral("serialn"), serial);
    const QString lotsSql = serial.isEmpty() ? openLotsStatement(m_settings) : kSerialLots;
    for (int reading = 1; wanted > kQtyEpsilon; ++reading) {
        if (reading > kLotReadings)
            throw DbError(QStringLiteral("update conflicts with concurrent update (stock lots)"),
                          kTakeFromLot);
        bool taken = false; // another workstation took from a lot since it was read
        for (const QSqlRecord& lot : m_db.rows(lotsSql, where)) {
            if (wanted <= kQtyEpsilon) break;
            const int lotId = lot.value(QStringLiteral("invchangeid")).toInt();
            const double available = lot.value(QStringLiteral("avqty")).toDouble();
            const double given = qMin(available, wanted);
            double left = available - given;
            if (left < kQtyEpsilon) left = 0;
            const QSqlQuery q = m_db.exec(kTakeFromLot, {{QStringLiteral("avqty"), left},
                                                         {QStringLiteral("invchangeid"), lotId},
                                                         {QStringLiteral("wasavqty"), available}});
            if (q.numRowsAffected() != 1) {
                taken = true;
                break;
            }
            wanted = wanted - given > kQtyEpsilon ? wanted - given : 0;
            value += given * lot.value(QStringLiteral("cost")).toDouble();
            m_db.exec(kInsertCover, {{QStringLiteral("qty"), given},
                                     {QStringLiteral("sinvchangeid"), lotId},
                                     {QStringLiteral("dinvchangeid"), movementId}});
        }
        if (!taken) break;
    }
    return value;
}

bool TInvChange::serialCost(const Place& at, const QString& serial, double& cost) const
{
    Params p = itemAt(at.itemId, at.stockLocId);
    p.insert(QStringLiteral("serialn"), serial);
    const QVariant v = m_db.scalar(kSerialCost, p);
    if (v.isNull()) return false;
    cost = v.toDouble();
    return true;
}

} // namespace velmora
