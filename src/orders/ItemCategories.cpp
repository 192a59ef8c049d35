/*
 * Loads, checks, writes and deletes ItemCat rows for the category editor, and lists the
 * notification printers it can offer. SaveItemCat checks the name, its column length and the
 * parent chain, then updates a row whose key is above 0 or inserts one and stores the returned key
 * back into the row. Deleting is split into a question text, a refusal check against items and
 * subcategories, and the delete itself, which checks nothing, so DeleteItemCatRefusal belongs
 * before DeleteItemCat. Null printer and parent keys travel as null values typed Int, made by
 * nullInt.
 */
#include "orders/ItemCategories.h"

#include "core/ColumnLengths.h"
#include "core/RecordRules.h"
#include "core/Translation.h"

#include <QSet>

namespace velmora {

namespace {
// The column order is what LoadItemCats reads by position: 0 key, 1 name, 2 printer, 3 colour, 4
// icon, 5 parent.
const QString kLoad = QStringLiteral(
    "select itemcatid, name, nprinterid, btcolor, largeicon, parenticid from ItemCat order by itemcatid");
const QString kInsert =
    QStringLiteral("insert into ItemCat (name, nprinterid, btcolor, largeicon, parenticid) values (:name, "
                   ":nprinterid, :btcolor, :largeicon, :parenticid) returning itemcatid");
const QString kUpdate = QStringLiteral(
    "update ItemCat set name=:name, nprinterid=:nprinterid, btcolor=:btcolor, largeicon=:largeicon, "
    "parenticid=:parenticid where itemcatid=:itemcatid");
// Only the key and parent of every category, enough to walk the tree in memory.
const QString kParents = QStringLiteral("select itemcatid, parenticid from ItemCat");
// first 1 stops at the first match, since only whether any row exists matters.
const QString kHasItems = QStringLiteral("select first 1 itemid from Item where itemcatid=:itemcatid");
const QString kHasChildren =
    QStringLiteral("select first 1 itemcatid from ItemCat where parenticid=:itemcatid");
const QString kDelete = QStringLiteral("delete from ItemCat where itemcatid=:itemcatid");
const QString kPrinters = QStringLiteral("select nprinterid, ldn from NPrinter order by nprinterid");

// A null becomes a null typed Int, so the parameter keeps an integer type; any other value becomes
// its int.
QVariant nullInt(const QVariant& v)
{
    return v.isNull() ? QVariant(QMetaType(QMetaType::Int)) : QVariant(v.toInt());
}
} // namespace

QList<ItemCatRow> LoadItemCats(const Db& db)
{
    QList<ItemCatRow> rows;
    db.forEach(kLoad, {}, [&](const QSqlRecord& r) {
        rows << ItemCatRow{r.value(0).toInt(), r.value(1).toString(),    nullInt(r.value(2)),
                           r.value(3).toInt(), r.value(4).toByteArray(), nullInt(r.value(5))};
    });
    return rows;
}

ItemCatRow NewItemCat()
{
    // Only name and btcolor come from the defaults; printer and parent stay null and the key stays
    // 0, which SaveItemCat reads as a new row.
    const QVariantMap defaults = RecordRules::instance().newRow(QStringLiteral("itemcat"));
    ItemCatRow row;
    row.name = defaults.value(QStringLiteral("name")).toString();
    row.btcolor = defaults.value(QStringLiteral("btcolor")).toInt();
    return row;
}

QString SaveItemCat(Db& db, ItemCatRow& row)
{
    const QString nameCaption = Translate(21, QStringLiteral("Name"));
    // A name of blanks only counts as empty, but a name with surrounding blanks is written as
    // typed.
    if (row.name.trimmed().isEmpty()) return RequiredFieldText(nameCaption);
    const QString tooLong =
        CheckColumnLengths(db, QStringLiteral("itemcat"), {{QStringLiteral("name"), row.name}},
                           {{QStringLiteral("name"), nameCaption}});
    if (!tooLong.isEmpty()) return tooLong;
    if (!row.parenticid.isNull()) {
        // Walk up from the chosen parent: reaching the category itself would make it its own
        // ancestor, and the order screen would open it forever.
        QHash<int, int> parentOf;
        // Rows with a null parent are left out, so a top-level category has no entry in parentOf.
        db.forEach(kParents, {}, [&](const QSqlRecord& r) {
            if (!r.value(1).isNull()) parentOf.insert(r.value(0).toInt(), r.value(1).toInt());
        });
        QSet<int> seen;
        // Example: saving category 5 under 8, where 8's parent is 3 and 3 is top level: at is 8,
        // then 3, which has no entry, so the walk breaks; had 3's parent been 5, at would reach 5
        // and the save is refused. seen ends the walk if the stored tree already loops elsewhere.
        for (int at = row.parenticid.toInt(); !seen.contains(at); at = parentOf.value(at, 0)) {
            // A new row (key 0) cannot be an ancestor of anything yet, so only an existing key is
            // compared.
            if (row.itemcatid > 0 && at == row.itemcatid)
                return Translate(13100,
                                 QStringLiteral("A category cannot be placed under itself or under one "
                                                "of its own subcategories."));
            // The walk also ends at a key that has no row in the table.
            if (!parentOf.contains(at)) break;
            seen.insert(at);
        }
    }
    // An empty icon is written as a typed null rather than an empty blob.
    Params p{{QStringLiteral("name"), row.name},
             {QStringLiteral("nprinterid"), nullInt(row.nprinterid)},
             {QStringLiteral("btcolor"), row.btcolor},
             {QStringLiteral("largeicon"),
              row.largeicon.isEmpty() ? QVariant(QMetaType(QMetaType::QByteArray)) : QVariant(row.largeicon)},
             {QStringLiteral("parenticid"), nullInt(row.parenticid)}};
    if (row.itemcatid > 0) {
        p.insert(QStringLiteral("itemcatid"), row.itemcatid);
        db.exec(kUpdate, p);
    } else {
        // The returned key goes back into the caller's row, so saving the same row again updates
        // instead of inserting a second one.
        row.itemcatid = db.insertReturning(kInsert, p);
    }
    return {};
}

QString DeleteItemCatQuestion(const QString& name)
{
    return Translate(13101, QStringLiteral("Are you sure you want to delete item category")) +
           QStringLiteral(" \"") + name.trimmed() + QStringLiteral("\"?");
}

QString DeleteItemCatRefusal(const Db& db, int itemcatid)
{
    const Params p{{QStringLiteral("itemcatid"), itemcatid}};
    // Items are checked before subcategories, so a category with both gets the items refusal.
    if (!db.scalar(kHasItems, p).isNull())
        return Translate(13102, QStringLiteral("This category still has items. Move them to another category "
                                               "or delete them first."));
    if (!db.scalar(kHasChildren, p).isNull())
        return Translate(13103, QStringLiteral("This category still has subcategories. Move them to another "
                                               "parent or delete them first."));
    return {};
}

void DeleteItemCat(Db& db, int itemcatid)
{
    db.exec(kDelete, {{QStringLiteral("itemcatid"), itemcatid}});
}

QList<QPair<int, QString>> NotificationPrinterChoices(const Db& db)
{
    QList<QPair<int, QString>> out;
    // The key is both the value and the start of the label, e.g. 2 and "2 - " followed by the ldn.
    db.forEach(kPrinters, {}, [&](const QSqlRecord& r) {
        out << qMakePair(r.value(0).toInt(),
                         r.value(0).toString() + QStringLiteral(" - ") + r.value(1).toString());
    });
    return out;
}

} // namespace velmora
