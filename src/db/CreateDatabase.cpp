/*
 * Creates a Firebird database in stages. CreateEmptyDatabase runs CREATE DATABASE through
 * isc_dsql_execute_immediate with null handles, detaches, and optionally attaches once more to
 * turn forced writes off. CreateDatabase then opens a named Qt connection on the new file, runs
 * base.sql, upgrades to ExpectedDbVersion and applies the structure steps. Finally it closes and
 * unregisters that connection. Every step reports failure as text, and empty text means success.
 */
#include "db/CreateDatabase.h"

#include "core/FbStatus.h"
#include "core/FirebirdDriver.h"
#include "db/ScriptRunner.h"
#include "db/StructureSteps.h"
#include "db/Upgrader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>

namespace velmora {

void EnsureDbResources();

namespace {
QString quoted(QString s)
{
    // Single quotes are doubled for SQL literals: a'b becomes 'a''b'.
    return QLatin1Char('\'') + s.replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\'');
}

QString target(const QString& path, const CreateOptions& o)
{
    // With a host, the server form is built: host "srv", port 3050 and path "/d/x.fdb" give
    // "srv/3050:/d/x.fdb". Without a host the bare path goes to the embedded engine.
    if (o.host.isEmpty()) return path;
    return o.host + (o.port > 0 ? QLatin1Char('/') + QString::number(o.port) : QString()) + QLatin1Char(':') +
           path;
}

QString resourceText(const QString& path)
{
    // Resources in the static library must be registered before QFile can open ":/" paths; an
    // unreadable resource yields an empty script.
    EnsureDbResources();
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

QString setAsyncWrites(const QByteArray& dbName, const CreateOptions& o)
{
    ISC_STATUS_ARRAY status{};
    isc_db_handle handle = 0;
    QByteArray dpb;
    dpb.append(char(isc_dpb_version1));
    const QByteArray user = o.user.toUtf8(), pwd = o.password.toUtf8();
    dpb.append(char(isc_dpb_user_name)).append(char(user.size())).append(user);
    dpb.append(char(isc_dpb_password)).append(char(pwd.size())).append(pwd);
    // The force-write item with value 0 turns forced writes off. It is a setting of the database,
    // so one attach is enough.
    dpb.append(char(isc_dpb_force_write)).append(char(1)).append(char(0));
    if (isc_attach_database(status, 0, dbName.constData(), &handle, short(dpb.size()), dpb.constData()))
        return FbStatusText(status);
    isc_detach_database(status, &handle);
    return {};
}
} // namespace

QString CreateEmptyDatabase(const QString& path, const CreateOptions& o)
{
    // Only a local file gets its folder created; a server path lies on the server's machine.
    if (o.host.isEmpty()) QDir().mkpath(QFileInfo(path).absolutePath());
    const QString sql =
        QStringLiteral("CREATE DATABASE %1 USER %2 PASSWORD %3 PAGE_SIZE 8192 DEFAULT CHARACTER SET UTF8")
            .arg(quoted(target(path, o)), quoted(o.user), quoted(o.password));
    const QByteArray stmt = sql.toUtf8();
    ISC_STATUS_ARRAY status{};
    isc_db_handle db = 0;
    isc_tr_handle tr = 0;
    // With zero handles, execute_immediate runs CREATE DATABASE and leaves the new database
    // attached to db.
    if (isc_dsql_execute_immediate(status, &db, &tr, 0, stmt.constData(), SQL_DIALECT_V6, nullptr))
        return FbStatusText(status);
    // Detaching releases the file before the forced-write attach and the Qt connection open it.
    isc_detach_database(status, &db);
    if (o.asyncWrites) return setAsyncWrites(target(path, o).toUtf8(), o);
    return {};
}

QString BuildSchema(const Db& db)
{
    // A failing base script stops here, before any upgrade runs on a partial structure.
    const QString baseError = RunScriptText(db, resourceText(QStringLiteral(":/db/base.sql")));
    if (!baseError.isEmpty()) return baseError;
    Upgrader up(db);
    // Upgrade errors are collected instead of stopping, then joined with the structure steps'
    // output.
    up.UpgradeDb(up.ReadDbVersion(), ExpectedDbVersion);
    return (up.errors() + ApplyStructureSteps(db)).trimmed();
}

QString OpenConnection(const QString& name, const QString& path, const CreateOptions& o)
{
    RegisterFirebirdDriver();
    // An existing connection of that name is reused without opening it; otherwise a new one is
    // registered with the Firebird driver.
    QSqlDatabase db = QSqlDatabase::contains(name) ? QSqlDatabase::database(name, false)
                                                   : QSqlDatabase::addDatabase(FirebirdDriverName(), name);
    db.setDatabaseName(path);
    db.setHostName(o.host);
    if (o.port > 0) db.setPort(o.port);
    db.setUserName(o.user);
    db.setPassword(o.password);
    db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
    if (!db.open()) return db.lastError().text();
    return {};
}

QString CreateDatabase(const QString& path, const CreateOptions& o)
{
    QString error = CreateEmptyDatabase(path, o);
    if (!error.isEmpty()) return error;
    const QString name = QStringLiteral("velmora-create");
    {
        error = OpenConnection(name, path, o);
        if (error.isEmpty()) {
            Db db(name);
            error = BuildSchema(db);
            db.handle().close();
        }
    }
    // Removed even when opening failed, because OpenConnection registered the name either way.
    QSqlDatabase::removeDatabase(name);
    return error;
}

QString LoadDemoData(const Db& db)
{
    return RunScriptText(db, resourceText(QStringLiteral(":/db/demo.sql")));
}

} // namespace velmora
