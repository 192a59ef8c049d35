// Putting lines on the order shown on the order screen, and the line edits made there.
// The screen calls one function per user action; what other parts of the system do on the way
// (a new order, totals, the stock check, gift cards, the customer display) comes in as hooks.
#pragma once

#include "core/Db.h"
#include "orders/LineCommands.h"
#include "orders/OrderDialogs.h"
#include "orders/OrderRecords.h"
#include "orders/OrderSettings.h"

#include <QDate>
#include <QHash>
#include <functional>
#include <optional>

namespace velmora {

class Prompter;

struct OrderEngineHooks
{
    // Creates a new order without client and makes it current (the order screen's NewOrder).
    // When empty, a bare open order is inserted for the current worker and workstation.
    std::function<void()> newOrder;
    // Re-reads the current order; true when it was dropped because it is no longer open.
    // When empty, an order closed or deleted elsewhere is announced and dropped here.
    std::function<bool()> checkOrderStillOpen;
    // After the engine dropped an order found closed or deleted: the screen moves on.
    std::function<void()> orderDropped;
    // Offers clock-in when the worker has not clocked in.
    std::function<void()> offerClockIn;
    // The gift-card sale: before the line of a gift-card item is added, and with the new line.
    std::function<void(int itemid)> giftCardSale;
    std::function<void(int menuitemid)> giftCardLineAdded;
    // A customer-display event with its values ("<itemname>" ...).
    std::function<void(const QString& event, const QHash<QString, QString>& values)> displayEvent;
    // Recomputes and stores the totals of the current order (CalcTotal).
    std::function<void()> calcTotal;
    // Redraws the order's lines.
    std::function<void()> redraw;
    // Whether the logged-in worker is an administrator.
    std::function<bool()> workerIsAdmin;
};

class OrderEngine
{
public:
    OrderEngine(Db& db, OrderContext& context, OrderDialogs& dialogs, Prompter& prompter,
                OrderEngineSettings settings, OrderEngineHooks hooks = {});

    const OrderEngineSettings& settings() const { return m_settings; }
    void setSettings(const OrderEngineSettings& s) { m_settings = s; }
    OrderEngineHooks& hooks() { return m_hooks; }
    OrderContext& context() { return m_ctx; }

    // "Add to Order" is enabled while the shown order is open (or none is shown yet).
    bool addToOrderEnabled() const { return m_ctx.blOrderOpened; }
    bool orderDivided() const;
    LineCommands lineCommands() const;

    // The single entry for adding: price 0 takes the item's own (or scheduled) price.
    void AddToOrder(int itemid, double price, double qty);
    // The menuitemid that received the quantity, or -1 when adding is not possible.
    int InsertOrMergeLine(int orderid, int itemid, bool matchNewOnly, double price,
                          const std::optional<QDate>& expdate, const QString& serialn, double qty);

    // The quantity for a new line: 1 unless the quantity dialog is on and answered.
    double AskItemQty();
    // Modifiers of a line (by default the order's last line).
    void ChooseModifiers(int menuitemid = 0);
    // The worker credited with the line (hostess mode).
    void ChooseLineWorker(int menuitemid);
    // "Change Price": true when a new price was stored.
    bool AskLinePrice(int menuitemid);
    // "Change Qty": Cancel or a switched-off dialog leave the line as it is.
    void ChangeItemQty(int menuitemid);
    // Removes qty from a line, deleting it (with its modifiers) when nothing is left.
    bool RemoveItemQty(int orderid, int menuitemid, bool force, double qty);
    // The screen's removal of qty from a line of the current order.
    void RemoveItem(int menuitemid, double qty);
    // The "Remove Item" command: one, or the whole line with RemoveAllItemsOnePress.
    void RemoveItemCommand(int menuitemid);
    void RemoveModifier(int menumodid);

    // The item-code field on Enter; true when the field is to be cleared.
    bool ItemCodeEntered(const QString& text);
    // The item-code field's text changed (a scanner types into it); true when it is to be cleared.
    bool ItemCodeTextChanged(const QString& text);
    // The "Add to Order" command: the selected item of the views, or the chooser with the typed text.
    void AddToOrderCommand(std::optional<int> selectedItemId, const QString& typedText);
    // A key on the line list's selected line: "+", "-" or a digit 1..9.
    void LineKeyPressed(int menuitemid, QChar key);

    // Reloads the lines, recomputes the totals and redraws.
    void RefreshOrder();

private:
    // InsertOrMergeLine for an item already read.
    int insertOrMergeLine(int orderid, const SaleItem& item, bool matchNewOnly, double price,
                          const std::optional<QDate>& expdate, const QString& serialn, double qty);
    void ensureOrder();
    bool orderWasDropped();
    // Tells the user the order is gone and lets go of it.
    void dropOrder();
    // A write found the order no longer open: the screen drops it (when it is the one shown).
    void orderFoundClosed(int orderid);
    // Runs work on one line while its order is open; false (and the order dropped) otherwise.
    bool writeLine(int menuitemid, const std::function<void()>& work);
    void raiseAddedToOrder(const SaleItem& item, double price);

    Db& m_db;
    OrderContext& m_ctx;
    OrderDialogs& m_dialogs;
    Prompter& m_prompter;
    OrderEngineSettings m_settings;
    OrderEngineHooks m_hooks;
    int m_lastHostessId = 0;
    bool m_lineKeyRemoves = false;
};

} // namespace velmora
