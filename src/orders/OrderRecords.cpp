/*
 * Reads and writes the order rows and order lines that the order engine works on. Each function
 * runs one fixed query through Db with named parameters and maps either the first record or every
 * record into a plain value. A missing row comes back as an empty optional, an empty string or a
 * fallback number, not as an error. InsertNewOrder is the only writer, and it appends optional
 * columns to the insert text before running it. ClientCaption chains three lookups: the client's
 * name, then the client's latest checked-in stay, then that stay's most recent room.
 */
#include "orders/OrderRecords.h"

#include "core/Flags.h"
#include "core/Translation.h"
#include "orders/OrderCodes.h"

namespace velmora {

namespace {
// %1 takes extra column names and %2 takes their placeholders, both starting with a comma. Every
// new order is stored with one part and istaxfree '0'.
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

// Positions 0 to 4 follow the select lists of kOrderLines and kOrderLine, which name the same five
// columns in the same order. A change to either list must be made to both and to this mapping.
OrderLine lineFrom(const QSqlRecord& r)
{
    return OrderLine{r.value(0).toInt(), r.value(1).toInt(), r.value(2).toDouble(), r.value(3).toDouble(),
                     r.value(4).toInt()};
}
} // namespace

// Builds the fixed parameters, then adds clientid and disc_perc only when they are set, so an
// unset one is left out of the insert instead of being written. Example: clientid 42 and no
// discount give columns ", clientid" and values ", :clientid".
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

// Gives none when the select finds no row, so a caller can tell a deleted order from any stored
// status.
std::optional<int> ReadOrderStatus(Db& db, int orderid)
{
    const QList<QSqlRecord> rows = db.rows(kOrderStatus, {{QStringLiteral("orderid"), orderid}});
    if (rows.isEmpty()) return std::nullopt;
    return rows.first().value(0).toInt();
}

namespace {
const QString kClientName =
    QStringLiteral("select fname, lname, company from Client where clientid=:clientid");
// Stay status 0: checked in. The client's latest stay, then the room the client moved into last.
const QString kClientStay =
    QStringLiteral("select max(stayid) from Stay where clientid=:clientid and status=0");
const QString kStayRoom = QStringLiteral(
    "select first 1 Room.code from StayRoom join Room on Room.roomid = StayRoom.roomid+0 where "
    "StayRoom.stayid=:stayid order by StayRoom.fromdate desc");
} // namespace

QString ClientCaption(const Db& db, int clientid)
{
    // An id of 0 or below means no client and runs no query.
    if (clientid <= 0) return {};
    const Params key{{QStringLiteral("clientid"), clientid}};
    const QList<QSqlRecord> rows = db.rows(kClientName, key);
    if (rows.isEmpty()) return {};
    const QSqlRecord& r = rows.first();
    // Each part is trimmed and so is the joined text, so a missing first name gives "Lee" rather
    // than " Lee".
    QString name =
        (r.value(0).toString().trimmed() + QLatin1Char(' ') + r.value(1).toString().trimmed()).trimmed();
    const QString company = r.value(2).toString().trimmed();
    if (!company.isEmpty()) name += QStringLiteral(" (") + company + QLatin1Char(')');
    // max(stayid) gives null when the client has no checked-in stay. The room lookup is then
    // skipped and no room is appended.
    const QVariant stay = db.scalar(kClientStay, key);
    const QString room = stay.isNull()
                             ? QString()
                             : db.scalar(kStayRoom, {{QStringLiteral("stayid"), stay}}).toString().trimmed();
    // Example: "Ann Lee", company "Acme" and room "12" give "Ann Lee (Acme), room 12" with the
    // untranslated text.
    if (!room.isEmpty()) name += Translate(41007, QStringLiteral(", room %1")).arg(room);
    return name;
}

int OrderPartsCount(Db& db, int orderid)
{
    const QVariant n = db.scalar(kPartsCount, {{QStringLiteral("orderid"), orderid}});
    // A null partscount counts as one part.
    return n.isNull() ? 1 : n.toInt();
}

QList<OrderLine> LoadOrderLines(Db& db, int orderid)
{
    QList<OrderLine> lines;
    // Lines come back in menuitemid order, since all rows share the one orderid.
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
    // A null modifier category is stored as 0, which mayMerge reads as none.
    it.modcatid = r.value(3).isNull() ? 0 : r.value(3).toInt();
    it.itemtype = r.value(4).toInt();
    // The five flag columns go through IsFlagSet, and any flag that is set makes mayMerge false.
    it.usepricesched = IsFlagSet(r.value(5));
    it.askforprice = IsFlagSet(r.value(6));
    it.choosehostess = IsFlagSet(r.value(7));
    it.serialized = IsFlagSet(r.value(8));
    it.hasexpdate = IsFlagSet(r.value(9));
    return it;
}

} // namespace velmora
