/*
 * Upgrades the database one version at a time, storing each version reached. Most versions run a
 * block cut from a resource script, collecting its errors in m_errors. Versions 57 to 62 run
 * built-in statement files whose errors raise, version 78 runs nothing, and version 82 runs a
 * resumable conversion. That conversion first copies the unexplained item balances into
 * STOCKBALANCE82, then runs block 82's statements with a progress counter in DbInfo, then records
 * each kept balance as an opening movement through a replaceable recorder, and finally drops the
 * table and the counter.
 */
#include "db/Upgrader.h"

#include "core/AppValues.h"
#include "core/Trace.h"
#include "core/Translation.h"
#include "db/ScriptRunner.h"

#include <QCoreApplication>
#include <QFile>

namespace velmora {

void EnsureDbResources();

namespace {
const QString kReadVersion = QStringLiteral("SELECT * FROM DbInfo WHERE (param='version')");
const QString kSupportAddress = QStringLiteral("support@velmora.example");

// The part of the stored balance that no movement explains. A left join, so that an item
// with a stored balance and no movements at all keeps its balance too.
const QString kUnexplainedBalances =
    QStringLiteral("select item.itemid, "
                   "(item.onhcost-coalesce(sum(invchange.cost*invchange.qty),0))/"
                   "(item.onhqty-coalesce(sum(invchange.qty),0)) as invcost, "
                   "item.onhqty-coalesce(sum(invchange.qty),0) as invqty "
                   "from item left join invchange on item.itemid=invchange.itemid "
                   "where item.isstockitem = '1' "
                   "group by item.itemid, item.onhcost, item.onhqty "
                   "having item.onhqty-coalesce(sum(invchange.qty),0)<>0 order by item.itemid");

// The balances read before block 82 drops the columns they live in, kept until their opening
// movements are recorded, so that a conversion stopped anywhere resumes without losing them.
const QString kHasColumn =
    QStringLiteral("select count(*) from rdb$relation_fields where rdb$relation_name=:t and "
                   "rdb$field_name=:c");
const QString kHasTable = QStringLiteral("select count(*) from rdb$relations where rdb$relation_name=:t");
const QString kCreateKept = QStringLiteral(
    "CREATE TABLE STOCKBALANCE82 (ITEMID INTEGER NOT NULL, QTY DOUBLE PRECISION, COST DOUBLE PRECISION, "
    "CONSTRAINT PK_STOCKBALANCE82 PRIMARY KEY (ITEMID))");
// STOCKBALANCE82 holds one row per item (its primary key), so a rerun clears it before refilling
// it.
const QString kClearKept = QStringLiteral("delete from STOCKBALANCE82");
const QString kKeep =
    QStringLiteral("insert into STOCKBALANCE82 (itemid, qty, cost) values (:itemid, :qty, :cost)");
const QString kKept = QStringLiteral("select itemid, qty, cost from STOCKBALANCE82 order by itemid");
const QString kForget = QStringLiteral("delete from STOCKBALANCE82 where itemid=:itemid");
const QString kDropKept = QStringLiteral("DROP TABLE STOCKBALANCE82");
// How many statements of block 82 have run, for a conversion that resumes.
const QString kProgressParam = QStringLiteral("upgrade 82");
const QString kReadProgress = QStringLiteral("select val from dbinfo where param=:param");
const QString kAddProgress = QStringLiteral("insert into dbinfo (param, val) values (:param, :val)");
const QString kSetProgress = QStringLiteral("update dbinfo set val=:val where param=:param");
const QString kDropProgress = QStringLiteral("delete from dbinfo where param=:param");

// The quantity is bound to both qty and avqty, so the opening movement starts as a lot with all of
// its quantity still available.
const QString kInsertMovement =
    QStringLiteral("insert into invchange (itemid, stocklocid, qty, avqty, cost, changetypeid, sdate) "
                   "values (:itemid, :stocklocid, :qty, :qty, :cost, :changetypeid, current_timestamp)");

// A function-local static: the default recorder exists on first use, and SetOpeningBalanceRecorder
// replaces it for every later upgrade in the process.
OpeningBalanceRecorder& recorder()
{
    static OpeningBalanceRecorder r = [](const Db& db, int itemId, int stockLocId, double qty, double cost,
                                         int type) {
        db.exec(kInsertMovement, {{QStringLiteral("itemid"), itemId},
                                  {QStringLiteral("stocklocid"), stockLocId},
                                  {QStringLiteral("qty"), qty},
                                  {QStringLiteral("cost"), cost},
                                  {QStringLiteral("changetypeid"), type}});
    };
    return r;
}

QString resourceText(const QString& path)
{
    EnsureDbResources();
    QFile f(path);
    // An unopenable resource gives an empty string, so ScriptBlock finds no marker and returns
    // empty too.
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll());
}
} // namespace

Upgrader::Upgrader(const Db& db) : m_db(db) {}

void Upgrader::SetOpeningBalanceRecorder(OpeningBalanceRecorder r)
{
    recorder() = std::move(r);
}

int Upgrader::ReadDbVersion() const
{
    const auto rows = m_db.rows(kReadVersion);
    // With no version row the value is null, its empty text fails the integer check, and DbError
    // is raised.
    const QVariant v = rows.isEmpty() ? QVariant() : rows.first().value(QStringLiteral("val"));
    QString text = v.toString().trimmed();
    // Only the text before a first comma counts: a stored " 90,1" reads as 90.
    const qsizetype comma = text.indexOf(QLatin1Char(','));
    if (comma >= 0) text = text.left(comma);
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    if (!ok)
        throw DbError(QStringLiteral("'%1' is not a valid integer value").arg(v.toString().trimmed()),
                      kReadVersion);
    return n;
}

void Upgrader::SetDbVersion(int n) const
{
    m_db.execRaw(QStringLiteral("UPDATE DbInfo SET val='%1' WHERE param='version'").arg(n));
}

void Upgrader::RunStatement(const QString& sql) const
{
    m_db.execRaw(sql);
}

void Upgrader::RunScript(const QString& script)
{
    const QString error = RunScriptText(m_db, script);
    // Script errors do not stop the upgrade; each is appended after a line feed for the caller to
    // show.
    if (!error.isEmpty()) m_errors += QLatin1Char('\n') + error;
}

QString Upgrader::ScriptBlock(const QString& resource, int n)
{
    const QString text = resourceText(resource);
    // The line ending belongs to the marker, so block 5 matches "-- version_begin: 5\r\n" and
    // never "-- version_begin: 50". Without a following "-- version_end" the block runs to the end
    // of the text.
    const QString marker = QStringLiteral("-- version_begin: ") + QString::number(n) + QStringLiteral("\r\n");
    const qsizetype start = text.indexOf(marker);
    if (start < 0) return {};
    const qsizetype from = start + marker.size();
    const qsizetype end = text.indexOf(QLatin1String("-- version_end"), from);
    return end < 0 ? text.mid(from) : text.mid(from, end - from);
}

QString Upgrader::ScriptBlock(int n)
{
    return ScriptBlock(QStringLiteral(":/db/mainsql.sql"), n);
}

QString Upgrader::ErrorMessage(const QString& errors)
{
    return Translate(180, QStringLiteral("Error message occurred while upgrading your DB")) +
           QStringLiteral(":\n") + errors + QStringLiteral("\n\n") +
           Translate(181, QStringLiteral("Please send this error message to")) + QLatin1Char(' ') +
           kSupportAddress;
}

// The result is always true. Script errors stay in m_errors, while built-in and block 82 failures
// leave as exceptions. Events are processed between versions only when an application object
// exists.
bool Upgrader::UpgradeDb(int from, int to)
{
    m_errors.clear();
    for (int v = from + 1; v <= to; ++v) {
        applyVersion(v);
        if (QCoreApplication::instance()) QCoreApplication::processEvents();
    }
    return true;
}

void Upgrader::applyVersion(int v)
{
    if (v >= 57 && v <= 62)
        runBuiltin(v);
    else if (v == 82)
        convertOpeningBalances();
    else if (v != 78)
        RunScript(ScriptBlock(v));
    // The version is written after each step, so an exception stops at the last version written
    // and a later upgrade resumes from there. Versions 1 and 2 are not written.
    if (v > 2) SetDbVersion(v);
}

void Upgrader::runBuiltin(int v)
{
    // The built-in steps raise their errors: the upgrade stops at that version.
    const QString text = resourceText(QStringLiteral(":/db/builtin/%1.sql").arg(v));
    // Text before the first "\n-- script" runs statement by statement and raises. From that line
    // on (mid skips its line feed), it runs as a script whose errors are collected.
    const qsizetype split = text.indexOf(QLatin1String("\n-- script"));
    const QString statements = split < 0 ? text : text.left(split);
    for (const QString& s : SplitScript(statements))
        RunStatement(s);
    if (split >= 0) RunScript(text.mid(split + 1));
}

void Upgrader::convertOpeningBalances()
{
    // The order is needed: balances are read while ITEM still has its balance columns, and
    // recorded only after the block has run.
    keepBalances();
    runConversionBlock();
    recordKeptBalances();
}

bool Upgrader::exists(const QString& sql, const Params& params) const
{
    return m_db.scalar(sql, params).toInt() > 0;
}

void Upgrader::keepBalances()
{
    // Once the column is gone the balances are in the table already (or there were none).
    if (!exists(kHasColumn, {{QStringLiteral("t"), QStringLiteral("ITEM")},
                             {QStringLiteral("c"), QStringLiteral("ONHQTY")}}))
        return;
    struct Balance
    {
        QVariant itemId, qty, cost;
    };
    QList<Balance> balances;
    // The select yields the unexplained quantity and its average cost. For example, onhqty 10 and
    // onhcost 50 with movements of qty 4 at cost 5 give invqty 6 and invcost (50-20)/6 = 5.
    m_db.forEach(kUnexplainedBalances, {}, [&](const QSqlRecord& r) {
        balances << Balance{r.value(QStringLiteral("itemid")), r.value(QStringLiteral("invqty")),
                            r.value(QStringLiteral("invcost"))};
    });
    // A table left by a stopped run is cleared and refilled from the current read, since the
    // columns are still there. With no balances and no table, nothing is created.
    const bool kept = exists(kHasTable, {{QStringLiteral("t"), QStringLiteral("STOCKBALANCE82")}});
    if (balances.isEmpty() && !kept) return;
    if (!kept) RunStatement(kCreateKept);
    // RunInTransaction takes a non-const Db; the same connection is used.
    Db& db = const_cast<Db&>(m_db);
    RunInTransaction(db, [&] {
        m_db.exec(kClearKept);
        for (const Balance& b : balances)
            m_db.exec(kKeep, {{QStringLiteral("itemid"), b.itemId},
                              {QStringLiteral("qty"), b.qty},
                              {QStringLiteral("cost"), b.cost}});
    });
}

void Upgrader::runConversionBlock()
{
    const Params param{{QStringLiteral("param"), kProgressParam}};
    // A null result means a first run: the counter row is added as 0, and the loop starts at 0. A
    // stored 3 resumes at the fourth statement.
    const QVariant stored = m_db.scalar(kReadProgress, param);
    if (stored.isNull())
        m_db.exec(kAddProgress, {{QStringLiteral("param"), kProgressParam}, {QStringLiteral("val"), 0}});
    const QStringList statements = SplitScript(ScriptBlock(82));
    Db& db = const_cast<Db&>(m_db);
    // Each statement commits together with the count of statements done: a resumed conversion
    // starts exactly where the last one stopped. A failure stops the upgrade at 81.
    for (int i = stored.toInt(); i < statements.size(); ++i) {
        try {
            Transaction tx(db);
            TraceMark(QStringLiteral("upgrade 82 statement %1").arg(i));
            m_db.execRaw(statements.at(i));
            m_db.exec(kSetProgress,
                      {{QStringLiteral("param"), kProgressParam}, {QStringLiteral("val"), i + 1}});
            tx.commit();
        } catch (const DbError& e) {
            m_errors += QLatin1Char('\n') + e.message();
            // The error is recorded and then rethrown, so applyVersion never writes version 82.
            throw;
        }
    }
}

void Upgrader::recordKeptBalances()
{
    Db& db = const_cast<Db&>(m_db);
    if (exists(kHasTable, {{QStringLiteral("t"), QStringLiteral("STOCKBALANCE82")}})) {
        // Each movement is recorded together with forgetting its balance: never twice, never lost.
        for (const QSqlRecord& r : m_db.rows(kKept)) {
            const int itemId = r.value(0).toInt();
            const double qty = r.value(1).toDouble();
            TraceMark(QStringLiteral("upgrade 82 balance %1").arg(itemId));
            Transaction tx(db);
            // Every opening movement goes to stock location 1. Type 14 is used for a positive
            // quantity and 15 otherwise, with the kept cost as read.
            recorder()(m_db, itemId, 1, qty, r.value(2).toDouble(), qty > 0 ? 14 : 15);
            m_db.exec(kForget, {{QStringLiteral("itemid"), itemId}});
            tx.commit();
        }
        // The table is dropped only after every kept row has been recorded and forgotten. The
        // progress row is deleted even when no kept table existed.
        RunStatement(kDropKept);
    }
    m_db.exec(kDropProgress, {{QStringLiteral("param"), kProgressParam}});
}

} // namespace velmora
