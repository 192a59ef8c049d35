// The statements that run at every order, payment and stock movement start from the rows they
// need: on a table that grows with the business, a plan that reads the table in natural order,
// walks its primary key for an ORDER BY, or gathers a whole history through an index by item,
// modifier or worker makes the statement slower with every order the database holds.
#include "db/StatementPlan.h"
#include "hotel/Availability.h"
#include "hotel/TfrmDMHotel.h"
#include "reports/TArrivals.h"
#include "reports/TJournal.h"
#include "reports/TReservationList.h"
#include "reports/TRoomCalendar.h"
#include "reports/TSalesByCategories.h"
#include "reports/TSalesByItem.h"
#include "reports/TSalesByTable.h"
#include "reports/TStaysList.h"
#include "support/TestMain.h"

#include <QRegularExpression>

using namespace velmora;
using velmora::test::TestDb;

namespace {
// Tables whose size grows with the business, upper-cased as they appear in plans. A plan that
// reads any of them in natural order, or fetches it along its primary key, is a fault.
const QStringList kGrowing{
    QStringLiteral("SORDER"),        QStringLiteral("MENUITEM"),     QStringLiteral("MENUMOD"),
    QStringLiteral("ORDERPMNT"),     QStringLiteral("INVCHANGE"),    QStringLiteral("INVCOVER"),
    QStringLiteral("CLIENTACCOUNT"), QStringLiteral("LOYALTYPOINT"), QStringLiteral("GIFTCARD"),
    QStringLiteral("STAY"),          QStringLiteral("STAYROOM"),     QStringLiteral("STAYRES"),
    QStringLiteral("STAYRESROOM"),   QStringLiteral("ROOMCHARGE")};

// Indexes whose one key value stands for a whole sales or stock history.
const QStringList kHistoryIndexes{
    QStringLiteral("SORDER_ORDERTYPE_IDX"),   QStringLiteral("SORDER_TABLEID_IDX"),
    QStringLiteral("MENUITEM_ITEMID_IDX"),    QStringLiteral("MENUITEM_HOSTESSID_IDX"),
    QStringLiteral("MENUMOD_MODIFIERID_IDX"), QStringLiteral("INVCHANGE_ITEMID_IDX"),
    QStringLiteral("INVCHANGE_SDATE_IDX"),    QStringLiteral("STAYROOM_ROOMID_IDX"),
    QStringLiteral("STAYRESROOM_ROOMID_IDX"), QStringLiteral("ROOMCHARGE_TODATE_DESC_IDX")};

// What is wrong with a plan; empty when it starts from the rows it needs.
QStringList planFaults(Db& db, const QString& plan)
{
    // The fault texts are compared verbatim by walksAreFound, so changing their wording breaks
    // that test.
    QStringList faults;
    for (const QString& table : kGrowing) {
        // Word boundaries limit the match to the whole table name followed by NATURAL.
        if (QRegularExpression(QStringLiteral("\\b%1 NATURAL\\b").arg(table)).match(plan).hasMatch())
            faults << table + QStringLiteral(" read in natural order");
        // The primary-key index name is read from the system tables for each table and trimmed,
        // because Firebird stores those names padded with spaces.
        const QString pk =
            db.scalar(QStringLiteral("select trim(rdb$index_name) from rdb$relation_constraints where "
                                     "rdb$relation_name=:t and rdb$constraint_type='PRIMARY KEY'"),
                      {{QStringLiteral("t"), table}})
                .toString();
        // A table with no primary key gives an empty name and is skipped. Otherwise "ORDER <key
        // index>" in the plan means rows are fetched along the key.
        if (!pk.isEmpty() &&
            QRegularExpression(QStringLiteral("\\bORDER %1\\b").arg(pk)).match(plan).hasMatch())
            faults << table + QStringLiteral(" walked along its primary key");
    }
    // Any mention of a history index is a fault, however the plan uses it.
    for (const QString& index : kHistoryIndexes)
        if (QRegularExpression(QStringLiteral("\\b%1\\b").arg(index)).match(plan).hasMatch())
            faults << QStringLiteral("whole history read through ") + index;
    return faults;
}
} // namespace

// Every test builds a TestDb, asks StatementPlan for a plan and judges it with planFaults. The
// hot-statement rows prove real statements pass, and the walksAreFound rows prove the judge
// catches the known bad shapes.
class TstPlans : public QObject
{
    Q_OBJECT
private slots:
    // Each statement as the program sends it; the columns it reads do not change the plan.
    void hotStatementStartsFromItsRows_data()
    {
        QTest::addColumn<QString>("sql");
        // Turns a UTF-8 literal into one data row named by its first argument.
        const auto row = [](const char* name, const char* sql) {
            QTest::newRow(name) << QString::fromUtf8(sql);
        };
        // Orders and their lines.
        row("next order number", "select first 1 orderid from SOrder where ordertype=:ordertype order by "
                                 "ordertype desc, orderid desc");
        // Same shape as the next order number, for the number within a client type.
        row("next client-type number",
            "select first 1 clienttypeno from SOrder where clienttypeid=:clienttypeid "
            "order by clienttypeid desc, clienttypeno desc");
        // itemid+0 stops Item from reaching MenuItem through MENUITEM_ITEMID_IDX, so the plan
        // starts from this order's lines. Compare the "join from the small table" row, which
        // reports that index.
        row("lines awaiting their ticket",
            "select MenuItem.menuitemid from MenuItem join Item on MenuItem.itemid+0 = Item.itemid join "
            "ItemCat "
            "on Item.itemcatid = ItemCat.itemcatid join NPrinter on ItemCat.nprinterid = NPrinter.nprinterid "
            "where MenuItem.orderid=:orderid and MenuItem.status=:status and trim(coalesce(NPrinter.ldn, "
            "'')) "
            "<> ''");
        // The NOT EXISTS probe on OrderPmnt must find an order's payments by orderid, not by
        // reading OrderPmnt in natural order.
        row("open orders without payments at end of day",
            "select SOrder.orderno, RTable.code, SOrder.total from SOrder left join RTable on "
            "SOrder.tableid=RTable.tableid where SOrder.status=:openstatus and not exists (select 1 from "
            "OrderPmnt where OrderPmnt.orderid=SOrder.orderid) order by SOrder.orderno");
        // The ORDER BY leads with orderid, the column being filtered. Ordering by menuitemid alone
        // is reported as a walk along MenuItem's primary key, as the "order by the key" row shows.
        row("order lines",
            "select menuitemid, itemid, qty, price, status from MenuItem where orderid=:orderid "
            "order by orderid, menuitemid");
        row("totals lines", "select MenuItem.menuitemid, Item.name from MenuItem left join Item on "
                            "MenuItem.itemid = Item.itemid where MenuItem.orderid=:orderid "
                            "order by MenuItem.orderid, MenuItem.menuitemid");
        // MenuItem.menuitemid+0 keeps the join from starting at MenuMod and probing MenuItem by
        // its key, so the plan starts from this order's lines.
        row("totals modifiers",
            "select MenuMod.menumodid, Modifier.name from MenuMod inner join MenuItem on MenuMod.menuitemid "
            "= "
            "MenuItem.menuitemid+0 left join Modifier on MenuMod.modifierid = Modifier.modifierid where "
            "MenuItem.orderid=:orderid order by MenuMod.menumodid");
        // max over one order's lines must be found from those lines, not from the whole table.
        row("last line of order", "select max(menuitemid) from MenuItem where orderid=:orderid");
        row("modifiers of line",
            "select MenuMod.menumodid, Modifier.name from MenuMod left join Modifier on "
            "Modifier.modifierid=MenuMod.modifierid where MenuMod.menuitemid=:menuitemid "
            "order by MenuMod.menuitemid, MenuMod.menumodid");
        // modifierid+0 keeps MENUMOD_MODIFIERID_IDX, a history index, out of the plan. The line's
        // own modifiers are found by menuitemid.
        row("modifier on line", "select menumodid, qty from MenuMod where menuitemid=:menuitemid "
                                "and modifierid+0=:modifierid order by menuitemid, menumodid");
        // The delete uses the same +0 on modifierid as the select above, so it too starts from the
        // line.
        row("modifier deleted from line",
            "DELETE FROM MenuMod WHERE menuitemid = :menuitemid and modifierid+0=:modifierid");
        // MENUITEM_HOSTESSID_IDX and MENUITEM_ITEMID_IDX are both history indexes, so this
        // statement passes only with a plan that uses neither.
        row("last commission rate", "select first 1 comrate from menuitem where hostessid=:workerid and "
                                    "itemid=:itemid and comrate is not null order by "
                                    "hostessid desc, itemid desc, menuitemid desc");
        // itemid+0 on the MenuItem side again keeps the item index out, so the order's lines are
        // found by orderid.
        row("commission lines", "select item.comrate, menuitem.menuitemid from item inner join menuitem on "
                                "item.itemid=menuitem.itemid+0 where menuitem.orderid=:orderid and "
                                "not (item.comrate is null)");
        // The order screen: its header, the open order of a table, deleting an order.
        row("order header",
            "SELECT SOrder.orderid, RTable.code FROM SOrder left join RTable on RTable.tableid = "
            "SOrder.tableid WHERE SOrder.orderid=:orderid");
        // The +0 on ordertype, workerid and sdate keeps indexes on those columns out, and the
        // ORDER BY on sdate+0 cannot walk an index. SORDER_TABLEID_IDX is still a fault even
        // though tableid is compared directly.
        row("open order of a table",
            "SELECT SOrder.orderid, RTable.code FROM SOrder left join RTable on RTable.tableid = "
            "SOrder.tableid WHERE SOrder.ordertype+0=:ordertype and SOrder.status=0 and "
            "SOrder.tableid=:tableid and SOrder.workerid+0=:workerid ORDER BY SOrder.sdate+0 desc");
        // The +0 on status, ordertype and workerid leaves the edate range, with its "or edate is
        // null" branch, to choose the rows. ORDER BY orderid desc must still not walk SOrder's
        // primary key.
        row("orders list of a period",
            "SELECT SOrder.orderid FROM SOrder LEFT JOIN Worker ON SOrder.workerid = Worker.workerid LEFT "
            "JOIN "
            "Client ON SOrder.clientid = Client.clientid LEFT JOIN Worker AS Waitress ON SOrder.waitressid = "
            "Waitress.workerid LEFT JOIN RTable ON SOrder.tableid = RTable.tableid LEFT JOIN WorkStation ON "
            "SOrder.workstationid = WorkStation.workstationid LEFT JOIN OrderTag ON SOrder.ordertagid = "
            "OrderTag.ordertagid WHERE (SOrder.status+0=0 or SOrder.status+0=1) and "
            "SOrder.ordertype+0=:ordertype "
            "and SOrder.workerid+0=:workerid and ((SOrder.edate >= :fromdate and SOrder.edate < :todate) or "
            "SOrder.edate is null) ORDER BY SOrder.orderid desc");
        // Closed totals use status+0, so rows are chosen by the edate range rather than by status.
        row("orders closed today", "select sum(total) from sorder where edate >= :from and edate < :to and "
                                   "status+0=:status");
        // Opened totals keep status plain and filter sdate, so one of those must lead the plan
        // without a natural read.
        row("orders opened today", "select sum(total) from sorder where sdate >= :from and sdate < :to and "
                                   "status=:status");
        // The ORDER BY leads with edate, the range column, so the order is not the primary key
        // alone.
        row("orders of a period to delete",
            "select orderid from SOrder where edate Between :sdate and :edate order by edate, orderid");
        // Tables with open orders must come from the status condition, since SORDER_TABLEID_IDX is
        // a history index.
        row("tables with open orders", "select distinct tableid from SOrder where status=0 and tableid > 0");
        row("open orders of a table to delete",
            "select count(*) from SOrder where status=0 and tableid=:tableid");
        // The ORDER BY repeats the filtered column, refundorderid, so first 1 is answered from the
        // matching rows.
        row("refund of an order",
            "select first 1 orderno from SOrder where refundorderid=:orderid order by refundorderid");
        // STAY is in kGrowing, so the client's staying stays must be found without reading Stay in
        // natural order.
        row("stay of a staying client", "select max(stayid) from Stay where clientid=:clientid and status=0");
        // roomid+0 keeps STAYROOM_ROOMID_IDX, a history index, out of the plan, and the room lines
        // are found by stayid.
        row("room of a stay",
            "select first 1 Room.code from StayRoom join Room on Room.roomid = "
            "StayRoom.roomid+0 where StayRoom.stayid=:stayid order by StayRoom.fromdate desc");
        row("gift card sold by a line",
            "update giftcard set sdate=null, soitemid=null where soitemid=:soitemid");
        // Each delete by a line or order id must reach only that line's or order's rows.
        row("modifiers of a deleted line", "delete from menumod where menuitemid=:menuitemid");
        row("lines of a deleted order", "delete from menuitem where orderid=:orderid");
        // The extra paidforid filter is fine as long as the plan starts from the order's payments.
        row("payments of a deleted order", "delete from OrderPmnt where orderid=:orderid and "
                                           "(OrderPmnt.paidforid=0 or OrderPmnt.paidforid=1)");
        // ClientAccount is found by order and movement type, then grouped per client.
        row("postings of an order", "select sum(amount) as sum_amount, clientid  from ClientAccount  where "
                                    "moveorderid=:moveorderid and movetypeid=:movetypeid group by clientid");
        row("postings of a deleted order",
            "delete from ClientAccount where moveorderid=:moveorderid and movetypeid=:movetypeid");
        row("points of a deleted order",
            "delete from loyaltypoint where orderid=:orderid and cadepositid is null");
        // Moving lines, transfers, merges, splits, divisions and refunds.
        row("line to move",
            "select itemid, qty from MenuItem where menuitemid=:menuitemid and orderid=:orderid");
        // itemid+0 keeps the item index out, so the destination order's lines are found by
        // orderid.
        row("same item on the destination",
            "select menuitemid, price, status, hostessid, comrate from MenuItem where orderid=:orderid and "
            "itemid+0=:itemid order by orderid, menuitemid");
        row("modifiers of a moved line", "select modifierid, qty, price from MenuMod where "
                                         "menuitemid=:menuitemid order by menuitemid, menumodid");
        row("modifiers of a line to join", "select count(*) from MenuMod where menuitemid=:menuitemid");
        row("split lines",
            "select MenuItem.menuitemid, Item.name from MenuItem left join Item on MenuItem.itemid = "
            "Item.itemid where MenuItem.orderid=:orderid order by MenuItem.orderid, MenuItem.menuitemid");
        // ordertype+0=1 keeps the type index out. The plan must not use SORDER_TABLEID_IDX either.
        row("open order of a destination table", "select orderid, sdate from SOrder where status=0 and "
                                                 "tableid=:tableid and orderid<>:orderid and ordertype+0=1");
        // Bulk updates are checked the same way: moving an order's lines must start from the old
        // order's rows.
        row("merged lines", "update menuitem set orderid=:neworderid where orderid=:oldorderid");
        row("merged payments", "update OrderPmnt set orderid=:neworderid where orderid=:oldorderid and "
                               "(OrderPmnt.paidforid=0 or OrderPmnt.paidforid=1)");
        row("merged postings", "update ClientAccount set moveorderid=:neworderid where "
                               "moveorderid=:oldorderid and movetypeid=0");
        row("merged points", "update loyaltypoint set orderid=:neworderid where orderid=:oldorderid and "
                             "cadepositid is null");
        // The ORDER BY leads with orderid, so first 1 ends after one of this order's lines instead
        // of walking the key.
        row("an order has a line",
            "select first 1 menuitemid from MenuItem where orderid=:orderid order by orderid, menuitemid");
        row("an order has a payment", "select first 1 orderpmntid from OrderPmnt where orderid=:orderid "
                                      "order by orderid, orderpmntid");
        row("lines to copy", "select menuitemid, itemid, qty from MenuItem where orderid=:orderid "
                             "order by orderid, menuitemid");
        row("modifiers to copy", "select modifierid, qty, price, cost from MenuMod where "
                                 "menuitemid=:menuitemid order by menuitemid, menumodid");
        // itemid+0 on both the join and the filter keeps MENUITEM_ITEMID_IDX out, so the lines
        // come from the order.
        row("lines a refund may name",
            "select MenuItem.menuitemid, MenuItem.qty, MenuItem.price, Item.name from MenuItem inner join "
            "Item "
            "on Item.itemid=MenuItem.itemid+0 where MenuItem.orderid=:orderid and MenuItem.itemid+0=:itemid "
            "and MenuItem.menuitemid<>:menuitemid order by MenuItem.orderid, MenuItem.menuitemid");
        // The line is found by its own key, and Item is joined to it.
        row("line to refund", "select MenuItem.*,Item.name, Item.serialized, Item.hasexpdate from MenuItem, "
                              "Item where MenuItem.menuitemid=:menuitemid and MenuItem.itemid=Item.itemid");
        // Bills.
        row("bill lines",
            "SELECT Item.*, MenuItem.menuitemid, ItemCat.name AS catname FROM MenuItem INNER JOIN "
            "Item ON MenuItem.itemid+0 = Item.itemid INNER JOIN ItemCat ON Item.itemcatid = "
            "ItemCat.itemcatid WHERE (MenuItem.orderid=:orderid) and (ItemCat.nprinterid = "
            ":nprinterid) and (MenuItem.status = 0)");
        // Kitchen and bar tickets.
        row("new lines and their printers",
            "select MenuItem.menuitemid, ItemCat.nprinterid from MenuItem left join Item on "
            "MenuItem.itemid+0 = Item.itemid left join ItemCat on Item.itemcatid = ItemCat.itemcatid "
            "where MenuItem.orderid=:orderid and MenuItem.status=0");
        // The update names the order, the status and the line, and it must reach the line without
        // a natural read.
        row("line sent",
            "UPDATE MenuItem SET status=:status, rcvdtime=:rcvdtime WHERE MenuItem.orderid =:orderid "
            "And MenuItem.status=0 And MenuItem.menuitemid=:menuitemid");
        // Tills.
        row("open count of a till",
            "select zmediacountid, zbegin, zcount, zleave, notes from ZMediaCount where "
            "workerid=:TillLocFieldId and (payoptionid=:payoptionid) and (zdrawerid is null)");
        // ZMediaCount is not in kGrowing, but the statement is still checked for SOrder or
        // OrderPmnt faults, and the plan must begin with PLAN.
        row("left at the last reconciliation",
            "select zleave from ZMediaCount where workstationid=:workstationid and payoptionid=:payoptionid "
            "and "
            "not (zdrawerid is null) order by zmediacountid desc");
        row("payments of a till", "select first 1 orderpmntid from OrderPmnt where status=:status and "
                                  "workstationid=:TillLocFieldId");
        row("taken by a till",
            "SELECT Sum(OrderPmnt.net) AS RealNet FROM OrderPmnt WHERE (OrderPmnt.status=:status "
            "AND OrderPmnt.workerid=:TillLocFieldId  AND OrderPmnt.payoptionid=:payoptionid)");
        // The two correlated OrderPmnt counts must each find the order's payments through orderid,
        // not a natural read. The outer status=1 picks the orders.
        row("reconciled orders of a till",
            "update SOrder SET status=2, zdrawerid=:zdrawerid where ( select count(OrderPmnt.orderpmntid) "
            "from "
            "OrderPmnt where OrderPmnt.status= 2 and OrderPmnt.orderid=SOrder.orderid)>0 and (select count( "
            "OrderPmnt.orderpmntid) from OrderPmnt where (OrderPmnt.status= 0 or OrderPmnt.status=1) and "
            "OrderPmnt.orderid= SOrder.orderid)=0 and status=1");
        // Z-out reports and end of day.
        // The day's or drawer's sums by kind of order: returns, sales, without a total.
        row("z-out totals of a drawer",
            "select case when total<0 then 1 when total>=0 then 2 else 0 end, sum(subtotal), sum(discount), "
            "sum(tax), sum(tax2), sum(tax3), sum(tax4), sum(tips), sum(total) from SOrder where "
            "zdrawerid=:zfieldid group by 1");
        // Grouped by the case value: a total of -5 gives 1, a total of 0 gives 2, and a null total
        // gives 0 because neither comparison holds.
        row("z-out totals of a site",
            "select case when total<0 then 1 when total>=0 then 2 else 0 end, sum(subtotal), sum(discount), "
            "sum(tax), sum(tax2), sum(tax3), sum(tax4), sum(tips), sum(total) from SOrder where "
            "zsiteid=:zfieldid group by 1");
        // The drawer's deposits must come from its OrderPmnt rows, not from a natural read.
        row("z-out deposits", "select sum(OrderPmnt.net) AS sum_net FROM OrderPmnt WHERE "
                              "OrderPmnt.zdrawerid=:zfieldid and OrderPmnt.paidforid=2");
        // Payments are summed per method in a derived table, and the ZMediaCount subqueries are
        // filtered by site and method.
        row("z-out methods with their counts",
            "SELECT PayOption.payoptionid, PayOption.name, PayOption.mediatype,  PayOption.countmedia, "
            "PayOption.depaccount, Paid.net, "
            "(select sum(zbegin) from ZMediaCount where ZMediaCount.zsiteid=:zfieldid and "
            "ZMediaCount.payoptionid=PayOption.payoptionid), "
            "(select sum(zcount) from ZMediaCount where ZMediaCount.zsiteid=:zfieldid and "
            "ZMediaCount.payoptionid=PayOption.payoptionid), "
            "(select sum(zleave) from ZMediaCount where ZMediaCount.zsiteid=:zfieldid and "
            "ZMediaCount.payoptionid=PayOption.payoptionid) "
            "FROM (select OrderPmnt.payoptionid, sum(OrderPmnt.net) as net from OrderPmnt where "
            "OrderPmnt.zsiteid=:zfieldid group by OrderPmnt.payoptionid) Paid join PayOption on "
            "PayOption.payoptionid = Paid.payoptionid ORDER BY PayOption.payoptionid");
        row("z-out record of a drawer with its worker",
            "select ZDrawer.zdrawerid, ZDrawer.sdate, ZDrawer.workerid, Worker.fname, "
            "Worker.lname from ZDrawer left join Worker on Worker.workerid=ZDrawer.workerid "
            "where ZDrawer.zdrawerid=:zdrawerid");
        // SOrder.orderid+0 stops the join from probing SOrder by key from each OrderPmnt row. The
        // rows must instead be chosen by payoptionid or zsiteid.
        row("z-out tips of a method",
            "select sum(net) from OrderPmnt, SOrder where OrderPmnt.orderid=SOrder.orderid+0 and "
            "OrderPmnt.payoptionid=:payoptionid and SOrder.zsiteid=:zfieldid and OrderPmnt.paidforid=1");
        // The same +0 applies inside the nested join to OrderType.
        row("z-out order types of a method",
            "select OrderType.name, sum(OrderPmnt.net) as sum_net from OrderPmnt  inner join (SOrder inner "
            "join OrderType on SOrder.ordertypeid=OrderType.ordertypeid)  on "
            "OrderPmnt.orderid=SOrder.orderid+0 "
            " where OrderPmnt.payoptionid=:payoptionid and SOrder.zdrawerid=:zfieldid and "
            "(OrderPmnt.paidforid=1 or OrderPmnt.paidforid=0) group by OrderType.name");
        row("z-out tips per order",
            "SELECT OrderPmnt.orderid, SOrder.orderno, SOrder.total, Sum(OrderPmnt.net) AS tips,  "
            "PayOption.name FROM PayOption INNER JOIN (SOrder INNER JOIN OrderPmnt ON SOrder.orderid+0 =  "
            "OrderPmnt.orderid) ON PayOption.payoptionid = OrderPmnt.payoptionid WHERE "
            "(((SOrder.zsiteid)=:zfieldid) AND ((OrderPmnt.paidforid)=1)) GROUP BY OrderPmnt.orderid, "
            "SOrder.orderno, SOrder.total, PayOption.name ORDER BY SOrder.orderno, PayOption.name");
        // sorder.orderid+0 has the plan start from the site's orders and reach lines and modifiers
        // through them. InvChange must not be read naturally or through INVCHANGE_ITEMID_IDX.
        row("cost of modifiers sold",
            "select sum(invchange.QTY*invchange.cost) as cogs from INVCHANGE inner join ( menumod inner join "
            "(menuitem inner join sorder on menuitem.orderid =  sorder.orderid+0) on "
            "menumod.menuitemid=menuitem.menuitemid)  on invchange.orderitemid=menumod.MENUMODID where "
            "sorder.zsiteid=:zsiteid  and invchange.changetypeid in (2,5,9,12) ");
        // Lines take the same path as the modifiers, with a different set of change types.
        row("cost of lines sold", "select sum(invchange.QTY*invchange.cost) as cogs from INVCHANGE inner "
                                  "join ( menuitem inner join "
                                  "sorder on menuitem.orderid = sorder.orderid+0)   on "
                                  "invchange.orderitemid=menuitem.menuitemid where "
                                  "sorder.zsiteid=:zsiteid  and invchange.changetypeid in (1,4,8,11) ");
        // OrderPmnt.orderid+0 keeps the join from starting at SOrder, and the two status values
        // must choose the payments.
        row("orders keeping end of day",
            "select SOrder.orderno from OrderPmnt inner join SOrder on OrderPmnt.orderid+0=SOrder.orderid "
            "where "
            "OrderPmnt.status=:openstatus or OrderPmnt.status=:closedstatus order by SOrder.orderno");
        // End of day closes rows by status, and the plan must not read OrderPmnt in natural order
        // to find them.
        row("payments closed by end of day",
            "UPDATE OrderPmnt SET status=:newstatus, zsiteid=:zsiteid WHERE status=:oldstatus");
        row("orders closed by end of day",
            "UPDATE SOrder SET status=:newstatus, zsiteid=:zsiteid WHERE status=:oldstatus");
        // Setting status to itself, only when it is still 0, returns the total and the paid sum in
        // one statement. A missing or non-open order yields a row of nulls, as RETURNING does in
        // the driver tests.
        row("order taken for a payment",
            "update SOrder set status = status where orderid = :orderid and status = 0 returning orderid, "
            "total, (select sum(OrderPmnt.net) from OrderPmnt where OrderPmnt.orderid = SOrder.orderid and "
            "OrderPmnt.paidforid = 0)");
        row("bill payments",
            "select OrderPmnt.*, PayOption.name as pmntname from OrderPmnt left join PayOption "
            "on PayOption.payoptionid = OrderPmnt.payoptionid where orderid=:orderid and "
            "(paidforid=:paidforid ) order by OrderPmnt.orderid, orderpmntid");
        // The room-code subquery goes from the order's ClientAccount rows to StayRoom through
        // stayid+0, which keeps the order from being reached through the rooms.
        row("bill order with its room and the worker printing",
            "select SOrder.*, RTable.code as bill_table, OrderType.name as bill_ordertype, OrderTag.name as "
            "bill_ordertag, ClientType.name as bill_clienttype, ClientType.code as bill_clienttypecode, "
            "ClientType.clienttypeid as bill_clienttypeid, OrderDisc.disc_name as bill_discname, "
            "(select first 1 Room.code from Room, StayRoom, ClientAccount where StayRoom.roomid=Room.roomid "
            "and "
            "StayRoom.stayid=ClientAccount.stayid+0 and ClientAccount.movetypeid=0 and "
            "ClientAccount.moveorderid=SOrder.orderid) as bill_roomcode, BillWorker.workerid as "
            "bill_workerid, "
            "BillWorker.fname as bill_workerfname, BillWorker.lname as bill_workerlname, BillWorker.login as "
            "bill_workerlogin from SOrder left join RTable on RTable.tableid = SOrder.tableid left join "
            "OrderType "
            "on OrderType.ordertypeid = SOrder.ordertypeid left join OrderTag on OrderTag.ordertagid = "
            "SOrder.ordertagid left join ClientType on ClientType.clienttypeid = SOrder.clienttypeid left "
            "join "
            "OrderDisc on OrderDisc.orderdiscid = SOrder.orderdiscid left join Worker BillWorker on "
            "BillWorker.workerid = :workerid where SOrder.orderid=:orderid");
        // This row and the later one share the name "bill modifiers". Data rows may share names,
        // but a failure report then does not say which one failed.
        row("bill modifiers",
            "select MenuMod.menuitemid, MenuMod.menumodid, Modifier.name from MenuItem join MenuMod on "
            "MenuMod.menuitemid = MenuItem.menuitemid+0 left join Modifier on Modifier.modifierid = "
            "MenuMod.modifierid where MenuItem.orderid=:orderid");
        // The ORDER BY leads with orderid and then menuitemid, so the lines are not walked along
        // MenuItem's key.
        row("bill lines in order",
            "SELECT Item.*, MenuItem.menuitemid, MenuItem.qty AS lineqty, ItemCat.name AS catname FROM "
            "MenuItem INNER JOIN Item ON MenuItem.itemid+0 = Item.itemid INNER JOIN ItemCat ON "
            "Item.itemcatid = ItemCat.itemcatid WHERE (MenuItem.orderid=:orderid) ORDER BY MenuItem.orderid, "
            "MenuItem.menuitemid");
        // Ordering by item category requires a sort of this order's lines, which is allowed,
        // rather than a walk of a table.
        row("bill lines by category",
            "SELECT Item.*, MenuItem.menuitemid, MenuItem.qty AS lineqty, ItemCat.name AS catname FROM "
            "MenuItem INNER JOIN Item ON MenuItem.itemid+0 = Item.itemid INNER JOIN ItemCat ON "
            "Item.itemcatid = ItemCat.itemcatid WHERE (MenuItem.orderid=:orderid) ORDER BY Item.itemcatid, "
            "MenuItem.menuitemid");
        row("bill modifiers", "select MenuMod.qty, Modifier.name from MenuMod left join Modifier on "
                              "Modifier.modifierid = MenuMod.modifierid where MenuMod.menuitemid=:menuitemid "
                              "order by MenuMod.menuitemid, menumodid");
        // A client's points must be summed from that client's rows.
        row("client points", "select sum(points) from LoyaltyPoint where clientid=:clientid");
        // Payments and accounts.
        row("payment rows",
            "select OrderPmnt.*, PayOption.name as pmntname, Worker.login as workername from "
            "OrderPmnt left join PayOption on PayOption.payoptionid=OrderPmnt.payoptionid left "
            "join Worker on Worker.workerid=OrderPmnt.workerid where orderid=:orderid and "
            "(paidforid=:paidforid  or paidforid=:paidforid2) order by OrderPmnt.orderid, "
            "orderpmntid");
        // Paid sums are found by order, with the payment kind filtered afterwards.
        row("paid sums", "select sum(paid), sum(net) from OrderPmnt where orderid=:orderid and "
                         "paidforid=:paidforid");
        // The two abs tests match the amount with either sign within 0.00001, so for 10 both 10
        // and -10 rows qualify.
        row("account movements of a payment",
            "select clientaccountid, stayid, amount from ClientAccount where clientid=:clientid and "
            "movetypeid=:movetypeid and moveorderid=:moveorderid and (abs(amount-:amount)<0.00001 or "
            "abs(amount+:amount)<0.00001) order by clientid, movetypeid, moveorderid, clientaccountid");
        row("points of an order",
            "select first 1 loyaltypointid from loyaltypoint where orderid=:orderid and cadepositid is null "
            "and points=:points order by loyaltypointid desc");
        // A deposit's points are found with orderid and cadepositid both equal to the same id.
        row("points of a deposit",
            "select first 1 loyaltypointid from loyaltypoint where orderid=:orderid and cadepositid=:orderid "
            "and points=:points order by loyaltypointid desc");
        // Client accounts.
        row("movements of a posting by client", "select sum(amount) as sum_amount, clientid  from "
                                                "ClientAccount  where moveorderid=:moveorderid and "
                                                "movetypeid=:movetypeid group by clientid");
        // The statement orders by sdate desc over one client's movements and must find them by
        // clientid, not by a natural read.
        row("client account list",
            "select clientaccountid, sdate, amount, movetypeid, moveorderid, stayid from ClientAccount "
            "where clientid=:clientid order by sdate desc");
        row("client's folio lines", "select count(*) from ClientAccount where clientid=:clientid and stayid "
                                    "is not null and stayid<>0");
        row("client points rows", "select loyaltypointid, sdate, points, orderid from loyaltypoint where "
                                  "clientid=:clientid order by "
                                  "sdate");
        row("client points of an order", "select first 1 loyaltypointid from loyaltypoint where "
                                         "clientid=:clientid and orderid=:orderid and cadepositid "
                                         "is null and points=:points order by loyaltypointid desc");
        // ordertype+0 and sdate+0 keep the type index out and prevent an index walk on date, so
        // the client's orders come from clientid.
        row("client's orders",
            "select orderid, sdate, status, total, invno from SOrder where clientid=:clientid "
            "and ordertype+0=1 order by sdate+0 desc");
        // The client's sales total is grouped by the discount column so it comes back as a single
        // row.
        row("client turnover",
            "select sum(SOrder.total) as totalsales, Client.disc_perc from SOrder inner join Client  on "
            "SOrder.clientid=Client.clientid  where SOrder.clientid=:clientid and SOrder.ordertype+0=1 group "
            "by "
            "Client.disc_perc ");
        // Only sold cards (sdate set) are taken, and of those the newest id.
        row("gift card by code",
            "select first 1 giftcardid from giftcard where code=:code and not sdate is null "
            "order by giftcardid desc");
        // Stays and room charges.
        row("room lines to charge", "select StayRoom.*,Room.roomtypeid, Stay.clientid from StayRoom, Room, "
                                    "Stay where Stay.stayid=:stayid "
                                    "and StayRoom.roomid+0=Room.roomid and Stay.stayid=StayRoom.stayid");
        // todate+0 keeps ROOMCHARGE_TODATE_DESC_IDX, a history index, out, so the max is taken
        // over this stay and room's charges.
        row("latest charge of a stay and room",
            "select max(todate+0) from RoomCharge where stayid = :stayid and roomid = :roomid");
        // Stay.stayid+0 and roomid+0 leave Stay.status=0 to choose the checked-in stays, with the
        // room lines joined from them.
        row("checked-in stays with daily rooms",
            "select Stay.stayid from Stay, Room, RoomType, StayRoom where Stay.stayid+0= StayRoom.stayid and "
            "StayRoom.roomid+0=Room.roomid and Room.roomtypeid= RoomType.roomtypeid and "
            "RoomType.rcperiodid=1 "
            "and "
            "Stay.status=0");
        row("stay balance", "select sum(amount) as balancedue from ClientAccount where stayid=:stayid");
        // A stay's room lines are found by stayid, with Room joined to them.
        row("room lines of a stay",
            "select StayRoom.*, StayRoom.stayroomid as lineid, StayRoom.stayid as headerid, Room.code as "
            "roomcode from StayRoom left join Room on Room.roomid=StayRoom.roomid where "
            "StayRoom.stayid=:headerid");
        row("room lines of a reservation",
            "select StayResRoom.*, StayResRoom.stayresroomid as lineid, StayResRoom.stayresid as headerid, "
            "Room.code as roomcode from StayResRoom left join Room on Room.roomid=StayResRoom.roomid where "
            "StayResRoom.stayresid=:headerid");
        row("stay header",
            "select Stay.stayid, Stay.clientid, Client.fname as clientfname from Stay left join Client on "
            "Stay.clientid=Client.clientid where Stay.stayid=:id");
        row("checked-in stays of a client", "select stayid from Stay where clientid=:clientid and status=0");
        row("room codes of a stay", "select distinct  Room.code from Room, StayRoom where "
                                    "Room.roomid=StayRoom.roomid+0 and StayRoom.stayid=:stayid");
        row("folio lines", "select * from ClientAccount where stayid=:stayid");
        row("folio room charge",
            "select RoomCharge.*, Room.code as roomcode from RoomCharge inner join Room on "
            "Room.roomid=RoomCharge.roomid where RoomCharge.roomchargeid=:roomchargeid");
        row("folio items",
            "select menuitem.*, item.name from menuitem inner join item on "
            "menuitem.itemid+0=item.itemid where menuitem.orderid=:orderid order by menuitem.orderid, "
            "menuitem.menuitemid");
        // The subquery's room charges must be found by stay and room, not from the whole charge
        // table.
        row("room charges of a deleted room line",
            "select clientid, sum(amount) from ClientAccount where stayid=:stayid and movetypeid=:movetypeid "
            "and "
            "moveorderid in (select roomchargeid from RoomCharge where stayid=:stayid and roomid=:roomid) "
            "group by clientid");
        // Stock.
        row("stock lines of order",
            "select * from MenuItem where MenuItem.orderid=:orderid order by orderid, menuitemid");
        // modifierid+0 has the plan go from the line's modifiers to Modifier, never from modifiers
        // into MenuMod.
        row("stock modifiers of line",
            "select MenuMod.*, Modifier.itemid from MenuMod, Modifier where MenuMod.menuitemid=:menuitemid "
            "and "
            "MenuMod.modifierid+0=Modifier.modifierid and not Modifier.itemid is null "
            "order by MenuMod.menuitemid, menumodid");
        row("stock lines of order going out",
            "select MenuItem.menuitemid, Item.isstockitem from MenuItem left join Item on Item.itemid = "
            "MenuItem.itemid where MenuItem.orderid=:orderid order by MenuItem.orderid, MenuItem.menuitemid");
        row("stock modifiers of order going out",
            "select MenuMod.menumodid, Item.isstockitem from MenuItem join MenuMod on MenuMod.menuitemid = "
            "MenuItem.menuitemid+0 join Modifier on Modifier.modifierid = MenuMod.modifierid+0 left join "
            "Item "
            "on Item.itemid = Modifier.itemid where MenuItem.orderid=:orderid and not Modifier.itemid is "
            "null");
        // Each change type counts +1 or -1 per line. A line with one type-4 and one type-1
        // movement sums to 0.
        row("stock out of order lines",
            "select InvChange.orderitemid, sum(case when InvChange.changetypeid in (8, 4) then 1 else -1 "
            "end) "
            "from MenuItem join InvChange on InvChange.orderitemid = MenuItem.menuitemid+0 where "
            "MenuItem.orderid=:orderid and InvChange.changetypeid in (8, 4, 1, 11) group by "
            "InvChange.orderitemid");
        // menumodid+0 has InvChange reached from the order's modifiers rather than MenuMod probed
        // from InvChange.
        row("stock out of order modifiers",
            "select InvChange.orderitemid, sum(case when InvChange.changetypeid in (9, 5) then 1 else -1 "
            "end) "
            "from MenuItem join MenuMod on MenuMod.menuitemid = MenuItem.menuitemid+0 join InvChange on "
            "InvChange.orderitemid = MenuMod.menumodid+0 where MenuItem.orderid=:orderid and "
            "InvChange.changetypeid in (9, 5, 2, 12) group by InvChange.orderitemid");
        row("stock page figures", "select b.onhqty, b.onhcost from item inner join StockBalance b on "
                                  "item.itemid=b.itemid where item.isstockitem = '1' and item.itemid=:itemid "
                                  "and b.stocklocid=:stocklocid");
        // The ORDER BY leads with orderitemid, so the movements are not fetched along InvChange's
        // key.
        row("movements of a line",
            "select invchangeid, qty from InvChange where orderitemid=:orderitemid and "
            "changetypeid in (1, 2, 3, 4) order by orderitemid, invchangeid");
        // invchangeid+0 forces a sort of the matching lots instead of a walk along InvChange's
        // primary key. INVCHANGE_ITEMID_IDX is still a history index the plan must avoid.
        row("open lots, first in",
            "select invchangeid, avqty, cost from InvChange where itemid=:itemid and "
            "stocklocid=:stocklocid and qty>0 and avqty>0 and not cost is null order by "
            "invchangeid+0");
        // The same lots in reverse order, again sorted rather than walked.
        row("open lots, last in",
            "select invchangeid, avqty, cost from InvChange where itemid=:itemid and "
            "stocklocid=:stocklocid and qty>0 and avqty>0 and not cost is null order by "
            "invchangeid+0 desc");
        row("lots of a serial number",
            "select invchangeid, avqty, cost from InvChange where itemid=:itemid and stocklocid=:stocklocid "
            "and serialn=:serialn and qty>0 and avqty>0 and not cost is null order by invchangeid+0");
        row("on hand", "select onhqty, onhcost from StockBalance where itemid=:itemid and "
                       "stocklocid=:stocklocid");
        row("on hand for the display",
            "select StockBalance.onhqty, StockBalance.onhcost from item inner join StockBalance on "
            "item.itemid=StockBalance.itemid where item.isstockitem = '1' and item.itemid=:itemid and "
            "StockBalance.stocklocid=:stocklocid");
        // stocklocid+0 keeps that column's index out, and first 1 takes the newest matching lot
        // after the sort.
        row("cost of a serial number",
            "select first 1 cost from InvChange where itemid=:itemid and stocklocid+0=:stocklocid and "
            "serialn=:serialn and qty>0 and not cost is null order by invchangeid+0 desc");
        // Reports of a day or a month, with their filters as the reports send them.
        const QString closedDay =
            QStringLiteral(" where SOrder.edate >= :daybegin and SOrder.edate < :dayend ");
        const QString openDay =
            QStringLiteral(" where SOrder.sdate >= :daybegin and SOrder.sdate < :dayend ") +
            OpenOrdersCondition();
        QTest::newRow("report reservations") << TReservationList::kSql;
        QTest::newRow("report arrivals") << TArrivals::kSql;
        QTest::newRow("report departures") << TDepartures::kSql;
        QTest::newRow("report stays") << TStaysList::kSql;
        QTest::newRow("report guest count") << TStaysList::kCountSql;
        QTest::newRow("calendar reservations") << TRoomCalendar::kReservationsSql;
        QTest::newRow("calendar stays") << TRoomCalendar::kStaysSql;
        // Each report statement is checked with the filter text it receives, since the plan
        // depends on it.
        QTest::newRow("sales by item") << WithFilter(TSalesByItem::kSql, closedDay);
        QTest::newRow("sales by item, open") << WithFilter(TSalesByItem::kSql, openDay);
        QTest::newRow("sales by table") << WithFilter(TSalesByTable::kSql, closedDay);
        QTest::newRow("sales by category") << WithFilter(TSalesByCategories::kSql, closedDay);
        QTest::newRow("journal") << WithFilter(TJournal::kSql, closedDay);
        QTest::newRow("journal, open") << WithFilter(TJournal::kSql, openDay);
        QTest::newRow("rooms staying in a period") << kStayingRoomsSql;
        QTest::newRow("rooms reserved in a period") << kReservedRoomsSql;
        // Four rows result, reservations and stays, each with and without search, each with a page
        // of 25. Their names read like "stays list page, searched".
        for (const HeaderKind kind : {HeaderKind::Reservation, HeaderKind::Stay})
            for (const bool search : {false, true})
                QTest::addRow("%s list page%s", kind == HeaderKind::Stay ? "stays" : "reservations",
                              search ? ", searched" : "")
                    << TfrmDMHotel::HeaderPageSql(kind, search, 25);
    }
    void hotStatementStartsFromItsRows()
    {
        QFETCH(QString, sql);
        TestDb t;
        // StatementPlan prepares the statement and returns the plan text the server reports for
        // it.
        const QString plan = StatementPlan(t.db(), sql);
        // Text that does not start with PLAN means no plan came back. The failure shows that text.
        QVERIFY2(plan.startsWith(QStringLiteral("PLAN")), qPrintable(plan));
        const QStringList faults = planFaults(t.db(), plan);
        // On failure the report shows the plan, then each fault joined by "; ".
        QVERIFY2(faults.isEmpty(),
                 qPrintable(plan + QStringLiteral("\n") + faults.join(QStringLiteral("; "))));
    }

    // The lists read their pages along the key from the newest down, and stop when a page is full:
    // no sort of the whole table first.
    void listPagesWalkTheKeyNewestFirst()
    {
        TestDb t;
        // Each kind of list is paired with the descending id index its pages must walk.
        for (const auto& [kind, index] : {std::pair{HeaderKind::Reservation, "STAYRES_ID_DESC_IDX"},
                                          std::pair{HeaderKind::Stay, "STAY_ID_DESC_IDX"}})
            for (const bool search : {false, true}) {
                const QString plan = StatementPlan(t.db(), TfrmDMHotel::HeaderPageSql(kind, search, 25));
                // "ORDER <index>" means rows are read newest first along the key, so a page of 25
                // stops after 25 rows.
                QVERIFY2(plan.contains(QStringLiteral("ORDER %1").arg(QLatin1String(index))),
                         qPrintable(plan));
                // No SORT anywhere, so no step sorts the whole table before the page is taken.
                QVERIFY2(!plan.contains(QStringLiteral("SORT")), qPrintable(plan));
            }
    }

    // Lines with a night in a period are found by where they end: the index by start holds every
    // line that started before the period, the whole history.
    void periodLinesAreFoundByTheirEnd_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::newRow("calendar reservations") << TRoomCalendar::kReservationsSql;
        QTest::newRow("calendar stays") << TRoomCalendar::kStaysSql;
        QTest::newRow("reservation list") << TReservationList::kSql;
        QTest::newRow("rooms reserved") << kReservedRoomsSql;
        QTest::newRow("rooms staying") << kStayingRoomsSql;
    }
    void periodLinesAreFoundByTheirEnd()
    {
        QFETCH(QString, sql);
        TestDb t;
        const QString plan = StatementPlan(t.db(), sql);
        QVERIFY2(plan.startsWith(QStringLiteral("PLAN")), qPrintable(plan));
        // Neither index by start date may appear, since each one holds every line that began
        // before the period.
        QVERIFY2(!plan.contains(QStringLiteral("STAYRESROOM_FROMDATE_IDX")) &&
                     !plan.contains(QStringLiteral("STAYROOM_FROMDATE_IDX")),
                 qPrintable(plan));
    }

    // The check sees the patterns that made these statements grow with the history.
    void walksAreFound_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("fault");
        QTest::newRow("order by the key")
            << QStringLiteral("select menuitemid from MenuItem where orderid=:orderid order by "
                              "menuitemid")
            << QStringLiteral("MENUITEM walked along its primary key");
        // The expected fault shows no index serves persons, so SOrder is read in natural order.
        QTest::newRow("no index") << QStringLiteral("select orderid from SOrder where persons=:persons")
                                  << QStringLiteral("SORDER read in natural order");
        // With a plain itemid join, the plan starts from the small tables and reaches MenuItem
        // through MENUITEM_ITEMID_IDX. The "+0" form in the statements above avoids exactly this.
        QTest::newRow("join from the small table")
            << QStringLiteral(
                   "select MenuItem.menuitemid from MenuItem inner join Item on MenuItem.itemid = "
                   "Item.itemid "
                   "inner join ItemCat on Item.itemcatid = ItemCat.itemcatid where MenuItem.orderid=:orderid")
            << QStringLiteral("whole history read through MENUITEM_ITEMID_IDX");
    }
    void walksAreFound()
    {
        QFETCH(QString, sql);
        QFETCH(QString, fault);
        TestDb t;
        // contains is used because a bad statement may report more faults than the one expected.
        QVERIFY(planFaults(t.db(), StatementPlan(t.db(), sql)).contains(fault));
    }

    void statementThatDoesNotPrepareRaises()
    {
        TestDb t;
        // A statement that does not prepare throws DbError rather than returning text, which the
        // other tests rely on to tell failure from a bad plan.
        QVERIFY_THROWS_EXCEPTION(DbError,
                                 StatementPlan(t.db(), QStringLiteral("select nothing from NoSuchTable")));
    }
};

VELMORA_TEST_MAIN(TstPlans)
#include "tst_plans.moc"
