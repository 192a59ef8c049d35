// Deleting an order with everything it wrote: its stock back, its lines and modifiers, its order
// and tips payments, its postings to client accounts, its loyalty points and the gift cards its
// lines sold. Deposits stay.
#pragma once

#include "core/Db.h"
#include "inventory/TInvChange.h"

namespace velmora {

// One transaction, retried when another workstation writes the order meanwhile. A database
// error leaves everything as it was and comes out as DbError.
void DeleteOrder(Db& db, TInvChange& inv, int orderId);

} // namespace velmora
