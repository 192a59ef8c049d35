/*
 * Puts lines on the order the screen shows and carries out the line edits made there. The screen's
 * entry points (item code typed or scanned, the Add command, line keys) funnel into AddToOrder or
 * RemoveItem, which first check that the order is open, undivided and not dropped. The line writes
 * made here run inside WriteOpenOrder or WriteOpenOrderOfLine, so they happen only while the order
 * is still open. When a write finds it closed, orderFoundClosed decides whether the screen lets go
 * of it. The shared OrderContext holds the current order id and its open flag; hooks supply new
 * orders, totals, redraws and display events.
 */
#include "orders/OrderEngine.h"

#include "core/Clock.h"
#include "core/Money.h"
#include "core/Prompter.h"
#include "core/Trace.h"
#include "core/Translation.h"
#include "inventory/StockMoves.h"
#include "inventory/TInvChange.h"
#include "orders/ItemLookup.h"
#include "orders/LineModifiers.h"
#include "orders/LinePrice.h"
#include "orders/OrderCodes.h"
#include "orders/OrderLock.h"
#include "orders/OrderNumbering.h"
#include "orders/PriceSchedule.h"

#include <cmath>

namespace velmora {

namespace {
// Quantities change relative to what is stored, so that no add or removal of another
// workstation is overwritten.
const QString kMergeQty =
    QStringLiteral("UPDATE MenuItem SET qty = qty + :qty WHERE menuitemid = :menuitemid");
// Null serial numbers and expiry dates are bound as typed nulls; the statement hands back the new
// line's menuitemid for insertReturning.
const QString kInsertLine =
    QStringLiteral("INSERT INTO MenuItem (orderid, itemid, qty, price, status, serialn, expdate, addtime) "
                   "VALUES (:orderid, :itemid, "
                   ":qty ,:price, :status, :serialn, :expdate, :addtime) returning menuitemid");
// Only stock items at the given stock location match; with no row the display gets zero quantity
// and cost.
const QString kOnHandDisplay =
    QStringLiteral("select StockBalance.onhqty, StockBalance.onhcost from item inner join StockBalance on "
                   "item.itemid=StockBalance.itemid where item.isstockitem = '1' and item.itemid=:itemid and "
                   "StockBalance.stocklocid=:stocklocid");
// Sets the quantity outright, unlike kMergeQty: ChangeItemQty stores what was typed.
const QString kSetLineQty = QStringLiteral("update MenuItem set qty=:qty where menuitemid=:menuitemid");
// Takes qty off a line only while something is left; otherwise the line goes.
const QString kTakeLineQty =
    QStringLiteral("update MenuItem set qty = qty - :qty where menuitemid = :menuitemid and qty > :keep");
const QString kDeleteLineMods = QStringLiteral("DELETE FROM MenuMod WHERE menuitemid = :menuitemid");
const QString kDeleteLine = QStringLiteral("DELETE FROM MenuItem WHERE menuitemid = :menuitemid");
// Clears the card's sale date and its link to the line being deleted.
const QString kReleaseGiftCard =
    QStringLiteral("update giftcard set sdate=null, soitemid=null where soitemid=:soitemid");
const QString kSetHostess =
    QStringLiteral("update MenuItem set hostessid=:hostessid where menuitemid=:menuitemid");
// The highest menuitemid is taken as the order's last line; with no lines the result is null.
const QString kLastLine = QStringLiteral("select max(menuitemid) from MenuItem where orderid=:orderid");

// A line or modifier deleted while its stock is out (an order reopened by a copy that left it
// out) gives it back; a stock error is traced and does not stop the deletion. A modifier gives
// back all of its stock: what is left of it goes out again with the order's closing.
void returnStock(Db& db, const StockSettings& stock, const std::function<void(TInvChange&)>& give)
{
    // An update conflict is rethrown so that the write around this call fails as a whole; any
    // other database error is only traced.
    try {
        TInvChange inv(db, stock);
        give(inv);
    } catch (const DbError& e) {
        if (e.isUpdateConflict()) throw;
        TraceMark(QStringLiteral("Error (DbError): ") + e.message());
    }
}

// Quantities compare with a little slack: 2.5 - 1 - 1.5 is not exactly zero in binary.
constexpr double kQtyEpsilon = 1e-9;
} // namespace

OrderEngine::OrderEngine(Db& db, OrderContext& context, OrderDialogs& dialogs, Prompter& prompter,
                         OrderEngineSettings settings, OrderEngineHooks hooks)
    : m_db(db), m_ctx(context), m_dialogs(dialogs), m_prompter(prompter), m_settings(std::move(settings)),
      m_hooks(std::move(hooks))
{
}

// With no current order this is false without a query; otherwise more than one part counts as
// divided.
bool OrderEngine::orderDivided() const
{
    return m_ctx.CurrentOrderId > 0 && OrderPartsCount(m_db, m_ctx.CurrentOrderId) > 1;
}

// Reads the order's lines on each call to learn whether it has any; with no admin hook the worker
// counts as not an administrator.
LineCommands OrderEngine::lineCommands() const
{
    const bool open = m_ctx.blOrderOpened && m_ctx.CurrentOrderId > 0;
    const bool hasLines = open && !LoadOrderLines(m_db, m_ctx.CurrentOrderId).isEmpty();
    const bool admin = m_hooks.workerIsAdmin ? m_hooks.workerIsAdmin() : false;
    return AvailableLineCommands(m_settings, open, hasLines, m_ctx.CurrentOrderKind == code(OrderKind::Order),
                                 admin);
}

// Does nothing while an order is current. Without the newOrder hook it inserts a bare order
// numbered by TakeOrderNo for the current kind, table, worker and workstation, and marks it
// opened.
void OrderEngine::ensureOrder()
{
    if (m_ctx.CurrentOrderId > 0) return;
    if (m_hooks.newOrder) {
        m_hooks.newOrder();
        return;
    }
    NewOrderFields f;
    f.orderno = TakeOrderNo(m_db, m_ctx.CurrentOrderKind);
    f.ordertype = m_ctx.CurrentOrderKind;
    f.tableid = m_ctx.CurrentTableId;
    f.workerid = m_settings.workerid;
    f.workstationid = m_settings.workstationid;
    f.sdate = AppClock().now();
    m_ctx.CurrentOrderId = InsertNewOrder(m_db, f);
    m_ctx.blOrderOpened = true;
}

// The hook's answer wins when set. Otherwise no current order counts as dropped, and a missing
// status (a deleted order) or any status but Open drops it.
bool OrderEngine::orderWasDropped()
{
    if (m_hooks.checkOrderStillOpen) return m_hooks.checkOrderStillOpen();
    if (m_ctx.CurrentOrderId <= 0) return true;
    const std::optional<int> status = ReadOrderStatus(m_db, m_ctx.CurrentOrderId);
    if (status && *status == code(OrderStatus::Open)) return false;
    dropOrder();
    return true;
}

void OrderEngine::dropOrder()
{
    // Closed or deleted on another workstation: either way the screen must let go of it.
    m_prompter.information(
        Translate(7030, QStringLiteral("This order has already been closed on another workstation.")));
    m_ctx.CurrentOrderId = 0;
    m_ctx.blOrderOpened = false;
    if (m_hooks.orderDropped) m_hooks.orderDropped();
}

// Ignores orders other than the one shown. An open status means only the line was gone. The id is
// compared again before dropping, since the hook may already have moved the screen on.
void OrderEngine::orderFoundClosed(int orderid)
{
    if (orderid <= 0 || orderid != m_ctx.CurrentOrderId) return;
    const std::optional<int> status = ReadOrderStatus(m_db, orderid);
    if (status && *status == code(OrderStatus::Open)) return; // only the line is gone
    // The screen's own re-read drops a closed order; a deleted one is let go of here.
    if (m_hooks.checkOrderStillOpen && m_hooks.checkOrderStillOpen()) return;
    if (m_ctx.CurrentOrderId == orderid) dropOrder();
}

// The order id is taken before the write, so orderFoundClosed compares against the order that was
// current when the work began.
bool OrderEngine::writeLine(int menuitemid, const std::function<void()>& work)
{
    const int orderid = m_ctx.CurrentOrderId;
    if (WriteOpenOrderOfLine(m_db, menuitemid, work)) return true;
    orderFoundClosed(orderid);
    return false;
}

// ensureOrder runs first so that the empty screen gets an order; the guards after it then see that
// order. Each early exit goes through end() so the trace always gets its closing mark.
void OrderEngine::AddToOrder(int itemid, double price, double qty)
{
    TraceMark(QStringLiteral("ato begin"));
    const auto end = [] { TraceMark(QStringLiteral("ato end")); };
    ensureOrder();
    if (!addToOrderEnabled() || m_ctx.CurrentOrderId <= 0 || orderDivided() || orderWasDropped())
        return end();
    if (m_hooks.offerClockIn) m_hooks.offerClockIn();

    const std::optional<SaleItem> item = LoadSaleItem(m_db, itemid);
    if (!item) return end();
    // The stock check applies only with the inventory module on and zero-quantity sales
    // disallowed.
    if (m_settings.useInventoryModule && !m_settings.allowSellWithZeroQty &&
        !StockAllowsSale(TInvChange(m_db, m_settings.stock), itemid)) {
        m_prompter.error(Translate(
            7031, QStringLiteral("Cannot add item to order because on hand quantity of item is zero")));
        return end();
    }
    const bool giftCard = m_settings.useGiftCards && item->isGiftCard();
    if (giftCard && m_hooks.giftCardSale) m_hooks.giftCardSale(itemid);

    const int orderid = m_ctx.CurrentOrderId;
    // Passing true merges only into lines still New, so an item added after earlier ones were sent
    // gets a line of its own.
    const int menuitemid = insertOrMergeLine(orderid, *item, true, price, std::nullopt, {}, qty);
    if (menuitemid < 0) return end();
    if (giftCard && m_hooks.giftCardLineAdded) m_hooks.giftCardLineAdded(menuitemid);
    // Each dialog's answer is written only while the order is still open; once another
    // workstation has closed it, the remaining dialogs are not shown.
    const auto stillShown = [&] { return m_ctx.CurrentOrderId == orderid; };
    // The dialogs run in the order modifiers, worker, price; the later two are skipped once the
    // order is no longer current.
    if (item->modcatid != 0) ChooseModifiers(menuitemid);
    if (item->choosehostess && stillShown()) ChooseLineWorker(menuitemid);
    if (item->askforprice && stillShown()) AskLinePrice(menuitemid);
    RefreshOrder();
    end();
}

// Returns -1 when adding is disabled or the item cannot be read; otherwise the private overload's
// result.
int OrderEngine::InsertOrMergeLine(int orderid, int itemid, bool matchNewOnly, double price,
                                   const std::optional<QDate>& expdate, const QString& serialn, double qty)
{
    if (!addToOrderEnabled()) return -1;
    const std::optional<SaleItem> item = LoadSaleItem(m_db, itemid);
    if (!item) return -1;
    return insertOrMergeLine(orderid, *item, matchNewOnly, price, expdate, serialn, qty);
}

int OrderEngine::insertOrMergeLine(int orderid, const SaleItem& item, bool matchNewOnly, double price,
                                   const std::optional<QDate>& expdate, const QString& serialn, double qty)
{
    TraceMark(QStringLiteral("atoid begin"));
    if (!addToOrderEnabled()) return -1;
    const int itemid = item.itemid;

    // Price 0 means the item's own price, or its scheduled price when it uses a schedule; any
    // other price is kept as given.
    double unitPrice = price;
    if (unitPrice == 0)
        unitPrice = item.usepricesched ? ScheduledPrice(m_db, itemid, false, item.price) : item.price;

    // Under the order's row the lines read are the lines there are: a second workstation
    // adding the same item waits, then merges into the line this one made.
    int menuitemid = -1;
    bool merged = false;
    // The flag is reset on entry so that, should the work run again, only its last run counts.
    const bool open = WriteOpenOrder(m_db, orderid, [&] {
        merged = false;
        if (m_settings.groupSameItems && item.mayMerge()) {
            for (const OrderLine& line : LoadOrderLines(m_db, orderid)) {
                if (line.itemid != itemid) continue;
                if (matchNewOnly && line.status != code(LineStatus::New)) continue;
                // A line priced by a barcode or a typed price keeps its own line.
                if (!SameMoney(line.price, unitPrice)) continue;
                m_db.exec(kMergeQty,
                          {{QStringLiteral("qty"), qty}, {QStringLiteral("menuitemid"), line.menuitemid}});
                menuitemid = line.menuitemid;
                merged = true;
                return;
            }
        }
        // No matching line, or grouping off, or an item that may not merge: a new New line is
        // inserted.
        menuitemid = m_db.insertReturning(
            kInsertLine, {{QStringLiteral("orderid"), orderid},
                          {QStringLiteral("itemid"), itemid},
                          {QStringLiteral("qty"), qty},
                          {QStringLiteral("price"), unitPrice},
                          {QStringLiteral("status"), code(LineStatus::New)},
                          {QStringLiteral("serialn"),
                           serialn.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(serialn)},
                          {QStringLiteral("expdate"), expdate ? QVariant(QDateTime(*expdate, QTime(0, 0)))
                                                              : QVariant(QMetaType::fromType<QDateTime>())},
                          {QStringLiteral("addtime"), AppClock().now()}});
    });
    // The order was no longer open: nothing was written, and -1 tells callers no line got the
    // quantity.
    if (!open) {
        orderFoundClosed(orderid);
        return -1;
    }
    // The display event is raised only for a new line; a merged quantity raises none.
    if (!merged) raiseAddedToOrder(item, unitPrice);
    TraceMark(QStringLiteral("atoid end"));
    return menuitemid;
}

// The values map placeholder texts to what they stand for; on-hand quantity and cost are added
// only with the inventory module.
void OrderEngine::raiseAddedToOrder(const SaleItem& item, double price)
{
    if (!m_hooks.displayEvent) return;
    QHash<QString, QString> values{{QStringLiteral("<itemprice>"), FormatMoney(price)},
                                   {QStringLiteral("<itemname>"), item.name}};
    if (m_settings.useInventoryModule) {
        const QList<QSqlRecord> rows =
            m_db.rows(kOnHandDisplay, {{QStringLiteral("itemid"), item.itemid},
                                       {QStringLiteral("stocklocid"), m_settings.stock.stockLocationId}});
        const double qty = rows.isEmpty() ? 0 : rows.first().value(0).toDouble();
        const double cost = rows.isEmpty() ? 0 : rows.first().value(1).toDouble();
        values.insert(QStringLiteral("<itemonhqty>"), QtyText(qty, m_settings.invQtyFormat));
        values.insert(QStringLiteral("<itemonhcost>"), FormatMoney(cost));
    }
    m_hooks.displayEvent(QStringLiteral("OnAddItemToOrder"), values);
}

// With the dialog off, or on Cancel, the quantity is 1.
double OrderEngine::AskItemQty()
{
    if (!m_settings.showChooseItemQty) return 1;
    return m_dialogs.askItemQty({m_settings.clearItemQty, m_settings.useTouchScreen}).value_or(1);
}

// A menuitemid of 0 or less takes the order's last line; an order without lines shows no dialog.
// The order id is taken before the dialog, which may last while another workstation closes the
// order.
void OrderEngine::ChooseModifiers(int menuitemid)
{
    if (menuitemid <= 0) {
        const QVariant last = m_db.scalar(kLastLine, {{QStringLiteral("orderid"), m_ctx.CurrentOrderId}});
        if (last.isNull()) return;
        menuitemid = last.toInt();
    }
    const int orderid = m_ctx.CurrentOrderId;
    ModifierSession session(m_db, menuitemid);
    m_dialogs.chooseModifiers(session, m_settings.useBarcodeReader);
    if (session.orderClosed()) orderFoundClosed(orderid);
}

// The last chosen worker is preselected next time; it is remembered even when the write then finds
// the order closed.
void OrderEngine::ChooseLineWorker(int menuitemid)
{
    const std::optional<WorkerRow> w =
        m_dialogs.chooseWorker({WorkerDialogMode::Hostess, m_lastHostessId, false});
    if (!w) return;
    m_lastHostessId = w->workerid;
    writeLine(menuitemid, [&] {
        m_db.exec(kSetHostess,
                  {{QStringLiteral("hostessid"), w->workerid}, {QStringLiteral("menuitemid"), menuitemid}});
    });
}

// The weight-barcode callback captures the unit price and a copy of the settings by value. The
// field starts from the line's order price. False on a missing line, Cancel, or a closed order.
bool OrderEngine::AskLinePrice(int menuitemid)
{
    const std::optional<LinePrice> prices = ReadLinePrice(m_db, menuitemid);
    if (!prices) return false;
    LinePriceRequest request;
    request.initialText = InitialPriceText(prices->orderPrice);
    request.allowNegative = m_settings.cpAllowNegativePrices;
    const double unitPrice = prices->unitPrice;
    const OrderEngineSettings settings = m_settings;
    request.weightBarcode = [unitPrice, settings](const QString& text) {
        return WeightBarcodePriceText(text, unitPrice, settings);
    };
    const std::optional<double> price = m_dialogs.askLinePrice(request);
    if (!price) return false;
    return writeLine(menuitemid, [&] { StoreLinePrice(m_db, menuitemid, *price); });
}

// A missing line, the dialog switched off, Cancel, or the same quantity typed write nothing; the
// order is refreshed only after a write.
void OrderEngine::ChangeItemQty(int menuitemid)
{
    const std::optional<OrderLine> line = LoadOrderLine(m_db, menuitemid);
    if (!line || !m_settings.showChooseItemQty) return;
    const std::optional<double> qty =
        m_dialogs.askItemQty({m_settings.clearItemQty, m_settings.useTouchScreen});
    if (!qty || *qty == line->qty) return;
    // The typed quantity is what the line is to hold, whatever it held meanwhile.
    const bool written = writeLine(menuitemid, [&] {
        m_db.exec(kSetLineQty, {{QStringLiteral("qty"), *qty}, {QStringLiteral("menuitemid"), menuitemid}});
    });
    if (written) RefreshOrder();
}

// The line is looked up under the order's lock, so a line deleted elsewhere meanwhile gives false.
// A sent line is kept unless force is set or notified items may be removed. Before the line goes,
// its stock returns, then its modifiers and the line itself are deleted, and a gift card sold on
// it is released.
bool OrderEngine::RemoveItemQty(int orderid, int menuitemid, bool force, double qty)
{
    if (!addToOrderEnabled()) return false;
    bool removed = false;
    const bool open = WriteOpenOrder(m_db, orderid, [&] {
        removed = false;
        std::optional<OrderLine> line;
        for (const OrderLine& l : LoadOrderLines(m_db, orderid))
            if (l.menuitemid == menuitemid) line = l;
        if (!line) return;
        if (!force && !m_settings.canRemoveNotifiedItems && line->status != code(LineStatus::New)) return;
        removed = true;
        const Params key{{QStringLiteral("menuitemid"), menuitemid}};
        // The limit is qty plus epsilon: a line of 2.5 less 1 keeps 1.5 (2.5 > 1.000000001); a
        // line of 1.5 less 1.5 fails the test, changes no row, and is deleted below.
        QSqlQuery taken = m_db.exec(kTakeLineQty, {{QStringLiteral("qty"), qty},
                                                   {QStringLiteral("menuitemid"), menuitemid},
                                                   {QStringLiteral("keep"), qty + kQtyEpsilon}});
        if (taken.numRowsAffected() == 1) return;
        // The item is read before the line is deleted, for the gift-card check after it.
        const std::optional<SaleItem> item = LoadSaleItem(m_db, line->itemid);
        returnStock(m_db, m_settings.stock, [&](TInvChange& inv) { ReturnStockOfLine(inv, menuitemid); });
        m_db.exec(kDeleteLineMods, key);
        m_db.exec(kDeleteLine, key);
        if (m_settings.useGiftCards && item && item->isGiftCard())
            m_db.exec(kReleaseGiftCard, {{QStringLiteral("soitemid"), menuitemid}});
    });
    if (!open) orderFoundClosed(orderid);
    return open && removed;
}

// Needs the remove command available and an undivided order that is still open; the order is
// refreshed whether or not anything was removed.
void OrderEngine::RemoveItem(int menuitemid, double qty)
{
    if (!lineCommands().removeItem || orderDivided() || orderWasDropped()) return;
    RemoveItemQty(m_ctx.CurrentOrderId, menuitemid, false, qty);
    RefreshOrder();
}

// With RemoveAllItemsOnePress the whole line's quantity goes, e.g. a line of 4 loses 4; otherwise
// 1.
void OrderEngine::RemoveItemCommand(int menuitemid)
{
    double qty = 1;
    if (m_settings.removeAllItemsOnePress) {
        const std::optional<OrderLine> line = LoadOrderLine(m_db, menuitemid);
        if (!line) return;
        qty = line->qty;
    }
    RemoveItem(menuitemid, qty);
}

// The modifier's stock is returned before the modifier is removed, both inside the order's lock; a
// closed order skips the refresh.
void OrderEngine::RemoveModifier(int menumodid)
{
    const int orderid = m_ctx.CurrentOrderId;
    if (!WriteOpenOrder(m_db, orderid, [&] {
            returnStock(m_db, m_settings.stock,
                        [&](TInvChange& inv) { ReturnStockOfModifier(inv, menumodid); });
            velmora::RemoveModifier(m_db, orderid, menumodid);
        })) {
        orderFoundClosed(orderid);
        return;
    }
    RefreshOrder();
}

// An add looks the code up for sale at the sales location; several hits with name search on open
// the chooser. A removal finds the line by code in the current order and takes the count from it.
// False leaves the field as typed.
bool OrderEngine::ItemCodeEntered(const QString& text)
{
    const ItemCodeText parsed = ParseItemCode(text);
    if (parsed.code.isEmpty()) return false;
    const int salesLoc = m_settings.salesLocationId;
    if (!parsed.remove) {
        const QList<int> ids =
            FindSaleItems(m_db, m_settings, salesLoc, parsed.code, m_settings.searchItemName);
        if (ids.isEmpty()) {
            m_prompter.error(Translate(14150, QStringLiteral("Item \"%1\" not found.")).arg(parsed.code));
            return false;
        }
        int itemid = ids.first();
        if (m_settings.searchItemName && ids.size() > 1) {
            const std::optional<int> chosen = m_dialogs.chooseItem(parsed.code, ChooserMode::SaleItems);
            if (!chosen) return false;
            itemid = *chosen;
        }
        // A typed quantity is rounded to a whole count: 2.4 adds 2, and 0.4 rounds to 0 and adds
        // nothing.
        const double count = parsed.count ? double(*parsed.count) : std::nearbyint(AskItemQty());
        if (count <= 0) return false;
        AddToOrder(itemid, 0, count);
        return true;
    }
    if (m_ctx.CurrentOrderId <= 0) return false;
    const auto line = FindOrderLineByCode(m_db, m_ctx.CurrentOrderId, parsed.code);
    if (!line) return false;
    const int count = parsed.count.value_or(1);
    if (count <= 0) return false;
    RemoveItem(line->second, count);
    return true;
}

// A full-length barcode always clears the field, found or not; a refusal text is shown instead of
// adding. A negative quantity in the hit means asking for the quantity and using the item's own
// price.
bool OrderEngine::ItemCodeTextChanged(const QString& text)
{
    const QString t = text.trimmed();
    const int salesLoc = m_settings.salesLocationId;
    if (IsFullLengthBarcode(t, m_settings)) {
        const BarcodeHit hit = LookupBarcode(m_db, m_settings, salesLoc, t);
        if (hit.found && !hit.refusal.isEmpty()) {
            m_prompter.error(hit.refusal);
        } else if (hit.found) {
            double price = hit.price;
            double qty = hit.qty;
            if (qty < 0) {
                price = 0;
                qty = AskItemQty();
            }
            AddToOrder(hit.itemid, price, qty);
        }
        return true;
    }
    // A variable-length code is taken only on an exact match, at quantity 1 and the hit's price;
    // otherwise the text stays for more typing.
    if (IsVariableLengthBarcode(t, m_settings)) {
        const auto hit = LookupExactBarcode(m_db, m_settings, salesLoc, t);
        if (!hit) return false;
        AddToOrder(hit->first, hit->second, 1);
        return true;
    }
    return false;
}

// The selected item is used only while the item views are shown; otherwise the chooser opens with
// the typed text.
void OrderEngine::AddToOrderCommand(std::optional<int> selectedItemId, const QString& typedText)
{
    std::optional<int> itemid;
    if (m_settings.showItemsCats && selectedItemId)
        itemid = selectedItemId;
    else
        itemid = m_dialogs.chooseItem(typedText.trimmed(), ChooserMode::SaleItems);
    if (!itemid) return;
    AddToOrder(*itemid, 0, AskItemQty());
}

// "-" arms removal for the next digit and "+" disarms it; a digit consumes the mode. So "-" then
// "3" removes 3, while "3" alone adds 3 of the line's item. Any other key returns without touching
// the mode.
void OrderEngine::LineKeyPressed(int menuitemid, QChar key)
{
    if (key == QLatin1Char('-')) {
        m_lineKeyRemoves = true;
        return;
    }
    if (key == QLatin1Char('+')) {
        m_lineKeyRemoves = false;
        return;
    }
    if (key < QLatin1Char('1') || key > QLatin1Char('9')) return;
    const int d = key.digitValue();
    const bool removing = m_lineKeyRemoves;
    m_lineKeyRemoves = false;
    const std::optional<OrderLine> line = LoadOrderLine(m_db, menuitemid);
    if (!line) return;
    if (removing)
        RemoveItem(menuitemid, d);
    else
        AddToOrder(line->itemid, 0, d);
}

// Each hook is optional; totals are recomputed before the redraw so the lines show the new totals.
void OrderEngine::RefreshOrder()
{
    TraceMark(QStringLiteral("ro begin"));
    if (m_hooks.calcTotal) m_hooks.calcTotal();
    if (m_hooks.redraw) m_hooks.redraw();
    TraceMark(QStringLiteral("ro end"));
}

} // namespace velmora
