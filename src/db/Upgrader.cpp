#include "db/Upgrader.h"

#include "core/AppValues.h"
#include "core/Prompter.h"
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
const QString kUnexplainedBalances = QStringLiteral(
    "select item.itemid, "
    "(item.onhcost-coalesce(sum(invchange.cost*invchange.qty),0))/(item.onhqty-coalesce(sum(invchange.qty),0)) as invcost, "
    "item.onhqty-coalesce(sum(invchange.qty),0) as invqty "
    "from item left join invchange on item.itemid=invchange.itemid "
    "where item.isstockitem = '1' "
    "group by item.itemid, item.onhcost, item.onhqty "
    "having item.onhqty-coalesce(sum(invchange.qty),0)<>0 order by item.itemid");

const QString kInsertMovement = QStringLiteral(
    "insert into invchange (itemid, stocklocid, qty, avqty, cost, changetypeid, sdate) "
    "values (:itemid, :stocklocid, :qty, :qty, :cost, :changetypeid, current_timestamp)");

OpeningBalanceRecorder& recorder()
{
    static OpeningBalanceRecorder r = [](const Db& db, int itemId, int stockLocId, double qty, double cost, int type) {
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
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll());
}
} // namespace

Upgrader::Upgrader(const Db& db) : m_db(db) {}

void Upgrader::SetOpeningBalanceRecorder(OpeningBalanceRecorder r) { recorder() = std::move(r); }

int Upgrader::ReadDbVersion() const
{
    const auto rows = m_db.rows(kReadVersion);
    const QVariant v = rows.isEmpty() ? QVariant() : rows.first().value(QStringLiteral("val"));
    QString text = v.toString().trimmed();
    const qsizetype comma = text.indexOf(QLatin1Char(','));
    if (comma >= 0) text = text.left(comma);
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    if (!ok) throw DbError(QStringLiteral("'%1' is not a valid integer value").arg(v.toString().trimmed()), kReadVersion);
    return n;
}

void Upgrader::SetDbVersion(int n) const
{
    m_db.execRaw(QStringLiteral("UPDATE DbInfo SET val='%1' WHERE param='version'").arg(n));
}

void Upgrader::RunStatement(const QString& sql) const { m_db.execRaw(sql); }

void Upgrader::RunScript(const QString& script)
{
    const QString error = RunScriptText(m_db, script);
    if (!error.isEmpty()) m_errors += QLatin1Char('\n') + error;
}

QString Upgrader::ScriptBlock(const QString& resource, int n)
{
    const QString text = resourceText(resource);
    const QString marker = QStringLiteral("-- version_begin: ") + QString::number(n) + QStringLiteral("\r\n");
    const qsizetype start = text.indexOf(marker);
    if (start < 0) return {};
    const qsizetype from = start + marker.size();
    const qsizetype end = text.indexOf(QLatin1String("-- version_end"), from);
    return end < 0 ? text.mid(from) : text.mid(from, end - from);
}

QString Upgrader::ScriptBlock(int n) { return ScriptBlock(QStringLiteral(":/db/mainsql.sql"), n); }

QString Upgrader::ErrorMessage(const QString& errors)
{
    return Translate(180, QStringLiteral("Error message occurred while upgrading your DB")) + QStringLiteral(":\n") + errors +
           QStringLiteral("\n\n") + Translate(181, QStringLiteral("Please send this error message to")) +
           QLatin1Char(' ') + kSupportAddress;
}

bool Upgrader::UpgradeDb(int from, int to)
{
    m_errors.clear();
    for (int v = from + 1; v <= to; ++v) {
        applyVersion(v);
        if (QCoreApplication::instance()) QCoreApplication::processEvents();
    }
    if (!m_errors.isEmpty()) AppPrompter().information(ErrorMessage(m_errors));
    return true;
}

void Upgrader::applyVersion(int v)
{
    if (v >= 57 && v <= 62) runBuiltin(v);
    else if (v == 82) convertOpeningBalances();
    else if (v != 78) RunScript(ScriptBlock(v));
    if (v > 2) SetDbVersion(v);
}

void Upgrader::runBuiltin(int v)
{
    // The built-in steps raise their errors: the upgrade stops at that version.
    const QString text = resourceText(QStringLiteral(":/db/builtin/%1.sql").arg(v));
    const qsizetype split = text.indexOf(QLatin1String("\n-- script"));
    const QString statements = split < 0 ? text : text.left(split);
    for (const QString& s : SplitScript(statements)) RunStatement(s);
    if (split >= 0) RunScript(text.mid(split + 1));
}

void Upgrader::convertOpeningBalances()
{
    Current().stockLocationId = 1;
    struct Balance { int itemId; double qty; double cost; };
    QList<Balance> balances;
    m_db.forEach(kUnexplainedBalances, {}, [&](const QSqlRecord& r) {
        balances << Balance{r.value(QStringLiteral("itemid")).toInt(), r.value(QStringLiteral("invqty")).toDouble(),
                            r.value(QStringLiteral("invcost")).toDouble()};
    });
    RunScript(ScriptBlock(82));
    for (const Balance& b : balances) recorder()(m_db, b.itemId, 1, b.qty, b.cost, b.qty > 0 ? 14 : 15);
}

} // namespace velmora
