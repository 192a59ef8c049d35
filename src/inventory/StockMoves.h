// The stock effect of selling and refunding: an item's movement with its components exploded,
// taking an order's stock out when it is closed, giving it back when it is deleted, the estimated
// cost of an item, and the item window's manual additions and removals.
#pragma once

#include "inventory/TInvChange.h"

#include <QDateTime>
#include <QString>

namespace velmora {

class Prompter;

// Records the movements of quantity (unsigned; the kind gives the direction) of one sold or
// refunded item under the order line key, its components exploded, and returns the item's
// unit cost. A refund of an item not marked "return to stock" moves nothing.
double MoveItemStock(TInvChange& inv, int itemId, int lineKey, StockChangeType type, const QDateTime& expDate,
                     const QString& serial, double qty);

// Takes out the stock of a closed order (its lines and item-linked modifiers, each part of a
// divided order consuming its share) and stores the costs found on the lines and modifiers.
// Stock leaves once: a line or modifier whose stock is out (not reversed) is passed over, so
// closing again after a reopening, or two workstations closing together, take nothing twice.
// Written whole or not at all; nothing happens when the inventory module is off.
void StockOutForOrder(TInvChange& inv, int orderId);

// Before an order is deleted, and when it is reopened: reverses, with the paired kind and at
// the stock location it was taken from, every sale or refund movement recorded for its lines
// and modifiers (components included) that is not reversed yet.
void ReturnStockOfOrder(TInvChange& inv, int orderId);
// The same for one line with its modifiers, before the line is deleted.
void ReturnStockOfLine(TInvChange& inv, int menuitemid);
// The same for one modifier row, before it is deleted.
void ReturnStockOfModifier(TInvChange& inv, int menumodid);

// The add-to-order check with AllowSellWithZeroQty off: true when every stock item that a sale
// of the item takes out (the item itself, or the components of a composed item) has stock
// above 0 at the current stock location. An item that keeps no stock always passes.
bool StockAllowsSale(const TInvChange& inv, int itemId);

// Estimated cost of qty units: the average over the item's movements at the settings' stock
// location, or the sum over its components. Display only.
double ItemUnitCost(const TInvChange& inv, int itemId, double qty);

// "Add to Stock" of the item window: nothing happens unless qty is above 0.
bool AddToStock(TInvChange& inv, int itemId, double qty, double cost);
// "Remove from Stock": refused with "Cannot remove from stock this quantity" unless qty is
// above 0 and no more than the quantity on hand.
bool RemoveFromStock(TInvChange& inv, Prompter& prompter, int itemId, double qty, double cost);

} // namespace velmora
