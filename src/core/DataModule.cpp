/*
 * Owns the process's Firebird connection. The constructor registers the driver and the named
 * connection, OpenDatabase parses a semicolon descriptor and connects, and the database layer
 * calls connectionLost when a statement finds the link gone. For a local file it leaves a mark
 * beside the database. A mark left by another process leads to an index check and repair before
 * use. Disconnect closes the connection and removes the mark, and RegisterWorkstation maps this
 * computer to its workstation, sales and stock location ids.
 */
#include "core/DataModule.h"

#include "core/FirebirdDriver.h"
#include "core/IndexCheck.h"
#include "core/Prompter.h"
#include "core/Trace.h"
#include "core/Translation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QSysInfo>

namespace velmora {

namespace {
const QString kRenameDemoWorkstation =
    QStringLiteral("UPDATE WorkStation SET name=:newname WHERE name=:testname");
const QString kFindWorkstation =
    QStringLiteral("select workstationid, saleslocid from workstation where name=:name");
const QString kAddWorkstation =
    QStringLiteral("insert into workstation (name) values (:name) returning workstationid");
const QString kStockLocOfSalesLoc =
    QStringLiteral("select stocklocid from salesloc where saleslocid=:saleslocid");

QString connectErrorText(const QString& message)
{
    return Translate(10, QStringLiteral("Error when trying to connect to DB:")) + QLatin1Char(' ') + message;
}
} // namespace

ConnectionDescriptor ConnectionDescriptor::parse(const QString& text)
{
    // Missing fields come out empty or 0: "shop.fdb" alone gives an embedded connection with no
    // port, user or password. The password is not trimmed, so surrounding spaces stay part of it.
    const QStringList f = text.split(QLatin1Char(';'));
    ConnectionDescriptor d;
    d.database = f.value(0).trimmed();
    d.host = f.value(1).trimmed();
    d.port = f.value(2).trimmed().toInt();
    d.user = f.value(3).trimmed();
    d.password = f.value(4);
    return d;
}

QString ConnectionDescriptor::text() const
{
    QStringList f{database, host, port ? QString::number(port) : QString(), user, password};
    // Trailing empty fields are dropped, so a descriptor holding only a database writes back as
    // that name alone and parses the same.
    while (!f.isEmpty() && f.last().isEmpty())
        f.removeLast();
    return f.join(QLatin1Char(';'));
}

TfrmDM::TfrmDM(Prompter& prompter, const QString& connectionName) : m_db(connectionName), m_prompter(prompter)
{
    RegisterFirebirdDriver();
    if (!QSqlDatabase::contains(connectionName))
        QSqlDatabase::addDatabase(FirebirdDriverName(), connectionName);
    // The handler lets a statement that lost the connection trigger a reconnect. Its return value
    // tells the caller whether a message was already shown.
    m_db.setConnectionLostHandler([this] { return connectionLost(); });
}

TfrmDM::~TfrmDM()
{
    const QString name = m_db.connectionName();
    Disconnect();
    QSqlDatabase::removeDatabase(name);
}

bool TfrmDM::connect(QString& error)
{
    QSqlDatabase db = m_db.handle();
    db.setDatabaseName(m_descriptor.database);
    db.setHostName(m_descriptor.host);
    // Port -1 leaves the driver's default: always for the embedded engine, and for a server when
    // no port above 0 was given.
    db.setPort(m_descriptor.host.isEmpty() ? -1 : (m_descriptor.port > 0 ? m_descriptor.port : -1));
    // The embedded engine takes its SQL rights from the user name alone.
    db.setUserName(m_descriptor.user.isEmpty() ? QStringLiteral("SYSDBA") : m_descriptor.user);
    // A built-in default password applies only to the embedded engine with no password given; a
    // server connection always uses the password given.
    db.setPassword(m_descriptor.password.isEmpty() && m_descriptor.host.isEmpty()
                       ? QStringLiteral("masterkey")
                       : m_descriptor.password);
    db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
    if (db.open()) return true;
    error = db.lastError().databaseText().trimmed();
    if (error.isEmpty()) error = db.lastError().text().trimmed();
    return false;
}

bool TfrmDM::OpenDatabase(const QString& descriptor)
{
    if (m_db.isOpen()) Disconnect();
    m_descriptor = ConnectionDescriptor::parse(descriptor);
    // Cleared again when the connection fails, so no reconnect is tried for a descriptor that
    // never connected.
    m_reconnectWanted = true;
    QString error;
    if (!connect(error)) {
        m_reconnectWanted = false;
        m_prompter.error(connectErrorText(error));
        return false;
    }
    // Marks are kept only for the embedded engine, where the database is a file this machine can
    // see.
    if (m_descriptor.host.isEmpty()) markOpen();
    return true;
}

void TfrmDM::markOpen()
{
    const QFileInfo file(m_descriptor.database);
    if (!file.isFile()) return;
    const QString prefix = file.fileName() + QStringLiteral(".open-");
    // The prefix of this process carries its process id, so its own marks are never taken for
    // leftovers; each connection name gets its own file.
    const QString ours = prefix + QString::number(QCoreApplication::applicationPid()) + QLatin1Char('-');
    QDir dir = file.absoluteDir();
    QStringList left;
    for (const QString& mark : dir.entryList({prefix + QLatin1Char('*')}, QDir::Files | QDir::Hidden))
        if (!mark.startsWith(ours)) left << mark;
    m_openMark = dir.filePath(ours + m_db.connectionName());
    QFile mark(m_openMark);
    if (!mark.open(QIODevice::WriteOnly)) m_openMark.clear();
    mark.close();
    if (left.isEmpty()) return;
    // A process killed in the middle of its work can leave a record on its page without the index
    // entries that were to follow it. The indexes of the tables that grow are checked before any
    // statement uses them, and those that fail are built again.
    TraceMark(QStringLiteral("unclean exit: ") + left.join(QStringLiteral(", ")));
    ServiceTarget target;
    target.database = file.absoluteFilePath();
    target.user = m_db.handle().userName();
    target.password = m_db.handle().password();
    const IndexRepair repair = RepairIndexes(m_db, target, GrowingTables());
    ReportIndexRepair(repair, m_prompter);
    // Stale marks are removed only when the check reports that it ran, so they trigger the check
    // again at the next open otherwise.
    if (!repair.found.ran()) return;
    for (const QString& mark : left)
        dir.remove(mark);
}

void TfrmDM::Disconnect()
{
    m_reconnectWanted = false;
    QSqlDatabase db = m_db.handle();
    if (db.isValid() && db.isOpen()) db.close();
    // Closed cleanly: the mark goes only now.
    if (!m_openMark.isEmpty()) QFile::remove(m_openMark);
    m_openMark.clear();
}

bool TfrmDM::connectionLost()
{
    // Returns false when no reconnect is wanted or one is already under way, so the caller shows
    // its own error.
    if (!m_reconnectWanted || m_reconnecting) return false;
    m_reconnecting = true;
    TraceMark(QStringLiteral("reconnect"));
    QSqlDatabase db = m_db.handle();
    if (db.isOpen()) db.close();
    QString error;
    if (!connect(error)) {
        // One attempt and one message; the connection stays closed until the next login.
        m_reconnectWanted = false;
        m_prompter.error(connectErrorText(error));
        m_reconnecting = false;
        return true;
    }
    // Success also returns false: the failed statement's error still propagates, but no message
    // was shown for it.
    m_reconnecting = false;
    return false;
}

QString TfrmDM::ComputerName()
{
    return QSysInfo::machineHostName();
}

void TfrmDM::RegisterWorkstation(const QString& computerName, const QString& altDb, CurrentIds& ids)
{
    // Cut the same way every time so that a long name always finds its own row.
    const QString name = computerName.left(WorkstationNameSize);
    TraceMark(QStringLiteral("Workstation: ") + name);
    // Only the demonstration database renames its preset row to this computer's name, and does so
    // before the lookup so the lookup finds it.
    if (QFileInfo(altDb).fileName().compare(QLatin1String("quorv-test.fdb"), Qt::CaseInsensitive) == 0) {
        m_db.exec(kRenameDemoWorkstation,
                  {{QStringLiteral("newname"), name}, {QStringLiteral("testname"), QStringLiteral("DEV2")}});
    }
    const auto found = m_db.rows(kFindWorkstation, {{QStringLiteral("name"), name}});
    if (found.isEmpty()) {
        ids.workstationId = m_db.insertReturning(kAddWorkstation, {{QStringLiteral("name"), name}});
        ids.salesLocationId = 0;
    } else {
        ids.workstationId = found.first().value(0).toInt();
        ids.salesLocationId = found.first().value(1).toInt();
    }
    // Stock location 1 is the fallback whenever there is no sales location or the sales location
    // names none.
    ids.stockLocationId = 1;
    if (ids.salesLocationId != 0) {
        const QVariant loc =
            m_db.scalar(kStockLocOfSalesLoc, {{QStringLiteral("saleslocid"), ids.salesLocationId}});
        if (!loc.isNull()) ids.stockLocationId = loc.toInt();
    }
}

} // namespace velmora
