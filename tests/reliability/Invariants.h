// What must hold in the database whenever no transaction is in flight, however the program that
// wrote it ended: every operation that spans rows is found whole or not at all. Each rule is a
// query counting the rows that break it.
#pragma once

#include "core/Db.h"
#include "db/StockBalance.h"

#include <QStringList>

namespace velmora::test {

// One rule: a label used in reports and a query returning the single count of rows that break it,
// where zero means the rule holds.
struct Invariant
{
    // Both fields point to string literals with static storage and are converted from Latin-1 when
    // used, so their texts must stay ASCII.
    const char* name;
    const char* countSql;
};

// The list is built once, on the first call, as a function-local static and returned by reference,
// so every caller walks the same list without copying it.
inline const QList<Invariant>& Invariants()
{
    // Most rules come in pairs that check a state from both sides: a closed order against its
    // lines, payments against their order, drawers and site closes against payments and counts.
    // Money comparisons allow 0.005, so only differences of half a cent or more count: an order
    // total of 25.03 against payments summing 25.00 differs by 0.03 and is counted. "is distinct
    // from" treats two nulls as equal, so a payment and drawer both outside any site close do not
    // count.
    static const QList<Invariant> rules{
        {"closed order with a line not at status 8",
         "select count(*) from SOrder o where o.status > 0 and exists (select 1 from MenuItem m "
         "where m.orderid = o.orderid and m.status <> 8)"},
        {"open order with a line at status 8",
         "select count(*) from SOrder o where o.status = 0 and exists (select 1 from MenuItem m "
         "where m.orderid = o.orderid and m.status = 8)"},
        {"payment without its order",
         "select count(*) from OrderPmnt p where not exists (select 1 from SOrder o where o.orderid = "
         "p.orderid)"},
        {"closed payment on an open order",
         "select count(*) from OrderPmnt p join SOrder o on o.orderid = p.orderid where p.status > 0 and "
         "o.status = 0"},
        {"open payment on a closed order",
         "select count(*) from OrderPmnt p join SOrder o on o.orderid = p.orderid where p.status = 0 and "
         "o.status > 0"},
        {"drawer without its payments",
         "select count(*) from ZDrawer d where not exists (select 1 from OrderPmnt p where p.zdrawerid = "
         "d.zdrawerid)"},
        {"drawer with counts but earlier payments of its till still at status 1",
         "select count(*) from ZDrawer d where exists (select 1 from ZMediaCount c where c.zdrawerid = "
         "d.zdrawerid) and exists (select 1 from OrderPmnt p where p.workstationid = d.workstationid and "
         "p.status = 1 and p.orderpmntid < (select max(q.orderpmntid) from OrderPmnt q where q.zdrawerid "
         "= d.zdrawerid))"},
        {"payment of a drawer not reconciled",
         "select count(*) from OrderPmnt where (zdrawerid is not null and status < 2) or (zdrawerid is "
         "null and status >= 2)"},
        {"count of a drawer that does not exist",
         "select count(*) from ZMediaCount c where c.zdrawerid is not null and not exists (select 1 from "
         "ZDrawer d where d.zdrawerid = c.zdrawerid)"},
        {"order left closed with every payment reconciled",
         "select count(*) from SOrder o where o.status = 1 and exists (select 1 from OrderPmnt p where "
         "p.orderid = o.orderid) and not exists (select 1 from OrderPmnt p where p.orderid = o.orderid "
         "and p.status < 2)"},
        // End of day: the site close takes every drawer, the counts the drawers took, and every
        // reconciled payment and order, all at once.
        {"count of a site close without its drawer",
         "select count(*) from ZMediaCount c where c.zsiteid is not null and (c.zdrawerid is null or "
         "not exists (select 1 from ZDrawer d where d.zdrawerid = c.zdrawerid and d.zsiteid = c.zsiteid))"},
        {"count of a closed drawer left out of its site close",
         "select count(*) from ZMediaCount c join ZDrawer d on d.zdrawerid = c.zdrawerid where d.zsiteid is "
         "not null and c.zsiteid is null"},
        {"payment z-closed without its site close, or stamped and not z-closed",
         "select count(*) from OrderPmnt where (status = 3 and zsiteid is null) or (zsiteid is not null and "
         "status <> 3)"},
        {"drawer of a site close with a payment not in it",
         "select count(*) from ZDrawer d where d.zsiteid is not null and exists (select 1 from OrderPmnt p "
         "where p.zdrawerid = d.zdrawerid and p.zsiteid is distinct from d.zsiteid)"},
        {"z-closed payment whose drawer is not in its site close",
         "select count(*) from OrderPmnt p join ZDrawer d on d.zdrawerid = p.zdrawerid where p.status = 3 "
         "and d.zsiteid is distinct from p.zsiteid"},
        {"order z-closed without its site close, or stamped and not z-closed",
         "select count(*) from SOrder where (status = 3 and zsiteid is null) or (zsiteid is not null and "
         "status <> 3)"},
        {"order and its payments on different sides of a site close",
         "select count(*) from SOrder o where (o.status = 3 and exists (select 1 from OrderPmnt p where "
         "p.orderid = o.orderid and p.status < 3)) or (o.status = 2 and exists (select 1 from OrderPmnt p "
         "where p.orderid = o.orderid and p.status = 3))"},
        {"stock out without a closed order",
         "select count(*) from InvChange i where i.changetypeid = 8 and not exists (select 1 from "
         "MenuItem m join SOrder o on o.orderid = m.orderid where m.menuitemid = i.orderitemid and "
         "o.status > 0)"},
        {"closed order's stock line without its stock out",
         "select count(*) from MenuItem m join SOrder o on o.orderid = m.orderid join Item i on i.itemid "
         "= m.itemid where o.status > 0 and i.isstockitem = '1' and not exists (select 1 from InvChange "
         "c where c.changetypeid = 8 and c.orderitemid = m.menuitemid)"},
        {"client balance that is not the sum of the client's account lines",
         "select count(*) from Client c where abs(coalesce(c.accountbalance, 0) - (select "
         "coalesce(sum(a.amount), 0) from ClientAccount a where a.clientid = c.clientid)) > 0.005"},
        {"room charge without its account line",
         "select count(*) from RoomCharge r where not exists (select 1 from ClientAccount a where "
         "a.movetypeid = 2 and a.moveorderid = r.roomchargeid and a.stayid = r.stayid and abs(a.amount - "
         "r.total) < 0.005)"},
        {"room-charge account line without its charge",
         "select count(*) from ClientAccount a where a.movetypeid = 2 and not exists (select 1 from "
         "RoomCharge r where r.roomchargeid = a.moveorderid)"},
        {"account payment without its account line",
         "select count(*) from OrderPmnt p where coalesce(p.clientaccountid, 0) <> 0 and not exists "
         "(select 1 from ClientAccount a where a.clientaccountid = p.clientaccountid and abs(a.amount - "
         "p.net) < 0.005)"},
        // Money: a payment row and what it posted elsewhere (an account line, points, a gift card's
        // balance) are written together, and deleting the row takes all of it back.
        {"order whose account lines are not its account payments",
         "select count(*) from SOrder o where abs((select coalesce(sum(a.amount), 0) from ClientAccount a "
         "where "
         "a.movetypeid = 0 and a.moveorderid = o.orderid) - (select coalesce(sum(p.net), 0) from OrderPmnt p "
         "where p.orderid = o.orderid and coalesce(p.clientaccountid, 0) <> 0)) > 0.005"},
        {"order whose points payments are not the points it spent",
         "select count(*) from SOrder o where (select coalesce(sum(-l.points), 0) from LoyaltyPoint l where "
         "l.orderid = o.orderid and l.points < 0) <> (select coalesce(sum(trunc(p.net)), 0) from OrderPmnt p "
         "join PayOption m on m.payoptionid = p.payoptionid where p.orderid = o.orderid and m.mediatype = "
         "5)"},
        {"closed order whose points were not awarded once",
         "select count(*) from SOrder o where o.status > 0 and o.points > 0 and (select count(*) from "
         "LoyaltyPoint l where l.orderid = o.orderid and l.points = o.points) <> 1"},
        {"open order with points awarded",
         "select count(*) from SOrder o where o.status = 0 and exists (select 1 from LoyaltyPoint l where "
         "l.orderid = o.orderid and l.points > 0)"},
        {"client with fewer points than none",
         "select count(*) from Client c where (select coalesce(sum(l.points), 0) from LoyaltyPoint l where "
         "l.clientid = c.clientid) < 0"},
        {"gift card balance that is not its amount less its payments",
         "select count(*) from GiftCard g where g.sdate is not null and abs(g.balance - (g.amount - (select "
         "coalesce(sum(p.net), 0) from OrderPmnt p where p.giftcardid = g.giftcardid))) > 0.005"},
        {"closed order whose payments are not its total",
         "select count(*) from SOrder o where o.status > 0 and abs(o.total - (select coalesce(sum(p.net), 0) "
         "from OrderPmnt p where p.orderid = o.orderid and p.paidforid = 0)) > 0.005"},
    };
    return rules;
}

// The rules broken, each with how many rows break it; empty when the database is whole.
inline QStringList BrokenInvariants(const Db& db)
{
    // Rules run in list order and their messages come out in that order, followed by any stock
    // gaps.
    QStringList broken;
    for (const Invariant& rule : Invariants()) {
        // Each rule is a separate query, so one check costs one query per rule plus the stock gap
        // lookup.
        const int rows = db.scalar(QString::fromLatin1(rule.countSql)).toInt();
        // A broken rule is reported with its row count, for example "payment without its order (2
        // rows)".
        if (rows != 0) broken << QStringLiteral("%1 (%2 rows)").arg(QString::fromLatin1(rule.name)).arg(rows);
    }
    // Stock balances are compared by StockBalanceGaps rather than by a count query, adding one
    // message for each item and location whose balance disagrees with the journal.
    for (const StockBalanceGap& gap : StockBalanceGaps(db))
        broken << QStringLiteral("stock balance of item %1 at location %2 differs from the journal")
                      .arg(gap.itemId)
                      .arg(gap.stockLocId);
    return broken;
}

} // namespace velmora::test
