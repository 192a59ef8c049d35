// The "Orders" window: the orders by status, period and search text, opened on the order screen,
// deleted one by one or by period, refunded, or handed to another worker.
#pragma once

#include "core/Db.h"
#include "orders/OrdersList.h"

#include <QColor>
#include <QFont>
#include <QWidget>
#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QMenu;
class QPushButton;
class QTableWidget;

namespace velmora {

class Prompter;

// How a row of the list looks, plain and selected. An invalid colour or no font keeps the style's
// own.
struct OrdersRowLook
{
    QColor fill, selFill;
    std::optional<QFont> font, selFont;
    QColor text, selText; // the fonts' colours
};

// The grid's font size: the largest of the looks' fonts, 0 when none is set.
int OrdersGridFontSize(const OrdersRowLook& open, const OrdersRowLook& closed);

struct TfrmOrdersSetup
{
    OrdersFilter filter;
    bool showClosedOrders = true; // closed orders may be opened on the order screen
    bool showDailyTotals = false;
    bool showDeleteOrder = false; // ShowDeleteOrder with its right or administrator rule
    bool showRefundOrder = true;  // ShowRefundOrder and right 29
    bool showNewOrder = true;     // right 11
    bool showTransfer = false;    // right 28
    int lastListedOrderId = 0;
    OrdersRowLook open;   // rows of open orders
    OrdersRowLook closed; // every other row
};

struct TfrmOrdersHooks
{
    // Shows the order on the order screen.
    std::function<void(int orderId, int tableId)> showOrder;
    std::function<void()> newOrder;
    // Removes an order with everything it wrote (one transaction).
    std::function<void(int orderId)> deleteOrder;
    // Refunds a closed order and shows the refund; empty until refunds are part of the system.
    std::function<void(int orderId)> refundOrder;
    // A worker to hand the open orders to (any worker); none on Cancel.
    std::function<std::optional<int>()> chooseWorker;
    // The main window's status text (daily totals); empty text clears it.
    std::function<void(const QString&)> status;
    // The filter and the selected order, kept in the settings.
    std::function<void(const OrdersFilter&, int lastListedOrderId)> remember;
    std::function<QDate()> today;
    // Sets what depends on the worker logged on now (whose orders, the buttons by right); asked
    // each time the list is shown and before each operation, since workers log on and off while
    // the window lives.
    std::function<void(TfrmOrdersSetup&)> currentWorker;
};

class TfrmOrders : public QWidget
{
    Q_OBJECT
public:
    TfrmOrders(Db& db, Prompter& prompter, TfrmOrdersSetup setup, TfrmOrdersHooks hooks,
               QWidget* parent = nullptr);

    void RefreshOrdersList();
    const QList<OrdersListRow>& rows() const { return m_rows; }
    const OrdersFilter& filter() const { return m_setup.filter; }
    QString filterLabel() const;
    // The selected order, 0 when none.
    int selectedOrderId() const;
    void selectOrder(int orderId);

    void showOrderClicked();
    void deleteOrderClicked();
    void deleteOrdersClicked();
    void refundOrderClicked();
    void transferClicked();
    void setPeriod(OrdersPeriod period);
    void setStatusShown(int status, bool shown);
    void search(const QString& text);

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    QDate today() const;
    void fill();
    void enableButtons();
    void sortBy(int column);
    void buildFilterMenu();
    void takeCurrentWorker();

    Db& m_db;
    Prompter& m_prompter;
    TfrmOrdersSetup m_setup;
    TfrmOrdersHooks m_hooks;
    QList<OrdersListRow> m_rows;
    QTableWidget* m_grid;
    QComboBox* m_search;
    QPushButton* m_filterButton;
    QLabel* m_filterLabel;
    QMenu* m_filterMenu;
    QHash<QString, QPushButton*> m_buttons;
};

} // namespace velmora
