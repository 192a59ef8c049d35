// Closing and reopening an order: the statuses of the order, its lines and its payments, the
// loyalty points the close awards and the order's stock. Each runs in one transaction that
// takes the order row only while it is in the state left behind, so that two workstations
// closing (or reopening) the same order at once do it once between them.
#pragma once

#include "core/Db.h"
#include "inventory/TInvChange.h"
#include "orders/OrderWorkflow.h"
#include "payments/TurnoverDiscount.h"

namespace velmora {

class TPrefs;
class TGlobals;
struct CurrentIds;

struct OrderClosingSettings
{
    bool useLoyaltyPointsProgram = false;
    int workstationid = 0; // the workstation that closes or reopens
    // Takepayment: the order is closed after its payment, which must still cover its total.
    bool paidInFull = false;
    // SetClientDiscountOnTurnover with the turnover table.
    bool setClientDiscountOnTurnover = false;
    TTurnoverDiscount turnover{};
};

// Read at each close and reopen, so that a change in the preferences applies to the next one.
OrderClosingSettings LoadOrderClosingSettings(const TPrefs& prefs, const TGlobals& globals,
                                              const CurrentIds& current);

// Closes an open order: status 1 with the closing time and this workstation, lines 8, order and
// tips payments 1, the order's points for its client, the client's turnover discount, then its
// stock out, all in one transaction. NotOpen, with nothing written, when the order is no longer
// open (closed or deleted on another workstation); NotPaid, with nothing written, when it is to
// be paid in full and its stored total and its payments differ as they stand under its lock. A
// database error (the stock's included) writes nothing and comes out as DbError.
CloseResult CloseOrderOnce(Db& db, TInvChange& inv, int orderId, const OrderClosingSettings& s);

// Reopens a closed order (status 1; a reconciled or z-closed one stays as it is): status 0
// without a closing time, lines 2, order and tips payments 0, the points its closing awarded
// removed, the client's turnover discount recomputed and its stock returned where it was taken
// from, all in one transaction. False, with nothing written, when the order is not closed.
bool ReopenOrder(Db& db, TInvChange& inv, int orderId, const OrderClosingSettings& s);

} // namespace velmora
