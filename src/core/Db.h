// The database layer: statements prepared once per connection and run again with new values,
// named parameters, errors as exceptions that carry the statement, an error check after every
// fetch loop, and a transaction guard.
#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <stdexcept>

namespace velmora {

// Named parameters without the colon: {{"orderid", 5}}.
using Params = QVariantMap;

class DbError : public std::runtime_error
{
public:
    DbError(const QString& message, const QString& statement);
    QString message() const { return m_message; }
    QString statement() const { return m_statement; }
    // "update conflicts with concurrent update" / deadlock: the transaction may be retried.
    bool isUpdateConflict() const;
    // The server or the network went away, or the connection is closed.
    bool isConnectionLost() const;
    // The connection handling has already shown the user what happened (a failed reconnect):
    // whoever catches the error shows nothing more.
    bool alreadyShown() const { return m_shown; }
    void setAlreadyShown() { m_shown = true; }

private:
    QString m_message;
    QString m_statement;
    bool m_shown = false;
};

class Db
{
public:
    explicit Db(QString connectionName = QStringLiteral("co"));

    QString connectionName() const { return m_name; }
    QSqlDatabase handle() const { return QSqlDatabase::database(m_name, false); }
    bool isOpen() const;

    // Runs a statement; returns the query positioned before its first row.
    QSqlQuery exec(const QString& sql, const Params& params = {}) const;
    // All rows of a SELECT, fetched and checked.
    QList<QSqlRecord> rows(const QString& sql, const Params& params = {}) const;
    // Calls fn for each row; checks the query for a fetch-time error afterwards.
    void forEach(const QString& sql, const Params& params,
                 const std::function<void(const QSqlRecord&)>& fn) const;
    // First column of the first row; a null QVariant when there is no row.
    QVariant scalar(const QString& sql, const Params& params = {}) const;
    // An INSERT ... RETURNING key: the returned key.
    int insertReturning(const QString& sql, const Params& params = {}) const;
    // A statement run as it stands (DDL, scripts): no parameter parsing.
    void execRaw(const QString& sql) const;

    // Called when a statement fails because the connection was lost (the data module
    // reconnects there). The failing statement still raises its error; the handler returns
    // true when it has told the user, and the error then says so (alreadyShown).
    void setConnectionLostHandler(std::function<bool()> handler) { m_lostHandler = std::move(handler); }

    bool inTransaction() const { return m_txDepth > 0; }

private:
    friend class Transaction;
    [[noreturn]] void fail(const QSqlQuery& q, const QString& sql) const;
    [[noreturn]] void failClosed(const QString& sql) const;
    // The statement ready to run: the one prepared for the same text earlier on this
    // connection when no caller is still reading its rows; otherwise a new one. A SELECT run
    // outside a transaction is kept only where readToEnd says this class closes its cursor.
    QSqlQuery prepared(const QSqlDatabase& db, const QString& sql, bool readToEnd) const;
    QSqlQuery run(const QString& sql, const Params& params, bool readToEnd) const;
    // Closes a cursor however the reading of its rows ends.
    struct Finish
    {
        QSqlQuery& q;
        ~Finish() { q.finish(); }
    };
    QString m_name;
    std::function<bool()> m_lostHandler;
    int m_txDepth = 0;
};

// Rolls back unless committed. Nested guards join the outer transaction.
class Transaction
{
public:
    explicit Transaction(Db& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();

private:
    Db& m_db;
    bool m_outer = false;
    bool m_done = false;
};

// Runs work in one transaction, again from the start when another workstation's
// concurrent update made it conflict (up to attempts times).
void RunInTransaction(Db& db, const std::function<void()>& work, int attempts = 3);

} // namespace velmora
