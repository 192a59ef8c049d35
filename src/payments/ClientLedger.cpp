/*
 * Keeps ClientAccount movements and the Client balance in step, and records loyalty points per
 * order or deposit. Every posting inserts a movement and adds the same amount to accountbalance.
 * Reversing or moving movements first sums them per client and adjusts those balances; only then
 * are the rows deleted or reassigned, since the sums could not be read afterwards.
 * UnreversedMovementStay pairs postings with their opposite amounts to find which stay still holds
 * one. Points rows are located through PointsOwnerCondition and removed one at a time, newest
 * first.
 */
#include "payments/ClientLedger.h"

#include "core/Clock.h"
#include "core/Translation.h"

#include <cmath>

namespace velmora {

static const QString kInsertMovement = QStringLiteral(
    "insert into ClientAccount (sdate, clientid, amount, movetypeid, moveorderid,stayid) values "
    "(CURRENT_TIMESTAMP, :clientid, :amount, :movetypeid, :moveorderid, :stayid) returning clientaccountid");

// A posting to a stay holds the stay's row until it commits: a check-out, which closes the stay
// only while nothing is due, then waits for it and sees it.
static const QString kHoldStay = QStringLiteral("update Stay set stayid=stayid where stayid=:stayid");

int PostAccountMovement(Db& db, int clientId, AccountMove moveType, int moveOrderId, int stayId,
                        double amount)
{
    // Stay 0 means no stay: no row is held, and stayid is stored as 0.
    if (stayId != 0) db.exec(kHoldStay, {{QStringLiteral("stayid"), stayId}});
    const int key = db.insertReturning(kInsertMovement, {{QStringLiteral("clientid"), clientId},
                                                         {QStringLiteral("amount"), amount},
                                                         {QStringLiteral("movetypeid"), code(moveType)},
                                                         {QStringLiteral("moveorderid"), moveOrderId},
                                                         {QStringLiteral("stayid"), stayId}});
    // The balance changes after the insert, by the same amount: posting 30 to a balance of 100
    // gives 130.
    AdjustBalance(db, clientId, amount);
    return key;
}

static const QString kStayMovementSums = QStringLiteral(
    "select clientid, sum(amount) from ClientAccount where stayid=:stayid and clientid<>:clientid "
    "group by clientid");
static const QString kMoveStayMovements = QStringLiteral(
    "update ClientAccount set clientid=:clientid where stayid=:stayid and clientid<>:clientid");

void MoveStayMovements(Db& db, int stayId, int toClientId)
{
    // Both queries use these parameters. clientid is the receiving client, so rows that already
    // belong to that client are left out.
    const Params p{{QStringLiteral("stayid"), stayId}, {QStringLiteral("clientid"), toClientId}};
    Transaction tx(db);
    // Say stay 7 holds movements of client 3 summing 40 and of client 5 summing -10, and is moved
    // to client 9. Client 3 goes down 40, client 5 goes up 10, and client 9 goes up 30 in all.
    for (const QSqlRecord& r : db.rows(kStayMovementSums, p)) {
        const double amount = r.value(1).toDouble();
        AdjustBalance(db, r.value(0).toInt(), -amount);
        AdjustBalance(db, toClientId, amount);
    }
    // The rows are reassigned only after the sums are read; done the other way round, the sum
    // query would find no rows and no balance would change.
    db.exec(kMoveStayMovements, p);
    tx.commit();
}

static const QString kMovement =
    QStringLiteral("select clientaccountid, clientid, amount, movetypeid, moveorderid, stayid "
                   "from ClientAccount where clientaccountid=:clientaccountid");

std::optional<AccountMovement> LoadAccountMovement(Db& db, int clientaccountid)
{
    // Null columns are read as 0.
    const auto rows = db.rows(kMovement, {{QStringLiteral("clientaccountid"), clientaccountid}});
    if (rows.isEmpty()) return std::nullopt;
    const QSqlRecord& r = rows.first();
    return AccountMovement{r.value(0).toInt(), r.value(1).toInt(), r.value(2).toDouble(),
                           r.value(3).toInt(), r.value(4).toInt(), r.value(5).toInt()};
}

static const QString kAdjustBalance = QStringLiteral(
    "update Client set accountbalance=accountbalance+:accountbalance where clientid=:clientid");

void AdjustBalance(Db& db, int clientId, double amount)
{
    db.exec(kAdjustBalance,
            {{QStringLiteral("accountbalance"), amount}, {QStringLiteral("clientid"), clientId}});
}

static const QString kBalanceAndLimit = QStringLiteral("select * from Client where clientid=:clientid");

std::optional<BalanceAndLimit> GetBalanceAndLimit(Db& db, int clientId)
{
    const auto rows = db.rows(kBalanceAndLimit, {{QStringLiteral("clientid"), clientId}});
    if (rows.isEmpty()) return std::nullopt;
    // Both values are read by column name from the whole row; a null column gives 0.
    return BalanceAndLimit{rows.first().value(QStringLiteral("accountbalance")).toDouble(),
                           rows.first().value(QStringLiteral("accountlimit")).toDouble()};
}

// Movements of one payment carry its signed amount; a reversal carries the opposite. Amounts
// are compared to a tenth of the smallest money unit one would ever use.
static const QString kMovementsOfAmount = QStringLiteral(
    "select clientaccountid, stayid, amount from ClientAccount where clientid=:clientid and "
    "movetypeid=:movetypeid and moveorderid=:moveorderid and (abs(amount-:amount)<0.00001 or "
    "abs(amount+:amount)<0.00001) order by clientid, movetypeid, moveorderid, clientaccountid");

std::optional<int> UnreversedMovementStay(Db& db, int clientId, AccountMove moveType, int moveOrderId,
                                          double amount)
{
    QList<int> open; // stays of movements not yet reversed, oldest first
    db.forEach(kMovementsOfAmount,
               {{QStringLiteral("clientid"), clientId},
                {QStringLiteral("movetypeid"), code(moveType)},
                {QStringLiteral("moveorderid"), moveOrderId},
                {QStringLiteral("amount"), amount}},
               [&](const QSqlRecord& r) {
                   // A row with the same amount is a posting and opens its stay; a row with the
                   // opposite amount is a reversal and closes the newest open one. Rows arrive in
                   // key order, since the other sort columns are fixed by the where clause. With
                   // amount 25 and rows +25 (stay 4), +25 (stay 6), -25, the open list goes [4],
                   // [4,6], [4], and 4 is returned. With amount 0, every row counts as a reversal,
                   // so the result is none.
                   const bool same = std::abs(r.value(2).toDouble() - amount) < 0.00001;
                   if (same && amount != 0)
                       open << r.value(1).toInt();
                   else if (!open.isEmpty())
                       open.removeLast();
               });
    if (open.isEmpty()) return std::nullopt;
    return open.last();
}

static const QString kMovementSums = QStringLiteral(
    "select sum(amount) as sum_amount, clientid  from ClientAccount  where moveorderid=:moveorderid and "
    "movetypeid=:movetypeid group by clientid");
static const QString kDeleteMovements =
    QStringLiteral("delete from ClientAccount where moveorderid=:moveorderid and movetypeid=:movetypeid");

void ReverseMovements(Db& db, int moveOrderId, AccountMove moveType)
{
    const Params p{{QStringLiteral("moveorderid"), moveOrderId},
                   {QStringLiteral("movetypeid"), code(moveType)}};
    Transaction tx(db);
    // Every client the postings went to gets its share back, not only the first one.
    for (const QSqlRecord& r : db.rows(kMovementSums, p))
        if (!r.value(0).isNull()) AdjustBalance(db, r.value(1).toInt(), -r.value(0).toDouble());
    // Deletion comes after the balances are set back, because the sums were read from these same
    // rows. Two postings of 20 to client 3 and one of 15 to client 8 under one order take 40 off
    // client 3 and 15 off client 8.
    db.exec(kDeleteMovements, p);
    tx.commit();
}

static const QString kAccountList = QStringLiteral(
    "select clientaccountid, sdate, amount, movetypeid, moveorderid, stayid from ClientAccount "
    "where clientid=:clientid order by sdate desc");

QList<AccountListRow> LoadAccountMovements(Db& db, int clientId)
{
    QList<AccountListRow> list;
    db.forEach(kAccountList, {{QStringLiteral("clientid"), clientId}}, [&](const QSqlRecord& r) {
        list << AccountListRow{r.value(0).toInt(), r.value(1).toDateTime(), r.value(2).toDouble(),
                               r.value(3).toInt(), r.value(4).toInt(),      r.value(5).toInt()};
    });
    return list;
}

QString AccountMoveName(int movetypeid, double amount)
{
    switch (AccountMove(movetypeid)) {
    case AccountMove::SalesOrder:
        return Translate(11000, QStringLiteral("Sales Order"));
    case AccountMove::Deposit:
        // A negative amount lowers what the client owes, so it is named a deposit; a positive
        // amount is a withdrawal.
        return amount < 0 ? Translate(11001, QStringLiteral("Deposit into Account"))
                          : Translate(11002, QStringLiteral("Withdraw from Account"));
    case AccountMove::RoomCharge:
        return Translate(11003, QStringLiteral("Room Charge"));
    }
    // A movetypeid outside the enum is shown as its number: 5 gives "5".
    return QString::number(movetypeid);
}

static const QString kTotalPoints =
    QStringLiteral("select sum(points) as total from loyaltypoint where clientid=:clientid");

int TotalPoints(Db& db, int clientId)
{
    // The sum over no rows is null, which reads as 0.
    return db.scalar(kTotalPoints, {{QStringLiteral("clientid"), clientId}}).toInt();
}

static const QString kAddPoints =
    QStringLiteral("insert into loyaltypoint (clientid, orderid, cadepositid, points, sdate, efdate)  values "
                   "(:clientid, :orderid, :cadepositid, :points, :sdate, :efdate)");

QString PointsOwnerCondition(PointsOf kind)
{
    // A deposit's rows carry its key in both orderid and cadepositid, so both are tested against
    // the same parameter. An order's rows must have cadepositid empty, which keeps an order and a
    // deposit with equal keys apart.
    return kind == PointsOf::Deposit ? QStringLiteral("orderid=:orderid and cadepositid=:orderid")
                                     : QStringLiteral("orderid=:orderid and cadepositid is null");
}

void AddPoints(Db& db, int clientId, int orderId, int points, PointsOf kind)
{
    const QDateTime now = AppClock().now();
    // sdate and efdate get the same time from AppClock. cadepositid is bound as null for an order.
    db.exec(kAddPoints,
            {{QStringLiteral("clientid"), clientId},
             {QStringLiteral("orderid"), orderId},
             {QStringLiteral("cadepositid"), kind == PointsOf::Deposit ? QVariant(orderId) : QVariant()},
             {QStringLiteral("points"), points},
             {QStringLiteral("sdate"), now},
             {QStringLiteral("efdate"), now}});
}

// %1 takes PointsOwnerCondition. "first 1" with the key descending picks the newest matching row,
// whichever client it belongs to.
static const QString kFindPointsRow = QStringLiteral(
    "select first 1 loyaltypointid from loyaltypoint where %1 and points=:points order by loyaltypointid "
    "desc");
static const QString kFindClientPointsRow =
    QStringLiteral("select first 1 loyaltypointid from loyaltypoint where clientid=:clientid and %1 and "
                   "points=:points order by loyaltypointid desc");
static const QString kDeletePointsRow =
    QStringLiteral("delete from loyaltypoint where loyaltypointid=:loyaltypointid");

// A null id from the lookup means no row matched: nothing is deleted and false is returned.
// Otherwise that single row is deleted by its key.
static bool removeFound(Db& db, const QVariant& id)
{
    if (id.isNull()) return false;
    db.exec(kDeletePointsRow, {{QStringLiteral("loyaltypointid"), id}});
    return true;
}

bool RemovePointsRow(Db& db, int orderId, int points, PointsOf kind)
{
    return removeFound(db,
                       db.scalar(kFindPointsRow.arg(PointsOwnerCondition(kind)),
                                 {{QStringLiteral("orderid"), orderId}, {QStringLiteral("points"), points}}));
}

bool RemovePoints(Db& db, int clientId, int orderId, int points, PointsOf kind)
{
    // Same lookup as RemovePointsRow, but limited to this client's rows.
    return removeFound(db, db.scalar(kFindClientPointsRow.arg(PointsOwnerCondition(kind)),
                                     {{QStringLiteral("clientid"), clientId},
                                      {QStringLiteral("orderid"), orderId},
                                      {QStringLiteral("points"), points}}));
}

static const QString kPointsRows =
    QStringLiteral("select loyaltypointid, sdate, points, orderid from loyaltypoint where "
                   "clientid=:clientid order by sdate");

QList<PointsRow> LoadPointsRows(Db& db, int clientId)
{
    QList<PointsRow> list;
    // Rows come oldest first by sdate. For a deposit's row, orderid holds the deposit's key.
    db.forEach(kPointsRows, {{QStringLiteral("clientid"), clientId}}, [&](const QSqlRecord& r) {
        list << PointsRow{r.value(0).toInt(), r.value(1).toDateTime(), r.value(2).toInt(),
                          r.value(3).toInt()};
    });
    return list;
}

} // namespace velmora
