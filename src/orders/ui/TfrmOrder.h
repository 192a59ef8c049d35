// The order screen: the order's header, its lines with their status pictures and modifiers, the
// totals, the item-code field, the category and item buttons and the order's commands. Every
// action is one call on the order engine or the order workflow; this window shows the result.
#pragma once

#include "core/Db.h"
#include "orders/OrderActions.h"
#include "orders/OrderEngine.h"
#include "orders/OrderWorkflow.h"
#include "orders/ui/WidgetOrderDialogs.h"

#include <QWidget>
#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTimer;
class QTreeWidget;

namespace velmora {

class ItemCatalogueView;
class Prompter;

// What the screen reaches in windows that other parts of the system own. An empty member leaves
// its button disabled with a tip saying why.
struct TfrmOrderHooks
{
    // The clients window in choose mode: the chosen client, or none.
    std::function<std::optional<int>(int currentClientId)> chooseClient;
    // "Print Notifications" for the order.
    std::function<void(int orderId)> printNotifications;
    // "Print Invoice" for the order.
    std::function<void(int orderId)> printInvoice;
    // The tables plan in choose mode; a tap there comes back through TableChosen.
    std::function<void()> chooseTable;
    // Print Bill as the main window's command runs it (question, drawer, close after print).
    std::function<void()> printBillCommand;
    // Opens the cash drawer (CashDrawerMode 2: on pressing Close Order).
    std::function<void()> openCashDrawer;
    // After a close: WindowAfterCloseOrder and LogOffAfterCloseOrder.
    std::function<void()> afterCloseOrder;
    // The category and item views chosen (kept in the settings).
    std::function<void(int categoriesView, int itemsView)> viewTypesChanged;
    // The settings the question after payment changed.
    std::function<void(const OrderWorkflowSettings&)> settingsChanged;
    // Before an item is added: the clock-in question of a worker who has not clocked in.
    std::function<void()> offerClockIn;
};

struct TfrmOrderSetup
{
    OrderEngineSettings engine;
    OrderWorkflowSettings workflow;
    TotalsSettings totals;
    OrderWorker worker;
    int salesLocationId = 0;
    bool useTouchScreen = false;
    bool showDiscountField = true; // ShowDiscountField and right 19
    bool showItemCodeField = true;
    bool awaysNewOrder = false;
    int cashDrawerMode = 0;
    bool showHelpButtons = true;
    bool useTables = true;
};

class TfrmOrder : public QWidget
{
    Q_OBJECT
public:
    TfrmOrder(Db& db, Prompter& prompter, TfrmOrderSetup setup, OrderWorkflowSteps steps,
              TfrmOrderHooks hooks, QWidget* parent = nullptr);
    ~TfrmOrder() override;

    OrderWorkflow& workflow() { return *m_workflow; }
    OrderEngine& engine() { return *m_engine; }
    OrderActions& actions() { return *m_actions; }
    OrderContext& context() { return m_ctx; }
    TfrmOrderHooks& hooks() { return m_hooks; }
    // New settings or a new worker (after Preferences, after a login).
    void applySetup(const TfrmOrderSetup& setup);

    // "New Order": an order (kind 1); a new one when AwaysNewOrder is set or a client is given.
    void NewOrderCommand(int clientId = 0);
    // "Close Order" as the main window runs it.
    void CloseOrderCommand();
    bool closeOrderAvailable() const;
    bool printBillAvailable() const;
    bool printNotificationsAvailable() const;
    // "Transfer Order", "Split Order" and "Divide Order" (More Actions and the main window's
    // keys), each while the shown order and the worker's rights allow it.
    MoreActions moreActionsAvailable() const;
    void TransferOrderCommand();
    void SplitOrderCommand();
    void DivideOrderCommand();
    // "Show Order" of the orders list: that order (open or closed) on the screen.
    void ShowOrder(int orderId, int tableId);
    // A table chosen on the plan: the screen switches to that table's order (or an empty one).
    void TableChosen(int tableid);
    // Stores the shown order's header and totals (Print Bill's pending changes).
    void SaveOrder();

    // Redraws header, lines, totals and buttons from the workflow.
    void refresh();

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    QPushButton* addButton(const QString& objectName, const QString& caption, void (TfrmOrder::*slot)());
    void showLines();
    void showSummary();
    void showButtons();
    void tick();
    // The selected row of the line list: (menuitemid, menumodid).
    std::pair<int, int> selectedRow() const;
    template <typename Fn> void run(Fn&& fn);

    void itemCodeEntered();
    void itemCodeChanged(const QString& text);
    void addItem(int itemid, bool askQty);
    void lineKey(QChar key);
    void addToOrderClicked();
    void changePriceClicked();
    void changeQtyClicked();
    void removeItemClicked();
    void removeModifierClicked();
    void refundItemClicked();
    void discountClicked();
    void closeOrderClicked();
    void openOrderClicked();
    void printBillClicked();
    void printInvoiceClicked();
    void deleteOrderClicked();
    void orderTypeClicked();
    void clientTypeClicked();
    void taxFreeClicked();
    void chooseClientClicked();
    void moreActionsClicked();
    void tablesClicked();
    void postHeaderFields();

    Db& m_db;
    Prompter& m_prompter;
    TfrmOrderSetup m_setup;
    TfrmOrderHooks m_hooks;
    OrderContext m_ctx;
    WidgetOrderDialogs m_dialogs;
    std::unique_ptr<OrderEngine> m_engine;
    std::unique_ptr<OrderWorkflow> m_workflow;
    std::unique_ptr<OrderActions> m_actions;

    QLabel* m_orderLabel = nullptr;
    QLabel* m_startTime = nullptr;
    QLabel* m_serviceTime = nullptr;
    QLabel* m_clientLabel = nullptr;
    int m_captionClientId = -1; // the client the label names
    QLabel* m_orderTypeLabel = nullptr;
    QLabel* m_tableLabel = nullptr;
    QTreeWidget* m_lines = nullptr;
    QTreeWidget* m_summary = nullptr;
    QLabel* m_total = nullptr;
    QLineEdit* m_itemCode = nullptr;
    QLineEdit* m_discount = nullptr;
    QPushButton* m_discountButton = nullptr;
    QPlainTextEdit* m_address = nullptr;
    QComboBox* m_orderTag = nullptr;
    ItemCatalogueView* m_catalogue = nullptr;
    QTimer* m_timer = nullptr;
    QHash<QString, QPushButton*> m_buttons;
    bool m_filling = false;
};

} // namespace velmora
