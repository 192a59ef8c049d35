/*
 * Imports delimited text lines into one table. The ticked columns are parsed into targets, and the
 * table's numeric columns are read from the system tables. Then every line becomes a row built
 * from the table's new-row defaults, filled field by field, checked for lengths and record rules,
 * and inserted by a statement assembled from validated identifiers. All inserts share one
 * transaction, so the first failure rolls back every line before it. ImportDelimitedFile only
 * reads the file and hands its lines on.
 */
#include "core/DataImport.h"

#include "core/ColumnLengths.h"
#include "core/DelimitedText.h"
#include "core/RecordRules.h"
#include "core/Translation.h"

#include <QRegularExpression>
#include <QSet>
#include <optional>

namespace velmora {

namespace {
// Table and column names come from the callers' fixed lists; anything else never reaches SQL.
bool isIdentifier(const QString& name)
{
    static const QRegularExpression id(QStringLiteral("^[A-Za-z][A-Za-z0-9_]*$"));
    return id.match(name).hasMatch();
}

struct Target
{
    QString column;
    bool integer = false;
};

// A target "qty, integer" gives column "qty" with integer set, and a bare "name" gives integer
// false. Column names are lower-cased to match the numeric set and the caption keys.
Target parseTarget(const QString& target)
{
    const QStringList parts = target.split(QLatin1Char(','));
    return {parts.value(0).trimmed().toLower(),
            parts.value(1).trimmed().compare(QLatin1String("integer"), Qt::CaseInsensitive) == 0};
}

// Columns that hold numbers (SMALLINT, INTEGER, FLOAT, BIGINT, DOUBLE PRECISION): their text is
// read as a number here, so that a word does not turn into 0 on its way into the database.
const QString kNumericColumns = QStringLiteral(
    "select trim(rf.rdb$field_name) from rdb$relation_fields rf join rdb$fields f on f.rdb$field_name = "
    "rf.rdb$field_source where rf.rdb$relation_name = :relation and f.rdb$field_type in (7, 8, 10, 16, 27)");

// "2.5", or "2,5" as a spreadsheet with a decimal comma writes it.
std::optional<double> numberOf(const QString& text)
{
    QString t = text.trimmed();
    // A comma becomes the decimal point only when no point is present: "2,5" reads as 2.5, while
    // "1,234.5" keeps its comma and does not parse.
    if (!t.contains(QLatin1Char('.'))) t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok) return std::nullopt;
    return v;
}

QString lineError(int line, const QString& text)
{
    return Translate(13500, QStringLiteral("Line %1: %2")).arg(line).arg(text);
}
} // namespace

ImportOutcome ImportDelimitedLines(Db& db, const QString& table, const QList<ImportColumn>& columns,
                                   const QStringList& lines, QChar separator, const QString& skipHeader)
{
    ImportOutcome out;
    QList<Target> targets;
    QHash<QString, QString> captions;
    for (const ImportColumn& c : columns) {
        if (!c.checked) continue;
        const Target t = parseTarget(c.target);
        if (!isIdentifier(t.column) || !isIdentifier(table)) {
            out.error = lineError(0, c.target);
            return out;
        }
        targets << t;
        captions.insert(t.column, c.caption);
    }
    QSet<QString> numeric;
    try {
        db.forEach(kNumericColumns, {{QStringLiteral("relation"), table.toUpper()}},
                   [&](const QSqlRecord& r) { numeric.insert(r.value(0).toString().toLower()); });
    } catch (const DbError& e) {
        out.error = e.message();
        return out;
    }
    QStringList body = lines;
    if (!skipHeader.isEmpty() && !body.isEmpty() && body.first() == skipHeader) body.removeFirst();

    int lineNo = 0;
    try {
        Transaction tx(db);
        for (const QString& text : body) {
            ++lineNo;
            QString rest = text;
            QVariantMap row = RecordRules::instance().newRow(table);
            for (const Target& t : targets) {
                const QString field = NextCsvField(rest, separator);
                if (field.isEmpty()) continue;
                // The ",integer" flag wins over the column's own type: "12" becomes 12, while
                // "12.5" or "x" stops the import with that line's number.
                if (t.integer) {
                    bool ok = false;
                    const int v = field.trimmed().toInt(&ok);
                    if (!ok) {
                        out.error = lineError(
                            lineNo,
                            Translate(13504, QStringLiteral("\"%1\" is not a whole number.")).arg(field));
                        return out;
                    }
                    row[t.column] = v;
                } else if (numeric.contains(t.column)) {
                    const std::optional<double> v = numberOf(field);
                    if (!v) {
                        // The message drops a trailing colon from the caption; a column without a
                        // caption is named as the column.
                        QString caption = captions.value(t.column, t.column);
                        if (caption.endsWith(QLatin1Char(':'))) caption.chop(1);
                        out.error = lineError(
                            lineNo, Translate(13508, QStringLiteral("\"%1\" must be a number: \"%2\"."))
                                        .arg(caption, field));
                        return out;
                    }
                    row[t.column] = *v;
                } else {
                    row[t.column] = field;
                }
            }
            // Lengths are checked first, and the record rules run only if the row fits, so each
            // line reports at most one refusal.
            QString refusal = CheckColumnLengths(db, table, row, captions);
            if (refusal.isEmpty()) refusal = RecordRules::instance().check(table, row, db);
            if (!refusal.isEmpty()) {
                out.error = lineError(lineNo, refusal);
                return out;
            }
            QStringList names;
            QStringList params;
            Params values;
            for (auto it = row.cbegin(); it != row.cend(); ++it) {
                // Only keys that are plain identifiers go into the statement; any other key from
                // the new-row defaults is left out rather than spliced in.
                if (!isIdentifier(it.key())) continue;
                names << it.key();
                params << QLatin1Char(':') + it.key();
                values.insert(it.key(), it.value());
            }
            // Only validated identifiers reach the statement text; every value goes in as a bound
            // parameter.
            db.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                        .arg(table, names.join(QLatin1Char(',')), params.join(QLatin1Char(','))),
                    values);
        }
        tx.commit();
    } catch (const DbError& e) {
        // lineNo holds the line being written, or the last line when the commit itself fails, or 0
        // when the transaction could not start.
        out.error = lineError(lineNo, e.message());
        return out;
    }
    out.ok = true;
    // Every line counts, since reaching here means none was refused.
    out.count = int(body.size());
    return out;
}

ImportOutcome ImportDelimitedFile(Db& db, const QString& table, const QList<ImportColumn>& columns,
                                  const QString& path, QChar separator, const QString& skipHeader)
{
    // A file that cannot be read gives an error naming its path and touches no table.
    const std::optional<QStringList> lines = ReadDelimitedLines(path);
    if (!lines) {
        ImportOutcome out;
        out.error = Translate(13505, QStringLiteral("The file \"%1\" cannot be read.")).arg(path);
        return out;
    }
    return ImportDelimitedLines(db, table, columns, *lines, separator, skipHeader);
}

QString ImportedText(int count)
{
    return Translate(13506, QStringLiteral("Successfully imported")) + QLatin1Char(' ') +
           QString::number(count) + QLatin1Char(' ') + Translate(13507, QStringLiteral("records"));
}

} // namespace velmora
