// What is on hand of each item at each stock location, derived from the stock journal
// (InvChange). The journal stays the record: the balance is kept by a trigger on the journal,
// in the transaction of each movement, by relative update, so every writer (this program, an
// older copy, a script) keeps it; it can be rebuilt from the journal at any time.
#pragma once

#include "core/Db.h"

#include <QList>
#include <QString>

namespace velmora {

// One balance that does not match the journal's sums of its costed movements.
struct StockBalanceGap
{
    int itemId = 0;
    int stockLocId = 0;
    double balanceQty = 0, journalQty = 0;
    double balanceValue = 0, journalValue = 0;
};

// The balance's quantity and value of an item at a location (zero when it has no movement).
struct StockBalanceRow
{
    double qty = 0;
    double value = 0;
};
StockBalanceRow ReadStockBalance(const Db& db, int itemId, int stockLocId);

// Replaces every balance with the journal's sums, in one transaction (started again when a
// movement recorded meanwhile conflicts with it). Returns how many balances there are.
int RebuildStockBalance(Db& db);

// The balances that differ from the journal (a quantity or value off by more than rounding).
QList<StockBalanceGap> StockBalanceGaps(const Db& db);

} // namespace velmora
