/*
 * Gives the order type, order tag and client type windows one shared way to list and save their
 * id-and-name rows. sqlOf picks a fixed set of four statements for each table. LoadNamedRows runs
 * the select, and SaveNamedRows runs deletes, updates and inserts inside one RunInTransaction
 * call. A row with an id of 0 or below is new and receives the key that its insert returns.
 */
#include "orders/OrderTypes.h"

namespace velmora {

namespace {
struct TableSql
{
    QString select;
    QString insert;
    QString update;
    QString remove;
};

// ClientType leaves the switch and reaches the final return, so every path returns a statement
// set. The three sets are built once, on the first call.
const TableSql& sqlOf(NamedTable t)
{
    // A new order type is inserted with chargetips and all four calctax columns set to '1'.
    static const TableSql orderType{
        QStringLiteral("select ordertypeid, name from OrderType order by ordertypeid"),
        QStringLiteral("insert into OrderType (name, chargetips, calctax, calctax2, calctax3, calctax4) "
                       "values (:name, '1', '1', '1', '1', '1') returning ordertypeid"),
        QStringLiteral("update OrderType set name=:name where ordertypeid=:id"),
        QStringLiteral("delete from OrderType where ordertypeid=:id")};
    static const TableSql orderTag{
        QStringLiteral("select ordertagid, name from OrderTag order by ordertagid"),
        QStringLiteral("insert into OrderTag (name) values (:name) returning ordertagid"),
        QStringLiteral("update OrderTag set name=:name where ordertagid=:id"),
        QStringLiteral("delete from OrderTag where ordertagid=:id")};
    static const TableSql clientType{
        QStringLiteral("select clienttypeid, name from ClientType order by clienttypeid"),
        QStringLiteral("insert into ClientType (name) values (:name) returning clienttypeid"),
        QStringLiteral("update ClientType set name=:name where clienttypeid=:id"),
        QStringLiteral("delete from ClientType where clienttypeid=:id")};
    switch (t) {
    case NamedTable::OrderType:
        return orderType;
    case NamedTable::OrderTag:
        return orderTag;
    case NamedTable::ClientType:
        break;
    }
    return clientType;
}
} // namespace

QList<NamedRow> LoadNamedRows(const Db& db, NamedTable table)
{
    QList<NamedRow> out;
    db.forEach(sqlOf(table).select, {}, [&](const QSqlRecord& r) {
        out << NamedRow{r.value(0).toInt(), r.value(1).toString()};
    });
    return out;
}

void SaveNamedRows(Db& db, NamedTable table, QList<NamedRow>& rows, const QList<int>& deletedIds)
{
    const TableSql& sql = sqlOf(table);
    QList<NamedRow> written;
    // written is copied from rows at the start of the work, so each run of it starts from the
    // caller's rows. rows takes the new keys only after RunInTransaction has returned.
    RunInTransaction(db, [&] {
        written = rows;
        // Ids of 0 or below were never stored and are skipped. All deletes run before the updates
        // and inserts.
        for (int id : deletedIds)
            if (id > 0) db.exec(sql.remove, {{QStringLiteral("id"), id}});
        for (NamedRow& r : written) {
            if (r.id > 0)
                db.exec(sql.update, {{QStringLiteral("name"), r.name}, {QStringLiteral("id"), r.id}});
            else
                r.id = db.insertReturning(sql.insert, {{QStringLiteral("name"), r.name}});
        }
    });
    rows = written;
}

} // namespace velmora
