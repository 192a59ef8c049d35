/*
 * Builds one template database per process, then gives each TestDb its own numbered copy, opened
 * under a named connection, with an optional second connection to the same file. TestTmpDir has to
 * run before any database is opened, since it sets the scratch and lock folders through the
 * environment; templatePath calls it. DamagedIndexFile fills a throwaway copy with payment rows,
 * closes it, duplicates the file and overwrites four bytes in the duplicate.
 */
#include "support/TestDb.h"

#include "db/CreateDatabase.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>
#include <atomic>

namespace velmora::test {

QString TestTmpDir()
{
    // The lambda runs only on the first call, so the folder is wiped and the environment is set
    // once per process.
    static QString dir = [] {
        QString d = qEnvironmentVariable("VELMORA_TEST_TMP");
        if (d.isEmpty()) {
            static QTemporaryDir tmp;
            d = tmp.path();
        }
        // The folder is emptied first, so files left from an earlier run never clash with the new
        // numbered copies.
        QDir(d).removeRecursively();
        QDir().mkpath(d);
        // The engine's lock folder must be ours: /tmp/firebird may belong to another user.
        if (qEnvironmentVariableIsEmpty("FIREBIRD_LOCK"))
            qputenv("FIREBIRD_LOCK", (d + QStringLiteral("/fblock")).toUtf8());
        // Created whether the variable was set beforehand or just now.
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
        // A failure here ends the process, because every TestDb copies the template.
        if (!error.isEmpty()) qFatal("Building the template database failed: %s", qPrintable(error));
        return p;
    }();
    return path;
}

TestDb::TestDb(const QString& connectionName) : m_db(connectionName)
{
    // Each TestDb in the process gets its own file: db1.fdb, db2.fdb and so on.
    static std::atomic<int> counter{0};
    const QString tpl = templatePath();
    m_path = TestTmpDir() + QStringLiteral("/db%1.fdb").arg(++counter);
    // A stale file of the same name is removed first, since QFile::copy does not overwrite.
    QFile::remove(m_path);
    if (!QFile::copy(tpl, m_path)) qFatal("Cannot copy the template database to %s", qPrintable(m_path));
    QFile(m_path).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    const QString error = OpenConnection(connectionName, m_path);
    if (!error.isEmpty()) qFatal("Cannot open the test database: %s", qPrintable(error));
}

int TestDb::openWriteTransactions()
{
    // Reads db()'s own attachment id, then counts through the other connection that attachment's
    // transactions that are not read-only; this opens other() if it is not open yet.
    const QVariant me = m_db.scalar(QStringLiteral("select current_connection from rdb$database"));
    return other()
        .scalar(QStringLiteral("select count(*) from mon$transactions where mon$attachment_id=:a and "
                               "mon$read_only=0"),
                {{QStringLiteral("a"), me}})
        .toInt();
}

Db& TestDb::other()
{
    // Opened on first use under the name "<connection>-other", e.g. "co-other".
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
        // The Db is dropped before removeDatabase, which Qt warns about while a connection is
        // still in use.
        m_other->handle().close();
        m_other.reset();
        QSqlDatabase::removeDatabase(n);
    }
    // m_db is only closed, not removed, so the destructor can still remove it by name; a repeated
    // closeAll skips the first branch because m_other is empty.
    if (QSqlDatabase::contains(m_db.connectionName())) m_db.handle().close();
}

TestDb::~TestDb()
{
    closeAll();
    QSqlDatabase::removeDatabase(m_db.connectionName());
    QFile::remove(m_path);
}

namespace {
// Sets the right sibling of the index's first leaf page to none. The file must be closed.
bool cutLeafChain(const QString& path, int relationId, int indexId)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadWrite)) return false;
    const QByteArray header = f.read(1024);
    // The page size is read from the header, and pages are visited at multiples of it, starting
    // after page 0.
    const qint64 pageSize = qFromLittleEndian<quint16>(header.constData() + 16);
    for (qint64 page = 1; page * pageSize < f.size(); ++page) {
        f.seek(page * pageSize);
        const QByteArray p = f.read(40);
        // A b-tree page: its type, right and left siblings, table, index and level.
        if (p.at(0) != 7 || qFromLittleEndian<quint16>(p.constData() + 28) != relationId ||
            quint8(p.at(32)) != indexId || p.at(33) != 0 ||
            qFromLittleEndian<quint32>(p.constData() + 20) != 0 ||
            qFromLittleEndian<quint32>(p.constData() + 16) == 0)
            continue;
        // Only the first page that passes every check is rewritten, in place; false comes back
        // when none does or the write falls short.
        f.seek(page * pageSize + 16);
        const char none[4] = {};
        return f.write(none, 4) == 4;
    }
    return false;
}
} // namespace

DamagedIndex DamagedIndexFile(const QString& indexQuery)
{
    // Each call gets its own connection name: damaged1, damaged2 and so on.
    static int n = 0;
    DamagedIndex d;
    int relationId = 0, indexId = 0;
    QString copy;
    {
        TestDb t(QStringLiteral("damaged%1").arg(++n));
        Db& db = t.db();
        // Inserts d.rows payments, three per orderid through integer division (i = 0, 1, 2 give
        // order 0), enough to fill several index pages.
        db.execRaw(
            QStringLiteral("execute block as declare i int = 0; begin while (i < %1) do begin insert into "
                           "OrderPmnt (orderid, status, paidforid, net) values (:i / 3, 1, 0, 1); i = i + 1; "
                           "end end")
                .arg(d.rows));
        d.index = db.scalar(indexQuery).toString().trimmed();
        relationId = db.scalar(QStringLiteral(
                                   "select rdb$relation_id from rdb$relations where rdb$relation_name = :t"),
                               {{QStringLiteral("t"), d.table}})
                         .toInt();
        // The pages number a table's indexes from 0.
        indexId =
            db.scalar(QStringLiteral("select rdb$index_id - 1 from rdb$indices where rdb$index_name = :n"),
                      {{QStringLiteral("n"), d.index}})
                .toInt();
        copy = t.path() + QStringLiteral(".damaged.fdb");
        // The database is closed before copying, as cutLeafChain needs; at the end of the scope
        // the TestDb deletes its own file, while the copy stays.
        t.closeAll();
        QFile::remove(copy);
        // If the copy fails, d comes back with an empty path.
        if (!QFile::copy(t.path(), copy)) return d;
    }
    QFile(copy).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    // path is set only when a page was found and rewritten; otherwise the copy stays on disk and
    // d.path is empty.
    if (cutLeafChain(copy, relationId, indexId)) d.path = copy;
    return d;
}

} // namespace velmora::test
