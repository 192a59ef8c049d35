#include "support/TestDb.h"

#include "db/CreateDatabase.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>

namespace velmora::test {

QString TestTmpDir()
{
    static QString dir = [] {
        QString d = qEnvironmentVariable("VELMORA_TEST_TMP");
        if (d.isEmpty()) {
            static QTemporaryDir tmp;
            d = tmp.path();
        }
        QDir(d).removeRecursively();
        QDir().mkpath(d);
        // The engine's lock folder must be ours: /tmp/firebird may belong to another user.
        if (qEnvironmentVariableIsEmpty("FIREBIRD_LOCK"))
            qputenv("FIREBIRD_LOCK", (d + QStringLiteral("/fblock")).toUtf8());
        QDir().mkpath(qEnvironmentVariable("FIREBIRD_LOCK"));
        qputenv("VELMORA_DATA_DIR", (d + QStringLiteral("/data")).toUtf8());
        return d;
    }();
    return dir;
}

QString TestDb::templatePath()
{
    static QString path = [] {
        const QString p = TestTmpDir() + QStringLiteral("/template.fdb");
        CreateOptions o;
        o.asyncWrites = true;
        const QString error = CreateDatabase(p, o);
        if (!error.isEmpty()) qFatal("Building the template database failed: %s", qPrintable(error));
        return p;
    }();
    return path;
}

TestDb::TestDb(const QString& connectionName) : m_db(connectionName)
{
    static std::atomic<int> counter{0};
    const QString tpl = templatePath();
    m_path = TestTmpDir() + QStringLiteral("/db%1.fdb").arg(++counter);
    QFile::remove(m_path);
    if (!QFile::copy(tpl, m_path)) qFatal("Cannot copy the template database to %s", qPrintable(m_path));
    QFile(m_path).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    const QString error = OpenConnection(connectionName, m_path);
    if (!error.isEmpty()) qFatal("Cannot open the test database: %s", qPrintable(error));
}

int TestDb::openWriteTransactions()
{
    const QVariant me = m_db.scalar(QStringLiteral("select current_connection from rdb$database"));
    return other()
        .scalar(QStringLiteral("select count(*) from mon$transactions where mon$attachment_id=:a and "
                               "mon$read_only=0"),
                {{QStringLiteral("a"), me}})
        .toInt();
}

Db& TestDb::other()
{
    if (!m_other) {
        const QString name = m_db.connectionName() + QStringLiteral("-other");
        const QString error = OpenConnection(name, m_path);
        if (!error.isEmpty()) qFatal("Cannot open the second connection: %s", qPrintable(error));
        m_other = std::make_unique<Db>(name);
    }
    return *m_other;
}

void TestDb::closeAll()
{
    if (m_other) {
        const QString n = m_other->connectionName();
        m_other->handle().close();
        m_other.reset();
        QSqlDatabase::removeDatabase(n);
    }
    if (QSqlDatabase::contains(m_db.connectionName())) m_db.handle().close();
}

TestDb::~TestDb()
{
    closeAll();
    QSqlDatabase::removeDatabase(m_db.connectionName());
    QFile::remove(m_path);
}

} // namespace velmora::test
