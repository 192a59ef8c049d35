#include "db/StructureSteps.h"

#include "core/Prompter.h"
#include "db/ScriptRunner.h"
#include "db/StockBalance.h"
#include "db/Upgrader.h"

namespace velmora {

namespace {
QList<StructureStep> buildSteps()
{
    using K = StructureKind;
    return {
        // What a payment row posted, so that deleting it reverses exactly that: the account
        // movement and the gift card it charged.
        {K::Column, QStringLiteral("ORDERPMNT"), QStringLiteral("CLIENTACCOUNTID"),
         QStringLiteral("ALTER TABLE ORDERPMNT ADD CLIENTACCOUNTID INTEGER;")},
        {K::Column, QStringLiteral("ORDERPMNT"), QStringLiteral("GIFTCARDID"),
         QStringLiteral("ALTER TABLE ORDERPMNT ADD GIFTCARDID INTEGER;")},

        // Access paths of the tables that grow with the business: each one starts from the rows a
        // statement needs, in the order it reads them, so its cost does not grow with the history.
        {K::Index, QStringLiteral("MENUITEM"), QStringLiteral("MENUITEM_ORDER_LINE_IDX"),
         QStringLiteral("CREATE INDEX MENUITEM_ORDER_LINE_IDX ON MENUITEM (ORDERID, MENUITEMID);")},
        {K::Index, QStringLiteral("ORDERPMNT"), QStringLiteral("ORDERPMNT_ORDER_ROW_IDX"),
         QStringLiteral("CREATE INDEX ORDERPMNT_ORDER_ROW_IDX ON ORDERPMNT (ORDERID, ORDERPMNTID);")},
        {K::Index, QStringLiteral("MENUMOD"), QStringLiteral("MENUMOD_LINE_ROW_IDX"),
         QStringLiteral("CREATE INDEX MENUMOD_LINE_ROW_IDX ON MENUMOD (MENUITEMID, MENUMODID);")},
        {K::Index, QStringLiteral("INVCHANGE"), QStringLiteral("INVCHANGE_LINE_ROW_IDX"),
         QStringLiteral("CREATE INDEX INVCHANGE_LINE_ROW_IDX ON INVCHANGE (ORDERITEMID, INVCHANGEID);")},
        // The account line a payment posted, looked up by client and key.
        {K::Index, QStringLiteral("CLIENTACCOUNT"), QStringLiteral("CLIENTACCOUNT_CLIENT_MOVE_IDX"),
         QStringLiteral("CREATE INDEX CLIENTACCOUNT_CLIENT_MOVE_IDX ON CLIENTACCOUNT (CLIENTID, MOVETYPEID, "
                        "MOVEORDERID, CLIENTACCOUNTID);")},
        // The last order of a kind and the highest number of a client type, read from the top.
        {K::Index, QStringLiteral("SORDER"), QStringLiteral("SORDER_TYPE_ORDER_DESC_IDX"),
         QStringLiteral(
             "CREATE DESCENDING INDEX SORDER_TYPE_ORDER_DESC_IDX ON SORDER (ORDERTYPE, ORDERID);")},
        {K::Index, QStringLiteral("SORDER"), QStringLiteral("SORDER_CLIENTTYPE_NO_DESC_IDX"),
         QStringLiteral("CREATE DESCENDING INDEX SORDER_CLIENTTYPE_NO_DESC_IDX ON SORDER (CLIENTTYPEID, "
                        "CLIENTTYPENO);")},
        // Lots still open for first-in and last-in costing (used-up lots have nothing left),
        // and the cost of a serial number.
        {K::Index, QStringLiteral("INVCHANGE"), QStringLiteral("INVCHANGE_OPEN_LOT_IDX"),
         QStringLiteral("CREATE INDEX INVCHANGE_OPEN_LOT_IDX ON INVCHANGE (ITEMID, STOCKLOCID, AVQTY);")},
        {K::Index, QStringLiteral("INVCHANGE"), QStringLiteral("INVCHANGE_SERIAL_IDX"),
         QStringLiteral("CREATE INDEX INVCHANGE_SERIAL_IDX ON INVCHANGE (ITEMID, SERIALN);")},
        // The open orders of a table, newest first, as the order screen looks for them.
        {K::Index, QStringLiteral("SORDER"), QStringLiteral("SORDER_STATUS_TABLE_IDX"),
         QStringLiteral("CREATE INDEX SORDER_STATUS_TABLE_IDX ON SORDER (STATUS, TABLEID);")},
        // The orders list of a period and the deletion of a period start from the closing times.
        {K::Index, QStringLiteral("SORDER"), QStringLiteral("SORDER_EDATE_IDX"),
         QStringLiteral("CREATE INDEX SORDER_EDATE_IDX ON SORDER (EDATE);")},
        // A worker's last commission rate for an item, read from the top.
        {K::Index, QStringLiteral("MENUITEM"), QStringLiteral("MENUITEM_WORKER_ITEM_DESC_IDX"),
         QStringLiteral(
             "CREATE DESCENDING INDEX MENUITEM_WORKER_ITEM_DESC_IDX ON MENUITEM (HOSTESSID, ITEMID, "
             "MENUITEMID);")},
        // A stay's room is charged once for a period start, whichever workstation posts it first:
        // the other one's insert fails on this key and posts nothing.
        {K::Index, QStringLiteral("ROOMCHARGE"), QStringLiteral("ROOMCHARGE_STAY_ROOM_FROM_UNQ"),
         QStringLiteral(
             "ALTER TABLE ROOMCHARGE ADD CONSTRAINT ROOMCHARGE_STAY_ROOM_FROM_UNQ UNIQUE (STAYID, ROOMID, "
             "FROMDATE);")},
        // The checked-in stays (daily room charges) and a client's checked-in stays (payments to a
        // guest's account).
        {K::Index, QStringLiteral("STAY"), QStringLiteral("STAY_STATUS_IDX"),
         QStringLiteral("CREATE INDEX STAY_STATUS_IDX ON STAY (STATUS);")},
        {K::Index, QStringLiteral("STAY"), QStringLiteral("STAY_CLIENT_STATUS_IDX"),
         QStringLiteral("CREATE INDEX STAY_CLIENT_STATUS_IDX ON STAY (CLIENTID, STATUS);")},
        // The room lines of a day or a month: those that end after it begins, those that start on a day.
        {K::Index, QStringLiteral("STAYROOM"), QStringLiteral("STAYROOM_TODATE_IDX"),
         QStringLiteral("CREATE INDEX STAYROOM_TODATE_IDX ON STAYROOM (TODATE);")},
        {K::Index, QStringLiteral("STAYRESROOM"), QStringLiteral("STAYRESROOM_TODATE_IDX"),
         QStringLiteral("CREATE INDEX STAYRESROOM_TODATE_IDX ON STAYRESROOM (TODATE);")},
        {K::Index, QStringLiteral("STAYRESROOM"), QStringLiteral("STAYRESROOM_FROMDATE_IDX"),
         QStringLiteral("CREATE INDEX STAYRESROOM_FROMDATE_IDX ON STAYRESROOM (FROMDATE);")},
        // What is on hand of each item at each stock location: the journal's trigger keeps it in
        // the transaction of every movement (whoever writes it), by relative update. Costed
        // movements count, as in every sum of the journal; the balance is built from the journal
        // once the trigger is in place, so no movement falls between the two.
        {K::Table,
         QStringLiteral("STOCKBALANCE"),
         {},
         QStringLiteral(
             "CREATE TABLE STOCKBALANCE (ITEMID INTEGER NOT NULL, STOCKLOCID INTEGER NOT NULL, "
             "ONHQTY DOUBLE PRECISION DEFAULT 0 NOT NULL, ONHCOST DOUBLE PRECISION DEFAULT 0 NOT NULL, "
             "CONSTRAINT PK_STOCKBALANCE PRIMARY KEY (ITEMID, STOCKLOCID));\n"
             "GRANT DELETE, INSERT, REFERENCES, SELECT, UPDATE ON STOCKBALANCE TO KEDBUSR;\n")},
        {K::Trigger, QStringLiteral("INVCHANGE"), QStringLiteral("INVCHANGE_BALANCE_AIUD"),
         QStringLiteral(
             "SET TERM ^ ;\n"
             "CREATE TRIGGER INVCHANGE_BALANCE_AIUD FOR INVCHANGE ACTIVE AFTER INSERT OR UPDATE OR DELETE "
             "POSITION 10\n"
             "AS\n"
             "BEGIN\n"
             "  IF (UPDATING) THEN\n"
             "    IF (NEW.ITEMID IS NOT DISTINCT FROM OLD.ITEMID AND NEW.STOCKLOCID IS NOT DISTINCT FROM "
             "OLD.STOCKLOCID AND NEW.QTY IS NOT DISTINCT FROM OLD.QTY AND NEW.COST IS NOT DISTINCT FROM "
             "OLD.COST) THEN EXIT;\n"
             "  IF (NOT INSERTING) THEN\n"
             "    IF (OLD.COST IS NOT NULL AND OLD.QTY IS NOT NULL AND OLD.ITEMID IS NOT NULL AND "
             "OLD.STOCKLOCID IS NOT NULL) THEN\n"
             "    BEGIN\n"
             "      UPDATE STOCKBALANCE SET ONHQTY = ONHQTY - OLD.QTY, ONHCOST = ONHCOST - OLD.COST * "
             "OLD.QTY "
             "WHERE ITEMID = OLD.ITEMID AND STOCKLOCID = OLD.STOCKLOCID;\n"
             "      IF (ROW_COUNT = 0) THEN\n"
             "        INSERT INTO STOCKBALANCE (ITEMID, STOCKLOCID, ONHQTY, ONHCOST) VALUES (OLD.ITEMID, "
             "OLD.STOCKLOCID, -OLD.QTY, -OLD.COST * OLD.QTY);\n"
             "    END\n"
             "  IF (NOT DELETING) THEN\n"
             "    IF (NEW.COST IS NOT NULL AND NEW.QTY IS NOT NULL AND NEW.ITEMID IS NOT NULL AND "
             "NEW.STOCKLOCID IS NOT NULL) THEN\n"
             "    BEGIN\n"
             "      UPDATE STOCKBALANCE SET ONHQTY = ONHQTY + NEW.QTY, ONHCOST = ONHCOST + NEW.COST * "
             "NEW.QTY "
             "WHERE ITEMID = NEW.ITEMID AND STOCKLOCID = NEW.STOCKLOCID;\n"
             "      IF (ROW_COUNT = 0) THEN\n"
             "        INSERT INTO STOCKBALANCE (ITEMID, STOCKLOCID, ONHQTY, ONHCOST) VALUES (NEW.ITEMID, "
             "NEW.STOCKLOCID, NEW.QTY, NEW.COST * NEW.QTY);\n"
             "    END\n"
             "END^\n"
             "SET TERM ; ^\n"
             "GRANT DELETE, INSERT, SELECT, UPDATE ON STOCKBALANCE TO TRIGGER INVCHANGE_BALANCE_AIUD;\n"),
         [](Db& db) { RebuildStockBalance(db); }},
        // The counts of a till (a workstation's drawer or a worker's apron) by method, the
        // unreconciled ones first found through the empty drawer key.
        {K::Index, QStringLiteral("ZMEDIACOUNT"), QStringLiteral("ZMEDIACOUNT_STATION_IDX"),
         QStringLiteral(
             "CREATE INDEX ZMEDIACOUNT_STATION_IDX ON ZMEDIACOUNT (WORKSTATIONID, PAYOPTIONID, ZDRAWERID);")},
        {K::Index, QStringLiteral("ZMEDIACOUNT"), QStringLiteral("ZMEDIACOUNT_WORKER_IDX"),
         QStringLiteral(
             "CREATE INDEX ZMEDIACOUNT_WORKER_IDX ON ZMEDIACOUNT (WORKERID, PAYOPTIONID, ZDRAWERID);")},
        // The drawer that took an order at reconciliation: the cash drawer report totals its orders.
        {K::Column, QStringLiteral("SORDER"), QStringLiteral("ZDRAWERID"),
         QStringLiteral("ALTER TABLE SORDER ADD ZDRAWERID INTEGER;")},
        // What one reconciliation or one end of day closed, as the Z-out reports read it.
        {K::Index, QStringLiteral("SORDER"), QStringLiteral("SORDER_ZDRAWERID_IDX"),
         QStringLiteral("CREATE INDEX SORDER_ZDRAWERID_IDX ON SORDER (ZDRAWERID);")},
        {K::Index, QStringLiteral("ORDERPMNT"), QStringLiteral("ORDERPMNT_ZDRAWERID_IDX"),
         QStringLiteral("CREATE INDEX ORDERPMNT_ZDRAWERID_IDX ON ORDERPMNT (ZDRAWERID);")},
        {K::Index, QStringLiteral("ORDERPMNT"), QStringLiteral("ORDERPMNT_ZSITEID_IDX"),
         QStringLiteral("CREATE INDEX ORDERPMNT_ZSITEID_IDX ON ORDERPMNT (ZSITEID);")},
        {K::Index, QStringLiteral("ZMEDIACOUNT"), QStringLiteral("ZMEDIACOUNT_ZDRAWERID_IDX"),
         QStringLiteral("CREATE INDEX ZMEDIACOUNT_ZDRAWERID_IDX ON ZMEDIACOUNT (ZDRAWERID, PAYOPTIONID);")},
        {K::Index, QStringLiteral("ZMEDIACOUNT"), QStringLiteral("ZMEDIACOUNT_ZSITEID_IDX"),
         QStringLiteral("CREATE INDEX ZMEDIACOUNT_ZSITEID_IDX ON ZMEDIACOUNT (ZSITEID, PAYOPTIONID);")},
        {K::Index, QStringLiteral("ZDRAWER"), QStringLiteral("ZDRAWER_ZSITEID_IDX"),
         QStringLiteral("CREATE INDEX ZDRAWER_ZSITEID_IDX ON ZDRAWER (ZSITEID);")},
        // The reservations and stays lists, newest first, a page at a time.
        {K::Index, QStringLiteral("STAYRES"), QStringLiteral("STAYRES_ID_DESC_IDX"),
         QStringLiteral("CREATE DESCENDING INDEX STAYRES_ID_DESC_IDX ON STAYRES (STAYRESID);")},
        {K::Index, QStringLiteral("STAY"), QStringLiteral("STAY_ID_DESC_IDX"),
         QStringLiteral("CREATE DESCENDING INDEX STAY_ID_DESC_IDX ON STAY (STAYID);")},
        // The deposit a points movement belongs to (orders and deposits are numbered apart).
        {K::Column, QStringLiteral("LOYALTYPOINT"), QStringLiteral("CADEPOSITID"),
         QStringLiteral("ALTER TABLE LOYALTYPOINT ADD CADEPOSITID INTEGER;")},
        // The order a refund order pays back: an order is refunded once, whichever till tries.
        {K::Column, QStringLiteral("SORDER"), QStringLiteral("REFUNDORDERID"),
         QStringLiteral("ALTER TABLE SORDER ADD REFUNDORDERID INTEGER;")},
        {K::Index, QStringLiteral("SORDER"), QStringLiteral("SORDER_REFUNDORDERID_UNQ"),
         QStringLiteral("CREATE UNIQUE INDEX SORDER_REFUNDORDERID_UNQ ON SORDER (REFUNDORDERID);")},
    };
}

const QString kTable = QStringLiteral("select count(*) from rdb$relations where rdb$relation_name=:t");
const QString kColumn = QStringLiteral(
    "select count(*) from rdb$relation_fields where rdb$relation_name=:t and rdb$field_name=:n");
const QString kIndex = QStringLiteral("select count(*) from rdb$indices where rdb$index_name=:n");
const QString kGenerator = QStringLiteral("select count(*) from rdb$generators where rdb$generator_name=:n");
const QString kTrigger = QStringLiteral("select count(*) from rdb$triggers where rdb$trigger_name=:n");
} // namespace

const QList<StructureStep>& StructureSteps()
{
    static const QList<StructureStep> steps = buildSteps();
    return steps;
}

bool StructurePresent(const Db& db, const StructureStep& step)
{
    const Params table{{QStringLiteral("t"), step.table}};
    const Params named{{QStringLiteral("n"), step.name}};
    switch (step.kind) {
    case StructureKind::Table:
        return db.scalar(kTable, table).toInt() > 0;
    case StructureKind::Column:
        return db.scalar(kColumn, {{QStringLiteral("t"), step.table}, {QStringLiteral("n"), step.name}})
                   .toInt() > 0;
    case StructureKind::Index:
        return db.scalar(kIndex, named).toInt() > 0;
    case StructureKind::Generator:
        return db.scalar(kGenerator, named).toInt() > 0;
    case StructureKind::Trigger:
        return db.scalar(kTrigger, named).toInt() > 0;
    }
    return false;
}

QString ApplyStructureSteps(const Db& db, const QList<StructureStep>& steps)
{
    QString errors;
    for (const StructureStep& step : steps) {
        try {
            if (StructurePresent(db, step)) continue;
            const QString error = RunScriptText(db, step.sql);
            // Two workstations logging in at once may both find the object missing; the one
            // that comes second fails, but the object is there.
            if (!error.isEmpty() && !StructurePresent(db, step)) {
                errors += QLatin1Char('\n') + error;
                continue;
            }
            if (step.then) {
                Db own(db.connectionName());
                step.then(own);
            }
        } catch (const DbError& e) {
            errors += QLatin1Char('\n') + e.message();
        }
    }
    return errors;
}

void ApplyStructureStepsAtLogin(const Db& db, Prompter& prompter, const QList<StructureStep>& steps)
{
    const QString errors = ApplyStructureSteps(db, steps);
    if (!errors.isEmpty()) prompter.information(Upgrader::ErrorMessage(errors));
}

} // namespace velmora
