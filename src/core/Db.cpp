#include "core/Db.h"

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

struct Db::Statements
{
    QHash<QString, QSqlQuery> byText;
};

namespace {
// A transaction that runs more distinct statements than this prepares the rest each time.
constexpr qsizetype kMaxPreparedPerTransaction = 64;
} // namespace

Db::Db(QString connectionName) : m_name(std::move(connectionName)) {}

Db::Db(const Db& other) : m_name(other.m_name), m_lostHandler(other.m_lostHandler), m_txDepth(other.m_txDepth)
{
}

Db& Db::operator=(const Db& other)
{
    if (this != &other) {
        m_name = other.m_name;
        m_lostHandler = other.m_lostHandler;
        m_txDepth = other.m_txDepth;
        m_statements.reset();
    }
    return *this;
}

Db::~Db() = default;

void Db::dropStatements()
{
    m_statements.reset();
}

QSqlQuery Db::prepared(const QSqlDatabase& db, const QString& sql) const
{
    if (m_statements) {
        const auto it = m_statements->byText.constFind(sql);
        if (it != m_statements->byText.cend()) {
            QSqlQuery q = *it;
            // A SELECT some caller has not read to its end is still in use.
            if (!q.isActive() || !q.isSelect() || q.at() == QSql::AfterLastRow) {
                // Values of the last run must not stand in for a parameter left out this time.
                for (qsizetype i = 0, n = q.boundValues().size(); i < n; ++i)
                    q.bindValue(int(i), QVariant());
                return q;
            }
        }
    }
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(sql)) fail(q, sql);
    if (m_statements && m_statements->byText.size() < kMaxPreparedPerTransaction &&
        !m_statements->byText.contains(sql))
        m_statements->byText.insert(sql, q);
    return q;
}

void Db::done(QSqlQuery& q)
{
    q.finish();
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
    QSqlDatabase db = handle();
    if (!db.isOpen()) failClosed(sql);
    QSqlQuery q = prepared(db, sql);
    for (auto it = params.cbegin(); it != params.cend(); ++it) {
        q.bindValue(QLatin1Char(':') + it.key(), it.value());
    }
    if (!q.exec()) fail(q, sql);
    return q;
}

void Db::forEach(const QString& sql, const Params& params,
                 const std::function<void(const QSqlRecord&)>& fn) const
{
    QSqlQuery q = exec(sql, params);
    // The driver describes the columns from the system tables on every record() call: the
    // description is taken once and each row's values are set into it.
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
    done(q);
}

QList<QSqlRecord> Db::rows(const QString& sql, const Params& params) const
{
    QList<QSqlRecord> out;
    forEach(sql, params, [&](const QSqlRecord& r) { out << r; });
    return out;
}

QVariant Db::scalar(const QString& sql, const Params& params) const
{
    QSqlQuery q = exec(sql, params);
    QVariant v;
    if (q.next()) v = q.value(0);
    if (q.lastError().isValid()) fail(q, sql);
    done(q);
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
        m_db.m_statements = std::make_unique<Db::Statements>();
    }
    ++m_db.m_txDepth;
}

Transaction::~Transaction()
{
    if (!m_done) {
        --m_db.m_txDepth;
        if (m_outer) {
            m_db.dropStatements();
            m_db.handle().rollback();
        }
    }
}

void Transaction::commit()
{
    if (m_done) return;
    m_done = true;
    --m_db.m_txDepth;
    if (m_outer) {
        m_db.dropStatements();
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
