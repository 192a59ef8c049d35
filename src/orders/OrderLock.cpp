/*
 * Takes an open order's SOrder row for the running transaction with an update that changes
 * nothing, and runs writes only once that row is taken. The lock functions turn the update's row
 * count into true or false, and the reading variant adds RETURNING so the columns come back in the
 * same statement. WriteOpenOrder and WriteOpenOrderOfLine hand a lock lambda to writeLocked, which
 * calls lock and then work inside RunInTransaction with OrderWriteAttempts tries, so work never
 * runs unless the lock held.
 */
#include "orders/OrderLock.h"

#include "orders/OrderCodes.h"

namespace velmora {

namespace {
// "status = status" changes nothing but makes the row this transaction's until it ends.
const QString kLockOrder = QStringLiteral("update SOrder set status = status where orderid = :orderid "
                                          "and status = %1")
                               .arg(code(OrderStatus::Open));
// When the line is gone the subquery gives NULL, orderid = NULL matches no row, and the count of 0
// reads as not open.
const QString kLockOrderOfLine =
    QStringLiteral("update SOrder set status = status where orderid = (select orderid from MenuItem "
                   "where menuitemid = :menuitemid) and status = %1")
        .arg(code(OrderStatus::Open));

bool lockedOne(Db& db, const QString& sql, const Params& params)
{
    Q_ASSERT_X(db.inTransaction(), "LockOpenOrder", "an order row is taken inside a transaction");
    return db.exec(sql, params).numRowsAffected() == 1;
}

bool writeLocked(Db& db, const std::function<bool()>& lock, const std::function<void()>& work)
{
    bool open = false;
    RunInTransaction(
        db,
        [&] {
            // Set again on every attempt, so the value returned comes from the last run and not
            // from an earlier one that was rolled back.
            open = lock();
            if (open) work();
        },
        OrderWriteAttempts);
    return open;
}
} // namespace

bool LockOpenOrder(Db& db, int orderid)
{
    return lockedOne(db, kLockOrder, {{QStringLiteral("orderid"), orderid}});
}

std::optional<QSqlRecord> LockOpenOrderReading(Db& db, int orderid, const QString& columns)
{
    Q_ASSERT_X(db.inTransaction(), "LockOpenOrderReading", "an order row is taken inside a transaction");
    // An update with RETURNING gives one row either way: its key is NULL when nothing was taken.
    QSqlQuery q = db.exec(kLockOrder + QStringLiteral(" returning orderid, ") + columns,
                          {{QStringLiteral("orderid"), orderid}});
    if (!q.next() || q.value(0).isNull()) return std::nullopt;
    return q.record();
}

bool LockOpenOrderOfLine(Db& db, int menuitemid)
{
    return lockedOne(db, kLockOrderOfLine, {{QStringLiteral("menuitemid"), menuitemid}});
}

bool WriteOpenOrder(Db& db, int orderid, const std::function<void()>& work)
{
    return writeLocked(
        db, [&] { return LockOpenOrder(db, orderid); }, work);
}

bool WriteOpenOrderOfLine(Db& db, int menuitemid, const std::function<void()>& work)
{
    return writeLocked(
        db, [&] { return LockOpenOrderOfLine(db, menuitemid); }, work);
}

} // namespace velmora
