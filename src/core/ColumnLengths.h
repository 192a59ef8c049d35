// The lengths of the text columns, read from the database's system tables, so that a form
// limits its fields and refuses a too long value before the database does.
#pragma once

#include "core/Db.h"

#include <QHash>
#include <QString>
#include <QVariantMap>

namespace velmora {

// Lower-case column name -> most characters, for the CHAR and VARCHAR columns of table.
// Read once per connection and table.
QHash<QString, int> ColumnLengths(const Db& db, const QString& table);
// 0 when the column is not a text column or unknown.
int ColumnLength(const Db& db, const QString& table, const QString& column);

// The first text value of row longer than its column allows, as a refusal naming the field
// by its caption (captions: lower-case column -> caption; a column without a caption is
// named as it is). Empty when every value fits.
QString CheckColumnLengths(const Db& db, const QString& table, const QVariantMap& row,
                           const QHash<QString, QString>& captions = {});

// The refusal for a value over the length of a field.
QString TooLongText(const QString& fieldCaption, int length);
// The refusal for a required field left empty.
QString RequiredFieldText(const QString& fieldCaption);

} // namespace velmora
