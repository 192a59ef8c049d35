#include "core/Db.h"

#include "core/FirebirdDriver.h"

#include <QHash>
#include <QSqlDriver>
#include <QSqlError>

namespace velmora {

DbError::DbError(const QString& message, const QString& statement)
    : std::runtime_error((message + QStringLiteral("\n[") + statement + QLatin1Char(']')).toStdString()),
      m_message(message), m_statement(statement)
{
}

bool DbError::isUpdateConflict() const
{
    return m_message.contains(QLatin1String("update conflicts with concurrent update"),
                              Qt::CaseInsensitive) ||
           m_message.contains(QLatin1String("deadlock"), Qt::CaseInsensitive) ||
           // Two workstations recording the first movement of an item at a stock location both
           // add its balance row: the second starts over and adds to the row the first made.
           m_message.contains(QLatin1String("\"PK_STOCKBALANCE\""), Qt::CaseInsensitive);
}

bool DbError::isConnectionLost() const
{
    static const char* const markers[] = {"connection shutdown",
                                          "Error reading data from the connection",
                                          "Error writing data to the connection",
                                          "Unable to complete network request",
                                          "connection lost",
                                          "Database not open",
                                          "Driver not loaded",
                                          "connection rejected",
                                          "connection is not open"};
    for (const char* m : markers) {
        if (m_message.contains(QLatin1String(m), Qt::CaseInsensitive)) return true;
    }
    return false;
}

namespace {
// Prepared statements kept by connection and text, for every Db of that connection.
struct Kept
{
    const QSqlDriver* driver = nullptr;
    quint64 session = 0;
    QHash<QString, QSqlQuery> byText;
};

// A connection belongs to the thread that opened it, and so do its statements.
QHash<QString, Kept>& keptStatements()
{
    thread_local QHash<QString, Kept> kept;
    return kept;
}

// A program sends a few hundred distinct statements; past this many the rest are prepared
// each time (statements built from a user's filter would otherwise pile up).
constexpr qsizetype kMaxKept = 512;
} // namespace

Db::Db(QString connectionName) : m_name(std::move(connectionName)) {}

QSqlQuery Db::prepared(const QSqlDatabase& db, const QString& sql, bool readToEnd) const
{
    // Only this program's driver runs a prepared statement in a later transaction.
    const auto* driver = dynamic_cast<const FirebirdDriver*>(db.driver());
    Kept* kept = nullptr;
    if (driver) {
        kept = &keptStatements()[m_name];
        if (kept->driver != driver || kept->session != driver->session())
            *kept = Kept{driver, driver->session(), {}};
    }
    // A SELECT outside a transaction holds a transaction of its own while its cursor is open:
    // it is kept only where this class reads it to its end.
    const bool keepCursor = readToEnd || (driver && driver->inTransaction());
    const auto keepable = [&](const QSqlQuery& q) {
        return keepCursor || !FirebirdDriver::hasCursor(q.result());
    };
    if (kept) {
        const auto it = kept->byText.constFind(sql);
        if (it != kept->byText.cend() && keepable(*it) && !FirebirdDriver::isReading(it->result())) {
            // The copy shares the prepared statement: that is the point of keeping it.
            QT_WARNING_PUSH
            QT_WARNING_DISABLE_DEPRECATED
            QSqlQuery q = *it;
            QT_WARNING_POP
            // Values of the last run must not stand in for a parameter left out this time.
            for (qsizetype i = 0, n = q.boundValues().size(); i < n; ++i)
                q.bindValue(int(i), QVariant());
            return q;
        }
    }
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(sql)) fail(q, sql);
    if (kept && keepable(q) && !kept->byText.contains(sql)) {
        if (kept->byText.size() >= kMaxKept) kept->byText.clear();
        kept->byText.insert(sql, q);
    }
    return q;
}

bool Db::isOpen() const
{
    return handle().isOpen();
}

void Db::fail(const QSqlQuery& q, const QString& sql) const
{
    const QSqlError e = q.lastError();
    QString msg = e.databaseText().trimmed();
    if (msg.isEmpty()) msg = e.text().trimmed();
    if (msg.isEmpty() && !isOpen()) msg = QStringLiteral("Database not open");
    DbError err(msg, sql);
    if (err.isConnectionLost() && m_lostHandler && m_lostHandler()) err.setAlreadyShown();
    throw err;
}

void Db::failClosed(const QString& sql) const
{
    DbError err(QStringLiteral("Database not open"), sql);
    if (m_lostHandler && m_lostHandler()) err.setAlreadyShown();
    throw err;
}

QSqlQuery Db::exec(const QString& sql, const Params& params) const
{
    return run(sql, params, false);
}

QSqlQuery Db::run(const QString& sql, const Params& params, bool readToEnd) const
{
    QSqlDatabase db = handle();
    if (!db.isOpen()) failClosed(sql);
    QSqlQuery q = prepared(db, sql, readToEnd);
    for (auto it = params.cbegin(); it != params.cend(); ++it) {
        q.bindValue(QLatin1Char(':') + it.key(), it.value());
    }
    if (!q.exec()) fail(q, sql);
    return q;
}

void Db::forEach(const QString& sql, const Params& params,
                 const std::function<void(const QSqlRecord&)>& fn) const
{
    QSqlQuery q = run(sql, params, true);
    // Whatever happens in fn, the cursor is closed when this returns.
    const Finish finish{q};
    // The columns are described once and each row's values are set into that record.
    QSqlRecord row;
    bool described = false;
    while (q.next()) {
        if (!described) {
            row = q.record();
            described = true;
        } else {
            for (int i = 0, n = row.count(); i < n; ++i)
                row.setValue(i, q.value(i));
        }
        fn(row);
    }
    // Firebird reports some run-time errors only while rows are fetched.
    if (q.lastError().isValid()) fail(q, sql);
}

QList<QSqlRecord> Db::rows(const QString& sql, const Params& params) const
{
    QList<QSqlRecord> out;
    forEach(sql, params, [&](const QSqlRecord& r) { out << r; });
    return out;
}

QVariant Db::scalar(const QString& sql, const Params& params) const
{
    QSqlQuery q = run(sql, params, true);
    const Finish finish{q};
    QVariant v;
    if (q.next()) v = q.value(0);
    if (q.lastError().isValid()) fail(q, sql);
    return v;
}

int Db::insertReturning(const QString& sql, const Params& params) const
{
    const QVariant v = scalar(sql, params);
    if (v.isNull()) throw DbError(QStringLiteral("The insert returned no key"), sql);
    return v.toInt();
}

void Db::execRaw(const QString& sql) const
{
    QSqlDatabase db = handle();
    QSqlQuery q(db);
    if (!db.isOpen()) failClosed(sql);
    if (!q.exec(sql)) fail(q, sql);
}

Transaction::Transaction(Db& db) : m_db(db)
{
    if (m_db.m_txDepth == 0) {
        QSqlDatabase h = m_db.handle();
        if (!h.transaction()) {
            throw DbError(h.lastError().text(), QStringLiteral("START TRANSACTION"));
        }
        m_outer = true;
    }
    ++m_db.m_txDepth;
}

Transaction::~Transaction()
{
    if (!m_done) {
        --m_db.m_txDepth;
        if (m_outer) m_db.handle().rollback();
    }
}

void Transaction::commit()
{
    if (m_done) return;
    m_done = true;
    --m_db.m_txDepth;
    if (m_outer) {
        QSqlDatabase h = m_db.handle();
        if (!h.commit()) {
            const QString msg =
                h.lastError().databaseText().isEmpty() ? h.lastError().text() : h.lastError().databaseText();
            h.rollback();
            throw DbError(msg, QStringLiteral("COMMIT"));
        }
    }
}

void RunInTransaction(Db& db, const std::function<void()>& work, int attempts)
{
    for (int attempt = 1;; ++attempt) {
        try {
            Transaction tx(db);
            work();
            tx.commit();
            return;
        } catch (const DbError& e) {
            if (!e.isUpdateConflict() || attempt >= attempts || db.inTransaction()) throw;
        }
    }
}

} // namespace velmora
