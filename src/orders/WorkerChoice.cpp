/*
 * Builds the worker dialog's lists. WorkerDialogTitle picks the window title, WorkersForMode reads
 * the workers for the mode from the database, and FilterWorkers narrows that list in memory as the
 * user types.
 */
#include "orders/WorkerChoice.h"

#include "core/Translation.h"

namespace velmora {

namespace {
const QString kColumns = QStringLiteral("select workerid, fname, lname, barcode from worker");
} // namespace

QString WorkerRow::displayName() const
{
    // The outer trim removes the blank when a name is empty: "Ann" and "" give "Ann".
    return (fname.trimmed() + QLatin1Char(' ') + lname.trimmed()).trimmed();
}

QString WorkerDialogTitle(WorkerDialogMode mode)
{
    switch (mode) {
    case WorkerDialogMode::Waiter:
        return Translate(7040, QStringLiteral("Choose waitress"));
    case WorkerDialogMode::Hostess:
        return Translate(7041, QStringLiteral("Choose hostess"));
    default:
        return Translate(7042, QStringLiteral("Choose worker"));
    }
}

QList<WorkerRow> WorkersForMode(Db& db, WorkerDialogMode mode)
{
    QString sql = kColumns;
    // AnyWorker adds no condition and lists every worker.
    if (mode == WorkerDialogMode::Waiter) sql += QStringLiteral(" where iswaitress='1'");
    if (mode == WorkerDialogMode::Hostess) sql += QStringLiteral(" where ishostess='1'");
    sql += QStringLiteral(" order by lname");
    QList<WorkerRow> list;
    db.forEach(sql, {}, [&](const QSqlRecord& r) {
        list << WorkerRow{r.value(0).toInt(), r.value(1).toString(), r.value(2).toString(),
                          r.value(3).toString().trimmed()};
    });
    return list;
}

QList<WorkerRow> FilterWorkers(const QList<WorkerRow>& workers, const QString& text)
{
    const QString t = text.trimmed();
    // Empty or all-blank text keeps the whole list.
    if (t.isEmpty()) return workers;
    QList<WorkerRow> out;
    for (const WorkerRow& w : workers)
        if (w.fname.contains(t, Qt::CaseInsensitive) || w.lname.contains(t, Qt::CaseInsensitive) ||
            w.barcode == t)
            out << w;
    return out;
}

} // namespace velmora
