/*
 * Writes every client to a tab-separated UTF-8 text and reads such a text back as new clients.
 * Both directions share kColumns: the export writes all of its captions as the head line and then
 * one line per client in that order. The import matches the captions in the head line to the
 * entries that name a table column and builds a single insert from them. The State and Country
 * entries carry no column, so they are exported as names but never imported.
 */
#include "payments/ClientExport.h"

#include <QFile>
#include <QSaveFile>
#include <string_view>

namespace velmora {

namespace {
// One row per client, ordered by key, with the state and country names joined in under the aliases
// StateName and CountryName, which the export reads for its two entries that have no column.
const QString kExport =
    QStringLiteral("select Client.*, Country.name as CountryName,  State.name as StateName from Client "
                   "left join ( State left join Country on Country.countryid=Client.countryid)  on "
                   "State.stateid=Client.stateid order by clientid");

// One column of the file; the order of kColumns is the order of the fields on every exported line.
struct Column
{
    const char* caption; // the file's head line, the same in every language
    const char* column;  // nullptr: state and country names
};
const Column kColumns[] = {{"First Name", "fname"},   {"Last Name", "lname"}, {"Company", "company"},
                           {"Job Title", "jobtitle"}, {"Email", "email"},     {"Mobile", "mobile"},
                           {"Phone", "phone"},        {"Fax", "fax"},         {"Street 1", "street1"},
                           {"Street 2", "street2"},   {"ZIP", "zip"},         {"City", "city"},
                           {"State", nullptr},        {"Country", nullptr},   {"Notes", "notes"}};

// Keeps each value on one line and inside its own column: "a\r\nb" becomes "a b", and "x\ty"
// becomes "x y".
QString cell(const QString& v)
{
    QString t = v;
    // A tab or line break inside a value would shift the columns of the file.
    t.remove(QLatin1Char('\r'));
    t.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\t'), QLatin1Char(' '));
    return t;
}

// %1 and %2 take the matched column names and their parameters. Every imported client starts with
// balance 0 and the limit the caller passes.
const QString kInsert =
    QStringLiteral("insert into Client (%1, accountbalance, accountlimit) values (%2, 0, :accountlimit)");
} // namespace

QByteArray ClientExportText(Db& db)
{
    QStringList head;
    for (const Column& c : kColumns)
        head << QString::fromUtf8(c.caption);
    QString out = head.join(QLatin1Char('\t')) + QStringLiteral("\r\n");
    db.forEach(kExport, {}, [&](const QSqlRecord& r) {
        QStringList f;
        for (const Column& c : kColumns) {
            QString v;
            // Notes arrive as bytes, are decoded as UTF-8 and keep their surrounding blanks; every
            // other field is read as text and trimmed.
            if (c.column)
                v = std::string_view(c.column) == "notes"
                        ? QString::fromUtf8(r.value(QStringLiteral("notes")).toByteArray())
                        : r.value(QString::fromUtf8(c.column)).toString().trimmed();
            else
                v = r.value(std::string_view(c.caption) == "State" ? QStringLiteral("StateName")
                                                                   : QStringLiteral("CountryName"))
                        .toString()
                        .trimmed();
            f << cell(v);
        }
        out += f.join(QLatin1Char('\t')) + QStringLiteral("\r\n");
    });
    return out.toUtf8();
}

bool ExportClients(Db& db, const QString& path)
{
    const QByteArray text = ClientExportText(db);
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return false;
    f.write(text);
    return f.commit();
}

std::optional<int> ImportClients(Db& db, const QString& path, double defaultLimit)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    // Lines are split on LF alone. A CR left at the end of a line is removed further down, so
    // files with either line ending read alike.
    const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    if (lines.isEmpty()) return std::nullopt;
    // Which file column fills which table column.
    QList<std::pair<int, QString>> map;
    // Each head field is trimmed and compared, ignoring case, with the captions that name a table
    // column. "phone" matches "Phone"; "State", "Country" and unknown captions add nothing. Each
    // match records the field's index in the file.
    const QStringList head = lines.first().trimmed().split(QLatin1Char('\t'));
    for (int i = 0; i < head.size(); ++i)
        for (const Column& c : kColumns)
            if (c.column &&
                (head[i].trimmed().compare(QString::fromUtf8(c.caption), Qt::CaseInsensitive) == 0))
                map << std::pair{i, QString::fromUtf8(c.column)};
    // None when no head field names a known column.
    if (map.isEmpty()) return std::nullopt;
    QStringList cols, params;
    for (const auto& [i, col] : map) {
        cols << col;
        params << QLatin1Char(':') + col;
    }
    const QString sql = kInsert.arg(cols.join(QStringLiteral(", ")), params.join(QStringLiteral(", ")));
    int added = 0;
    // The whole file is inserted in one transaction.
    RunInTransaction(db, [&] {
        // Set inside the body, so the count starts from zero each time the body runs.
        added = 0;
        for (qsizetype n = 1; n < lines.size(); ++n) {
            QString line = lines[n];
            line.remove(QLatin1Char('\r'));
            // Blank lines are skipped and not counted.
            if (line.trimmed().isEmpty()) continue;
            const QStringList f = line.split(QLatin1Char('\t'));
            Params p{{QStringLiteral("accountlimit"), defaultLimit}};
            for (const auto& [i, col] : map) {
                // A line with fewer fields than the head line leaves the missing ones empty.
                const QString v = i < f.size() ? f[i].trimmed() : QString();
                // Longer text than the column holds is cut rather than failing the whole file.
                const int width =
                    col == QStringLiteral("notes") ? 32000
                    : (col.startsWith(QStringLiteral("street")) || col == QStringLiteral("phone") ||
                       col == QStringLiteral("fax") || col == QStringLiteral("mobile"))
                        ? 100
                        : 50;
                // Empty values are bound as a typed null string, so the column is stored as NULL
                // and not as empty text. A 120-character Street 1 is stored as its first 100
                // characters.
                p.insert(col,
                         v.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(v.left(width)));
            }
            db.exec(sql, p);
            ++added;
        }
    });
    return added;
}

} // namespace velmora
