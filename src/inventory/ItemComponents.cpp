/*
 * Adds and removes item components while keeping an item's composed flag in step. Before a
 * component is added, ComponentWouldCycle walks down the stored component links breadth first. If
 * the parent item can be reached from the new component, the addition is refused. Adding a
 * component inserts its row and marks the parent as composed in one transaction. Deleting a
 * component removes the row and sets hascomps again from the number of components that remain.
 */
#include "inventory/ItemComponents.h"

#include "core/Flags.h"
#include "core/Prompter.h"
#include "core/Translation.h"

#include <QSet>
#include <QSqlRecord>

namespace velmora {

namespace {
const QString kComponentsOf = QStringLiteral("select compitemid from ItemComp where itemid=:itemid");
const QString kInsertComponent = QStringLiteral(
    "insert into ItemComp (itemid,compitemid,qty) values (:itemid,:compitemid,1) returning itemcompid");
// A composed item is never a stock item.
const QString kMarkComposed = QStringLiteral(
    "update Item set hascomps='1', isstockitem='0', ispurchaseitem='0', serialized='0' where itemid=:itemid");
const QString kComponentOwner = QStringLiteral("select itemid from ItemComp where itemcompid=:itemcompid");
const QString kDeleteComponent = QStringLiteral("delete from ItemComp where itemcompid=:itemcompid");
const QString kCountComponents = QStringLiteral("select count(*) from ItemComp where itemid=:itemid");
const QString kSetHasComps = QStringLiteral("update Item set hascomps=:hascomps where itemid=:itemid");
} // namespace

// Example: A has component B, and B has component C. Asking to add A to C gives itemId C and
// compItemId A. The walk from A finds B, then from B finds C, which equals itemId, so the result
// is true.
bool ComponentWouldCycle(const Db& db, int itemId, int compItemId)
{
    if (itemId == compItemId) return true;
    // Is itemId reachable from compItemId through the components? Visited items are not walked
    // again, so a cycle already in the data ends the walk too.
    QSet<int> seen{compItemId};
    QList<int> level{compItemId};
    while (!level.isEmpty()) {
        QList<int> next;
        for (int id : level) {
            for (const QSqlRecord& r : db.rows(kComponentsOf, {{QStringLiteral("itemid"), id}})) {
                const int c = r.value(0).toInt();
                if (c == itemId) return true;
                if (!seen.contains(c)) {
                    seen.insert(c);
                    next << c;
                }
            }
        }
        level = next;
    }
    return false;
}

int AddComponent(Db& db, Prompter& prompter, int itemId, int compItemId)
{
    if (ComponentWouldCycle(db, itemId, compItemId)) {
        prompter.error(
            Translate(700, QStringLiteral("This item cannot be added: an item cannot be its own component, "
                                          "directly or through other components.")));
        // The refusal has already been shown to the user, so 0 is returned without touching the
        // database.
        return 0;
    }
    int key = 0;
    RunInTransaction(db, [&] {
        key = db.insertReturning(kInsertComponent, {{QStringLiteral("itemid"), itemId},
                                                    {QStringLiteral("compitemid"), compItemId}});
        db.exec(kMarkComposed, {{QStringLiteral("itemid"), itemId}});
    });
    return key;
}

void DeleteComponent(Db& db, int itemCompId)
{
    RunInTransaction(db, [&] {
        const QVariant owner = db.scalar(kComponentOwner, {{QStringLiteral("itemcompid"), itemCompId}});
        // A null owner means the component row is already gone, so nothing is changed.
        if (owner.isNull()) return;
        db.exec(kDeleteComponent, {{QStringLiteral("itemcompid"), itemCompId}});
        // The count is taken after the delete, so removing the last component clears hascomps. The
        // stock, purchase and serialized flags cleared on add stay cleared.
        const bool remain = db.scalar(kCountComponents, {{QStringLiteral("itemid"), owner}}).toInt() > 0;
        db.exec(kSetHasComps,
                {{QStringLiteral("hascomps"), FlagText(remain)}, {QStringLiteral("itemid"), owner}});
    });
}

} // namespace velmora
