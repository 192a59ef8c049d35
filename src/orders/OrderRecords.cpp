#include "orders/OrderRecords.h"

#include "core/Flags.h"
#include "orders/OrderCodes.h"

namespace velmora {

namespace {
const QString kInsertOrder = QStringLiteral("INSERT INTO SOrder (orderno, ordertype, tableid, persons, "
                                            "sdate, edate, status, workerid, workstationid, "
                                            "partscount, istaxfree%1) VALUES (:orderno, :ordertype, "
                                            ":tableid, :persons, :sdate, :edate, :status, :workerid, "
                                            ":workstationid, 1, '0'%2) returning orderid");
const QString kOrderStatus = QStringLiteral("select status from SOrder where orderid=:orderid");
const QString kPartsCount = QStringLiteral("select partscount from SOrder where orderid=:orderid");
const QString kOrderLines = QStringLiteral("select menuitemid, itemid, qty, price, status from MenuItem "
                                           "where orderid=:orderid order by orderid, menuitemid");
const QString kOrderLine = QStringLiteral(
    "select menuitemid, itemid, qty, price, status from MenuItem where menuitemid=:menuitemid");
const QString kSaleItem = QStringLiteral(
    "select itemid, name, price, modcatid, itemtype, usepricesched, askforprice, choosehostess, "
    "serialized, hasexpdate from Item where itemid=:itemid");

OrderLine lineFrom(const QSqlRecord& r)
{
    return OrderLine{r.value(0).toInt(), r.value(1).toInt(), r.value(2).toDouble(), r.value(3).toDouble(),
                     r.value(4).toInt()};
}
} // namespace

int InsertNewOrder(Db& db, const NewOrderFields& f)
{
    QString columns, values;
    Params p{{QStringLiteral("orderno"), f.orderno},
             {QStringLiteral("ordertype"), f.ordertype},
             {QStringLiteral("tableid"), f.tableid},
             {QStringLiteral("persons"), 1},
             {QStringLiteral("sdate"), f.sdate},
             {QStringLiteral("edate"), QVariant(QMetaType::fromType<QDateTime>())},
             {QStringLiteral("status"), code(OrderStatus::Open)},
             {QStringLiteral("workerid"), f.workerid},
             {QStringLiteral("workstationid"), f.workstationid}};
    if (f.clientid) {
        columns += QStringLiteral(", clientid");
        values += QStringLiteral(", :clientid");
        p.insert(QStringLiteral("clientid"), *f.clientid);
    }
    if (f.discPerc) {
        columns += QStringLiteral(", disc_perc");
        values += QStringLiteral(", :disc_perc");
        p.insert(QStringLiteral("disc_perc"), *f.discPerc);
    }
    return db.insertReturning(kInsertOrder.arg(columns, values), p);
}

std::optional<int> ReadOrderStatus(Db& db, int orderid)
{
    const QList<QSqlRecord> rows = db.rows(kOrderStatus, {{QStringLiteral("orderid"), orderid}});
    if (rows.isEmpty()) return std::nullopt;
    return rows.first().value(0).toInt();
}

int OrderPartsCount(Db& db, int orderid)
{
    const QVariant n = db.scalar(kPartsCount, {{QStringLiteral("orderid"), orderid}});
    return n.isNull() ? 1 : n.toInt();
}

QList<OrderLine> LoadOrderLines(Db& db, int orderid)
{
    QList<OrderLine> lines;
    db.forEach(kOrderLines, {{QStringLiteral("orderid"), orderid}},
               [&](const QSqlRecord& r) { lines << lineFrom(r); });
    return lines;
}

std::optional<OrderLine> LoadOrderLine(Db& db, int menuitemid)
{
    const QList<QSqlRecord> rows = db.rows(kOrderLine, {{QStringLiteral("menuitemid"), menuitemid}});
    if (rows.isEmpty()) return std::nullopt;
    return lineFrom(rows.first());
}

std::optional<SaleItem> LoadSaleItem(Db& db, int itemid)
{
    const QList<QSqlRecord> rows = db.rows(kSaleItem, {{QStringLiteral("itemid"), itemid}});
    if (rows.isEmpty()) return std::nullopt;
    const QSqlRecord& r = rows.first();
    SaleItem it;
    it.itemid = r.value(0).toInt();
    it.name = r.value(1).toString();
    it.price = r.value(2).toDouble();
    it.modcatid = r.value(3).isNull() ? 0 : r.value(3).toInt();
    it.itemtype = r.value(4).toInt();
    it.usepricesched = IsFlagSet(r.value(5));
    it.askforprice = IsFlagSet(r.value(6));
    it.choosehostess = IsFlagSet(r.value(7));
    it.serialized = IsFlagSet(r.value(8));
    it.hasexpdate = IsFlagSet(r.value(9));
    return it;
}

} // namespace velmora
