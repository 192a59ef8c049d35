// Moving lines between orders and making orders out of an order: a quantity of a line moved to
// another order, an order moved to another table or merged into the open order there, the copy
// of an order, and dividing an order into equal parts. Each runs in one transaction that holds
// the rows of the open orders it writes, so a second workstation waits and then sees the result.
#pragma once

#include "core/Db.h"

#include <functional>

namespace velmora {

class Prompter;

struct LineMoveSettings
{
    bool groupSameItems = true; // GroupSameItems: a moved part may join a line like it
};

enum class MoveResult {
    Moved,
    Nothing,      // no quantity, the same order, or the line is no longer on the source order
    OrderNotOpen, // one of the two orders was closed or deleted meanwhile
};

// Moves qty of a line of order `from` to order `to`. A quantity at least as large as the line's
// moves the whole line with its modifiers. A smaller one goes to a line of the destination with
// the same item, price, status and worker (when lines of the item may be grouped and that line
// has no modifiers) or to a new line that carries them; the source line keeps the rest and its
// modifiers, which are charged once whatever the quantity.
MoveResult MoveLineQty(Db& db, int from, int menuitemid, int to, double qty, const LineMoveSettings& s);

// A line as the split dialog lists it.
struct SplitLine
{
    int menuitemid = 0;
    QString name;
    double price = 0;
    double qty = 0;
};
QList<SplitLine> LoadSplitLines(Db& db, int orderid);

// The open order of a table that a transfer would merge into (the newest one, other than
// orderid); 0 when the table has none.
int OpenOrderOfTable(Db& db, int tableid, int orderid);

// Moves an open order to another table. False when it is no longer open.
bool MoveOrderToTable(Db& db, int orderid, int tableid);

// Merges the open order `from` into the open order `to`: its lines, its order and tips
// payments, the postings these made to client accounts and its loyalty points move, and the
// emptied order is deleted. Nothing is reversed: the client accounts and folios keep every
// charge. False, with nothing written, when either order is no longer open.
bool MergeOrders(Db& db, int from, int to);

// Deletes an open order that has no lines and no payments (the order a split made and did not
// use). False when it has either, or is gone.
bool DeleteEmptyOrder(Db& db, int orderid);

// A copy of the order and its lines and modifiers under the next order number, with every
// line's status, price, quantity, cost, worker, commission, serial number, expiry date and
// kitchen times; never tax free. Returns the new order's key. Runs in the caller's
// transaction, or in its own.
int DuplicateOrder(Db& db, int orderid);

enum class DivideResult {
    Divided,
    Nothing,        // fewer than two parts
    AlreadyDivided, // told to the user
    OrderNotOpen,   // closed or deleted meanwhile
    Stopped,        // the user stopped it; nothing changed
    Failed,         // a database error; nothing changed, the user was told why
};

// Divides an open order into parts equal orders: its parts count becomes `parts`, storeTotals
// (run inside the transaction, after the count is written) stores the order's totals for one
// part, and parts - 1 copies follow under new numbers, with progress. One transaction: either
// every part exists or nothing changed.
DivideResult DivideOrder(Db& db, Prompter& prompter, int orderid, int parts,
                         const std::function<void()>& storeTotals);

} // namespace velmora
