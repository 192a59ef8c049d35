// Client account postings and loyalty points as payments write them. Each call is one step of
// a larger write: callers run it inside their transaction.
#pragma once

#include "core/Db.h"

#include <QDateTime>
#include <QList>
#include <optional>

namespace velmora {

// ClientAccount.movetypeid
enum class AccountMove { SalesOrder = 0, Deposit = 1, RoomCharge = 2 };
constexpr int code(AccountMove m)
{
    return int(m);
}

struct BalanceAndLimit
{
    double accountbalance = 0;
    double accountlimit = 0;
};

// One ClientAccount row.
struct AccountMovement
{
    int clientaccountid = 0;
    int clientid = 0;
    double amount = 0;
    int movetypeid = 0;
    int moveorderid = 0;
    int stayid = 0;
};

// Writes the movement and changes the balance by the same amount (positive: the client owes more).
// A movement of a stay first takes the stay's row, as a check-out does. Returns the movement's key.
int PostAccountMovement(Db& db, int clientId, AccountMove moveType, int moveOrderId, int stayId,
                        double amount);
// None when there is no movement with this key.
std::optional<AccountMovement> LoadAccountMovement(Db& db, int clientaccountid);
void AdjustBalance(Db& db, int clientId, double amount);
// None when the client does not exist.
std::optional<BalanceAndLimit> GetBalanceAndLimit(Db& db, int clientId);

// The stay of the latest movement of this kind and amount for the order that no later movement
// has reversed yet; none when every such movement is already reversed (or there is none).
std::optional<int> UnreversedMovementStay(Db& db, int clientId, AccountMove moveType, int moveOrderId,
                                          double amount);

// Takes the movements of one order, deposit or room charge off the balance of every client they
// were posted for, and deletes them.
void ReverseMovements(Db& db, int moveOrderId, AccountMove moveType);

// Gives every movement of the stay to the client, moving their amounts from the balances of the
// clients they were posted for to the client's balance.
void MoveStayMovements(Db& db, int stayId, int toClientId);

// A client's movements, newest first, as the account list shows them.
struct AccountListRow
{
    int clientaccountid = 0;
    QDateTime sdate;
    double amount = 0;
    int movetypeid = 0;
    int moveorderid = 0;
    int stayid = 0;
};
QList<AccountListRow> LoadAccountMovements(Db& db, int clientId);
// "Sales Order", "Deposit into Account" / "Withdraw from Account" (by the sign), "Room Charge".
QString AccountMoveName(int movetypeid, double amount);

// The sum of the client's points (0 without rows).
int TotalPoints(Db& db, int clientId);
// What a points movement belongs to. Orders and deposits are numbered by separate counters, so a
// movement is found by its kind and key together: a deposit's movement keeps the deposit's key in
// orderid too, and also in cadepositid, which an order's movement leaves empty.
enum class PointsOf { Order, Deposit };
void AddPoints(Db& db, int clientId, int orderId, int points, PointsOf kind = PointsOf::Order);
// Removes one movement of exactly these points for the order or deposit (the newest, by its key),
// whichever client it was written for: the order's client may have changed since. False when there
// is none.
bool RemovePointsRow(Db& db, int orderId, int points, PointsOf kind = PointsOf::Order);
// Removes one row of exactly these points for the client and order or deposit (the newest, by its
// key). False when there is none.
bool RemovePoints(Db& db, int clientId, int orderId, int points, PointsOf kind = PointsOf::Order);
// The condition, on loyaltypoint, that picks the movements of the order or deposit :orderid.
QString PointsOwnerCondition(PointsOf kind);

struct PointsRow
{
    int loyaltypointid = 0;
    QDateTime sdate;
    int points = 0;
    int orderid = 0;
};
// The client's points movements, oldest first.
QList<PointsRow> LoadPointsRows(Db& db, int clientId);

} // namespace velmora
