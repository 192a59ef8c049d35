// The modifiers of one order line: those its item's modifier category offers, and those chosen.
#pragma once

#include "core/Db.h"

#include <functional>

namespace velmora {

struct AvailableModifier
{
    int modifierid = 0;
    QString name;
    double nowPrice = 0;
    QString barcode;
};

struct ChosenModifier
{
    int menumodid = 0;
    int modifierid = 0;
    QString name;
    int qty = 0;
    double price = 0;
};

class ModifierSession
{
public:
    ModifierSession(Db& db, int menuitemid);

    int menuitemid() const { return m_menuitemid; }
    // Offered modifiers with their prices now, by key.
    const QList<AvailableModifier>& available() const { return m_available; }
    // The line's modifiers as stored.
    QList<ChosenModifier> chosen() const;

    // One more of the modifier on the line (a new row at its current price, quantity 1).
    // Each change is written only while the line's order is open: false when it is not.
    bool add(int modifierid);
    // One less; the row goes when its quantity is below 2.
    bool remove(int modifierid);
    // Adds the offered modifier whose barcode is the (trimmed) text; false when none has it.
    bool addByBarcode(const QString& text);
    // A change found the order closed or deleted on another workstation (or the line removed
    // there): nothing more is written.
    bool orderClosed() const { return m_orderClosed; }

private:
    bool write(const std::function<void()>& work);

    Db& m_db;
    int m_menuitemid;
    QList<AvailableModifier> m_available;
    bool m_orderClosed = false;
};

// The "Remove Modifier" command on one modifier row of the order. It runs inside the
// transaction that holds the order's row.
void RemoveModifier(Db& db, int orderid, int menumodid);

} // namespace velmora
