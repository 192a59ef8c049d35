// Delimited text files (comma, semicolon or tab separated): cutting fields off a line the way
// spreadsheets quote them, and reading a file as its non-empty lines. Shared by every import.
#pragma once

#include <QChar>
#include <QString>
#include <QStringList>
#include <optional>

namespace velmora {

// Cuts the next field off the front of line and returns it. A field that begins with a double
// quote runs to the quote that is followed by the separator (a doubled quote inside does not
// end it); a quoted field without such an end is the line less its first and last character,
// and the line is left as it was. In the field every doubled quote becomes one.
QString NextCsvField(QString& line, QChar separator);

// The separators of the three file kinds the imports offer.
enum class DelimitedKind { Comma = 0, Semicolon = 1, Tab = 2 };
QChar SeparatorOf(DelimitedKind kind);
// The open-file filter of a kind, e.g. "CSV (Comma delimited) (*.csv)".
QString FileFilterOf(DelimitedKind kind);

// The file's lines (UTF-8, any line ending) with the empty ones removed; none when the file
// cannot be read.
std::optional<QStringList> ReadDelimitedLines(const QString& path);

} // namespace velmora
