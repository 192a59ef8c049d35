/*
 * Asks Firebird for a statement's execution plan without running the statement. It takes the
 * native database handle from the Qt driver and starts a transaction of its own. The statement is
 * rewritten to positional parameters, prepared, and its plan read with isc_dsql_sql_info. The
 * statement is then freed and the transaction rolled back. Failures are thrown as DbError carrying
 * the SQL.
 */
#include "db/StatementPlan.h"

#include "core/FbStatus.h"

#include <QRegularExpression>
#include <QSqlDriver>

namespace velmora {

namespace {
// The driver turns ":name" into "?" before preparing; the client library wants the "?".
QString positional(const QString& sql)
{
    // The lookbehind skips a colon preceded by another colon or a word character, so "::" and
    // "a:b" are not treated as parameters.
    static const QRegularExpression named(QStringLiteral("(?<![:\\w]):[A-Za-z_][A-Za-z0-9_]*"));
    QString out;
    qsizetype from = 0;
    bool quoted = false;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        // Each quote toggles the state, so colons inside string literals are left alone; a doubled
        // quote toggles twice.
        if (sql[i] == QLatin1Char('\'')) quoted = !quoted;
        if (quoted || sql[i] != QLatin1Char(':')) continue;
        const QRegularExpressionMatch m = named.match(sql, i, QRegularExpression::NormalMatch,
                                                      QRegularExpression::AnchorAtOffsetMatchOption);
        if (!m.hasMatch()) continue;
        out += sql.mid(from, i - from) + QLatin1Char('?');
        // "where id = :id and n = :n" becomes "where id = ? and n = ?".
        from = i + m.capturedLength();
        // The loop's ++i resumes scanning right after the replaced name.
        i = from - 1;
    }
    return out + sql.mid(from);
}
} // namespace

QString StatementPlan(const Db& db, const QString& sql)
{
    const QVariant h = db.handle().driver()->handle();
    if (!h.isValid()) throw DbError(QStringLiteral("The database is not open"), sql);
    // The driver's QVariant holds the client library's isc_db_handle.
    isc_db_handle dbh = *static_cast<const isc_db_handle*>(h.constData());
    ISC_STATUS_ARRAY status{};
    isc_tr_handle tr = 0;
    isc_stmt_handle stmt = 0;
    QString error;
    QString plan;
    // A separate transaction keeps the prepare apart from the connection's own transaction.
    if (isc_start_transaction(status, &tr, 1, &dbh, 0, nullptr)) throw DbError(FbStatusText(status), sql);
    const QByteArray text = positional(sql).toUtf8();
    if (isc_dsql_allocate_statement(status, &dbh, &stmt) ||
        isc_dsql_prepare(status, &tr, &stmt, 0, text.constData(), SQL_DIALECT_V6, nullptr)) {
        error = FbStatusText(status);
    } else {
        const char items[] = {isc_info_sql_get_plan};
        QByteArray buf(32000, '\0');
        if (isc_dsql_sql_info(status, &stmt, sizeof items, items, short(buf.size()), buf.data())) {
            error = FbStatusText(status);
        } else if (buf[0] == isc_info_sql_get_plan) {
            // The reply is the item tag, a two-byte little-endian length, then the plan text; any
            // other tag leaves the plan empty.
            const int len = int(isc_vax_integer(buf.constData() + 1, 2));
            plan = QString::fromUtf8(buf.constData() + 3, len).trimmed();
        }
    }
    // Cleanup errors go to a separate vector so they cannot replace the error about to be thrown.
    // The rollback is enough because nothing was executed.
    ISC_STATUS_ARRAY ignored{};
    if (stmt) isc_dsql_free_statement(ignored, &stmt, DSQL_drop);
    isc_rollback_transaction(ignored, &tr);
    if (!error.isEmpty()) throw DbError(error, sql);
    return plan;
}

} // namespace velmora
