/*
 * Builds the orders window: a search box and filter menu above a read-only grid of orders, with
 * action buttons below. Each change of search text, status, period or sort column is written into
 * m_setup.filter and then RefreshOrdersList runs, which reloads m_rows through LoadOrdersList,
 * refills the grid, re-selects an order and re-evaluates the buttons. Grid row i always shows
 * m_rows[i], so every lookup by current row indexes m_rows directly. Actions go out through
 * m_hooks, and most clicks first call takeCurrentWorker so the currentWorker hook can update
 * m_setup before the checks. showEvent loads the list and the daily totals; hideEvent passes the
 * filter and the selected order to the remember hook.
 */
#include "orders/ui/TfrmOrders.h"

#include "core/GuardDb.h"
#include "core/Money.h"
#include "core/Prompter.h"
#include "core/Translation.h"
#include "orders/OrderCodes.h"

#include <QActionGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

namespace velmora {

namespace {
// Every cell carries its order's id under this role.
constexpr int kIdRole = Qt::UserRole;
// Marks the cells of open orders, so the delegate picks the open or the closed look without
// reaching m_rows.
constexpr int kOpenRole = Qt::UserRole + 1;

// Paints a selected row in its look's selected colour and font.
class RowLookDelegate : public QStyledItemDelegate
{
public:
    // Holds the setup by reference, so looks changed in m_setup (for example by the currentWorker
    // hook) take effect on the next paint.
    RowLookDelegate(const TfrmOrdersSetup& setup, QObject* parent)
        : QStyledItemDelegate(parent), m_setup(setup)
    {
    }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // Unselected rows keep the background, foreground and font that fill() put on the items;
        // only the highlight colours need overriding here.
        if (!(option->state & QStyle::State_Selected)) return;
        const OrdersRowLook& look = index.data(kOpenRole).toBool() ? m_setup.open : m_setup.closed;
        if (look.selFill.isValid()) option->palette.setColor(QPalette::Highlight, look.selFill);
        if (look.selText.isValid()) option->palette.setColor(QPalette::HighlightedText, look.selText);
        if (look.selFont) {
            option->font = *look.selFont;
            // Uses the same size fill() gives every row, so selecting a row does not change its
            // font size against the others.
            if (const int size = OrdersGridFontSize(m_setup.open, m_setup.closed))
                option->font.setPointSize(size);
        }
    }

private:
    const TfrmOrdersSetup& m_setup;
};
} // namespace

// Example: open.font at 10pt and closed.selFont at 12pt, the rest unset, gives 12. Starting at 0
// means a font whose pointSize() is -1 (set in pixels) never wins.
int OrdersGridFontSize(const OrdersRowLook& open, const OrdersRowLook& closed)
{
    int size = 0;
    for (const std::optional<QFont>& f : {open.font, open.selFont, closed.font, closed.selFont})
        if (f) size = std::max(size, f->pointSize());
    return size;
}

TfrmOrders::TfrmOrders(Db& db, Prompter& prompter, TfrmOrdersSetup setup, TfrmOrdersHooks hooks,
                       QWidget* parent)
    : QWidget(parent), m_db(db), m_prompter(prompter), m_setup(std::move(setup)), m_hooks(std::move(hooks))
{
    setObjectName(QStringLiteral("frmOrders"));
    setWindowTitle(Translate(14102, QStringLiteral("Orders")));

    auto* top = new QHBoxLayout;
    auto* searchLabel = new QLabel(Translate(14103, QStringLiteral("Search for &order:")), this);
    m_search = new QComboBox(this);
    m_search->setObjectName(QStringLiteral("cmbSearch"));
    m_search->setEditable(true);
    // search() also puts new text at index 0, so the drop-down history stays newest first.
    m_search->setInsertPolicy(QComboBox::InsertAtTop);
    m_search->setMinimumWidth(220);
    searchLabel->setBuddy(m_search);
    // Return in the box and Find Now both search with whatever text the box shows.
    connect(m_search->lineEdit(), &QLineEdit::returnPressed, this,
            [this] { search(m_search->currentText()); });
    auto* find = new QPushButton(Translate(14104, QStringLiteral("&Find Now")), this);
    find->setObjectName(QStringLiteral("btnFindNow"));
    connect(find, &QPushButton::clicked, this, [this] { search(m_search->currentText()); });
    auto* clear = new QPushButton(Translate(14105, QStringLiteral("C&lear")), this);
    clear->setObjectName(QStringLiteral("btnClear"));
    // Clearing empties the box and searches with empty text, which removes the search from the
    // filter.
    connect(clear, &QPushButton::clicked, this, [this] {
        m_search->setCurrentText(QString());
        search(QString());
    });
    m_filterButton = new QPushButton(Translate(14106, QStringLiteral("Filter")), this);
    m_filterButton->setObjectName(QStringLiteral("btnFilter"));
    m_filterMenu = new QMenu(this);
    m_filterButton->setMenu(m_filterMenu);
    m_filterLabel = new QLabel(this);
    m_filterLabel->setObjectName(QStringLiteral("lblFilter"));
    top->addWidget(searchLabel);
    top->addWidget(m_search);
    top->addWidget(find);
    top->addWidget(clear);
    top->addSpacing(20);
    top->addWidget(m_filterButton);
    top->addWidget(m_filterLabel, 1);

    // Column count comes from OrdersColumn::Count; the header labels here and the cells built in
    // fill() must follow the same order.
    m_grid = new QTableWidget(0, int(OrdersColumn::Count), this);
    m_grid->setObjectName(QStringLiteral("grdOrders"));
    m_grid->setHorizontalHeaderLabels(
        {Translate(14107, QStringLiteral("Order Number")), Translate(14108, QStringLiteral("Start Date")),
         Translate(14109, QStringLiteral("Status")), Translate(14110, QStringLiteral("Total")),
         Translate(14111, QStringLiteral("Client")), Translate(14112, QStringLiteral("Cashier")),
         Translate(14113, QStringLiteral("Workstation")), Translate(14114, QStringLiteral("Tag"))});
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->horizontalHeader()->setSectionsClickable(true);
    m_grid->verticalHeader()->hide();
    // Cells are never edited; header clicks sort through sortBy instead.
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setItemDelegate(new RowLookDelegate(m_setup, m_grid));
    // When any look sets a font, the whole grid takes the largest size, so open and closed rows
    // have equal height.
    if (const int size = OrdersGridFontSize(m_setup.open, m_setup.closed)) {
        QFont f = m_grid->font();
        f.setPointSize(size);
        m_grid->setFont(f);
    }
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionClicked, this, &TfrmOrders::sortBy);
    connect(m_grid, &QTableWidget::itemSelectionChanged, this, &TfrmOrders::enableButtons);
    // The pop-up menu of a row.
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    auto* popup = new QMenu(m_grid);
    popup->setObjectName(QStringLiteral("mnuOrders"));
    QAction* showFromMenu = popup->addAction(Translate(14115, QStringLiteral("&Show Order")));
    showFromMenu->setObjectName(QStringLiteral("actShowOrder"));
    connect(showFromMenu, &QAction::triggered, this, &TfrmOrders::showOrderClicked);
    connect(m_grid, &QWidget::customContextMenuRequested, this,
            [this, popup, showFromMenu](const QPoint& at) {
                // A click below the last row opens no menu.
                if (m_grid->rowAt(at.y()) < 0) return;
                // Mirrors the Show Order button, whose state enableButtons keeps current; the
                // button is registered below, before any menu can be requested.
                showFromMenu->setEnabled(m_buttons.value(QStringLiteral("btnShowOrder"))->isEnabled());
                popup->popup(m_grid->viewport()->mapToGlobal(at));
            });
    // A double-click opens only open orders, even when showClosedOrders lets the button open
    // closed ones.
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
        if (row >= 0 && row < m_rows.size() && m_rows[row].status == code(OrderStatus::Open))
            showOrderClicked();
    });

    auto* buttons = new QHBoxLayout;
    // Registers each button in m_buttons under its object name; enableButtons and the context menu
    // look them up by exactly these names.
    const auto add = [&](const char* name, const QString& caption, void (TfrmOrders::*slot)()) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromUtf8(name));
        connect(b, &QPushButton::clicked, this, slot);
        buttons->addWidget(b);
        m_buttons.insert(QString::fromUtf8(name), b);
    };
    add("btnShowOrder", Translate(14115, QStringLiteral("&Show Order")), &TfrmOrders::showOrderClicked);
    // Built by hand because its click must take the current worker first, then call the hook only
    // when it exists and the setup allows it.
    auto* newOrder = new QPushButton(Translate(14116, QStringLiteral("&New Order")), this);
    newOrder->setObjectName(QStringLiteral("btnNewOrder"));
    connect(newOrder, &QPushButton::clicked, this, [this] {
        takeCurrentWorker();
        if (m_hooks.newOrder && m_setup.showNewOrder) m_hooks.newOrder();
    });
    buttons->addWidget(newOrder);
    m_buttons.insert(QStringLiteral("btnNewOrder"), newOrder);
    add("btnDeleteOrder", Translate(14117, QStringLiteral("&Delete Order")), &TfrmOrders::deleteOrderClicked);
    add("btnDeleteOrders", Translate(14118, QStringLiteral("Delete Orders...")),
        &TfrmOrders::deleteOrdersClicked);
    add("btnRefundOrder", Translate(14119, QStringLiteral("&Refund Order")), &TfrmOrders::refundOrderClicked);
    add("btnTransfer", Translate(14120, QStringLiteral("&Transfer to Woker")), &TfrmOrders::transferClicked);
    buttons->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);
    // Built after the widgets exist; it reads m_setup.filter to tick the shown statuses and the
    // chosen period.
    buildFilterMenu();
    setTabOrder(m_search, find);
    setTabOrder(find, m_grid);
}

QDate TfrmOrders::today() const
{
    // Lets the caller fix the date; it feeds the list load, the default range for deleting by
    // period and the daily totals.
    return m_hooks.today ? m_hooks.today() : QDate::currentDate();
}

void TfrmOrders::buildFilterMenu()
{
    // Cleared first so a rebuild does not append a second set of entries.
    m_filterMenu->clear();
    const QString statusNames[] = {Translate(14121, QStringLiteral("Open Orders")),
                                   Translate(14122, QStringLiteral("Closed Orders")),
                                   Translate(14123, QStringLiteral("Reconciled Orders")),
                                   Translate(14124, QStringLiteral("Z-Closed Orders"))};
    // Status entries appear only for the order kind; other kinds get only the periods.
    if (m_setup.filter.kind == code(OrderKind::Order)) {
        // Four entries, indexed like filter.statuses; setStatusShown rejects any other index.
        for (int s = 0; s < 4; ++s) {
            QAction* a = m_filterMenu->addAction(statusNames[s]);
            a->setCheckable(true);
            a->setChecked(m_setup.filter.statuses[size_t(s)]);
            connect(a, &QAction::toggled, this, [this, s](bool on) { setStatusShown(s, on); });
        }
        m_filterMenu->addSeparator();
    }
    // The action group makes the period entries exclusive; entries run over enum values 0 through
    // CurrentYear.
    auto* group = new QActionGroup(m_filterMenu);
    for (int p = 0; p <= int(OrdersPeriod::CurrentYear); ++p) {
        QAction* a = m_filterMenu->addAction(PeriodName(OrdersPeriod(p)));
        a->setCheckable(true);
        a->setChecked(int(m_setup.filter.period) == p);
        group->addAction(a);
        connect(a, &QAction::triggered, this, [this, p] { setPeriod(OrdersPeriod(p)); });
    }
}

void TfrmOrders::takeCurrentWorker()
{
    // The hook may change the worker, the show flags or the looks in m_setup, so the buttons are
    // re-evaluated; the list itself is not reloaded here.
    if (m_hooks.currentWorker) m_hooks.currentWorker(m_setup);
    enableButtons();
}

QString TfrmOrders::filterLabel() const
{
    return m_filterLabel->text();
}

void TfrmOrders::setPeriod(OrdersPeriod period)
{
    m_setup.filter.period = period;
    RefreshOrdersList();
}

void TfrmOrders::setStatusShown(int status, bool shown)
{
    if (status < 0 || status > 3) return;
    m_setup.filter.statuses[size_t(status)] = shown;
    RefreshOrdersList();
}

void TfrmOrders::search(const QString& text)
{
    const QString t = text.trimmed();
    // Example: "  1042 " becomes "1042" and is added to the history once; empty text is searched
    // but never stored.
    if (!t.isEmpty() && m_search->findText(t) < 0) m_search->insertItem(0, t);
    m_setup.filter.search = t;
    RefreshOrdersList();
}

void TfrmOrders::sortBy(int column)
{
    OrdersFilter& f = m_setup.filter;
    // Clicking the sort column again flips the direction; a new column starts ascending. Example:
    // Total, Total, Client gives Total ascending, Total descending, then Client ascending.
    if (f.sortColumn && int(*f.sortColumn) == column)
        f.descending = !f.descending;
    else {
        f.sortColumn = OrdersColumn(column);
        f.descending = false;
    }
    RefreshOrdersList();
}

void TfrmOrders::RefreshOrdersList()
{
    // Keeps the current selection across the reload; with none it falls back to the last listed
    // order, and 0 ends on the first row in selectOrder.
    const int keep = selectedOrderId() ? selectedOrderId() : m_setup.lastListedOrderId;
    // m_rows is only replaced when LoadOrdersList returns; the label, grid and buttons are redone
    // either way.
    GuardDb(m_prompter, [&] { m_rows = LoadOrdersList(m_db, m_setup.filter, today()); });
    m_filterLabel->setText(OrdersFilterLabel(m_setup.filter));
    fill();
    selectOrder(keep);
    enableButtons();
}

void TfrmOrders::fill()
{
    // Row count follows m_rows, which keeps grid rows and m_rows aligned; setItem replaces any
    // items left from the previous fill.
    m_grid->setRowCount(int(m_rows.size()));
    const int gridSize = OrdersGridFontSize(m_setup.open, m_setup.closed);
    for (int i = 0; i < m_rows.size(); ++i) {
        const OrdersListRow& r = m_rows[i];
        const QStringList cells{QString::number(r.orderno),
                                QLocale().toString(r.sdate, QLocale::ShortFormat),
                                StatusName(r.status),
                                FormatMoney(r.total),
                                r.client,
                                r.cashier,
                                r.workstation,
                                r.tag};
        const bool open = r.status == code(OrderStatus::Open);
        const OrdersRowLook& look = open ? m_setup.open : m_setup.closed;
        for (int c = 0; c < cells.size(); ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            item->setData(kIdRole, r.orderid);
            item->setData(kOpenRole, open);
            if (c == int(OrdersColumn::Total)) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            if (look.fill.isValid()) item->setBackground(look.fill);
            if (look.text.isValid()) item->setForeground(look.text);
            // The look's font keeps its family and style, but its size is replaced by the grid
            // size so rows of both looks match.
            if (look.font) {
                QFont f = *look.font;
                if (gridSize) f.setPointSize(gridSize);
                item->setFont(f);
            }
            m_grid->setItem(i, c, item);
        }
    }
}

int TfrmOrders::selectedOrderId() const
{
    const int row = m_grid->currentRow();
    // currentRow() is -1 when nothing is current, giving 0.
    return row >= 0 && row < m_rows.size() ? m_rows[row].orderid : 0;
}

void TfrmOrders::selectOrder(int orderId)
{
    for (int i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].orderid == orderId) {
            m_grid->setCurrentCell(i, 0);
            return;
        }
    // An order no longer listed (deleted or filtered out) moves the selection to the first row; an
    // empty list leaves none.
    if (!m_rows.isEmpty()) m_grid->setCurrentCell(0, 0);
}

void TfrmOrders::enableButtons()
{
    const int row = m_grid->currentRow();
    const bool any = row >= 0 && row < m_rows.size();
    // -1 when no row is current, a value matching no status code.
    const int status = any ? m_rows[row].status : -1;
    const bool isOrder = m_setup.filter.kind == code(OrderKind::Order);
    // Visibility follows the setup flags; enabled follows the selection and whether the hook
    // exists.
    const auto set = [this](const char* name, bool shown, bool enabled) {
        QPushButton* b = m_buttons.value(QString::fromUtf8(name));
        b->setVisible(shown);
        b->setEnabled(enabled);
    };
    set("btnShowOrder", true, any && (status == code(OrderStatus::Open) || m_setup.showClosedOrders));
    set("btnNewOrder", isOrder && m_setup.showNewOrder, bool(m_hooks.newOrder));
    set("btnDeleteOrder", m_setup.showDeleteOrder, any && bool(m_hooks.deleteOrder));
    set("btnDeleteOrders", m_setup.showDeleteOrder && isOrder, bool(m_hooks.deleteOrder));
    set("btnRefundOrder", isOrder && m_setup.showRefundOrder,
        any && status >= code(OrderStatus::Closed) && status <= code(OrderStatus::ZClosed) &&
            bool(m_hooks.refundOrder));
    // Explains a disabled Refund button when the refund hook is empty; the tip is cleared
    // otherwise.
    m_buttons.value(QStringLiteral("btnRefundOrder"))
        ->setToolTip(m_hooks.refundOrder
                         ? QString()
                         : Translate(14041, QStringLiteral("Not available on this workstation yet.")));
    set("btnTransfer", isOrder && m_setup.showTransfer, bool(m_hooks.chooseWorker));
}

void TfrmOrders::showOrderClicked()
{
    const int row = m_grid->currentRow();
    // Checked before takeCurrentWorker, so without a row or hook the worker is not asked.
    if (row < 0 || row >= m_rows.size() || !m_hooks.showOrder) return;
    takeCurrentWorker();
    const OrdersListRow& r = m_rows[row];
    // Checked again after the worker update, since the hook may have turned showClosedOrders off.
    if (r.status != code(OrderStatus::Open) && !m_setup.showClosedOrders) return;
    // Remembered so the next refresh re-selects this order when the list comes back.
    m_setup.lastListedOrderId = r.orderid;
    m_hooks.showOrder(r.orderid, r.tableid);
}

void TfrmOrders::deleteOrderClicked()
{
    takeCurrentWorker();
    const int id = selectedOrderId();
    // The permission is tested after the worker update, so a worker who lost the right cannot
    // delete.
    if (!id || !m_hooks.deleteOrder || !m_setup.showDeleteOrder) return;
    if (!m_prompter.yesNo(Translate(14003, QStringLiteral("Confirmation")),
                          Translate(14004, QStringLiteral("Are you sure you want to delete this order?"))))
        return;
    GuardDb(m_prompter, [&] { m_hooks.deleteOrder(id); });
    // The list is reloaded even when the delete failed inside GuardDb.
    RefreshOrdersList();
}

void TfrmOrders::deleteOrdersClicked()
{
    takeCurrentWorker();
    if (!m_hooks.deleteOrder || !m_setup.showDeleteOrder) return;
    QDialog dialog(this);
    dialog.setObjectName(QStringLiteral("frmDeleteOrders"));
    dialog.setWindowTitle(Translate(14099, QStringLiteral("Delete Orders")));
    auto* form = new QFormLayout(&dialog);
    // The range defaults to yesterday through today, by the today() date.
    auto* from = new QDateEdit(today().addDays(-1), &dialog);
    from->setObjectName(QStringLiteral("edtFrom"));
    from->setCalendarPopup(true);
    auto* to = new QDateEdit(today(), &dialog);
    to->setObjectName(QStringLiteral("edtTo"));
    to->setCalendarPopup(true);
    form->addRow(Translate(14125, QStringLiteral("From:")), from);
    form->addRow(Translate(14126, QStringLiteral("To:")), to);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    form->addRow(box);
    connect(box, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // On failure the dialog stays open with its dates so they can be changed; the list is
    // refreshed in both cases.
    connect(box, &QDialogButtonBox::accepted, &dialog, [&] {
        bool done = false;
        GuardDb(m_prompter, [&] {
            done = DeleteOrdersForPeriod(m_db, m_prompter, from->date(), to->date(), m_hooks.deleteOrder);
        });
        RefreshOrdersList();
        if (!done) return;
        m_prompter.information(Translate(14127, QStringLiteral("Done!")));
        dialog.accept();
    });
    dialog.exec();
}

void TfrmOrders::refundOrderClicked()
{
    takeCurrentWorker();
    const int id = selectedOrderId();
    if (!id || !m_hooks.refundOrder || !m_setup.showRefundOrder) return;
    m_hooks.refundOrder(id);
    RefreshOrdersList();
}

void TfrmOrders::transferClicked()
{
    takeCurrentWorker();
    if (!m_hooks.chooseWorker || !m_setup.showTransfer) return;
    const std::optional<int> worker = m_hooks.chooseWorker();
    // Cancel, or choosing the worker whose orders are already listed, does nothing.
    if (!worker || *worker == m_setup.filter.workerId) return;
    // GuardDb's result tells whether the transfer ran without a database error; only then is
    // "Done!" shown.
    const bool done =
        GuardDb(m_prompter, [&] { TransferOpenOrders(m_db, m_setup.filter.workerId, *worker); });
    RefreshOrdersList();
    if (done) m_prompter.information(Translate(14127, QStringLiteral("Done!")));
}

void TfrmOrders::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // Calls the hook directly rather than takeCurrentWorker, since RefreshOrdersList re-evaluates
    // the buttons anyway.
    if (m_hooks.currentWorker) m_hooks.currentWorker(m_setup);
    RefreshOrdersList();
    if (m_setup.showDailyTotals && m_hooks.status) {
        DailyTotals t;
        // The status text is set only when the totals loaded.
        if (GuardDb(m_prompter, [&] { t = LoadDailyTotals(m_db, today()); }))
            m_hooks.status(Translate(14128, QStringLiteral("Total open: ")) + FormatMoney(t.open) +
                           Translate(14129, QStringLiteral(", closed: ")) + FormatMoney(t.closed));
    }
    m_grid->setFocus();
}

void TfrmOrders::hideEvent(QHideEvent* e)
{
    // Saved here so the next show re-selects this order even when nothing is selected at refresh.
    m_setup.lastListedOrderId = selectedOrderId();
    if (m_hooks.remember) m_hooks.remember(m_setup.filter, m_setup.lastListedOrderId);
    // Clears the daily totals this window put in the status text.
    if (m_setup.showDailyTotals && m_hooks.status) m_hooks.status(QString());
    QWidget::hideEvent(e);
}

} // namespace velmora
