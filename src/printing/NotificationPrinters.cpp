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
    return db.insertReturning(kInsert, rowParams(row));
}

void UpdateNPrinter(const Db& db, const NPrinterRow& row)
{
    Params p = rowParams(row);
    p.insert(QStringLiteral("nprinterid"), row.nprinterid);
    db.exec(kUpdate, p);
}

void DeleteNPrinter(const Db& db, int nprinterId)
{
    db.exec(kDelete, {{QStringLiteral("nprinterid"), nprinterId}});
}

QString LocalPrinterName(const QString& ldn, const QString& hostName)
{
    const QString prefix = QStringLiteral("\\\\") + hostName.toLower() + QLatin1Char('\\');
    if (!hostName.isEmpty() && ldn.startsWith(prefix, Qt::CaseInsensitive)) return ldn.mid(prefix.size());
    return ldn;
}

} // namespace velmora
