/*
 * Cuts fields off delimited lines, gives the separator and open-file filter of each file kind, and
 * reads a file as its non-empty lines. NextCsvField shortens the line it is given, so a caller
 * calls it again on the same string for each further field.
 */
#include "core/DelimitedText.h"

#include "core/Translation.h"

#include <QFile>
#include <QRegularExpression>

namespace velmora {

QString NextCsvField(QString& line, QChar separator)
{
    if (line.isEmpty()) return {};
    const QChar quote = QLatin1Char('"');
    QString field;
    if (line.front() == quote) {
        // The closing quote: followed by the separator and ending an odd run of quotes.
        qsizetype end = -1;
        // A quote in the last position never ends the field, as no separator follows it, so such a
        // field takes the fallback below. Example: for "a""b",c the loop stops at index 5, the
        // field a""b becomes a"b and the line becomes c.
        for (qsizetype i = 1; i + 1 < line.size(); ++i) {
            if (line.at(i) != quote || line.at(i + 1) != separator) continue;
            qsizetype run = 0;
            // The count stops before index 0, so the opening quote never joins the run; an even
            // run is doubled quotes still inside the field.
            for (qsizetype j = i; j >= 1 && line.at(j) == quote; --j)
                ++run;
            if (run % 2 == 1) {
                end = i;
                break;
            }
        }
        if (end >= 0) {
            field = line.mid(1, end - 1);
            line.remove(0, end + 2);
        } else {
            field = line.size() >= 2 ? line.mid(1, line.size() - 2) : QString();
        }
    } else {
        const qsizetype at = line.indexOf(separator);
        if (at < 0) {
            field = line;
            line.clear();
        } else {
            field = line.left(at);
            line.remove(0, at + 1);
        }
    }
    field.replace(QStringLiteral("\"\""), QStringLiteral("\""));
    return field;
}

QChar SeparatorOf(DelimitedKind kind)
{
    switch (kind) {
    case DelimitedKind::Semicolon:
        return QLatin1Char(';');
    case DelimitedKind::Tab:
        return QLatin1Char('\t');
    case DelimitedKind::Comma:
        break;
    }
    return QLatin1Char(',');
}

QString FileFilterOf(DelimitedKind kind)
{
    switch (kind) {
    case DelimitedKind::Semicolon:
        return Translate(13501, QStringLiteral("CSV (Semicolon delimited)")) + QStringLiteral(" (*.csv)");
    case DelimitedKind::Tab:
        return Translate(13502, QStringLiteral("Text (Tab delimited)")) + QStringLiteral(" (*.txt)");
    case DelimitedKind::Comma:
        break;
    }
    return Translate(13503, QStringLiteral("CSV (Comma delimited)")) + QStringLiteral(" (*.csv)");
}

std::optional<QStringList> ReadDelimitedLines(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    QString text = QString::fromUtf8(f.readAll());
    if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1); // a byte-order mark from a spreadsheet
    static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
    // \r\n comes first in the alternation, so a Windows line ending is one break and not two with
    // an empty line between.
    QStringList lines = text.split(breaks);
    lines.removeIf([](const QString& l) { return l.isEmpty(); });
    return lines;
}

} // namespace velmora
