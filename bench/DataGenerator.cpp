/*
 * Fills a freshly created database with a seeded history of restaurant and hotel activity for
 * benchmarking. CreateBenchDatabase creates the file, loads the demo data and hands the connection
 * to GenerateHistory. Its Generator first tops up the catalogue, reads it into memory, and then
 * walks one day at a time up to lastDay, each day in its own transaction. A day prepares a fresh
 * set of positional statements, opens a Z site unless it is the last day, delivers drink stock,
 * runs the hotel and then writes the day's orders with their lines, modifiers, stock movements and
 * payments. Keys come from counters started at each table's current maximum, and at the end the
 * database generators and client balances are set to match the rows written.
 */
#include "bench/DataGenerator.h"

#include "db/CreateDatabase.h"
#include "inventory/StockChangeType.h"
#include "orders/OrderCodes.h"
#include "orders/Totals.h"
#include "payments/ClientLedger.h"
#include "payments/MediaType.h"

#include <QFile>
#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <cmath>
#include <memory>
#include <random>

namespace velmora::bench {

namespace {

// Status and type codes are taken once from the enum mappings, so the statements bind plain ints.
constexpr int kOrderOpen = code(OrderStatus::Open), kOrderClosed = code(OrderStatus::Closed),
              kOrderZClosed = code(OrderStatus::ZClosed);
constexpr int kLineNew = code(LineStatus::New), kLineClosed = code(LineStatus::Closed);
constexpr int kMediaCard = code(MediaType::Card), kMediaCash = code(MediaType::Cash),
              kMediaCheck = code(MediaType::Check), kMediaAccount = code(MediaType::Account),
              kMediaGiftCard = code(MediaType::GiftCard);
constexpr int kMoveSalesOrder = code(AccountMove::SalesOrder), kMoveDeposit = code(AccountMove::Deposit),
              kMoveRoomCharge = code(AccountMove::RoomCharge);
constexpr int kPaidForOrder = code(PaidFor::Order), kPaidForDeposit = code(PaidFor::Deposit);
// Stock change types go in as the enum's own integer value, not through code().
constexpr int kStockReceived = int(StockChangeType::Received), kStockSold = int(StockChangeType::Sold);
// Stay.status
constexpr int kStayCheckedIn = 0, kStayCheckedOut = 1;
// StayRes.status
constexpr int kResActive = 0, kResCheckedIn = 1, kResCanceled = 2;
// Rooms that prepareCatalogue tops the Room table up to. hotelDay also stops arrivals at three
// quarters of it, 30 * 3 / 4 = 22 with integer division.
constexpr int kRooms = 30;
constexpr int kTables = 15; // 60 seats at tables of four
// Percent used for the single tax slot of orders and room charges: a 120.00 night gets 7.80 tax.
constexpr double kTaxRate = 6.5;

// The random source: the engine's raw output only, so that a seed gives the same history
// with any standard library.
class Rng
{
public:
    // The same seed always starts the engine in the same state.
    explicit Rng(std::uint64_t seed) : m_engine(seed) {}
    // Inclusive range, reduced modulo its span: between(1, 100) is 1 + raw % 100. Callers must
    // pass hi >= lo.
    int between(int lo, int hi) { return lo + int(m_engine() % std::uint64_t(hi - lo + 1)); }
    // chance(4) is true on draws 1 to 4, four times in a hundred.
    bool chance(int percent) { return between(1, 100) <= percent; }
    // Any element with equal weight; the list must not be empty, since the span would then be
    // zero.
    template <class T> const T& pick(const QList<T>& list) { return list[between(0, int(list.size()) - 1)]; }

private:
    std::mt19937_64 m_engine;
};

// One sale item with a positive price. drink means itemcatid >= 5; stock and serialized come from
// '1' flag columns.
struct CatalogueItem
{
    int itemid = 0;
    double price = 0;
    int modcatid = 0;
    bool stock = false;
    bool drink = false;
    bool serialized = false;
};
// A delivery of a stock item not used up yet, taken first in, first out.
struct Lot
{
    // Key of the receiving InvChange row; its avqty column is kept equal to left.
    int invchangeid = 0;
    // Quantity of this delivery not yet sold.
    double left = 0;
    // Cost per unit of this delivery.
    double cost = 0;
    // Empty for items not sold by serial number.
    QString serial;
};
// Lots are kept in delivery order. soldToday and soldYesterday set the next morning's par level in
// deliver, which shifts them each day.
struct StockOfItem
{
    QList<Lot> lots;
    double soldToday = 0;
    double soldYesterday = 0;
};
// In-memory copy of a GiftCard row's balance; a card is dropped once its balance reaches zero.
struct SoldGiftCard
{
    int giftcardid = 0;
    double balance = 0;
};
// Modifiers are grouped by their modcatid in m_modifiers.
struct CatalogueModifier
{
    int modifierid = 0;
    double price = 0;
};
// Prices come from the room's RoomType; priceWeekend is used only when it is above zero.
struct RoomInfo
{
    int roomid = 0;
    double priceDay = 0;
    double priceWeekend = 0;
};
// A stay that is checked in; hotelDay checks it out on the first day that is on or after checkOut.
struct OpenStay
{
    int stayid = 0;
    int clientid = 0;
    int roomid = 0;
    QDate checkOut;
};

// One prepared INSERT, bound by position and run as often as needed inside the day's transaction.
class Insert
{
public:
    // Builds "insert into T (a,b,c) values (?,?,?)" with one mark per column. A failed prepare
    // throws DbError with the driver's text and the SQL.
    Insert(const Db& db, const QString& table, const QStringList& columns) : m_q(db.handle())
    {
        QStringList marks;
        for (int i = 0; i < columns.size(); ++i)
            marks << QStringLiteral("?");
        m_sql = QStringLiteral("insert into %1 (%2) values (%3)")
                    .arg(table, columns.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
        if (!m_q.prepare(m_sql)) throw DbError(m_q.lastError().text(), m_sql);
    }
    // Any statement with positional parameters.
    Insert(const Db& db, const QString& sql) : m_q(db.handle()), m_sql(sql)
    {
        // Used for the two update statements, which are not plain inserts.
        if (!m_q.prepare(m_sql)) throw DbError(m_q.lastError().text(), m_sql);
    }
    // Values bind in placeholder order, so their order must match the column list given to the
    // constructor. A failed exec throws DbError with the database's text and the SQL.
    void run(const QVariantList& values)
    {
        for (int i = 0; i < values.size(); ++i)
            m_q.bindValue(i, values[i]);
        if (!m_q.exec()) throw DbError(m_q.lastError().databaseText(), m_sql);
    }

private:
    // Created on the Db's connection handle, so it takes part in that connection's open
    // transaction.
    QSqlQuery m_q;
    QString m_sql;
};

// A null value typed as int, so the driver binds SQL NULL to an integer column.
QVariant nullInt()
{
    return QVariant(QMetaType::fromType<int>());
}

class Generator
{
public:
    // The options are copied; the random engine is seeded from their seed.
    Generator(Db& db, const GeneratorOptions& o) : m_db(db), m_o(o), m_rng(o.seed) {}
    GeneratedCounts run();

private:
    void prepareCatalogue();
    void readCatalogue();
    // Returns the current maximum, or 0 for an empty table. Callers pre-increment, so a table
    // whose keys reach 41 gets 42 as its first new key.
    int nextKey(const QString& table, const QString& key)
    {
        return m_db.scalar(QStringLiteral("select coalesce(max(%1),0) from %2").arg(key, table)).toInt();
    }
    void day(const QDate& date, bool last);
    void hotelDay(const QDate& date, bool last);
    // lastDayOpen leaves the order unpaid with new lines and no stock taken.
    void order(const QDate& date, bool last, bool lastDayOpen);
    int newClient();
    // stayid > 0 sends the whole total to the guest's folio; otherwise cash, card, check and gift
    // card rows are written.
    void pay(int orderid, int clientid, int stayid, double total, const QDateTime& when, int status,
             int workerid);
    void postAccount(int clientid, double amount, int moveType, int moveOrderId, int stayid,
                     const QDateTime& when);
    void setGenerators();
    void deliver(const QDate& date);
    // Takes qty of the item out of its lots (the serial's own lot for a serialized unit) for the
    // sale movement saleId; returns the value taken.
    double takeFromLots(int itemid, double qty, int saleId, const QString& serial);
    // A gift card sold on the line; one spent on an order of this total, if any has a balance.
    void sellGiftCard(int lineId, const QDateTime& when);
    double spendGiftCard(int orderid, double total, const QDateTime& when, int status, int workerid);
    void prepareInserts();
    void releaseInserts();

    Db& m_db;
    GeneratorOptions m_o;
    Rng m_rng;
    GeneratedCounts m_counts;

    QList<CatalogueItem> m_food, m_drinks;
    QHash<int, QList<CatalogueModifier>> m_modifiers;
    QList<RoomInfo> m_rooms;
    QHash<int, int> m_payoption; // media type -> payoptionid
    QList<int> m_regulars;       // clients who come back to eat
    QList<OpenStay> m_stays;

    // Each counter holds the last key given; every insert uses ++counter, so keys continue from
    // the table's maximum without gaps.
    int m_orderId = 0, m_orderNo = 0, m_lineId = 0, m_modId = 0, m_pmntId = 0, m_clientId = 0;
    int m_resId = 0, m_resRoomId = 0;
    int m_accountId = 0, m_stayId = 0, m_stayRoomId = 0, m_chargeId = 0, m_invId = 0, m_pointId = 0;
    int m_depositId = 0, m_zsiteId = 0, m_coverId = 0, m_giftCardId = 0;
    // Z site of the day being generated; only Z-closed orders and their payments refer to it.
    int m_zsiteOfDay = 0;
    QHash<int, StockOfItem> m_stock; // by item
    // Client type keys in key order, read once by readCatalogue.
    QList<int> m_clientTypes;
    QHash<int, int> m_clientTypeNo;  // by client type: the last number given
    QList<SoldGiftCard> m_giftCards; // sold, with a balance left
    // Counter behind the SN serial numbers, shared by all deliveries of the run.
    int m_serial = 0;

    // Each statement is valid only inside the day's transaction it was prepared in: prepareInserts
    // creates them and releaseInserts drops them.
    std::unique_ptr<Insert> m_insOrder, m_insLine, m_insMod, m_insPmnt, m_insAccount, m_insClient, m_insStay,
        m_insStayRoom, m_insRes, m_insResRoom, m_insCharge, m_insInv, m_insPoint, m_insDeposit, m_insZSite,
        m_insCover, m_takeLot, m_insGiftCard, m_spendGiftCard, m_insGiftCardPmnt;
    // Filled in run before the first day, then used by every CalcTotal call.
    TotalsSettings m_totals;
};

void Generator::prepareCatalogue()
{
    // Food and drinks are taxable; cash is a payment method.
    m_db.exec(QStringLiteral("update Item set applytax='1' where applytax is null"));
    // The cash option is added only when no option of that media type exists, so running this
    // again adds no duplicate.
    if (m_db.scalar(QStringLiteral("select count(*) from PayOption where mediatype=1")).toInt() == 0)
        m_db.exec(
            QStringLiteral("insert into PayOption (name, mediatype, countmedia) values ('Cash', 1, '1')"));
    // Same rule for the gift card option.
    if (m_db.scalar(QStringLiteral("select count(*) from PayOption where mediatype=4")).toInt() == 0)
        m_db.exec(QStringLiteral("insert into PayOption (name, mediatype) values ('Gift Card', 4)"));
    // Rooms are added from the current count up to kRooms, coded 300 + i, cycling through the room
    // types in key order: with 10 rooms and 3 types, room 310 gets types[1]. Nothing is added when
    // there are no room types.
    const int rooms = m_db.scalar(QStringLiteral("select count(*) from Room")).toInt();
    const QList<QSqlRecord> types =
        m_db.rows(QStringLiteral("select roomtypeid from RoomType order by roomtypeid"));
    for (int i = rooms; i < kRooms && !types.isEmpty(); ++i)
        m_db.exec(QStringLiteral("insert into Room (code, roomtypeid) values (:code, :type)"),
                  {{QStringLiteral("code"), QStringLiteral("%1").arg(300 + i)},
                   {QStringLiteral("type"), types[i % types.size()].value(0)}});
    // Client types with their own numbering of orders.
    for (const char* name : {"Hotel guest", "Staff", "Group", "Take-away club"})
        if (m_db.scalar(QStringLiteral("select count(*) from ClientType where name=:n"),
                        {{QStringLiteral("n"), QString::fromLatin1(name)}})
                .toInt() == 0)
            m_db.exec(QStringLiteral("insert into ClientType (name, code) values (:n, :c)"),
                      {{QStringLiteral("n"), QString::fromLatin1(name)},
                       {QStringLiteral("c"), QString::fromLatin1(name).left(3).toUpper()}});
    // The dearest drink kept in stock is sold by serial number, one unit each.
    m_db.exec(QStringLiteral(
        "update Item set serialized='1' where itemid=(select first 1 itemid from Item where isstockitem='1' "
        "and itemcatid>=5 and price>0 order by price desc, itemid)"));
    // Waiters earn a commission on the food they serve.
    m_db.exec(QStringLiteral("update Item set comrate=5 where comrate is null and itemcatid<5"));
    // Tables are added the same way, coded T11, T12 and so on after ten existing ones, up to
    // kTables.
    const int tables = m_db.scalar(QStringLiteral("select count(*) from RTable")).toInt();
    for (int i = tables; i < kTables; ++i)
        m_db.exec(QStringLiteral("insert into RTable (code) values (:name)"),
                  {{QStringLiteral("name"), QStringLiteral("T%1").arg(i + 1)}});
}

void Generator::readCatalogue()
{
    m_db.forEach(
        QStringLiteral("select itemid, price, modcatid, isstockitem, itemcatid, serialized from Item "
                       "where issaleitem='1' or issaleitem is null order by itemid"),
        {}, [&](const QSqlRecord& r) {
            // Flag columns are compared as trimmed text against "1", so NULL or padded values
            // count as off.
            CatalogueItem it{r.value(0).toInt(),      r.value(1).toDouble(),
                             r.value(2).toInt(),      r.value(3).toString().trimmed() == QLatin1String("1"),
                             r.value(4).toInt() >= 5, r.value(5).toString().trimmed() == QLatin1String("1")};
            // Items without a positive price are never sold.
            if (it.price <= 0) return;
            (it.drink ? m_drinks : m_food) << it;
        });
    m_db.forEach(
        QStringLiteral("select modifierid, modcatid, price from Modifier order by modifierid"), {},
        [&](const QSqlRecord& r) {
            // Grouped by modcatid, so an order line looks up the list of its item's category.
            m_modifiers[r.value(1).toInt()] << CatalogueModifier{r.value(0).toInt(), r.value(2).toDouble()};
        });
    m_db.forEach(
        QStringLiteral("select Room.roomid, RoomType.priceday, RoomType.pricewe from Room "
                       "join RoomType on Room.roomtypeid = RoomType.roomtypeid order by Room.roomid"),
        {}, [&](const QSqlRecord& r) {
            m_rooms << RoomInfo{r.value(0).toInt(), r.value(1).toDouble(), r.value(2).toDouble()};
        });
    // One option per media type, the lowest key where several exist.
    m_db.forEach(QStringLiteral("select mediatype, min(payoptionid) from PayOption group by mediatype"), {},
                 [&](const QSqlRecord& r) { m_payoption.insert(r.value(0).toInt(), r.value(1).toInt()); });
    // Every client already in the database starts as a regular.
    m_db.forEach(QStringLiteral("select clientid from Client order by clientid"), {},
                 [&](const QSqlRecord& r) { m_regulars << r.value(0).toInt(); });
    m_db.forEach(QStringLiteral("select clienttypeid from ClientType order by clienttypeid"), {},
                 [&](const QSqlRecord& r) { m_clientTypes << r.value(0).toInt(); });
    // Orders and arrivals pick from these lists, and picking needs a non-empty list.
    if (m_food.isEmpty() || m_drinks.isEmpty() || m_rooms.isEmpty())
        throw DbError(QStringLiteral("The catalogue has no items or rooms"), QString());
}

int Generator::newClient()
{
    static const char* const first[] = {"Anna", "Ben",   "Clara", "David", "Eva",  "Felix", "Grace", "Hugo",
                                        "Ines", "Jonas", "Kira",  "Leo",   "Mila", "Noah",  "Olga",  "Paul"};
    static const char* const last[] = {"Adams",  "Berg",    "Costa",  "Dietz",  "Evans", "Fischer", "Garcia",
                                       "Horvat", "Ivanova", "Jensen", "Keller", "Lopez", "Moreau",  "Novak"};
    const int id = ++m_clientId;
    // Names are picked independently from the two arrays, so the same full name can repeat. The
    // phone is 555- plus 1000 + id % 9000: client 42 gets 555-1042. Balance starts at 0 with a
    // limit of 2000.
    m_insClient->run({id, QString::fromLatin1(first[m_rng.between(0, 15)]),
                      QString::fromLatin1(last[m_rng.between(0, 13)]),
                      QStringLiteral("555-%1").arg(1000 + id % 9000), 0.0, 2000.0});
    ++m_counts.clients;
    return id;
}

// Both the folio balance read at check-out and the client balance set in setGenerators are sums of
// these rows.
void Generator::postAccount(int clientid, double amount, int moveType, int moveOrderId, int stayid,
                            const QDateTime& when)
{
    m_insAccount->run({++m_accountId, when, clientid, amount, moveType, moveOrderId, stayid});
    ++m_counts.accountLines;
}

void Generator::pay(int orderid, int clientid, int stayid, double total, const QDateTime& when, int status,
                    int workerid)
{
    // Writes one payment row. change is paid minus net, rounded to cents, and the Z site is set
    // only for Z-closed orders.
    auto row = [&](int media, double net, double paid) {
        m_insPmnt->run({++m_pmntId, orderid, kPaidForOrder, m_payoption.value(media), status, paid,
                        RoundMoney(paid - net, 100), net, when, workerid, 1,
                        status == kOrderZClosed ? QVariant(m_zsiteOfDay) : nullInt()});
        ++m_counts.payments;
    };
    // A room-service order is charged in full to the account, with a matching folio line.
    if (stayid > 0) {
        // Charged to the room: the folio gets the order.
        row(kMediaAccount, total, total);
        postAccount(clientid, total, kMoveSalesOrder, orderid, stayid, when);
        return;
    }
    double left = total;
    // About 4% of orders spend part of a gift card when any card has a balance left; the card pays
    // at most its balance.
    if (!m_giftCards.isEmpty() && m_rng.chance(4))
        left = RoundMoney(left - spendGiftCard(orderid, total, when, status, workerid), 100);
    // A gift card that covered the whole total needs no further rows.
    if (left <= 0) return;
    // About 12% of the remaining amounts are split over two payments.
    const int split = m_rng.chance(12) ? 2 : 1;
    total = left;
    for (int i = 0; i < split; ++i) {
        // Every part but the last is total / split rounded; the last takes what is left, so the
        // parts add up exactly to the amount due.
        const double net = i + 1 == split ? left : RoundMoney(total / split, 100);
        left = RoundMoney(left - net, 100);
        const int r = m_rng.between(1, 100);
        // Draws 1 to 50 pay cash, 51 to 90 card, 91 to 100 check.
        const int media = r <= 50 ? kMediaCash : r <= 90 ? kMediaCard : kMediaCheck;
        double paid = net;
        // Cash is rounded up to a multiple of 5: a net of 12.30 is paid with 15, leaving 2.70
        // change.
        if (media == kMediaCash) paid = std::ceil(net / 5.0) * 5.0; // handed a round note
        row(media, net, paid);
    }
}

void Generator::deliver(const QDate& date)
{
    // Every morning the drinks kept in stock that ran below half their par level are filled up to
    // it (about three days of sales); the serialized item comes in single numbered units.
    for (const CatalogueItem& d : m_drinks) {
        if (!d.stock) continue;
        StockOfItem& st = m_stock[d.itemid];
        double onHand = 0;
        for (const Lot& l : st.lots)
            onHand += l.left;
        // Par is 30 units (4 for the serialized item) or three times the larger of the last two
        // days' sales. After 14 sold yesterday par is 42; with 20 on hand, below 21, 22 units come
        // in.
        const double par = std::max(d.serialized ? 4.0 : 30.0, 3 * std::max(st.soldToday, st.soldYesterday));
        // The counters move on before the par check, so they shift every morning for every stock
        // drink, delivered or not.
        st.soldYesterday = st.soldToday;
        st.soldToday = 0;
        if (onHand >= par / 2) continue;
        const double qty = std::ceil(par - onHand);
        // Unit cost is 25% to 35% of the sale price, rounded to cents.
        const double cost = RoundMoney(d.price * (0.25 + m_rng.between(0, 10) / 100.0), 100);
        const QDateTime when(date, QTime(8, 0));
        // A serialized item gets one row per unit, each with its own serial such as SN000007;
        // other items get one row with the whole quantity.
        for (int unit = 0; unit < (d.serialized ? int(qty) : 1); ++unit) {
            const double q = d.serialized ? 1 : qty;
            const QString serial =
                d.serialized ? QStringLiteral("SN%1").arg(++m_serial, 6, 10, QLatin1Char('0')) : QString();
            const int id = ++m_invId;
            // qty and avqty both start at the delivered quantity; a typed null string leaves
            // serialn NULL.
            m_insInv->run({id, d.itemid, q, q, cost, kStockReceived, 0, when, 1,
                           serial.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(serial)});
            // Appended at the end, so the front of the list is always the oldest lot, which gives
            // first in, first out.
            st.lots << Lot{id, q, cost, serial};
            ++m_counts.stockMoves;
        }
    }
}

double Generator::takeFromLots(int itemid, double qty, int saleId, const QString& serial)
{
    QList<Lot>& lots = m_stock[itemid].lots;
    double value = 0;
    // Stops once qty is met, with a 1e-9 tolerance for floating error, or when the lots run out.
    // Any quantity not found in lots adds nothing to the value.
    for (int i = 0; i < lots.size() && qty > 1e-9;) {
        Lot& lot = lots[i];
        // A serialized sale takes only the lot with its own serial number.
        if (!serial.isEmpty() && lot.serial != serial) {
            ++i;
            continue;
        }
        const double given = std::min(lot.left, qty);
        lot.left -= given;
        qty -= given;
        value += given * lot.cost;
        // The lot's avqty follows the in-memory left, and an InvCover row links the lot to the
        // sale. Lots of 3 at 2.00 and 10 at 2.50 give 5 units a value of 6.00 + 5.00 = 11.00.
        m_takeLot->run({lot.left, lot.invchangeid});
        m_insCover->run({++m_coverId, given, lot.invchangeid, saleId});
        // i stays put after removal, because the next lot moves into that slot.
        if (lot.left <= 1e-9)
            lots.removeAt(i);
        else
            ++i;
    }
    return value;
}

void Generator::sellGiftCard(int lineId, const QDateTime& when)
{
    const int id = ++m_giftCardId;
    // Face values are 25, 50, 75 or 100, and the card starts with its full amount as balance.
    const double amount = 25.0 * m_rng.between(1, 4);
    // The code is GC plus the key padded to seven digits. The card is dated 1 to 30 days before
    // the sale, and the sale line's key goes in soitemid.
    m_insGiftCard->run({id, QStringLiteral("GC%1").arg(id, 7, 10, QLatin1Char('0')), amount, amount,
                        when.addDays(-m_rng.between(1, 30)), when, 0, lineId});
    m_giftCards << SoldGiftCard{id, amount};
    ++m_counts.giftCards;
}

double Generator::spendGiftCard(int orderid, double total, const QDateTime& when, int status, int workerid)
{
    // Callers must first check that at least one card has a balance.
    const int at = m_rng.between(0, int(m_giftCards.size()) - 1);
    SoldGiftCard& card = m_giftCards[at];
    // A card with 50.00 left on a 32.40 order pays 32.40 and keeps 17.60.
    const double paid = std::min(card.balance, total);
    card.balance = RoundMoney(card.balance - paid, 100);
    // edate is set only when the card is used up; otherwise it stays NULL.
    m_spendGiftCard->run({card.balance,
                          card.balance <= 0 ? QVariant(when) : QVariant(QMetaType::fromType<QDateTime>()),
                          card.giftcardid});
    // Falls back to the card option when no gift card option exists. The payment has no change,
    // and its giftcardid ties it to the card.
    m_insGiftCardPmnt->run({++m_pmntId, orderid, kPaidForOrder,
                            m_payoption.value(kMediaGiftCard, m_payoption.value(kMediaCard)), status, paid,
                            0.0, paid, when, workerid, 1,
                            status == kOrderZClosed ? QVariant(m_zsiteOfDay) : nullInt(), card.giftcardid});
    ++m_counts.payments;
    // Used-up cards leave the list, so later picks only find cards with a balance.
    if (card.balance <= 0) m_giftCards.removeAt(at);
    return paid;
}

void Generator::order(const QDate& date, bool last, bool lastDayOpen)
{
    const int orderid = ++m_orderId;
    // Opened between 07:00 and 22:59; the order lasts 5 to 90 minutes.
    const QDateTime start(date, QTime(m_rng.between(7, 22), m_rng.between(0, 59), m_rng.between(0, 59)));
    const QDateTime end = start.addSecs(m_rng.between(5, 90) * 60);
    const int worker = m_rng.between(2, 5);

    // Room service for a guest now and then; some regulars; the rest walk in.
    int clientid = 0, stayid = 0, ordertypeid = 1, tableid = m_rng.between(1, kTables);
    // About 15% of orders belong to a guest in the house when there is one, half of them with
    // order type 3. The stayid makes pay charge the room.
    if (!m_stays.isEmpty() && m_rng.chance(15)) {
        const OpenStay& s = m_rng.pick(m_stays);
        clientid = s.clientid;
        stayid = s.stayid;
        ordertypeid = m_rng.chance(50) ? 3 : 1;
    } else if (m_rng.chance(6)) {
        clientid = m_rng.pick(m_regulars);
    } else if (m_rng.chance(15)) {
        ordertypeid = 2;
    }
    // Only order type 1 keeps a table.
    if (ordertypeid != 1) tableid = 0;
    // Orders of a client type are numbered per type.
    int clientTypeId = 0, clientTypeNo = 0;
    // About 10% of orders get a client type. Numbering per type starts at 1 in each run, as
    // m_clientTypeNo is not read from the database.
    if (!m_clientTypes.isEmpty() && m_rng.chance(10)) {
        clientTypeId = m_rng.pick(m_clientTypes);
        clientTypeNo = ++m_clientTypeNo[clientTypeId];
    }
    // Only the last five orders of the last day stay open. The last day's other orders are closed
    // but not Z-closed, and every earlier day's orders are Z-closed.
    const int status = lastDayOpen ? kOrderOpen : last ? kOrderClosed : kOrderZClosed;
    const int lineStatus = lastDayOpen ? kLineNew : kLineClosed;

    // Lines: mostly a few, sometimes a large table.
    const int lineCount = m_rng.chance(10) ? m_rng.between(7, 12) : m_rng.between(1, 6);
    QList<TotalsLine> lines;
    for (int i = 0; i < lineCount; ++i) {
        const CatalogueItem& item = m_rng.chance(40) ? m_rng.pick(m_drinks) : m_rng.pick(m_food);
        TotalsLine l;
        l.menuitemid = ++m_lineId;
        l.itemid = item.itemid;
        // The serialized item is always one unit; other lines are one unit 80% of the time,
        // otherwise 2 to 4.
        l.qty = item.serialized ? 1 : m_rng.chance(80) ? 1 : m_rng.between(2, 4);
        l.price = item.price;
        l.applyTax = {true, false, false, false};
        // A unit of the serialized item carries the number of the oldest unit in stock.
        QString serial;
        // Uses the serial of the front lot, the oldest, which is the lot takeFromLots then takes.
        // Open orders take no stock, so they get no serial.
        if (item.serialized && status != kOrderOpen) {
            const QList<Lot>& lots = m_stock[item.itemid].lots;
            if (!lots.isEmpty()) serial = lots.first().serial;
        }
        // Food served by a waiter on commission now and then.
        const bool served = !item.drink && m_rng.chance(25);
        const double comrate = served ? 5.0 : 0.0;
        // The cost column is 30% of the price, and lines are added 40 seconds apart. Commission
        // only applies to served lines: 2 × 12.00 at 5% gives 1.20.
        m_insLine->run({l.menuitemid, orderid, item.itemid, int(l.qty), l.price,
                        RoundMoney(item.price * 0.3, 100), lineStatus, start.addSecs(i * 40),
                        served ? QVariant(worker) : nullInt(),
                        served ? QVariant(comrate) : QVariant(QMetaType::fromType<double>()),
                        served ? QVariant(RoundMoney(l.qty * l.price * comrate / 100, 100))
                               : QVariant(QMetaType::fromType<double>()),
                        serial.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(serial)});
        ++m_counts.lines;
        // Zero to two modifiers per line, chosen with repeats allowed, when the item's category
        // has any.
        const QList<CatalogueModifier> mods = m_modifiers.value(item.modcatid);
        if (!mods.isEmpty()) {
            const int n = m_rng.between(0, 2);
            for (int m = 0; m < n; ++m) {
                const CatalogueModifier& mod = m_rng.pick(mods);
                const int menumodid = ++m_modId;
                m_insMod->run({menumodid, l.menuitemid, mod.modifierid, mod.price, 1});
                // Modifiers also go into the totals line, so CalcTotal counts their price.
                l.modifiers << TotalsModifier{menumodid, QString(), 1, mod.price};
                ++m_counts.modifiers;
            }
        }
        // Stock moves only for orders that are not open.
        if (item.stock && status != kOrderOpen) {
            // The sale's key is known before its row is written: the lots it takes point to it.
            const int saleId = ++m_invId;
            const double value = takeFromLots(item.itemid, l.qty, saleId, serial);
            // Quantities are negative for a sale. Unit cost is the lots' value per unit, or 30% of
            // the price when no lot had any stock.
            m_insInv->run({saleId, item.itemid, -l.qty, -l.qty,
                           value > 0 ? value / l.qty : RoundMoney(item.price * 0.3, 100), kStockSold,
                           l.menuitemid, end, 1,
                           serial.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(serial)});
            // Feeds tomorrow's par level in deliver.
            m_stock[item.itemid].soldToday += l.qty;
            ++m_counts.stockMoves;
        }
        // About one line in a hundred also sells a gift card tied to that line.
        if (m_rng.chance(1)) sellGiftCard(l.menuitemid, end);
        lines << l;
    }

    TotalsOrder to;
    to.orderId = orderid;
    to.hasClient = clientid > 0;
    to.hasOrderType = true;
    // Order type 2 does not charge tips.
    to.orderTypeChargeTips = ordertypeid != 2;
    OrderDiscount disc;
    // About 20% of orders with a client get a 10% discount.
    if (clientid > 0 && m_rng.chance(20)) disc.fraction = 0.1;
    const OrderTotals t = CalcTotal(to, lines, disc, m_totals);

    // Values follow the column list of m_insOrder. edate is NULL while open, the waitress is set
    // only for table orders, and the discount percent is fraction × 100, so 0.1 becomes 10.
    m_insOrder->run({orderid,
                     ++m_orderNo,
                     1,
                     ordertypeid,
                     tableid,
                     m_rng.between(1, 4),
                     start,
                     status == kOrderOpen ? QVariant(QMetaType::fromType<QDateTime>()) : end,
                     status,
                     worker,
                     ordertypeid == 1 ? QVariant(worker) : nullInt(),
                     1,
                     clientid ? QVariant(clientid) : nullInt(),
                     t.subtotal,
                     t.total,
                     t.discountAmount,
                     t.discount.fraction * 100,
                     0,
                     t.tax[0],
                     0.0,
                     0.0,
                     0.0,
                     kTaxRate,
                     t.base[0],
                     t.tips,
                     int(t.tipsRate),
                     1,
                     QStringLiteral("0"),
                     status == kOrderZClosed ? QVariant(m_zsiteOfDay) : nullInt(),
                     t.points,
                     clientTypeId ? QVariant(clientTypeId) : nullInt(),
                     clientTypeId ? QVariant(clientTypeNo) : nullInt()});
    ++m_counts.orders;
    // Open orders get no payment and no loyalty points.
    if (status == kOrderOpen) return;
    pay(orderid, clientid, stayid, t.total, end, status, worker);
    // Points are recorded only for orders with a client and a positive point count.
    if (clientid > 0 && t.points > 0) m_insPoint->run({++m_pointId, clientid, orderid, t.points, end, end});
}

void Generator::hotelDay(const QDate& date, bool last)
{
    // Check-outs of the morning: the folio balance is paid as a deposit into the account.
    for (int i = int(m_stays.size()) - 1; i >= 0; --i) {
        const OpenStay s = m_stays[i];
        // Checks out each stay whose check-out date is today or earlier.
        if (s.checkOut > date) continue;
        // The folio balance is the sum of the stay's account lines: room charges and room orders
        // of earlier days.
        const double balance =
            m_db.scalar(QStringLiteral("select coalesce(sum(amount),0) from ClientAccount where stayid=:s"),
                        {{QStringLiteral("s"), s.stayid}})
                .toDouble();
        const QDateTime when(date, QTime(10, m_rng.between(0, 59)));
        // The deposit and its payment settle the balance, and the negative account line brings the
        // folio sum to zero. The payment status and Z site depend on whether this is the last day.
        if (balance > 0) {
            const int depositId = ++m_depositId;
            m_insDeposit->run({depositId, when, s.clientid, 1, balance});
            const int media = m_rng.chance(80) ? kMediaCard : kMediaCash;
            m_insPmnt->run({++m_pmntId, depositId, kPaidForDeposit, m_payoption.value(media), last ? 1 : 3,
                            balance, 0.0, balance, when, 1, 1, last ? nullInt() : QVariant(m_zsiteOfDay)});
            ++m_counts.payments;
            postAccount(s.clientid, -balance, kMoveDeposit, depositId, s.stayid, when);
        }
        // The actual check-out time replaces the planned one.
        m_db.exec(QStringLiteral("update Stay set status=:st, codate=:d where stayid=:s"),
                  {{QStringLiteral("st"), kStayCheckedOut},
                   {QStringLiteral("d"), when},
                   {QStringLiteral("s"), s.stayid}});
        m_stays.removeAt(i);
    }
    // Arrivals fill free rooms to about three quarters.
    QList<int> busy;
    for (const OpenStay& s : m_stays)
        busy << s.roomid;
    for (const RoomInfo& room : m_rooms) {
        // Each free room has a 40% chance of an arrival.
        if (busy.contains(room.roomid) || !m_rng.chance(40)) continue;
        // Arrivals stop once 22 stays are in the house.
        if (int(m_stays.size()) >= kRooms * 3 / 4) break;
        // A quarter of arrivals are regulars. About 30% of new clients become regulars for later
        // orders and bookings.
        const int clientid = m_rng.chance(25) ? m_rng.pick(m_regulars) : newClient();
        if (!m_regulars.contains(clientid) && m_rng.chance(30)) m_regulars << clientid;
        // Stays last 1 to 5 nights, with check-in between 13:00 and 20:59; planned and actual
        // dates are the same.
        const QDate out = date.addDays(m_rng.between(1, 5));
        const QDateTime in(date, QTime(m_rng.between(13, 20), m_rng.between(0, 59)));
        const int stayid = ++m_stayId;
        m_insStay->run({stayid, clientid, in, QDateTime(out, QTime(11, 0)), in, QDateTime(out, QTime(11, 0)),
                        kStayCheckedIn});
        m_insStayRoom->run({++m_stayRoomId, stayid, room.roomid, QDateTime(date, QTime(0, 0)),
                            QDateTime(out, QTime(0, 0)), m_rng.between(1, 2)});
        // Added here so tonight's room charge below includes today's arrivals.
        m_stays << OpenStay{stayid, clientid, room.roomid, out};
        ++m_counts.stays;
    }
    // Bookings taken today for the next two months: those that have come to pass were checked in
    // (or cancelled), the later ones are still active.
    for (int k = 0; k < 3; ++k) {
        const QDate from = date.addDays(m_rng.between(1, 60));
        const QDate to = from.addDays(m_rng.between(1, 5));
        // Bookings starting on or after lastDay stay active; earlier ones are about 10% cancelled
        // and otherwise checked in. The booked room is drawn at random, without checking it is
        // free.
        const int status = from >= m_o.lastDay ? kResActive : m_rng.chance(10) ? kResCanceled : kResCheckedIn;
        const int resid = ++m_resId;
        const QDateTime made(date, QTime(m_rng.between(8, 20), m_rng.between(0, 59)));
        // A new client is made only when there are no regulars.
        const int clientid = m_regulars.isEmpty() ? newClient() : m_rng.pick(m_regulars);
        m_insRes->run(
            {resid, clientid, status, made, QDateTime(from, QTime(14, 0)), QDateTime(to, QTime(11, 0))});
        m_insResRoom->run({++m_resRoomId, resid, m_rng.pick(m_rooms).roomid, QDateTime(from, QTime(0, 0)),
                           QDateTime(to, QTime(0, 0)), m_rng.between(1, 2)});
        ++m_counts.reservations;
    }
    // The night's room charge for every stay in the house.
    for (const OpenStay& s : m_stays) {
        const RoomInfo* room = nullptr;
        for (const RoomInfo& r : m_rooms)
            if (r.roomid == s.roomid) room = &r;
        // Days 5 and 6 of the week, Friday and Saturday nights, use the weekend price when the
        // room type has one.
        const bool weekend = date.dayOfWeek() >= 5 && date.dayOfWeek() <= 6;
        const double subtotal = weekend && room->priceWeekend > 0 ? room->priceWeekend : room->priceDay;
        // A 120.00 night gives 7.80 tax and a total of 127.80.
        const double tax = RoundMoney(subtotal * kTaxRate / 100, 100);
        const QDateTime when(date, QTime(23, 30));
        m_insCharge->run({++m_chargeId, s.stayid, s.roomid, s.clientid, when, QDateTime(date, QTime(0, 0)),
                          QDateTime(date.addDays(1), QTime(0, 0)), subtotal, tax, kTaxRate, subtotal + tax});
        ++m_counts.roomCharges;
        // The folio line uses the room charge's key as its moveorderid.
        postAccount(s.clientid, subtotal + tax, kMoveRoomCharge, m_chargeId, s.stayid, when);
    }
}

// The driver ties a prepared statement to the transaction it was prepared in: the inserts are
// prepared again in each day's transaction.
void Generator::prepareInserts()
{
    // Splits a comma-separated column list; the text must not contain spaces.
    const auto cols = [](const char* text) { return QString::fromLatin1(text).split(QLatin1Char(',')); };
    m_insOrder = std::make_unique<Insert>(
        m_db, QStringLiteral("SOrder"),
        cols(
            "orderid,orderno,ordertype,ordertypeid,tableid,persons,sdate,edate,status,workerid,waitressid,"
            "workstationid,clientid,subtotal,total,discount,disc_perc,disctypeid,tax,tax2,tax3,tax4,tax_perc,"
            "taxabletotal,tips,tips_perc,partscount,istaxfree,zsiteid,points,clienttypeid,clienttypeno"));
    m_insLine =
        std::make_unique<Insert>(m_db, QStringLiteral("MenuItem"),
                                 cols("menuitemid,orderid,itemid,qty,price,cost,status,addtime,hostessid,"
                                      "comrate,comamount,serialn"));
    m_insMod = std::make_unique<Insert>(m_db, QStringLiteral("MenuMod"),
                                        cols("menumodid,menuitemid,modifierid,price,qty"));
    m_insPmnt = std::make_unique<Insert>(m_db, QStringLiteral("OrderPmnt"),
                                         cols("orderpmntid,orderid,paidforid,payoptionid,status,paid,change,"
                                              "net,edate,workerid,workstationid,zsiteid"));
    // The same payment insert with an extra giftcardid column, used only by spendGiftCard.
    m_insGiftCardPmnt =
        std::make_unique<Insert>(m_db, QStringLiteral("OrderPmnt"),
                                 cols("orderpmntid,orderid,paidforid,payoptionid,status,paid,"
                                      "change,net,edate,workerid,workstationid,zsiteid,giftcardid"));
    m_insAccount =
        std::make_unique<Insert>(m_db, QStringLiteral("ClientAccount"),
                                 cols("clientaccountid,sdate,clientid,amount,movetypeid,moveorderid,stayid"));
    m_insClient = std::make_unique<Insert>(m_db, QStringLiteral("Client"),
                                           cols("clientid,fname,lname,phone,accountbalance,accountlimit"));
    m_insStay = std::make_unique<Insert>(m_db, QStringLiteral("Stay"),
                                         cols("stayid,clientid,sdate,edate,cidate,codate,status"));
    m_insStayRoom = std::make_unique<Insert>(m_db, QStringLiteral("StayRoom"),
                                             cols("stayroomid,stayid,roomid,fromdate,todate,personsadults"));
    m_insRes = std::make_unique<Insert>(m_db, QStringLiteral("StayRes"),
                                        cols("stayresid,clientid,status,cdate,fromdate,todate"));
    m_insResRoom =
        std::make_unique<Insert>(m_db, QStringLiteral("StayResRoom"),
                                 cols("stayresroomid,stayresid,roomid,fromdate,todate,personsadults"));
    m_insCharge = std::make_unique<Insert>(
        m_db, QStringLiteral("RoomCharge"),
        cols("roomchargeid,stayid,roomid,clientid,sdate,fromdate,todate,subtotal,tax1,tax_perc1,total"));
    m_insInv = std::make_unique<Insert>(
        m_db, QStringLiteral("InvChange"),
        cols("invchangeid,itemid,qty,avqty,cost,changetypeid,orderitemid,sdate,stocklocid,serialn"));
    m_insCover = std::make_unique<Insert>(m_db, QStringLiteral("InvCover"),
                                          cols("invcoverid,qty,sinvchangeid,dinvchangeid"));
    // Keeps a lot's avqty equal to its in-memory left.
    m_takeLot =
        std::make_unique<Insert>(m_db, QStringLiteral("update InvChange set avqty=? where invchangeid=?"));
    m_insGiftCard = std::make_unique<Insert>(
        m_db, QStringLiteral("GiftCard"), cols("giftcardid,code,amount,balance,cdate,sdate,status,soitemid"));
    m_spendGiftCard = std::make_unique<Insert>(
        m_db, QStringLiteral("update GiftCard set balance=?, edate=? where giftcardid=?"));
    m_insPoint = std::make_unique<Insert>(m_db, QStringLiteral("LoyaltyPoint"),
                                          cols("loyaltypointid,clientid,orderid,points,sdate,efdate"));
    m_insDeposit = std::make_unique<Insert>(m_db, QStringLiteral("CADeposit"),
                                            cols("cadepositid,sdate,clientid,workerid,amount"));
    m_insZSite = std::make_unique<Insert>(m_db, QStringLiteral("ZSite"), cols("zsiteid,workerid,sdate"));
}

void Generator::releaseInserts()
{
    // Every statement is dropped before the day's commit, so none outlives the transaction it was
    // prepared in.
    for (auto* ins : {&m_insOrder,  &m_insLine, &m_insMod,      &m_insPmnt,       &m_insAccount,
                      &m_insClient, &m_insStay, &m_insStayRoom, &m_insRes,        &m_insResRoom,
                      &m_insCharge, &m_insInv,  &m_insPoint,    &m_insDeposit,    &m_insZSite,
                      &m_insCover,  &m_takeLot, &m_insGiftCard, &m_spendGiftCard, &m_insGiftCardPmnt})
        ins->reset();
}

void Generator::day(const QDate& date, bool last)
{
    // The whole day goes in one transaction, committed only after every row is written.
    Transaction tx(m_db);
    prepareInserts();
    // The last day gets no Z site, as its orders are not Z-closed. The Z site is dated 01:00 the
    // next morning.
    if (!last) {
        m_zsiteOfDay = ++m_zsiteId;
        m_insZSite->run({m_zsiteOfDay, 1, QDateTime(date.addDays(1), QTime(1, 0))});
    }
    // Deliveries come first, because deliver resets the sold counters that the day's orders then
    // fill. Check-outs and arrivals come next, so room service draws from tonight's guests.
    deliver(date);
    hotelDay(date, last);
    // The day's orders in the order they were opened; a few of the last day stay open.
    const int n = m_o.ordersPerDay + m_rng.between(-m_o.ordersPerDay / 10, m_o.ordersPerDay / 10);
    for (int i = 0; i < n; ++i)
        order(date, last, last && i >= n - 5);
    releaseInserts();
    tx.commit();
}

void Generator::setGenerators()
{
    // Each generator is paired with the query for its table's highest key.
    const QList<std::pair<const char*, const char*>> gens = {
        {"GEN_SORDERID", "select max(orderid) from SOrder"},
        {"GEN_MENUITEMID", "select max(menuitemid) from MenuItem"},
        {"GEN_MENUMODID", "select max(menumodid) from MenuMod"},
        {"GEN_ORDERPMNTID", "select max(orderpmntid) from OrderPmnt"},
        {"GEN_CLIENTID", "select max(clientid) from Client"},
        {"GEN_CLIENTACCOUNTID", "select max(clientaccountid) from ClientAccount"},
        {"GEN_STAYID", "select max(stayid) from Stay"},
        {"GEN_STAYROOMID", "select max(stayroomid) from StayRoom"},
        {"GEN_STAYRESID", "select max(stayresid) from StayRes"},
        {"GEN_STAYRESROOMID", "select max(stayresroomid) from StayResRoom"},
        {"GEN_ROOMCHARGEID", "select max(roomchargeid) from RoomCharge"},
        {"GEN_INVCHANGEID", "select max(invchangeid) from InvChange"},
        {"GEN_LOYALTYPOINT_ID", "select max(loyaltypointid) from LoyaltyPoint"},
        {"GEN_CADEPOSITID", "select max(cadepositid) from CADeposit"},
        {"GEN_ZSITEID", "select max(zsiteid) from ZSite"},
        {"GEN_INVCOVERID", "select max(invcoverid) from InvCover"},
        {"GEN_GIFTCARD_ID", "select max(giftcardid) from GiftCard"},
    };
    for (const auto& [gen, sql] : gens) {
        // An empty table gives a NULL max, which toInt turns into 0.
        const int top = m_db.scalar(QString::fromLatin1(sql)).toInt();
        // Later inserts that draw keys from the generators then continue after the generated rows.
        m_db.execRaw(QStringLiteral("set generator %1 to %2").arg(QString::fromLatin1(gen)).arg(top));
    }
    // Balances are the sums of the account lines, as every posting keeps them.
    m_db.exec(
        QStringLiteral("update Client set accountbalance = coalesce((select sum(amount) from ClientAccount "
                       "where ClientAccount.clientid = Client.clientid), 0)"));
}

GeneratedCounts Generator::run()
{
    prepareCatalogue();
    readCatalogue();
    // Only the first tax slot is used, at kTaxRate; tips are off and loyalty points are on.
    m_totals.calcTax = {true, false, false, false};
    m_totals.taxRate = {kTaxRate, 0, 0, 0};
    m_totals.calcTips = false;
    m_totals.useLoyaltyPointsProgram = true;

    m_orderId = nextKey(QStringLiteral("SOrder"), QStringLiteral("orderid"));
    // Order numbers continue from the highest orderno, which need not equal the highest orderid.
    m_orderNo = m_db.scalar(QStringLiteral("select coalesce(max(orderno),0) from SOrder")).toInt();
    m_lineId = nextKey(QStringLiteral("MenuItem"), QStringLiteral("menuitemid"));
    m_modId = nextKey(QStringLiteral("MenuMod"), QStringLiteral("menumodid"));
    m_pmntId = nextKey(QStringLiteral("OrderPmnt"), QStringLiteral("orderpmntid"));
    m_clientId = nextKey(QStringLiteral("Client"), QStringLiteral("clientid"));
    m_accountId = nextKey(QStringLiteral("ClientAccount"), QStringLiteral("clientaccountid"));
    m_stayId = nextKey(QStringLiteral("Stay"), QStringLiteral("stayid"));
    m_stayRoomId = nextKey(QStringLiteral("StayRoom"), QStringLiteral("stayroomid"));
    m_resId = nextKey(QStringLiteral("StayRes"), QStringLiteral("stayresid"));
    m_resRoomId = nextKey(QStringLiteral("StayResRoom"), QStringLiteral("stayresroomid"));
    m_chargeId = nextKey(QStringLiteral("RoomCharge"), QStringLiteral("roomchargeid"));
    m_invId = nextKey(QStringLiteral("InvChange"), QStringLiteral("invchangeid"));
    m_pointId = nextKey(QStringLiteral("LoyaltyPoint"), QStringLiteral("loyaltypointid"));
    m_depositId = nextKey(QStringLiteral("CADeposit"), QStringLiteral("cadepositid"));
    m_zsiteId = nextKey(QStringLiteral("ZSite"), QStringLiteral("zsiteid"));
    m_coverId = nextKey(QStringLiteral("InvCover"), QStringLiteral("invcoverid"));
    m_giftCardId = nextKey(QStringLiteral("GiftCard"), QStringLiteral("giftcardid"));

    // Days are limited to 1 to 1095. The range ends on lastDay: with 3 days it covers lastDay - 2,
    // lastDay - 1 and lastDay.
    const int days = std::clamp(m_o.days, 1, 1095);
    const QDate first = m_o.lastDay.addDays(1 - days);
    for (int d = 0; d < days; ++d)
        day(first.addDays(d), d == days - 1);
    // The generator settings and balances are written in one final transaction of their own.
    Transaction tx(m_db);
    setGenerators();
    tx.commit();
    return m_counts;
}

} // namespace

GeneratedCounts GenerateHistory(Db& db, const GeneratorOptions& options)
{
    // A fresh Generator for each call, so counters and in-memory state never carry over between
    // calls.
    return Generator(db, options).run();
}

QString CreateBenchDatabase(const QString& path, const GeneratorOptions& options, GeneratedCounts* counts)
{
    // Any file already at the path is deleted first, so the database is always built from scratch.
    QFile::remove(path);
    CreateOptions o;
    // Asynchronous writes are asked for both when creating the file and when opening the
    // connection.
    o.asyncWrites = true;
    QString error = CreateDatabase(path, o);
    // Returns an empty string on success, otherwise the first error met.
    if (!error.isEmpty()) return error;
    const QString name = QStringLiteral("velmora-bench-generate");
    error = OpenConnection(name, path, o);
    if (error.isEmpty()) {
        try {
            // The Db exists only inside the try block, so it is gone before the connection is
            // closed and removed.
            Db db(name);
            error = LoadDemoData(db);
            if (error.isEmpty()) {
                const GeneratedCounts c = GenerateHistory(db, options);
                if (counts) *counts = c;
            }
        } catch (const DbError& e) {
            // A failed statement is reported with its SQL in brackets after the message.
            error = e.message() + QStringLiteral(" [") + e.statement() + QLatin1Char(']');
        }
        // Closed without reopening, as the false argument asks not to open it.
        QSqlDatabase::database(name, false).close();
    }
    // Removal runs even when opening failed, so the connection name is free for the next call.
    QSqlDatabase::removeDatabase(name);
    return error;
}

} // namespace velmora::bench
