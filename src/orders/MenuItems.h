// The menu catalogue as the owner keeps it: the item list with its search, one item's record
// with its defaults and checks, deleting an item, and the tab-delimited export.
#pragma once

#include "core/Db.h"

#include <QHash>
#include <QString>
#include <QVariantMap>

namespace velmora {

struct ItemListRow
{
    int itemid = 0;
    QString code;
    QString name;
    double price = 0;
    QString category; // the name of the item's category
    QString note;
};

// The list's columns, in their order; also the sort columns.
enum class ItemListColumn { Code = 0, Name, Price, Category, Note };

// Items whose code, name, alternative name or note contains the search text in any letter case
// (every item for an empty text), sorted by the column.
QList<ItemListRow> SearchItems(const Db& db, const QString& searchText, ItemListColumn sortBy,
                               bool descending);

// One row of the list, for an item just written; an empty row when it is gone.
ItemListRow ItemListRowOf(const Db& db, int itemid);

// The columns the item window edits (lower case); an item record holds these and "itemid".
const QStringList& ItemEditColumns();

// One item's record, or an empty map when it is gone.
QVariantMap LoadItem(const Db& db, int itemid);

// Writes a new item with the defaults of a new row at once and returns its key, so that an
// item added and left is not lost.
int AddItem(Db& db);

struct ItemRefusal
{
    QString text;   // empty: the item was written
    QString column; // the field at fault, when one is
};

// Writes the record's columns to its row after the checks: a text longer than its column and a
// duplicate code or barcode are refused (nothing is written). captions: lower-case column ->
// the field's caption, to name it in a refusal. A NULL price is stored as 0. An empty name is
// refused, and for a new item (newItem) an empty category too.
ItemRefusal SaveItem(Db& db, QVariantMap& item, const QHash<QString, QString>& captions,
                     bool newItem = false);

// "Delete item "name"?"
QString DeleteItemQuestion(const QString& name);
// Deletes the item with its components, schedule, stock movements and sales locations, in one
// transaction.
void DeleteItem(Db& db, int itemid);

// The export file: the header, then one line per item in key order: code, name, alternative
// name, price and note joined by tabs.
QString ItemsExportHeader();
QString ItemsExportText(const Db& db);
// Writes the export to path; the refusal when it cannot be written, else an empty text.
QString ExportItems(const Db& db, const QString& path);

// A recipe as stored: HTML, or RTF written by an older copy of the program, which is shown as
// its plain text rather than as codes.
bool IsRtf(const QString& text);
QString RtfToPlainText(const QString& rtf);

} // namespace velmora
