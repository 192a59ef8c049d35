/*
 * Reads and writes the NPrinter table through named-parameter SQL, trimming device and location
 * names both on the way in and on the way out. A delete is refused while any item category still
 * points at the printer. LocalPrinterName turns a share name on this host into the local printer
 * name.
 */
#include "printing/NotificationPrinters.h"

namespace velmora {

namespace {

const QString kSelectAll =
    QStringLiteral("select nprinterid, ldn, cntype, locname from NPrinter order by nprinterid");
const QString kInsert =
    QStringLiteral("insert into NPrinter (ldn, cntype, locname) values (:ldn, :cntype, :locname) "
                   "returning nprinterid");
const QString kUpdate = QStringLiteral(
    "update NPrinter set ldn=:ldn, cntype=:cntype, locname=:locname where nprinterid=:nprinterid");
const QString kDelete = QStringLiteral("delete from NPrinter where nprinterid=:nprinterid");
// A category's tickets go to its printer: without it they would be marked sent unprinted.
const QString kCategoriesOf =
    QStringLiteral("select name from ItemCat where nprinterid=:nprinterid order by itemcatid");

// The key is not among these, so an insert gets a key from the database and UpdateNPrinter adds
// the key itself.
Params rowParams(const NPrinterRow& row)
{
    return {{QStringLiteral("ldn"), row.ldn.trimmed()},
            {QStringLiteral("cntype"), row.cntype},
            {QStringLiteral("locname"), row.locname.trimmed()}};
}

} // namespace

QList<NPrinterRow> ListNPrinters(const Db& db)
{
    QList<NPrinterRow> rows;
    db.forEach(kSelectAll, {}, [&](const QSqlRecord& r) {
        rows << NPrinterRow{r.value(0).toInt(), r.value(1).toString().trimmed(), r.value(2).toInt(),
                            r.value(3).toString().trimmed()};
    });
    return rows;
}

int InsertNPrinter(const Db& db, const NPrinterRow& row)
{
    // Returns the key the database assigned.
    return db.insertReturning(kInsert, rowParams(row));
}

void UpdateNPrinter(const Db& db, const NPrinterRow& row)
{
    Params p = rowParams(row);
    p.insert(QStringLiteral("nprinterid"), row.nprinterid);
    db.exec(kUpdate, p);
}

QStringList DeleteNPrinter(const Db& db, int nprinterId)
{
    QStringList users;
    const Params key{{QStringLiteral("nprinterid"), nprinterId}};
    // The categories are read first; the delete runs only when the list is empty.
    db.forEach(kCategoriesOf, key, [&](const QSqlRecord& r) { users << r.value(0).toString().trimmed(); });
    if (users.isEmpty()) db.exec(kDelete, key);
    return users;
}

QString LocalPrinterName(const QString& ldn, const QString& hostName)
{
    // Example: host "Till1" and ldn "\\TILL1\Kitchen" match the prefix "\\till1\" regardless of
    // case and give "Kitchen"; an empty host name returns ldn unchanged.
    const QString prefix = QStringLiteral("\\\\") + hostName.toLower() + QLatin1Char('\\');
    if (!hostName.isEmpty() && ldn.startsWith(prefix, Qt::CaseInsensitive)) return ldn.mid(prefix.size());
    return ldn;
}

} // namespace velmora
