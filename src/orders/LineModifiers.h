// The modifiers of one order line: those its item's modifier category offers, and those chosen.
#pragma once

#include "core/Db.h"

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
    void add(int modifierid);
    // One less; the row goes when its quantity is below 2.
    void remove(int modifierid);
    // Adds the offered modifier whose barcode is the (trimmed) text; false when none has it.
    bool addByBarcode(const QString& text);

private:
    Db& m_db;
    int m_menuitemid;
    QList<AvailableModifier> m_available;
};

// The "Remove Modifier" command on one modifier row.
void RemoveModifier(Db& db, int menumodid);

} // namespace velmora
