/*
 * Reads an order into a BillSnapshot, with its lines, modifiers, payments, client and stored
 * totals, or reads just a client, so that templates and built-in layouts work from memory.
 * LoadBillSnapshot drives the load. LoadBillBase fills in the property, the formats and the clock.
 * One joined statement then brings the order with its table, kind, tag, client type, discount,
 * room and printing worker. Separate queries follow for the lines, for all of the order's
 * modifiers at once, and for the payments. The helpers turn a null column into an empty string or
 * zero, and totals are copied as stored rather than recomputed.
 */
#include "printing/BillLoader.h"

#include "core/Clock.h"
#include "core/Flags.h"

#include <QHash>
#include <QLocale>
#include <QSqlField>
#include <algorithm>
#include <utility>

namespace velmora {

namespace {

// The order with the names of its table, kind, tag, client type and discount, the room of the
// stay it was charged to (from the order's account line to its stay, never from every stay ever
// booked to the account lines), and the worker printing it.
const QString kSelectOrder = QStringLiteral(
    "select SOrder.*, RTable.code as bill_table, OrderType.name as bill_ordertype, OrderTag.name as "
    "bill_ordertag, ClientType.name as bill_clienttype, ClientType.code as bill_clienttypecode, "
    "ClientType.clienttypeid as bill_clienttypeid, OrderDisc.disc_name as bill_discname, "
    "(select first 1 Room.code from Room, StayRoom, ClientAccount where StayRoom.roomid=Room.roomid and "
    "StayRoom.stayid=ClientAccount.stayid+0 and ClientAccount.movetypeid=0 and "
    "ClientAccount.moveorderid=SOrder.orderid) as bill_roomcode, BillWorker.workerid as bill_workerid, "
    "BillWorker.fname as bill_workerfname, BillWorker.lname as bill_workerlname, BillWorker.login as "
    "bill_workerlogin from SOrder left join RTable on RTable.tableid = SOrder.tableid left join OrderType "
    "on OrderType.ordertypeid = SOrder.ordertypeid left join OrderTag on OrderTag.ordertagid = "
    "SOrder.ordertagid left join ClientType on ClientType.clienttypeid = SOrder.clienttypeid left join "
    "OrderDisc on OrderDisc.orderdiscid = SOrder.orderdiscid left join Worker BillWorker on "
    "BillWorker.workerid = :workerid where SOrder.orderid=:orderid");
const QString kSelectWorker =
    QStringLiteral("select workerid, fname, lname, login from Worker where workerid=:workerid");
const QString kSelectClient = QStringLiteral("select * from Client where clientid=:clientid");
const QString kSelectClientPoints =
    QStringLiteral("select sum(points) from LoyaltyPoint where clientid=:clientid");
// Both this statement and the next take their key as :id, the parameter name that nameOf binds.
const QString kSelectState = QStringLiteral("select name from State where stateid=:id");
const QString kSelectCountry = QStringLiteral("select name from Country where countryid=:id");
// The loader binds paidforid to 0, so only rows with paidforid 0 come back, in orderpmntid order.
const QString kSelectPayments = QStringLiteral(
    "select OrderPmnt.*, PayOption.name as pmntname, PayOption.mediatype from OrderPmnt "
    "left join PayOption on PayOption.payoptionid = OrderPmnt.payoptionid "
    "where orderid=:orderid and (paidforid=:paidforid ) order by OrderPmnt.orderid, orderpmntid");
// The modifiers of all the order's lines at once, from the order's own lines.
const QString kSelectModifiers = QStringLiteral(
    "select MenuMod.menuitemid, MenuMod.menumodid, MenuMod.qty, MenuMod.price, Modifier.name from MenuItem "
    "join MenuMod on MenuMod.menuitemid = MenuItem.menuitemid+0 left join Modifier on Modifier.modifierid = "
    "MenuMod.modifierid where MenuItem.orderid=:orderid");

// Fixed fragments; only the joins and filters of a notification printer are added.
QString linesStatement(const BillLoadOptions& o)
{
    QString sql = QStringLiteral(
        "SELECT Item.*, MenuItem.menuitemid, MenuItem.qty AS lineqty, MenuItem.price AS lineprice, "
        "MenuItem.notes AS linenotes, MenuItem.addtime, MenuItem.refundreason, ItemCat.name AS catname "
        "FROM MenuItem INNER JOIN Item ON MenuItem.itemid+0 = Item.itemid "
        "INNER JOIN ItemCat ON Item.itemcatid = ItemCat.itemcatid WHERE (MenuItem.orderid=:orderid)");
    // With a notification printer, only lines of its categories are kept. onlyNewItems adds the
    // status 0 filter only in that case; the loader applies the newLines set separately.
    if (o.nprinterId != 0) {
        sql += QStringLiteral(" and (ItemCat.nprinterid = :nprinterid)");
        if (o.onlyNewItems) sql += QStringLiteral(" and (MenuItem.status = 0)");
    }
    // In line order the order's own index gives the lines sorted; ordering by the line key alone
    // would walk every line ever written.
    sql += QStringLiteral(" ORDER BY");
    // With categories shown, lines come grouped by category id and then in line order, so a ticket
    // can head each category. Otherwise orderid, which is the same on every row here, leaves plain
    // line order.
    sql += o.showCategories ? QStringLiteral(" Item.itemcatid,") : QStringLiteral(" MenuItem.orderid,");
    sql += QStringLiteral(" MenuItem.menuitemid");
    return sql;
}

// Gives an empty string for null. A byte-array value is decoded as UTF-8 rather than converted
// directly. Every value is trimmed, so padded columns print without trailing blanks.
QString text(const QSqlRecord& r, const char* column)
{
    const QVariant v = r.value(QLatin1String(column));
    if (v.isNull()) return {};
    if (v.typeId() == QMetaType::QByteArray) return QString::fromUtf8(v.toByteArray()).trimmed();
    return v.toString().trimmed();
}

double number(const QSqlRecord& r, const char* column)
{
    return r.value(QLatin1String(column)).toDouble();
}

QString nameOf(const Db& db, const QString& sql, const QVariant& id)
{
    // A null or 0 key skips the query and gives an empty name; any other key is bound as :id.
    if (id.isNull() || id.toInt() == 0) return {};
    return db.scalar(sql, {{QStringLiteral("id"), id}}).toString().trimmed();
}

// A name the order's statement joined in: none without a key.
QString joinedName(const QSqlRecord& o, const char* key, const char* name)
{
    const QVariant id = o.value(QLatin1String(key));
    // The key is tested, not the name. Example: tableid 0 gives an empty table number whatever
    // bill_table holds.
    if (id.isNull() || id.toInt() == 0) return {};
    return o.value(QLatin1String(name)).toString().trimmed();
}

BillWorker loadWorker(const Db& db, int workerId)
{
    BillWorker w;
    // Worker 0, or an id with no row, gives an empty BillWorker with id 0. The id is set only
    // after the row is found, so a nonzero id means the worker row was read.
    if (workerId == 0) return w;
    const QList<QSqlRecord> rows = db.rows(kSelectWorker, {{QStringLiteral("workerid"), workerId}});
    if (rows.isEmpty()) return w;
    w.id = workerId;
    w.fname = text(rows.first(), "fname");
    w.lname = text(rows.first(), "lname");
    w.login = text(rows.first(), "login");
    return w;
}

// Copies the totals stored on the order row. Only netTaxable and totalNet are derived, and both
// depend on whether prices include taxes.
BillTotals storedTotals(const QSqlRecord& o, const TPropSettings& g)
{
    BillTotals t;
    t.subtotal = number(o, "subtotal");
    t.discount = number(o, "discount");
    t.discPerc = number(o, "disc_perc");
    t.discTypeId = o.value(QStringLiteral("disctypeid")).toInt();
    t.discName = joinedName(o, "orderdiscid", "bill_discname");
    // Which of the four taxes apply comes from the property settings, not from the order.
    t.calcTax = {g.CalcTax, g.CalcTax2, g.CalcTax3, g.CalcTax4};
    static const char* const taxCols[] = {"tax", "tax2", "tax3", "tax4"};
    static const char* const rateCols[] = {"tax_perc", "tax_perc2", "tax_perc3", "tax_perc4"};
    static const char* const baseCols[] = {"taxabletotal", "taxabletotal2", "taxabletotal3", "taxabletotal4"};
    // Slot k reads the k-th entry of each column table, so the three tables must keep BillTaxCount
    // entries in the same order.
    for (size_t k = 0; k < size_t(BillTaxCount); ++k) {
        t.tax[k] = number(o, taxCols[k]);
        t.taxRate[k] = number(o, rateCols[k]);
        t.taxable[k] = number(o, baseCols[k]);
        // Example: with taxes included, taxable 108 and tax 8 give a net of 100. Without
        // inclusion, the net equals the taxable amount.
        t.netTaxable[k] = g.TaxesAreIncluded ? t.taxable[k] - t.tax[k] : t.taxable[k];
    }
    t.tips = number(o, "tips");
    t.tipsRate = number(o, "tips_perc");
    t.total = number(o, "total");
    // Included: total 108 less taxes 8 gives 100. Not included: subtotal 100 less discount 10
    // gives 90. taxesTotal sums the tax slots filled by the loop above, so this line must come
    // after it.
    t.totalNet = g.TaxesAreIncluded ? t.total - t.taxesTotal() : t.subtotal - t.discount;
    return t;
}

} // namespace

BillClient LoadBillClient(const Db& db, int clientId)
{
    BillClient c;
    const QList<QSqlRecord> rows = db.rows(kSelectClient, {{QStringLiteral("clientid"), clientId}});
    // With no row, id stays 0; callers test that to set hasClient, and the points query is
    // skipped.
    if (rows.isEmpty()) return c;
    const QSqlRecord& r = rows.first();
    c.id = clientId;
    c.fname = text(r, "fname");
    c.lname = text(r, "lname");
    c.phone = text(r, "phone");
    c.fax = text(r, "fax");
    c.mobile = text(r, "mobile");
    c.email = text(r, "email");
    c.street1 = text(r, "street1");
    c.street2 = text(r, "street2");
    c.city = text(r, "city");
    c.zip = text(r, "zip");
    c.jobTitle = text(r, "jobtitle");
    c.company = text(r, "company");
    c.note = text(r, "notes");
    c.code = text(r, "code");
    c.barcode = text(r, "barcode");
    c.vatId = text(r, "vatid");
    // birthdate is read only when the record has that column; otherwise birthDate stays an invalid
    // date.
    if (r.indexOf(QStringLiteral("birthdate")) >= 0)
        c.birthDate = r.value(QStringLiteral("birthdate")).toDate();
    c.accountBalance = number(r, "accountbalance");
    c.accountLimit = number(r, "accountlimit");
    c.totalPoints = db.scalar(kSelectClientPoints, {{QStringLiteral("clientid"), clientId}}).toDouble();
    return c;
}

BillSettings LoadBillSettings(const TPropSettings& property, const TPrefs& prefs)
{
    // Copies the property and the five preference fields a bill uses; nothing else in TPrefs is
    // kept.
    BillSettings b;
    b.property = property;
    b.InvQtyFormat = prefs.InvQtyFormat;
    b.OrderNoFormat = prefs.OrderNoFormat;
    b.ClientTypeOrderNoFormat = prefs.ClientTypeOrderNoFormat;
    b.UseLoyaltyPointsProgram = prefs.UseLoyaltyPointsProgram;
    b.ProcessCreditCards = prefs.ProcessCreditCards;
    return b;
}

BillSnapshot BillBaseFromSettings(const BillSettings& settings)
{
    // Needs no database, so state and country names stay empty and the worker is unset. Money uses
    // the current money format, dates and times the system locale's short formats, and now is read
    // from AppClock at call time.
    const TPropSettings& g = settings.property;
    BillSnapshot s;
    s.property.name = g.Name;
    s.property.adr = g.Adr;
    s.property.zip = g.ZIP;
    s.property.city = g.City;
    s.property.phone = g.Phone;
    s.property.fax = g.Fax;
    s.property.countryId = g.CountryId;
    s.property.taxName = {g.TaxName, g.TaxName2, g.TaxName3, g.TaxName4};
    s.property.tipsName = g.TipsName;
    s.property.logoPath = g.LogoPath;
    s.formats.money = CurrentMoneyFormat();
    s.formats.secondCurrencySign = g.SecondCurrencySign;
    s.formats.secondCurrencyRate = g.SecondCurrencyRate;
    s.formats.taxRateFormat = g.TaxRateFormat;
    s.formats.invQtyFormat = settings.InvQtyFormat;
    s.formats.orderNoFormat = settings.OrderNoFormat;
    s.formats.clientTypeOrderNoFormat = settings.ClientTypeOrderNoFormat;
    s.formats.dateFormat = QLocale::system().dateFormat(QLocale::ShortFormat);
    s.formats.timeFormat = QLocale::system().timeFormat(QLocale::ShortFormat);
    s.formats.useLoyaltyPointsProgram = settings.UseLoyaltyPointsProgram;
    s.formats.processCreditCards = settings.ProcessCreditCards;
    s.now = AppClock().now();
    return s;
}

BillSnapshot LoadBillBase(const Db& db, int workerId, const BillSettings& settings)
{
    const TPropSettings& g = settings.property;
    BillSnapshot s = BillBaseFromSettings(settings);
    // nameOf skips a null or 0 state. The country is looked up only for a positive id, since -1
    // leaves it unset.
    s.property.stateName = nameOf(db, kSelectState, g.StateId);
    s.property.countryName = g.CountryId > 0 ? nameOf(db, kSelectCountry, g.CountryId) : QString();
    s.worker = loadWorker(db, workerId);
    return s;
}

BillSnapshot LoadBillSnapshot(const Db& db, int orderId, const BillLoadOptions& options,
                              const BillSettings& settings)
{
    // The worker printing comes with the order.
    BillSnapshot s = LoadBillBase(db, 0, settings);
    const QList<QSqlRecord> orders = db.rows(
        kSelectOrder, {{QStringLiteral("orderid"), orderId}, {QStringLiteral("workerid"), options.workerId}});
    // An unknown order still gives a snapshot with the property and formats. The worker is loaded
    // on its own here because the join returned no row.
    if (orders.isEmpty()) {
        s.worker = loadWorker(db, options.workerId);
        return s;
    }
    const QSqlRecord& o = orders.first();
    // The joined worker columns are null when workerId is 0 or matches no Worker row; the worker
    // then stays empty from LoadBillBase(db, 0, ...).
    if (options.workerId != 0 && !o.value(QStringLiteral("bill_workerid")).isNull()) {
        s.worker.id = options.workerId;
        s.worker.fname = text(o, "bill_workerfname");
        s.worker.lname = text(o, "bill_workerlname");
        s.worker.login = text(o, "bill_workerlogin");
    }
    BillOrder& b = s.order;
    b.orderId = orderId;
    b.orderNo = o.value(QStringLiteral("orderno")).toInt();
    b.orderType = o.value(QStringLiteral("ordertype")).toInt();
    // Status 0 counts as open; any other value, closed.
    b.open = o.value(QStringLiteral("status")).toInt() == 0;
    b.inOrderWindow = options.inOrderWindow;
    b.tableNo = joinedName(o, "tableid", "bill_table");
    b.couverts = o.value(QStringLiteral("persons")).toInt();
    b.address = text(o, "address");
    b.clientTypeNo = o.value(QStringLiteral("clienttypeno")).toInt();
    b.chitNo = text(o, "chit");
    // A 0 or null waitressid gives an empty waitress with id 0.
    b.waitress = loadWorker(db, o.value(QStringLiteral("waitressid")).toInt());
    b.orderTypeName = joinedName(o, "ordertypeid", "bill_ordertype");
    b.orderTagName = joinedName(o, "ordertagid", "bill_ordertag");
    // The client type names are taken only when the join found a row, which its id column shows.
    if (!o.value(QStringLiteral("bill_clienttypeid")).isNull()) {
        b.clientTypeName = text(o, "bill_clienttype");
        b.clientTypeCode = text(o, "bill_clienttypecode");
    }
    b.started = o.value(QStringLiteral("sdate")).toDateTime();
    b.closed = o.value(QStringLiteral("edate")).toDateTime();
    // A 0, negative or null partscount reads as 1.
    b.partsCount = std::max(1, o.value(QStringLiteral("partscount")).toInt());
    b.points = number(o, "points");
    // Null when no account line of movetype 0 ties the order to a stay; toString then gives an
    // empty code.
    b.roomCode = o.value(QStringLiteral("bill_roomcode")).toString().trimmed();

    const int clientId = o.value(QStringLiteral("clientid")).toInt();
    // hasClient follows the loaded row, so a clientid with no Client row leaves it false.
    if (clientId != 0) {
        s.client = LoadBillClient(db, clientId);
        s.hasClient = s.client.id != 0;
    }
    s.totals = storedTotals(o, settings.property);

    Params params{{QStringLiteral("orderid"), orderId}};
    // nprinterid is bound under the same condition that makes linesStatement add its placeholder,
    // keeping parameters and statement in step.
    if (options.nprinterId != 0) params.insert(QStringLiteral("nprinterid"), options.nprinterId);
    db.forEach(linesStatement(options), params, [&](const QSqlRecord& r) {
        BillLine l;
        l.menuitemid = r.value(QStringLiteral("menuitemid")).toInt();
        // Returning from the lambda drops just this row. The set applies whenever onlyNewItems is
        // on, with or without a printer filter, and narrows what the statement kept.
        if (options.onlyNewItems && options.newLines && !options.newLines->contains(l.menuitemid)) return;
        l.itemid = r.value(QStringLiteral("itemid")).toInt();
        l.name = text(r, "name");
        l.altName = text(r, "altname");
        l.note = text(r, "note");
        l.notes = text(r, "linenotes");
        // Only the cfield1 to cfield9 columns present in the record are read; absent ones stay
        // empty.
        for (int i = 0; i < 9; ++i) {
            const QString col = QStringLiteral("cfield%1").arg(i + 1);
            if (r.indexOf(col) >= 0) l.cfield[size_t(i)] = r.value(col).toString().trimmed();
        }
        l.recipe = text(r, "recipe");
        l.itemCatId = r.value(QStringLiteral("itemcatid")).toInt();
        l.catName = text(r, "catname");
        l.qty = number(r, "lineqty");
        l.price = number(r, "lineprice");
        l.addTime = r.value(QStringLiteral("addtime")).toDateTime();
        l.refundReason = text(r, "refundreason");
        l.applyTax = {
            IsFlagSet(r.value(QStringLiteral("applytax"))), IsFlagSet(r.value(QStringLiteral("applytax2"))),
            IsFlagSet(r.value(QStringLiteral("applytax3"))), IsFlagSet(r.value(QStringLiteral("applytax4")))};
        l.largeIcon = r.value(QStringLiteral("largeicon")).toByteArray();
        s.lines << l;
    });
    // With no lines kept, the modifiers query is skipped.
    if (!s.lines.isEmpty()) {
        // Each line's modifiers in the order they were added.
        QHash<int, QList<std::pair<int, BillModifier>>> modifiers;
        // Rows are grouped by menuitemid (column 0), with menumodid (column 1) kept for sorting.
        // Modifiers of lines that the filters dropped are read but never attached.
        db.forEach(kSelectModifiers, {{QStringLiteral("orderid"), orderId}}, [&](const QSqlRecord& r) {
            modifiers[r.value(0).toInt()] << std::pair{
                r.value(1).toInt(), BillModifier{text(r, "name"), number(r, "qty"), number(r, "price")}};
        });
        for (BillLine& l : s.lines) {
            auto mods = modifiers.value(l.menuitemid);
            // Sorted by menumodid, so modifiers 17, 12 and 15 attach as 12, 15, 17.
            std::sort(mods.begin(), mods.end(),
                      [](const auto& a, const auto& b) { return a.first < b.first; });
            for (const auto& m : mods)
                l.modifiers << m.second;
        }
    }

    db.forEach(kSelectPayments, {{QStringLiteral("orderid"), orderId}, {QStringLiteral("paidforid"), 0}},
               [&](const QSqlRecord& r) {
                   BillPayment pay;
                   pay.methodName = text(r, "pmntname");
                   const int media = r.value(QStringLiteral("mediatype")).toInt();
                   // Example: mediatype 3 gives Account, while 0, null or 7 gives Card.
                   pay.mediaType = media >= 1 && media <= 5 ? BillMediaType(media) : BillMediaType::Card;
                   pay.paid = number(r, "paid");
                   pay.change = number(r, "change");
                   pay.authCode = text(r, "authcode");
                   pay.transId = text(r, "transid");
                   pay.mediaNumber = text(r, "medianumber");
                   s.payments << pay;
               });
    return s;
}

BillSnapshot LoadClientSnapshot(const Db& db, int clientId, int workerId, const BillSettings& settings)
{
    // No order is read, so the order, lines, totals and payments keep their defaults; hasClient
    // tells whether the client row exists.
    BillSnapshot s = LoadBillBase(db, workerId, settings);
    s.client = LoadBillClient(db, clientId);
    s.hasClient = s.client.id != 0;
    return s;
}

} // namespace velmora
