// Modifier categories and their modifiers as the owner keeps them. A category's name is
// written when it is posted; its modifiers are kept in memory and written together on Save.
#pragma once

#include "core/Db.h"

namespace velmora {

struct ModCatRow
{
    int modcatid = 0;
    QString name;
};

struct ModifierRow
{
    int modifierid = 0; // 0 until written
    int modcatid = 0;
    QString name;
    double price = 0;
    QVariant itemid; // the stock item one unit consumes; null: none
    double qty = 0;  // of that stock item per unit
    QString barcode;
    bool usepricesched = false;
    QString itemName; // display: the stock item's name
};

QList<ModCatRow> LoadModCats(const Db& db);
// Writes a new category (empty name) and returns it with its key.
ModCatRow AddModCat(Db& db);
// Writes the name; a name longer than its column is refused (returned).
QString SaveModCat(Db& db, const ModCatRow& row);
// Why the category may not be deleted (it still has modifiers); empty when it may.
QString DeleteModCatRefusal(const Db& db, int modcatid);
void DeleteModCat(Db& db, int modcatid);

QList<ModifierRow> LoadModifiers(const Db& db, int modcatid);
// A new row of the category with the defaults of a new modifier.
ModifierRow NewModifierRow(int modcatid);
// The first row with a name or barcode over its column's length, as a refusal; empty when all fit.
QString CheckModifiers(const Db& db, const QList<ModifierRow>& rows);
// Writes the rows (new ones get their keys) and deletes the deleted ones with their price
// schedules, in one transaction.
void SaveModifiers(Db& db, QList<ModifierRow>& rows, const QList<int>& deleted);
// The name of an item, for the modifier's stock item.
QString ItemName(const Db& db, int itemid);

} // namespace velmora
