// The database layer: a fresh query per statement, named parameters, errors as exceptions
// that carry the statement, an error check after every fetch loop, and a transaction guard.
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
    // A copy shares the connection, not the statements prepared for a transaction in progress.
    Db(const Db& other);
    Db& operator=(const Db& other);
    ~Db();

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
    struct Statements;
    [[noreturn]] void fail(const QSqlQuery& q, const QString& sql) const;
    [[noreturn]] void failClosed(const QString& sql) const;
    // The statement ready to run: inside a transaction, the one prepared for the same text
    // earlier in it when no caller is still reading its rows; otherwise a new one.
    QSqlQuery prepared(const QSqlDatabase& db, const QString& sql) const;
    // Marks a statement read to its end, so the transaction may run it again.
    static void done(QSqlQuery& q);
    void dropStatements();
    QString m_name;
    std::function<bool()> m_lostHandler;
    int m_txDepth = 0;
    // Preparing costs far more than running: a transaction keeps its statements by text and
    // runs them again with new values. A prepared statement is bound to the transaction it was
    // prepared in, so they are dropped when it ends.
    mutable std::unique_ptr<Statements> m_statements;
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
