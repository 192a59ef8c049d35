/*
 * Reads CHAR and VARCHAR lengths from the Firebird system tables once per connection, database
 * file and table, and keeps them in a process-wide cache. CheckColumnLengths uses those lengths to
 * refuse an over-long value with a message naming the field. The two text helpers build the
 * refusals that forms show.
 */
#include "core/ColumnLengths.h"

#include "core/Translation.h"

namespace velmora {

namespace {
// Field types 14 (CHAR) and 37 (VARCHAR); the character length, or the byte length for
// columns made before character lengths were recorded.
const QString kLengths =
    QStringLiteral("select trim(rf.rdb$field_name), coalesce(f.rdb$character_length, f.rdb$field_length) "
                   "from rdb$relation_fields rf join rdb$fields f on f.rdb$field_name = rf.rdb$field_source "
                   "where rf.rdb$relation_name = :relation and f.rdb$field_type in (14, 37)");

QHash<QString, QHash<QString, int>>& cache()
{
    static QHash<QString, QHash<QString, int>> c;
    return c;
}
} // namespace

QHash<QString, int> ColumnLengths(const Db& db, const QString& table)
{
    // The file behind a connection name may change (another database at the next login).
    const QString key = db.connectionName() + QLatin1Char('\x1f') + db.handle().databaseName() +
                        QLatin1Char('\x1f') + table.toLower();
    auto it = cache().constFind(key);
    if (it != cache().constEnd()) return *it;
    QHash<QString, int> out;
    // System tables store unquoted names in upper case, hence toUpper for the lookup. An unknown
    // table yields an empty map, which is cached too.
    db.forEach(kLengths, {{QStringLiteral("relation"), table.toUpper()}},
               [&](const QSqlRecord& r) { out.insert(r.value(0).toString().toLower(), r.value(1).toInt()); });
    cache().insert(key, out);
    return out;
}

int ColumnLength(const Db& db, const QString& table, const QString& column)
{
    // A column not in the map gives value()'s default of 0.
    return ColumnLengths(db, table).value(column.toLower());
}

namespace {
// A caption as a message names it: no colon, no accelerator mark.
QString fieldName(const QString& caption)
{
    QString field = caption.trimmed();
    if (field.endsWith(QLatin1Char(':'))) field.chop(1);
    field.remove(QLatin1Char('&'));
    return field;
}
} // namespace

QString TooLongText(const QString& fieldCaption, int length)
{
    return Translate(8610, QStringLiteral("\"%1\" is too long: it holds at most %2 characters."))
        .arg(fieldName(fieldCaption))
        .arg(length);
}

QString RequiredFieldText(const QString& fieldCaption)
{
    return Translate(14151, QStringLiteral("\"%1\" must be filled in.")).arg(fieldName(fieldCaption));
}

QString CheckColumnLengths(const Db& db, const QString& table, const QVariantMap& row,
                           const QHash<QString, QString>& captions)
{
    const QHash<QString, int> lengths = ColumnLengths(db, table);
    for (auto it = row.cbegin(); it != row.cend(); ++it) {
        const QString column = it.key().toLower();
        const int max = lengths.value(column);
        // A length of 0 means the column is not a known text column. Null values, and then values
        // that are not text, are not checked.
        if (max <= 0 || it.value().isNull()) continue;
        const QMetaType::Type t = QMetaType::Type(it.value().typeId());
        if (t != QMetaType::QString && t != QMetaType::QByteArray) continue;
        // Counting UCS-4 code points, a character outside the Basic Multilingual Plane counts
        // once, not twice. Only the first over-long value is reported, under its caption or else
        // the row's own key.
        if (it.value().toString().toUcs4().size() > max)
            return TooLongText(captions.value(column, it.key()), max);
    }
    return {};
}

} // namespace velmora
