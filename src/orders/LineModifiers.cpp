/*
 * Reads and edits the modifiers stored on one order line. ModifierSession loads the modifiers
 * offered for the line's item once, at construction, with scheduled prices taken at that moment;
 * chosen() reads the stored rows again on each call. Every add and remove goes through write(),
 * which writes only while the line's order is open. After one write finds it closed, the session
 * refuses every later change. RemoveModifier works on a single modifier row of an order, outside
 * any session.
 */
#include "orders/LineModifiers.h"

#include "core/Flags.h"
#include "orders/OrderLock.h"
#include "orders/PriceSchedule.h"

namespace velmora {

namespace {
const QString kLineModCat =
    QStringLiteral("select Item.modcatid from MenuItem inner join Item on Item.itemid=MenuItem.itemid where "
                   "MenuItem.menuitemid=:menuitemid");
const QString kAvailable = QStringLiteral("select modifierid, name, price, usepricesched, barcode from "
                                          "Modifier where modcatid=:modcatid order by modifierid");
const QString kChosen =
    QStringLiteral("select MenuMod.menumodid, MenuMod.modifierid, Modifier.name, "
                   "MenuMod.qty, MenuMod.price from MenuMod left join "
                   "Modifier on Modifier.modifierid=MenuMod.modifierid where "
                   "MenuMod.menuitemid=:menuitemid order by MenuMod.menuitemid, MenuMod.menumodid");
// Rows of this modifier on the line, lowest key first. Callers change only the first row returned.
const QString kModOnLine = QStringLiteral("select menumodid, qty from MenuMod where menuitemid=:menuitemid "
                                          "and modifierid+0=:modifierid order by menuitemid, menumodid");
// Quantities change relative to what is stored: another workstation's change stays.
const QString kIncModQty = QStringLiteral("UPDATE MenuMod set qty = qty + 1 where menumodid=:menumodid");
const QString kInsertMod = QStringLiteral("INSERT INTO MenuMod (menuitemid, modifierid, price, qty) VALUES "
                                          "(:menuitemid, :modifierid, :price, :qty)");
const QString kDeleteMod =
    QStringLiteral("DELETE FROM MenuMod WHERE menuitemid = :menuitemid and modifierid+0=:modifierid");
// One less while two or more are left; otherwise the row goes.
const QString kDecModQty =
    QStringLiteral("update MenuMod set qty = qty - 1 where menumodid=:menumodid and qty >= 2");
// Both keep to the modifiers of the order's own lines.
const QString kDecOrderModQty = QStringLiteral(
    "update MenuMod set qty = qty - 1 where menumodid=:menumodid and qty >= 2 and menuitemid in "
    "(select menuitemid from MenuItem where orderid=:orderid)");
const QString kDeleteOrderMod =
    QStringLiteral("delete from MenuMod where menumodid=:menumodid and menuitemid in "
                   "(select menuitemid from MenuItem where orderid=:orderid)");
} // namespace

ModifierSession::ModifierSession(Db& db, int menuitemid) : m_db(db), m_menuitemid(menuitemid)
{
    const QVariant modcat = m_db.scalar(kLineModCat, {{QStringLiteral("menuitemid"), menuitemid}});
    // With no category value nothing is offered. add then still inserts any modifier id, at price
    // 0.
    if (modcat.isNull()) return;
    // A list kept in step with m_available by index. Scheduled prices are looked up only after
    // every row of the query has been read.
    QList<bool> scheduled;
    m_db.forEach(kAvailable, {{QStringLiteral("modcatid"), modcat}}, [&](const QSqlRecord& r) {
        // Barcodes are trimmed here, so addByBarcode can compare them exactly with its trimmed
        // text.
        m_available << AvailableModifier{r.value(0).toInt(), r.value(1).toString(), r.value(2).toDouble(),
                                         r.value(4).toString().trimmed()};
        scheduled << IsFlagSet(r.value(3));
    });
    for (qsizetype i = 0; i < m_available.size(); ++i)
        if (scheduled[i])
            m_available[i].nowPrice =
                ScheduledPrice(m_db, m_available[i].modifierid, true, m_available[i].nowPrice);
}

// Rows with no matching Modifier still appear because of the left join; their name reads as an
// empty string.
QList<ChosenModifier> ModifierSession::chosen() const
{
    QList<ChosenModifier> list;
    m_db.forEach(kChosen, {{QStringLiteral("menuitemid"), m_menuitemid}}, [&](const QSqlRecord& r) {
        list << ChosenModifier{r.value(0).toInt(), r.value(1).toInt(), r.value(2).toString(),
                               r.value(3).toInt(), r.value(4).toDouble()};
    });
    return list;
}

bool ModifierSession::write(const std::function<void()>& work)
{
    if (m_orderClosed) return false;
    // Once a write fails, m_orderClosed stays true for the rest of the session. Later calls return
    // false without touching the database.
    m_orderClosed = !WriteOpenOrderOfLine(m_db, m_menuitemid, work);
    return !m_orderClosed;
}

bool ModifierSession::add(int modifierid)
{
    const Params key{{QStringLiteral("menuitemid"), m_menuitemid},
                     {QStringLiteral("modifierid"), modifierid}};
    // The price of the last offered entry with this id, or 0 when the modifier is not offered. It
    // is used only when a new row is inserted.
    double price = 0;
    for (const AvailableModifier& m : m_available)
        if (m.modifierid == modifierid) price = m.nowPrice;
    return write([&] {
        const QList<QSqlRecord> rows = m_db.rows(kModOnLine, key);
        // A modifier already on the line gets one more on its first row, and that row keeps its
        // stored price. Example: quantity 2 becomes 3; a modifier not yet on the line gets a new
        // row with quantity 1.
        if (!rows.isEmpty()) {
            m_db.exec(kIncModQty, {{QStringLiteral("menumodid"), rows.first().value(0)}});
            return;
        }
        Params p = key;
        p.insert(QStringLiteral("price"), price);
        p.insert(QStringLiteral("qty"), 1);
        m_db.exec(kInsertMod, p);
    });
}

bool ModifierSession::remove(int modifierid)
{
    const Params key{{QStringLiteral("menuitemid"), m_menuitemid},
                     {QStringLiteral("modifierid"), modifierid}};
    return write([&] {
        const QList<QSqlRecord> rows = m_db.rows(kModOnLine, key);
        // A modifier not on the line is a no-op, yet it still counts as a successful write.
        if (rows.isEmpty()) return;
        // The decrement touches no row at quantity 1, so the delete runs instead. Example:
        // quantity 3 becomes 2; quantity 1 deletes every row of that modifier on the line.
        const QSqlQuery less = m_db.exec(kDecModQty, {{QStringLiteral("menumodid"), rows.first().value(0)}});
        if (less.numRowsAffected() == 0) m_db.exec(kDeleteMod, key);
    });
}

bool ModifierSession::addByBarcode(const QString& text)
{
    const QString code = text.trimmed();
    if (code.isEmpty()) return false;
    for (const AvailableModifier& m : m_available) {
        // The first offered modifier with that barcode wins. True means a barcode matched; whether
        // add wrote anything shows in orderClosed().
        if (m.barcode == code) {
            add(m.modifierid);
            return true;
        }
    }
    return false;
}

// Uses the same decrement-or-delete rule as remove, but by the row's own key, and limited to the
// lines of orderid. A key belonging to another order changes nothing.
void RemoveModifier(Db& db, int orderid, int menumodid)
{
    const Params key{{QStringLiteral("menumodid"), menumodid}, {QStringLiteral("orderid"), orderid}};
    if (db.exec(kDecOrderModQty, key).numRowsAffected() == 0) db.exec(kDeleteOrderMod, key);
}

} // namespace velmora
