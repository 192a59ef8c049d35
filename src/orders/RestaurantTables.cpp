/*
 * Keeps the list of restaurant tables: loads them with their tile positions, adds and renames them
 * while keeping codes unique, and deletes only tables without open orders. It also stores tile
 * positions and reports which tables have open orders. Each check and its write run together in
 * one transaction, so the checked state cannot change in between.
 */
#include "orders/RestaurantTables.h"

#include "orders/OrderCodes.h"

namespace velmora {

namespace {
const QString kTables = QStringLiteral("SELECT tableid, code, postop, posleft FROM RTable order by tableid");
const QString kCodeTaken =
    QStringLiteral("select count(*) from RTable where code=:code and tableid<>:tableid");
const QString kInsert = QStringLiteral("INSERT INTO RTable(code) VALUES (:code) returning tableid");
const QString kRename = QStringLiteral("UPDATE RTable SET code = :code WHERE tableid = :tableid");
const QString kDelete = QStringLiteral("DELETE FROM RTable WHERE tableid = :tableid");
const QString kPosition =
    QStringLiteral("update RTable set postop=:postop, posleft=:posleft where tableid=:tableid");
// tableid > 0 leaves out open orders that have no table.
const QString kBusy = QStringLiteral("select distinct tableid from SOrder where status=%1 and tableid > 0");
const QString kOpenOrdersOfTable =
    QStringLiteral("select count(*) from SOrder where status=%1 and tableid=:tableid");
const QString kFirst = QStringLiteral("select first 1 tableid from RTable order by tableid");

bool codeTaken(Db& db, const QString& code, int tableid)
{
    // The table itself is left out of the count, so renaming a table to its own code is no clash;
    // AddTable passes 0, which counts every table.
    return db.scalar(kCodeTaken, {{QStringLiteral("code"), code}, {QStringLiteral("tableid"), tableid}})
               .toInt() > 0;
}
} // namespace

QList<TableRow> LoadTables(const Db& db)
{
    QList<TableRow> out;
    db.forEach(kTables, {}, [&](const QSqlRecord& r) {
        TableRow t;
        t.tableid = r.value(0).toInt();
        t.code = r.value(1).toString();
        // A table counts as placed only when both coordinates are set; otherwise TilePosition puts
        // it at the default spot.
        t.placed = !r.value(2).isNull() && !r.value(3).isNull();
        t.postop = r.value(2).toInt();
        t.posleft = r.value(3).toInt();
        out << t;
    });
    return out;
}

QPoint TilePosition(const TableRow& t)
{
    return t.placed ? QPoint(t.posleft, t.postop) : QPoint(kDefaultTileLeft, kDefaultTileTop);
}

QPoint SnapTilePosition(QPoint p)
{
    // Snaps down to a multiple of 10 and clamps at 0: (37, 58) gives (30, 50), and (-15, 4) gives
    // (0, 0).
    return {std::max(0, p.x() / 10 * 10), std::max(0, p.y() / 10 * 10)};
}

int AddTable(Db& db, const QString& code)
{
    int id = 0;
    RunInTransaction(db, [&] {
        id = 0;
        // A taken code leaves id at 0, which is what the caller gets.
        if (!codeTaken(db, code, 0)) id = db.insertReturning(kInsert, {{QStringLiteral("code"), code}});
    });
    return id;
}

bool RenameTable(Db& db, int tableid, const QString& code)
{
    bool renamed = false;
    RunInTransaction(db, [&] {
        renamed = !codeTaken(db, code, tableid);
        if (renamed) db.exec(kRename, {{QStringLiteral("code"), code}, {QStringLiteral("tableid"), tableid}});
    });
    return renamed;
}

int DeleteTable(Db& db, int tableid)
{
    int open = 0;
    RunInTransaction(db, [&] {
        const Params key{{QStringLiteral("tableid"), tableid}};
        // The open-order count is returned; the table is deleted only when the count is 0.
        open = db.scalar(kOpenOrdersOfTable.arg(code(OrderStatus::Open)), key).toInt();
        if (open == 0) db.exec(kDelete, key);
    });
    return open;
}

void StoreTablePosition(Db& db, int tableid, QPoint topLeft)
{
    db.exec(kPosition, {{QStringLiteral("postop"), topLeft.y()},
                        {QStringLiteral("posleft"), topLeft.x()},
                        {QStringLiteral("tableid"), tableid}});
}

QSet<int> TablesWithOpenOrders(const Db& db)
{
    QSet<int> out;
    db.forEach(kBusy.arg(code(OrderStatus::Open)), {},
               [&](const QSqlRecord& r) { out.insert(r.value(0).toInt()); });
    return out;
}

int FirstTableId(const Db& db)
{
    // toInt of a null result gives 0.
    return db.scalar(kFirst).toInt();
}

} // namespace velmora
