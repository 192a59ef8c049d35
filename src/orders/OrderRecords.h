// The order the screen works on, and the records of orders and lines as the order engine reads
// and writes them.
#pragma once

#include "core/Db.h"

#include <QDate>
#include <QDateTime>
#include <optional>

namespace velmora {

// The current order context of the order screen.
struct OrderContext
{
    int CurrentOrderId = 0;   // 0: no order shown
    int CurrentOrderKind = 1; // ordertype of new orders: 1, or 0 for quotes
    int CurrentTableId = 0;
    bool blOrderOpened = false; // the shown order is open and may be changed
    int CurrentOrderTypeId = 0;
    int CurrentClientTypeId = 0;
    int CurrentClientTypeNo = 0;
    int CurrentWaiterId = 0;
    int CurrentOrderDiscId = 0;
};

struct NewOrderFields
{
    int orderno = 1;
    int ordertype = 1;
    int tableid = 0;
    int workerid = 0;
    int workstationid = 0;
    QDateTime sdate;
    std::optional<int> clientid;
    std::optional<double> discPerc;
};

// Inserts an open order (one guest, one part, not tax free) and returns its key.
int InsertNewOrder(Db& db, const NewOrderFields& f);

// The order's status as stored now; none when the order no longer exists.
std::optional<int> ReadOrderStatus(Db& db, int orderid);
// The number of parts the order is divided into (1 when it is not, or has no row).
int OrderPartsCount(Db& db, int orderid);

// The order's client as the order screen and the payment window name it, so that nobody charges
// the wrong guest: "First Last (Company)", and ", room 12" while the client stays in room 12.
// Empty for no client (or one that is gone).
QString ClientCaption(const Db& db, int clientid);

// One line of an order (qryOrderLookup).
struct OrderLine
{
    int menuitemid = 0;
    int itemid = 0;
    double qty = 0;
    double price = 0;
    int status = 0;
};
QList<OrderLine> LoadOrderLines(Db& db, int orderid);
std::optional<OrderLine> LoadOrderLine(Db& db, int menuitemid);

// The item columns that steer adding it to an order.
// Item.itemtype
enum class ItemType { Plain = 0, GiftCard = 1 };

struct SaleItem
{
    int itemid = 0;
    QString name;
    double price = 0;
    int modcatid = 0; // 0: no modifier category
    int itemtype = 0; // ItemType
    bool usepricesched = false;
    bool askforprice = false;
    bool choosehostess = false;
    bool serialized = false;
    bool hasexpdate = false;
    bool isGiftCard() const { return ItemType(itemtype) == ItemType::GiftCard; }
    // Lines of such items each keep their own price, worker, modifiers or serial number.
    bool mayMerge() const
    {
        return modcatid == 0 && !usepricesched && !askforprice && !choosehostess && !serialized &&
               !hasexpdate && !isGiftCard();
    }
};
std::optional<SaleItem> LoadSaleItem(Db& db, int itemid);

} // namespace velmora
