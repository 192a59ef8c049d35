// Rows for tests of orders and what follows them (payments, stock): items, orders and lines, each
// with just the columns a case needs; extra columns override the defaults.
#pragma once

#include "core/Db.h"

#include <QDateTime>
#include <QStringList>

namespace velmora::test {

// Inserts one row with the given columns and returns its key.
inline int InsertRow(Db& db, const QString& table, const QString& key, const QVariantMap& columns)
{
    QStringList names, params;
    Params p;
    // QVariantMap iterates in key order, so names and parameters line up: {price: 2, name: "Tea"}
    // on item gives "insert into item (name,price) values (:name,:price) returning itemid".
    for (auto it = columns.cbegin(); it != columns.cend(); ++it) {
        names << it.key();
        params << QLatin1Char(':') + it.key();
        // Values travel as bound parameters; only table, column and key names are put into the SQL
        // text.
        p.insert(it.key(), it.value());
    }
    // The result is the value of the column named by key in the new row.
    return db.insertReturning(
        QStringLiteral("insert into %1 (%2) values (%3) returning %4")
            .arg(table, names.join(QLatin1Char(',')), params.join(QLatin1Char(',')), key),
        p);
}

// Takes columns by value and returns the merged map: an extra entry replaces a default of the same
// name or adds a new column, so AddItem(db, "Tea", 2, {{"status", 1}}) inserts status 1.
inline QVariantMap WithExtra(QVariantMap columns, const QVariantMap& extra)
{
    for (auto it = extra.cbegin(); it != extra.cend(); ++it)
        columns.insert(it.key(), it.value());
    return columns;
}

// An available sale item.
inline int AddItem(Db& db, const QString& name, double price, const QVariantMap& extra = {})
{
    // code defaults to the name; the flag columns are given as the strings "1" and "0", while
    // status and itemtype are the number 0.
    QVariantMap c{{QStringLiteral("name"), name},
                  {QStringLiteral("code"), name},
                  {QStringLiteral("price"), price},
                  {QStringLiteral("status"), 0},
                  {QStringLiteral("issaleitem"), QStringLiteral("1")},
                  {QStringLiteral("itemtype"), 0},
                  {QStringLiteral("ispurchaseitem"), QStringLiteral("0")},
                  {QStringLiteral("isstockitem"), QStringLiteral("0")},
                  {QStringLiteral("hascomps"), QStringLiteral("0")}};
    return InsertRow(db, QStringLiteral("item"), QStringLiteral("itemid"), WithExtra(c, extra));
}

// Only name is set; any other column keeps the table's default.
inline int AddModCat(Db& db, const QString& name)
{
    return InsertRow(db, QStringLiteral("modcat"), QStringLiteral("modcatid"),
                     {{QStringLiteral("name"), name}});
}

// modcatid ties the modifier to a category, such as one returned by AddModCat.
inline int AddModifier(Db& db, int modcatid, const QString& name, double price, const QVariantMap& extra = {})
{
    return InsertRow(db, QStringLiteral("modifier"), QStringLiteral("modifierid"),
                     WithExtra({{QStringLiteral("modcatid"), modcatid},
                                {QStringLiteral("name"), name},
                                {QStringLiteral("price"), price}},
                               extra));
}

// partscount is 1 and sdate is a fixed timestamp rather than the current time; both can be
// replaced through extra.
inline int AddOrder(Db& db, int orderno, int ordertype = 1, int status = 0, const QVariantMap& extra = {})
{
    return InsertRow(db, QStringLiteral("sorder"), QStringLiteral("orderid"),
                     WithExtra({{QStringLiteral("orderno"), orderno},
                                {QStringLiteral("ordertype"), ordertype},
                                {QStringLiteral("status"), status},
                                {QStringLiteral("partscount"), 1},
                                {QStringLiteral("sdate"), QDateTime(QDate(2024, 3, 1), QTime(12, 0))}},
                               extra));
}

// orderid and itemid are the keys returned by AddOrder and AddItem; status defaults to 0.
inline int AddLine(Db& db, int orderid, int itemid, double qty, double price, int status = 0,
                   const QVariantMap& extra = {})
{
    return InsertRow(db, QStringLiteral("menuitem"), QStringLiteral("menuitemid"),
                     WithExtra({{QStringLiteral("orderid"), orderid},
                                {QStringLiteral("itemid"), itemid},
                                {QStringLiteral("qty"), qty},
                                {QStringLiteral("price"), price},
                                {QStringLiteral("status"), status}},
                               extra));
}

// A payment of net (paid the same) with a method, taken by a worker at a workstation.
inline int AddPayment(Db& db, int orderid, int payoptionid, double net, int status, int workerid,
                      int workstationid, const QVariantMap& extra = {})
{
    // paidforid is 0, and paid equals net unless extra supplies its own paid.
    return InsertRow(db, QStringLiteral("orderpmnt"), QStringLiteral("orderpmntid"),
                     WithExtra({{QStringLiteral("orderid"), orderid},
                                {QStringLiteral("paidforid"), 0},
                                {QStringLiteral("payoptionid"), payoptionid},
                                {QStringLiteral("status"), status},
                                {QStringLiteral("paid"), net},
                                {QStringLiteral("net"), net},
                                {QStringLiteral("workerid"), workerid},
                                {QStringLiteral("workstationid"), workstationid}},
                               extra));
}

// With no row for orderid, scalar's empty value converts to 0.
inline int OrderNo(Db& db, int orderid)
{
    return db
        .scalar(QStringLiteral("select orderno from sorder where orderid=:id"),
                {{QStringLiteral("id"), orderid}})
        .toInt();
}

} // namespace velmora::test
