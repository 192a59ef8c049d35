// The program's own Qt SQL driver for Firebird, over the client library.
//
// It answers like the QIBASE driver that ships with Qt (the same value types, the same error
// texts, ":name" parameters turned into "?" by Qt), with one difference that matters for speed:
// a prepared statement belongs to the connection, not to the transaction it was prepared in.
// Each run takes the transaction current at that moment (the connection's, or a short one of
// its own when none is open), so a statement prepared once can run again in every later
// transaction. Preparing costs ten to a hundred times what running again costs.
#pragma once

#include <QSet>
#include <QSqlDriver>
#include <QSqlResult>
#include <ibase.h>

namespace velmora {

class FirebirdResult;

class FirebirdDriver : public QSqlDriver
{
public:
    explicit FirebirdDriver(QObject* parent = nullptr);
    ~FirebirdDriver() override;

    bool hasFeature(DriverFeature f) const override;
    bool open(const QString& db, const QString& user, const QString& password, const QString& host, int port,
              const QString& connOpts) override;
    void close() override;
    QSqlResult* createResult() const override;
    bool beginTransaction() override;
    bool commitTransaction() override;
    bool rollbackTransaction() override;
    // The client library's connection handle (isc_db_handle), as QIBASE gives it.
    QVariant handle() const override;

    // Names this opening of the connection: statements prepared on an earlier one are gone.
    quint64 session() const { return m_session; }
    bool inTransaction() const { return m_tx != 0; }
    // Whether a statement of this driver runs as a cursor (a SELECT) rather than all at once.
    static bool hasCursor(const QSqlResult* result);
    // Whether a caller may still read rows of it: an open cursor, or a RETURNING row not read yet.
    static bool isReading(const QSqlResult* result);

private:
    friend class FirebirdResult;
    bool endTransaction(bool commit);
    // Closes the cursors running in the connection's transaction before it ends.
    void closeCursorsOf(isc_tr_handle tr);
    // Lets go of the statements no caller is reading, before the structure changes.
    void releaseIdleStatements(FirebirdResult* except);
    // The transaction statements are prepared in: the connection's, or one kept for it.
    isc_tr_handle* structureTransaction();
    isc_db_handle m_db = 0;
    isc_tr_handle m_tx = 0;
    isc_tr_handle m_readTx = 0;
    quint64 m_session = 0;
    mutable QSet<FirebirdResult*> m_results;
};

// The name the driver is registered under with QSqlDatabase.
QString FirebirdDriverName();
// Registers the driver (once; later calls do nothing).
void RegisterFirebirdDriver();

// Stops the engine before the process ends, once every connection is closed: the embedded
// engine's own threads (services, garbage collection, sweep) end their work and the file is
// left closed, instead of the engine being unloaded under a thread that is still writing.
void ShutDownFirebird();

} // namespace velmora
