/*
 * Checks a Firebird database file for damage and mends damaged indexes. ValidateTables attaches to
 * the service manager through Services and runs a validation request over the named tables. It
 * then strips the engine's time stamps with plainLines and groups the report's lines into
 * per-index faults with readReport. RepairIndexes passes each fault's index name to RebuildIndex,
 * which looks the index up in the system tables and rebuilds it with DDL in its own transaction,
 * and ReportIndexRepair traces the outcome and tells the user about any damage. ValidateWholeFile
 * instead runs the gfix tool over the whole file and returns its summary or an error.
 */
#include "core/IndexCheck.h"

#include "core/FbStatus.h"
#include "core/Prompter.h"
#include "core/Trace.h"
#include "core/Translation.h"

#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>

namespace velmora {

const QStringList& GrowingTables()
{
    // Built once on the first call and returned by reference, so every caller shares one list.
    static const QStringList tables{
        QStringLiteral("SORDER"),       QStringLiteral("MENUITEM"),  QStringLiteral("MENUMOD"),
        QStringLiteral("ORDERPMNT"),    QStringLiteral("INVCHANGE"), QStringLiteral("CLIENTACCOUNT"),
        QStringLiteral("LOYALTYPOINT"), QStringLiteral("GIFTCARD"),  QStringLiteral("ROOMCHARGE"),
        QStringLiteral("ZMEDIACOUNT"),  QStringLiteral("ZDRAWER"),   QStringLiteral("STOCKBALANCE")};
    return tables;
}

namespace {

// One attachment to the services of the engine or server; detached when it goes.
class Services
{
public:
    // The service name is "service_mgr" alone for the local engine, or is prefixed with "host:" or
    // "host/port:" for a server; for example, host db1 with port 3050 gives
    // "db1/3050:service_mgr".
    explicit Services(const ServiceTarget& t)
    {
        QByteArray name = QByteArrayLiteral("service_mgr");
        if (!t.host.isEmpty())
            name =
                t.host.toUtf8() + (t.port > 0 ? "/" + QByteArray::number(t.port) : QByteArray()) + ":" + name;
        // The parameter block is a version header followed by tag, one-byte length and bytes, for
        // the user and then the password.
        QByteArray spb;
        spb.append(char(isc_spb_version)).append(char(isc_spb_current_version));
        const auto add = [&spb](char tag, const QByteArray& v) {
            spb.append(tag).append(char(v.size())).append(v);
        };
        add(char(isc_spb_user_name), t.user.toUtf8());
        add(char(isc_spb_password), t.password.toUtf8());
        ISC_STATUS_ARRAY st{};
        // On failure the handle stays 0 and m_error holds the engine's text, which callers check
        // before calling run.
        if (isc_service_attach(st, 0, name.constData(), &m_handle, ushort(spb.size()), spb.constData()))
            m_error = FbStatusText(st);
    }
    ~Services()
    {
        ISC_STATUS_ARRAY st{};
        // Detaches only when attach set a handle, so a failed attach leaves nothing to release.
        if (m_handle) isc_service_detach(st, &m_handle);
    }
    // Not copyable, because two copies would both detach the same handle.
    Services(const Services&) = delete;
    Services& operator=(const Services&) = delete;

    QString error() const { return m_error; }

    // Starts the request and reads its output to the end: the lines, and the engine's complaint
    // (if any) in error.
    QStringList run(const QByteArray& request, QString& error)
    {
        ISC_STATUS_ARRAY st{};
        // A request that fails to start returns no lines, with error set.
        if (isc_service_start(st, &m_handle, nullptr, ushort(request.size()), request.constData())) {
            error = FbStatusText(st);
            return {};
        }
        // The request runs on the engine's own thread: its lines are read until there are no more
        // and it has ended; the engine's complaint comes back from the query after the end.
        QStringList lines;
        // Each query asks for both the running flag and the next output line, answered into a 16
        // KiB buffer.
        const char wanted[] = {isc_info_svc_running, isc_info_svc_line};
        QByteArray out(16384, '\0');
        // The loop ends when a query fails, or when an answer carries no line and the request is
        // no longer running; with no line while still running it waits 10 ms before asking again.
        for (;;) {
            if (isc_service_query(st, &m_handle, nullptr, 0, nullptr, sizeof wanted, wanted,
                                  ushort(out.size()), out.data())) {
                error = FbStatusText(st);
                break;
            }
            bool running = false;
            bool gotLine = false;
            // The answer is a run of clusters: the running cluster is a tag plus a 4-byte
            // little-endian integer (5 bytes), and a line cluster is a tag, a 2-byte length and
            // that many bytes, so length 12 moves p by 15. An unknown tag stops reading this
            // answer.
            for (const char* p = out.constData(); p < out.constData() + out.size() && *p != isc_info_end;) {
                if (*p == isc_info_svc_running) {
                    running = isc_vax_integer(p + 1, 4) != 0;
                    p += 5;
                } else if (*p == isc_info_svc_line) {
                    const int length = int(isc_vax_integer(p + 1, 2));
                    // An empty line is not kept and does not count as output.
                    if (length > 0) {
                        lines << QString::fromUtf8(p + 3, length);
                        gotLine = true;
                    }
                    p += 3 + length;
                } else {
                    break;
                }
            }
            if (!gotLine && !running) break;
            if (!gotLine) QThread::msleep(10);
        }
        return lines;
    }

    // String values take a two-byte little-endian length, low byte first; for example, a 300-byte
    // value is written as the tag, 0x2C, 0x01 and then the bytes.
    static void addString(QByteArray& request, char tag, const QString& value)
    {
        const QByteArray v = value.toUtf8();
        request.append(tag).append(char(v.size() & 0xff)).append(char((v.size() >> 8) & 0xff)).append(v);
    }
    // Numbers are written as four bytes, least significant first.
    static void addNumber(QByteArray& request, char tag, quint32 value)
    {
        request.append(tag);
        for (int i = 0; i < 4; ++i)
            request.append(char((value >> (8 * i)) & 0xff));
    }

private:
    isc_svc_handle m_handle = 0;
    QString m_error;
};

// The engine's lines, one per line of text, without the time it puts first.
QStringList plainLines(const QStringList& chunks)
{
    // Removes a leading "hh:mm:ss.ff" stamp and the spaces after it; a chunk may hold several
    // lines, and blank ones are dropped.
    static const QRegularExpression time(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\s*"));
    QStringList lines;
    for (const QString& chunk : chunks)
        for (QString line : chunk.split(QLatin1Char('\n'))) {
            line = line.trimmed().remove(time).trimmed();
            if (!line.isEmpty()) lines << line;
        }
    return lines;
}

// Reads the report: "Relation 129 (C)" opens a table, "Index 3 (C_W)" names its index 3, and
// "Error: ..." / "Warning: ..." lines about "Index 3" belong to that index.
void readReport(ValidationReport& r)
{
    static const QRegularExpression relation(QStringLiteral("^Relation \\d+ \\((.+)\\)$"));
    static const QRegularExpression index(QStringLiteral("^Index (\\d+) \\((.+)\\)$"));
    static const QRegularExpression about(QStringLiteral("^(Error|Warning): .*\\bIndex (\\d+)\\b"));
    // The current relation's name, and its index numbers to names, cleared on each Relation line
    // so a number is looked up only among indexes listed since then.
    QString table;
    QMap<int, QString> names;
    QMap<QString, int> faultOf; // "TABLE.INDEX" to its place in faults
    for (const QString& line : r.lines) {
        if (const auto m = relation.match(line); m.hasMatch()) {
            table = m.captured(1).trimmed();
            names.clear();
            continue;
        }
        if (const auto m = index.match(line); m.hasMatch()) {
            names.insert(m.captured(1).toInt(), m.captured(2).trimmed());
            continue;
        }
        if (const auto m = about.match(line); m.hasMatch()) {
            // A number not yet named falls back to "index N". For example, "Error: ... Index 3
            // ..." under "Relation 129 (C)" after "Index 3 (C_W)" gives the key "C.C_W".
            const QString name = names.value(m.captured(2).toInt(), QStringLiteral("index ") + m.captured(2));
            const QString key = table + QLatin1Char('.') + name;
            // The first message for a key appends a fault and later ones add their line to it,
            // keeping faults in order of first appearance.
            if (!faultOf.contains(key)) {
                faultOf.insert(key, int(r.faults.size()));
                r.faults.append({table, name, {}});
            }
            r.faults[faultOf.value(key)].lines << line;
            continue;
        }
        // An error line not about an index is kept apart, prefixed with the current table when one
        // is open; such warnings are dropped.
        if (line.startsWith(QLatin1String("Error:")))
            r.otherErrors << (table.isEmpty() ? line : table + QStringLiteral(": ") + line);
    }
}

QString quotedName(const QString& name)
{
    // Trims the padding of CHAR names read from system tables, then doubles inner quotes, so a"b
    // becomes "a""b".
    QString n = name.trimmed();
    return QLatin1Char('"') + n.replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
}

// The index's table, its type (null read as 0), and the constraint it backs with that constraint's
// kind, if there is one.
const QString kIndexInfo = QStringLiteral(
    "select i.rdb$relation_name, coalesce(i.rdb$index_type, 0), c.rdb$constraint_name, "
    "c.rdb$constraint_type from rdb$indices i left join rdb$relation_constraints c on c.rdb$index_name = "
    "i.rdb$index_name where i.rdb$index_name = :n");
// The index's key columns, in their position order.
const QString kIndexColumns = QStringLiteral(
    "select rdb$field_name from rdb$index_segments where rdb$index_name = :n order by rdb$field_position");
// Counts the foreign keys that reference the key constraint :c.
const QString kReferencedBy =
    QStringLiteral("select count(*) from rdb$ref_constraints where rdb$const_name_uq = :c");

} // namespace

ValidationReport ValidateTables(const ServiceTarget& target, const QStringList& tables)
{
    ValidationReport r;
    Services services(target);
    // A failed attach returns a report with only error set; the Services object detaches as the
    // function returns.
    if (!services.error().isEmpty()) {
        r.error = services.error();
        return r;
    }
    QByteArray request;
    request.append(char(isc_action_svc_validate));
    Services::addString(request, char(isc_spb_dbname), target.database);
    // Table names are joined with "|" into one include value, for example SORDER|MENUITEM; an
    // empty list adds no include value.
    if (!tables.isEmpty())
        Services::addString(request, char(isc_spb_val_tab_incl), tables.join(QLatin1Char('|')));
    QString error;
    // Lines are kept even when an error comes back, but faults are read only from a run that ended
    // without one.
    r.lines = plainLines(services.run(request, error));
    if (!error.isEmpty()) {
        r.error = error;
        return r;
    }
    readReport(r);
    return r;
}

QString ValidateWholeFile(const ServiceTarget& target, WholeFileValidation how, QString& error)
{
    // The engine's own tool: it waits for the validation and prints its summary.
    QStringList args{QStringLiteral("-user"),     target.user,
                     QStringLiteral("-password"), target.password,
                     QStringLiteral("-validate"), QStringLiteral("-full")};
    // Check adds -no_update and Mend adds -mend; any other value passes neither.
    if (how == WholeFileValidation::Check) args << QStringLiteral("-no_update");
    if (how == WholeFileValidation::Mend) args << QStringLiteral("-mend");
    QString database = target.database;
    // A server target is written host[/port]:path, in the same form as the service manager name.
    if (!target.host.isEmpty())
        database = target.host +
                   (target.port > 0 ? QLatin1Char('/') + QString::number(target.port) : QString()) +
                   QLatin1Char(':') + database;
    args << database;
    QProcess gfix;
    gfix.setProcessChannelMode(QProcess::MergedChannels);
    gfix.start(QStringLiteral("gfix"), args);
    // Waits up to 30 s for gfix to start and then without limit for it to end; merged channels put
    // errors and the summary in one stream.
    if (!gfix.waitForStarted(30000) || !gfix.waitForFinished(-1)) {
        error = QStringLiteral("gfix did not run: ") + gfix.errorString();
        return {};
    }
    QStringList summary;
    for (const QString& line : plainLines({QString::fromLocal8Bit(gfix.readAll())})) {
        // The heading line is dropped so that the first remaining line is the first count.
        if (line.startsWith(QLatin1String("Summary of validation errors"))) continue;
        summary << line.simplified();
    }
    // A nonzero exit code, or a first remaining line that is not a "Number of ..." count, makes
    // the whole text the error.
    if (gfix.exitCode() != 0 ||
        (!summary.isEmpty() && !summary.first().startsWith(QLatin1String("Number of")))) {
        error = summary.join(QLatin1Char('\n'));
        return {};
    }
    return summary.join(QLatin1Char('\n'));
}

QString RebuildIndex(const Db& db, const QString& index)
{
    const QString name = index.trimmed();
    // Returns an empty string on success, otherwise a reason; a DbError raised anywhere below
    // comes back as its message instead of leaving the function.
    try {
        const QList<QSqlRecord> info = db.rows(kIndexInfo, {{QStringLiteral("n"), name}});
        if (info.isEmpty()) return QStringLiteral("there is no index %1").arg(name);
        const QString table = info.first().value(0).toString().trimmed();
        // The code reads index type 1 as descending; a null type was turned into 0 by the query.
        const bool descending = info.first().value(1).toInt() == 1;
        const QString constraint = info.first().value(2).toString().trimmed();
        const QString kind = info.first().value(3).toString().trimmed();
        QStringList ddl;
        if (constraint.isEmpty()) {
            // An index that backs no constraint is rebuilt by switching it inactive and then
            // active again.
            ddl << QStringLiteral("ALTER INDEX %1 INACTIVE").arg(quotedName(name))
                << QStringLiteral("ALTER INDEX %1 ACTIVE").arg(quotedName(name));
        } else if (kind == QLatin1String("PRIMARY KEY") || kind == QLatin1String("UNIQUE")) {
            // A primary or unique key's index is rebuilt by dropping the constraint and adding it
            // again with the same columns, index name and direction; this is refused when any
            // foreign key references the key.
            if (db.scalar(kReferencedBy, {{QStringLiteral("c"), constraint}}).toInt() > 0)
                return QStringLiteral("the key %1 of %2 is referenced by foreign keys")
                    .arg(constraint, table);
            QStringList columns;
            db.forEach(kIndexColumns, {{QStringLiteral("n"), name}},
                       [&](const QSqlRecord& r) { columns << quotedName(r.value(0).toString()); });
            // For example, table ORD with constraint PK_ORD on column ID, ascending, gives: ALTER
            // TABLE "ORD" ADD CONSTRAINT "PK_ORD" PRIMARY KEY ("ID") USING INDEX "PK_ORD".
            ddl << QStringLiteral("ALTER TABLE %1 DROP CONSTRAINT %2")
                       .arg(quotedName(table), quotedName(constraint))
                << QStringLiteral("ALTER TABLE %1 ADD CONSTRAINT %2 %3 (%4) USING %5INDEX %6")
                       .arg(quotedName(table), quotedName(constraint), kind,
                            columns.join(QStringLiteral(", ")),
                            descending ? QStringLiteral("DESCENDING ") : QString(), quotedName(name));
        } else {
            // An index behind any other kind of constraint is left alone and reported.
            return QStringLiteral("the index %1 of %2 belongs to the %3 constraint %4")
                .arg(name, table, kind, constraint);
        }
        // The DDL runs on a Db for the same connection name inside its own Transaction, committed
        // only after every statement ran; a failing statement throws before commit.
        Db own(db.connectionName());
        Transaction t(own);
        for (const QString& statement : ddl)
            own.execRaw(statement);
        t.commit();
    } catch (const DbError& e) {
        return e.message();
    }
    return {};
}

IndexRepair RepairIndexes(const Db& db, const ServiceTarget& target, const QStringList& tables)
{
    IndexRepair r;
    // If validation itself failed, faults is empty and nothing is rebuilt.
    r.found = ValidateTables(target, tables);
    for (const IndexFault& f : r.found.faults) {
        const QString which = f.table + QLatin1Char('.') + f.index;
        // Each fault is rebuilt by index name on its own, so one failure does not stop the rest;
        // results are listed as TABLE.INDEX, and failures also carry their reason.
        const QString error = RebuildIndex(db, f.index);
        if (error.isEmpty())
            r.rebuilt << which;
        else
            r.failed << which + QStringLiteral(": ") + error;
    }
    return r;
}

void ReportIndexRepair(const IndexRepair& repair, Prompter& prompter)
{
    const ValidationReport& found = repair.found;
    // A validation that did not run is only traced and never shown to the user.
    if (!found.ran()) {
        TraceMark(QStringLiteral("index check not run: ") + found.error);
        return;
    }
    TraceMark(QStringLiteral("index check: %1 faults, %2 rebuilt, %3 failed, %4 other errors")
                  .arg(found.faults.size())
                  .arg(repair.rebuilt.size())
                  .arg(repair.failed.size())
                  .arg(found.otherErrors.size()));
    for (const IndexFault& f : found.faults)
        TraceMark(QStringLiteral("index fault %1.%2: %3")
                      .arg(f.table, f.index, f.lines.join(QStringLiteral("; "))));
    for (const QString& rebuilt : repair.rebuilt)
        TraceMark(QStringLiteral("index rebuilt ") + rebuilt);
    for (const QString& failed : repair.failed)
        TraceMark(QStringLiteral("index not rebuilt ") + failed);
    for (const QString& other : found.otherErrors)
        TraceMark(QStringLiteral("validation error ") + other);
    // Everything is traced first; the user is told only when found.clean() is false. The message
    // lists the rebuilt indexes and, if anything failed or other errors exist, asks for the admin
    // repair and lists those lines.
    if (found.clean()) return;
    QString text =
        Translate(9980, QStringLiteral("The program did not end properly the last time it used this "
                                       "database. Its check of the database found damage."));
    if (!repair.rebuilt.isEmpty())
        text += QStringLiteral("\n\n") + Translate(9981, QStringLiteral("These indexes were rebuilt:")) +
                QStringLiteral("\n") + repair.rebuilt.join(QLatin1Char('\n'));
    if (!repair.failed.isEmpty() || !found.otherErrors.isEmpty())
        text +=
            QStringLiteral("\n\n") +
            Translate(9982, QStringLiteral("Not everything could be mended. Let nobody use the database and "
                                           "run \"velmora-admin repair\" on it:")) +
            QStringLiteral("\n") + (repair.failed + found.otherErrors).join(QLatin1Char('\n'));
    prompter.information(text);
}

} // namespace velmora
