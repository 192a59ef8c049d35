/*
 * Reads and writes OrderPmnt rows. Every read shares one select, which joins in the method's name,
 * fiscal name and media type and the worker's login, and one mapping from record to PaymentRow.
 * Totals come either from the database or from rows already read. InsertPaymentRow writes the two
 * posting keys only where the table has both columns. LockOpenOrderDue reads an order's total and
 * its order-payment net while taking the order's row for the caller's transaction.
 */
#include "payments/PaymentRows.h"

#include "orders/OrderCodes.h"
#include "orders/OrderLock.h"

#include <QHash>
#include <QSqlRecord>

namespace velmora {

namespace {
// The computed columns come from the method and the worker of each row.
const QString kRowColumns =
    QStringLiteral("select OrderPmnt.*, PayOption.name as pmntname, PayOption.fiscname as pmntfiscname, "
                   "coalesce(PayOption.mediatype, 0) as pmntmediatype, Worker.login as workername "
                   "from OrderPmnt left join PayOption on PayOption.payoptionid=OrderPmnt.payoptionid "
                   "left join Worker on Worker.workerid=OrderPmnt.workerid ");

// Byte-array values are decoded as UTF-8 and kept as they are; any other value is turned to text
// and trimmed of blanks.
QString text(const QSqlRecord& r, const char* name)
{
    const QVariant v = r.value(QString::fromUtf8(name));
    if (v.typeId() == QMetaType::QByteArray) return QString::fromUtf8(v.toByteArray());
    return v.toString().trimmed();
}

// NULL, or a column the database does not have (yet): nothing recorded.
std::optional<int> key(const QSqlRecord& r, const char* name)
{
    const QVariant v = r.value(QString::fromUtf8(name));
    // An invalid value means the select had no such column, and either case gives none. A stored 0
    // stays 0, which the session's delete reads as nothing posted.
    if (!v.isValid() || v.isNull()) return std::nullopt;
    return v.toInt();
}

PaymentRow fromRecord(const QSqlRecord& r)
{
    PaymentRow p;
    p.orderpmntid = r.value(QStringLiteral("orderpmntid")).toInt();
    p.orderid = r.value(QStringLiteral("orderid")).toInt();
    p.paid = r.value(QStringLiteral("paid")).toDouble();
    p.change = r.value(QStringLiteral("change")).toDouble();
    p.net = r.value(QStringLiteral("net")).toDouble();
    p.payoptionid = r.value(QStringLiteral("payoptionid")).toInt();
    p.workerid = r.value(QStringLiteral("workerid")).toInt();
    p.edate = r.value(QStringLiteral("edate")).toDateTime();
    p.medianumber = text(r, "medianumber");
    p.workstationid = r.value(QStringLiteral("workstationid")).toInt();
    p.paidforid = r.value(QStringLiteral("paidforid")).toInt();
    p.authcode = text(r, "authcode");
    p.transid = text(r, "transid");
    p.status = r.value(QStringLiteral("status")).toInt();
    p.mediainfo = text(r, "mediainfo");
    p.clientaccountid = key(r, "clientaccountid");
    p.giftcardid = key(r, "giftcardid");
    p.pmntname = text(r, "pmntname");
    p.pmntfiscname = text(r, "pmntfiscname");
    p.mediatype = r.value(QStringLiteral("pmntmediatype")).toInt();
    p.workername = text(r, "workername");
    // paidforname is derived from the paidforid code, not read from the select.
    p.paidforname = PaidForName(p.paidforid);
    return p;
}
} // namespace

QList<PaymentRow> LoadPaymentRows(Db& db, int orderId, int paidforid, std::optional<int> paidforid2)
{
    // The bracket opened here is closed after the optional second paidforid, so the "or" stays
    // inside the order filter. Example: order 7 with codes A and B gives "where orderid=7 and
    // (paidforid=A or paidforid=B)".
    QString sql = kRowColumns + QStringLiteral("where orderid=:orderid and (paidforid=:paidforid ");
    Params params{{QStringLiteral("orderid"), orderId}, {QStringLiteral("paidforid"), paidforid}};
    if (paidforid2) {
        sql += QStringLiteral(" or paidforid=:paidforid2");
        params[QStringLiteral("paidforid2")] = *paidforid2;
    }
    sql += QStringLiteral(") order by OrderPmnt.orderid, orderpmntid");
    QList<PaymentRow> rows;
    db.forEach(sql, params, [&](const QSqlRecord& r) { rows << fromRecord(r); });
    return rows;
}

static const QString kTotals =
    QStringLiteral("select sum(paid) as PaidTotal,  sum(net) as NetTotal,  sum(change) as ChangeTotal "
                   "from OrderPmnt where orderid=:orderid and paidforid=:paidforid");

PaymentTotals LoadPaymentTotals(Db& db, int orderId, int paidforid)
{
    const auto rows =
        db.rows(kTotals, {{QStringLiteral("orderid"), orderId}, {QStringLiteral("paidforid"), paidforid}});
    PaymentTotals t;
    // The aggregate returns one row even when there are no payments; its sums are then null and
    // read as 0. The empty check only guards first().
    if (rows.isEmpty()) return t;
    t.paidTotal = rows.first().value(0).toDouble();
    t.netTotal = rows.first().value(1).toDouble();
    t.changeTotal = rows.first().value(2).toDouble();
    return t;
}

PaymentTotals SumPaymentRows(const QList<PaymentRow>& rows, int paidforid)
{
    PaymentTotals t;
    for (const PaymentRow& r : rows) {
        // Rows for other paidforids, such as tips rows listed with the order's, are skipped, so
        // they never count toward these totals.
        if (r.paidforid != paidforid) continue;
        t.paidTotal += r.paid;
        t.netTotal += r.net;
        t.changeTotal += r.change;
    }
    return t;
}

std::optional<PaymentRow> LoadPaymentRow(Db& db, int orderpmntid)
{
    const auto rows = db.rows(kRowColumns + QStringLiteral("where orderpmntid=:orderpmntid"),
                              {{QStringLiteral("orderpmntid"), orderpmntid}});
    if (rows.isEmpty()) return std::nullopt;
    return fromRecord(rows.first());
}

static const QString kInsertRow = QStringLiteral(
    "insert into OrderPmnt (orderid, paid, change, net, payoptionid, workerid, edate, medianumber, "
    "workstationid, status, paidforid, authcode, transid, mediainfo%1) values (:orderid, :paid, :change, "
    ":net, "
    ":payoptionid, :workerid, :edate, :medianumber, :workstationid, :status, :paidforid, :authcode, "
    ":transid, "
    ":mediainfo%2) returning orderpmntid");

// The login adds the key columns; where it could not (a user without the right to alter the
// table), payments are still taken and are reversed as rows without them.
static const QString kKeyColumns =
    QStringLiteral("select count(*) from rdb$relation_fields where rdb$relation_name='ORDERPMNT' and "
                   "rdb$field_name in ('CLIENTACCOUNTID', 'GIFTCARDID')");

int InsertPaymentRow(Db& db, const PaymentRow& row)
{
    auto orNull = [](const QString& s) {
        // Empty text is written as a typed null, not as an empty string.
        return s.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(s);
    };
    auto keyOrNull = [](std::optional<int> key) {
        // A key of none is written as a typed null; a key of 0 is written as 0.
        return key ? QVariant(*key) : QVariant(QMetaType(QMetaType::Int));
    };
    Params params{{QStringLiteral("orderid"), row.orderid},
                  {QStringLiteral("paid"), row.paid},
                  {QStringLiteral("change"), row.change},
                  {QStringLiteral("net"), row.net},
                  {QStringLiteral("payoptionid"), row.payoptionid},
                  {QStringLiteral("workerid"), row.workerid},
                  {QStringLiteral("edate"), row.edate},
                  {QStringLiteral("medianumber"), orNull(row.medianumber)},
                  {QStringLiteral("workstationid"), row.workstationid},
                  {QStringLiteral("status"), row.status},
                  {QStringLiteral("paidforid"), row.paidforid},
                  {QStringLiteral("authcode"), orNull(row.authcode)},
                  {QStringLiteral("transid"), orNull(row.transid)},
                  {QStringLiteral("mediainfo"), orNull(row.mediainfo)}};
    // The columns come with the login's structure steps and are never dropped: once found on a
    // connection's database they are not asked for again.
    static QHash<QString, bool> keyColumnsFound;
    // The cache is keyed by connection name plus database name, so each connection and database is
    // checked on its own.
    const QString at = db.connectionName() + QLatin1Char('|') + db.handle().databaseName();
    bool& found = keyColumnsFound[at];
    // Only a found result is kept. While the columns are missing, every insert asks again, so
    // columns added later are picked up. Both names must be present: a count of 1 still inserts
    // without either key.
    if (!found) found = db.scalar(kKeyColumns).toInt() >= 2;
    // Both %1 and %2 become empty, which gives the insert without the key columns.
    if (!found) return db.insertReturning(kInsertRow.arg(QString(), QString()), params);
    params[QStringLiteral("clientaccountid")] = keyOrNull(row.clientaccountid);
    params[QStringLiteral("giftcardid")] = keyOrNull(row.giftcardid);
    return db.insertReturning(kInsertRow.arg(QStringLiteral(", clientaccountid, giftcardid"),
                                             QStringLiteral(", :clientaccountid, :giftcardid")),
                              params);
}

static const QString kDeleteRow = QStringLiteral("delete from OrderPmnt where orderpmntid=:orderpmntid");

bool DeletePaymentRow(Db& db, int orderpmntid)
{
    // Zero rows affected means the row was already gone, for instance deleted by another
    // workstation.
    return db.exec(kDeleteRow, {{QStringLiteral("orderpmntid"), orderpmntid}}).numRowsAffected() > 0;
}

static const QString kStoreApproval =
    QStringLiteral("update OrderPmnt set mediainfo=null, authcode=:authcode, "
                   "transid=:transid, medianumber=:medianumber where "
                   "orderpmntid=:orderpmntid");

void StoreCardApproval(Db& db, int orderpmntid, const QString& authcode, const QString& transid,
                       const QString& medianumber)
{
    // The auth code is cut to 10 characters, as it is when an approved card row is first inserted.
    db.exec(kStoreApproval, {{QStringLiteral("authcode"), authcode.left(10)},
                             {QStringLiteral("transid"), transid},
                             {QStringLiteral("medianumber"), medianumber},
                             {QStringLiteral("orderpmntid"), orderpmntid}});
}

// The column list handed to LockOpenOrderReading: the stored total, and a subquery summing the net
// of the order's rows paid for the order. Tips rows are therefore left out. The sum is null when
// there are no rows and is read as 0.
static const QString kTotalAndPaid =
    QStringLiteral(
        "total, (select sum(OrderPmnt.net) from OrderPmnt where OrderPmnt.orderid = SOrder.orderid and "
        "OrderPmnt.paidforid = %1)")
        .arg(code(PaidFor::Order));

std::optional<OrderDue> LockOpenOrderDue(Db& db, int orderId)
{
    const std::optional<QSqlRecord> locked = LockOpenOrderReading(db, orderId, kTotalAndPaid);
    if (!locked) return std::nullopt;
    // Columns 1 and 2 of the locked record are this list's total and paid sum.
    return OrderDue{locked->value(1).toDouble(), locked->value(2).toDouble()};
}

} // namespace velmora
