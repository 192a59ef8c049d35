/*
 * Reads and writes modifier categories and their modifiers. A category is inserted as soon as it
 * is added, with an empty name, and later renamed by SaveModCat; modifiers are loaded per category
 * with their stock item's name and written as a batch. CheckModifiers is the length check, which
 * SaveModifiers does not repeat. SaveModifiers copies the list, deletes, updates and inserts on
 * the copy inside RunInTransaction, and assigns the copy back afterwards so the keys of new rows
 * reach the caller.
 */
#include "orders/ItemModifiers.h"

#include "core/ColumnLengths.h"
#include "core/Flags.h"
#include "core/RecordRules.h"
#include "core/Translation.h"

namespace velmora {

namespace {
const QString kModCats = QStringLiteral("select modcatid, name from ModCat order by modcatid");
const QString kInsertModCat = QStringLiteral("insert into ModCat (name) values (:name) returning modcatid");
const QString kUpdateModCat = QStringLiteral("update ModCat set name=:name where modcatid=:modcatid");
// first 1 stops at the first match, since only whether any modifier exists matters.
const QString kHasModifiers =
    QStringLiteral("select first 1 modifierid from Modifier where modcatid=:modcatid");
const QString kDeleteModCat = QStringLiteral("delete from ModCat where modcatid=:modcatid");
// The left join keeps modifiers without a stock item; their item name reads as null, which
// toString turns into an empty string.
const QString kModifiers = QStringLiteral(
    "select m.modifierid, m.modcatid, m.name, m.price, m.itemid, m.qty, m.barcode, m.usepricesched, i.name "
    "from Modifier m left join Item i on i.itemid = m.itemid where m.modcatid = :modcatid order by "
    "m.modifierid");
const QString kInsertModifier =
    QStringLiteral("insert into Modifier (modcatid, name, price, itemid, qty, barcode, usepricesched) values "
                   "(:modcatid, :name, "
                   ":price, :itemid, :qty, :barcode, :usepricesched) returning modifierid");
const QString kUpdateModifier = QStringLiteral(
    "update Modifier set modcatid=:modcatid, name=:name, price=:price, itemid=:itemid, qty=:qty, "
    "barcode=:barcode, usepricesched=:usepricesched where modifierid=:modifierid");
// Run before the modifier's own delete in SaveModifiers, so no schedule rows are left pointing at
// a removed modifier.
const QString kDeleteModifierSchedule =
    QStringLiteral("delete from ModPriceSched where modifierid=:modifierid");
const QString kDeleteModifier = QStringLiteral("delete from Modifier where modifierid=:modifierid");
const QString kItemName = QStringLiteral("select name from Item where itemid=:itemid");

Params modifierParams(const ModifierRow& r)
{
    // A null stock item and an empty barcode are bound as typed nulls; the flag is written through
    // FlagText.
    Params p{{QStringLiteral("modcatid"), r.modcatid},
             {QStringLiteral("name"), r.name},
             {QStringLiteral("price"), r.price},
             {QStringLiteral("itemid"), r.itemid.isNull() ? QVariant(QMetaType(QMetaType::Int)) : r.itemid},
             {QStringLiteral("qty"), r.qty},
             {QStringLiteral("barcode"),
              r.barcode.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(r.barcode)},
             {QStringLiteral("usepricesched"), FlagText(r.usepricesched)}};
    // The key is added only for an existing row: the update needs it and the insert does not.
    if (r.modifierid > 0) p.insert(QStringLiteral("modifierid"), r.modifierid);
    return p;
}
} // namespace

QList<ModCatRow> LoadModCats(const Db& db)
{
    QList<ModCatRow> rows;
    db.forEach(kModCats, {}, [&](const QSqlRecord& r) {
        rows << ModCatRow{r.value(0).toInt(), r.value(1).toString()};
    });
    return rows;
}

ModCatRow AddModCat(Db& db)
{
    ModCatRow row;
    // Inserted at once with an empty name, so the category has a key before a name is typed.
    row.modcatid = db.insertReturning(kInsertModCat, {{QStringLiteral("name"), QString()}});
    return row;
}

QString SaveModCat(Db& db, const ModCatRow& row)
{
    // Unlike SaveItemCat, an empty name is accepted; only the length is checked.
    const QString tooLong =
        CheckColumnLengths(db, QStringLiteral("modcat"), {{QStringLiteral("name"), row.name}},
                           {{QStringLiteral("name"), Translate(21, QStringLiteral("Name"))}});
    if (!tooLong.isEmpty()) return tooLong;
    // Only an update: the category's row exists from AddModCat on.
    db.exec(kUpdateModCat, {{QStringLiteral("name"), row.name}, {QStringLiteral("modcatid"), row.modcatid}});
    return {};
}

QString DeleteModCatRefusal(const Db& db, int modcatid)
{
    if (!db.scalar(kHasModifiers, {{QStringLiteral("modcatid"), modcatid}}).isNull())
        return Translate(13200,
                         QStringLiteral("This modifier category still has modifiers. Delete them first."));
    return {};
}

void DeleteModCat(Db& db, int modcatid)
{
    // Deletes without checking for modifiers; DeleteModCatRefusal is the separate check.
    db.exec(kDeleteModCat, {{QStringLiteral("modcatid"), modcatid}});
}

QList<ModifierRow> LoadModifiers(const Db& db, int modcatid)
{
    QList<ModifierRow> rows;
    db.forEach(kModifiers, {{QStringLiteral("modcatid"), modcatid}}, [&](const QSqlRecord& r) {
        ModifierRow m;
        m.modifierid = r.value(0).toInt();
        m.modcatid = r.value(1).toInt();
        m.name = r.value(2).toString();
        m.price = r.value(3).toDouble();
        // A null stock item stays a null QVariant; any other value becomes an int.
        m.itemid = r.value(4).isNull() ? QVariant() : QVariant(r.value(4).toInt());
        m.qty = r.value(5).toDouble();
        m.barcode = r.value(6).toString();
        m.usepricesched = IsFlagSet(r.value(7));
        m.itemName = r.value(8).toString();
        rows << m;
    });
    return rows;
}

ModifierRow NewModifierRow(int modcatid)
{
    // Only name and usepricesched come from the defaults; price and qty start at 0, and key 0
    // marks the row as new for SaveModifiers.
    const QVariantMap defaults = RecordRules::instance().newRow(QStringLiteral("modifier"));
    ModifierRow r;
    r.modcatid = modcatid;
    r.name = defaults.value(QStringLiteral("name")).toString();
    r.usepricesched = IsFlagSet(defaults.value(QStringLiteral("usepricesched")));
    return r;
}

QString CheckModifiers(const Db& db, const QList<ModifierRow>& rows)
{
    const QHash<QString, QString> captions{
        {QStringLiteral("name"), Translate(21, QStringLiteral("Name"))},
        {QStringLiteral("barcode"), Translate(7074, QStringLiteral("Barcode:"))}};
    // Rows are checked in order, and the first over-long value ends the check with its refusal.
    for (const ModifierRow& r : rows) {
        const QString e = CheckColumnLengths(
            db, QStringLiteral("modifier"),
            {{QStringLiteral("name"), r.name}, {QStringLiteral("barcode"), r.barcode}}, captions);
        if (!e.isEmpty()) return e;
    }
    return {};
}

void SaveModifiers(Db& db, QList<ModifierRow>& rows, const QList<int>& deleted)
{
    QList<ModifierRow> written;
    RunInTransaction(db, [&] {
        // Working on a copy leaves rows as it was if RunInTransaction exits by an exception.
        written = rows;
        // Deletions come first, each removing the modifier's schedule rows and then the modifier.
        for (int id : deleted) {
            db.exec(kDeleteModifierSchedule, {{QStringLiteral("modifierid"), id}});
            db.exec(kDeleteModifier, {{QStringLiteral("modifierid"), id}});
        }
        // A key above 0 is updated; any other row is inserted and given the returned key.
        for (ModifierRow& r : written) {
            if (r.modifierid > 0)
                db.exec(kUpdateModifier, modifierParams(r));
            else
                r.modifierid = db.insertReturning(kInsertModifier, modifierParams(r));
        }
    });
    rows = written;
}

QString ItemName(const Db& db, int itemid)
{
    return db.scalar(kItemName, {{QStringLiteral("itemid"), itemid}}).toString();
}

} // namespace velmora
