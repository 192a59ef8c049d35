// Closing and reopening an order: the statuses of the order, its lines and its payments, the
// loyalty points the close awards and the order's stock. Each runs in one transaction that
// takes the order row only while it is in the state left behind, so that two workstations
// closing (or reopening) the same order at once do it once between them.
#pragma once

#include "core/Db.h"
#include "inventory/TInvChange.h"

namespace velmora {

class TPrefs;
struct CurrentIds;

struct OrderClosingSettings
{
    bool useLoyaltyPointsProgram = false;
    int workstationid = 0; // the workstation that closes or reopens
};

OrderClosingSettings LoadOrderClosingSettings(const TPrefs& prefs, const CurrentIds& current);

// Closes an open order: status 1 with the closing time and this workstation, lines 8, order and
// tips payments 1, the order's points for its client, then its stock out, all in one
// transaction. False, with nothing written, when the order is no longer open (closed or deleted
// on another workstation). A database error (the stock's included) writes nothing and comes
// out as DbError.
bool CloseOrderOnce(Db& db, TInvChange& inv, int orderId, const OrderClosingSettings& s);

// Reopens a closed order: status 0 without a closing time, lines 2, order and tips payments 0,
// the points its closing awarded removed and its stock returned where it was taken from, all in
// one transaction.
// False, with nothing written, when the order is open already or gone.
bool ReopenOrder(Db& db, TInvChange& inv, int orderId, const OrderClosingSettings& s);

} // namespace velmora
