// Importing rows into a table from a delimited file: one row per line, the fields going to the
// columns the user ticked, in the order of the column list.
#pragma once

#include "core/Db.h"

#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>

namespace velmora {

struct ImportColumn
{
    QString caption; // as the calling window labels the field
    QString target;  // the column, optionally followed by ",integer"
    bool checked = false;
};

struct ImportOutcome
{
    bool ok = false;
    int count = 0; // lines imported
    QString error; // "Line n: ..." when not ok
};

// Imports lines into table in one transaction: each line starts from the table's new-row
// defaults, takes one field per ticked column (an empty field leaves the column as it is) and
// must pass the table's checks and column lengths. The first line refused stops the import
// and nothing is written, so the corrected file can be imported again without doubles.
// A first line equal to skipHeader (the header of our own export) is not imported.
ImportOutcome ImportDelimitedLines(Db& db, const QString& table, const QList<ImportColumn>& columns,
                                   const QStringList& lines, QChar separator, const QString& skipHeader = {});

// The same from a file (empty lines removed).
ImportOutcome ImportDelimitedFile(Db& db, const QString& table, const QList<ImportColumn>& columns,
                                  const QString& path, QChar separator, const QString& skipHeader = {});

// "Successfully imported n records".
QString ImportedText(int count);

} // namespace velmora
