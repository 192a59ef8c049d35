// Item categories as the owner keeps them: name, notification printer, button colour, icon and
// parent category (a category without a parent is a top-level category of the order screen).
#pragma once

#include "core/Db.h"

#include <QByteArray>
#include <QPair>

namespace velmora {

struct ItemCatRow
{
    int itemcatid = 0;
    QString name;
    QVariant nprinterid; // null: none
    int btcolor = 0;     // 0xBBGGRR
    QByteArray largeicon;
    QVariant parenticid; // null: a top-level category
};

QList<ItemCatRow> LoadItemCats(const Db& db);

// A new category with the defaults of a new row, not yet written (key 0).
ItemCatRow NewItemCat();

// Writes the row, a new one (key 0) by an insert that fills in its key. An empty name, a name
// longer than its column and a parent that is the category itself or one of its own
// subcategories are refused (the refusal is returned, nothing is written).
QString SaveItemCat(Db& db, ItemCatRow& row);

// "Are you sure you want to delete item category "name"?"
QString DeleteItemCatQuestion(const QString& name);
// Why the category may not be deleted (it still has items or subcategories, which would drop
// out of the order screen and the reports); empty when it may.
QString DeleteItemCatRefusal(const Db& db, int itemcatid);
void DeleteItemCat(Db& db, int itemcatid);

// The notification printers to choose from: key and "key - ldn".
QList<QPair<int, QString>> NotificationPrinterChoices(const Db& db);

} // namespace velmora
