/*
 * Builds the order screen and connects it to three helpers made in the constructor. OrderWorkflow
 * holds the current order's header, lines, totals and button states; OrderEngine handles item
 * codes and line edits; OrderActions handles transfer, split and divide. All three share m_ctx,
 * which holds the current order, table and kind. Most commands go through run(), which wraps the
 * call in GuardDb and then calls refresh() to repaint the header, lines, summary and buttons from
 * the workflow. Typed header fields are posted to the workflow before any step that saves or
 * leaves the order, and hooks let the host supply other windows.
 */
#include "orders/ui/TfrmOrder.h"

#include "core/GuardDb.h"
#include "core/Money.h"
#include "core/Prompter.h"
#include "core/Translation.h"
#include "core/ui/HelpPages.h"
#include "orders/OrderCodes.h"
#include "orders/OrderTypes.h"
#include "orders/ui/ChooseFromList.h"
#include "orders/ui/DiscountDialogs.h"
#include "orders/ui/ItemCatalogueView.h"
#include "orders/ui/OrderUiHooks.h"
#include "orders/ui/TfrmDivideOrder.h"
#include "orders/ui/TfrmMoreActions.h"
#include "orders/ui/TfrmRefundItem.h"
#include "orders/ui/TfrmSplitOrder.h"
#include "orders/ui/TfrmTransferOrder.h"

#include <QComboBox>
#include <QDragEnterEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace velmora {

namespace {
// Per-row data on the lines tree: the menu item line id, and for a modifier row the modifier id. A
// main line has 0 in kModRole, which selectedRow, showButtons and showLines use to tell lines from
// modifiers.
constexpr int kLineRole = Qt::UserRole;
constexpr int kModRole = Qt::UserRole + 1;

// The status pictures of lines: new, sent to the kitchen, done, closed.
QIcon statusPicture(int picture)
{
    // Draws a 14x14 coloured dot for a status index from 0 to 3. Any other index gets an empty
    // icon, so an unknown status shows no picture.
    static const QColor colours[] = {QColor(0x2e, 0x9e, 0x44), QColor(0xe0, 0x8a, 0x00),
                                     QColor(0x2a, 0x6f, 0xdb), QColor(0x80, 0x80, 0x80)};
    if (picture < 0 || picture > 3) return {};
    QPixmap pm(14, 14);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(colours[picture]);
    p.setPen(Qt::NoPen);
    p.drawEllipse(1, 1, 12, 12);
    return QIcon(pm);
}
} // namespace

// The workflow is created first because its default steps are filled in next and the engine hooks
// call into it. Those hooks send new orders, totals and redraws back to the workflow and to
// refresh(), so the engine never paints the screen itself.
TfrmOrder::TfrmOrder(Db& db, Prompter& prompter, TfrmOrderSetup setup, OrderWorkflowSteps steps,
                     TfrmOrderHooks hooks, QWidget* parent)
    : QWidget(parent), m_db(db), m_prompter(prompter), m_setup(std::move(setup)), m_hooks(std::move(hooks)),
      m_dialogs(db, this)
{
    setObjectName(QStringLiteral("frmOrder"));
    setWindowTitle(Translate(14010, QStringLiteral("Order")));
    m_workflow = std::make_unique<OrderWorkflow>(db, m_ctx, prompter, m_setup.workflow, m_setup.totals,
                                                 m_setup.worker, std::move(steps));
    OrderWorkflowSteps& ws = m_workflow->steps();
    // Steps the caller left empty fall back to a list chooser over the order type or client type
    // table, with the context's current id preselected.
    if (!ws.chooseOrderType)
        ws.chooseOrderType = [this] {
            return ChooseFromList(this, Translate(14043, QStringLiteral("Order Type")),
                                  LoadNamedRows(m_db, NamedTable::OrderType), m_ctx.CurrentOrderTypeId);
        };
    if (!ws.chooseClientType)
        ws.chooseClientType = [this] {
            return ChooseFromList(this, Translate(14044, QStringLiteral("Client Type")),
                                  LoadNamedRows(m_db, NamedTable::ClientType), m_ctx.CurrentClientTypeId);
        };
    OrderEngineHooks eh;
    eh.newOrder = [this] { m_workflow->NewOrder(0); };
    eh.checkOrderStillOpen = [this] { return m_workflow->CheckOrderStillOpen(); };
    eh.orderDropped = [this] { m_workflow->TableChanged(); };
    // After the engine changes lines, totals are recalculated and then written through UpdateAll.
    // Repainting is left to the separate redraw hook.
    eh.calcTotal = [this] {
        m_workflow->CalcTotal();
        m_workflow->UpdateAll();
    };
    eh.redraw = [this] { refresh(); };
    eh.workerIsAdmin = [this] { return m_workflow->worker().isAdmin; };
    eh.offerClockIn = [this] {
        if (m_hooks.offerClockIn) m_hooks.offerClockIn();
    };
    m_engine = std::make_unique<OrderEngine>(db, m_ctx, m_dialogs, prompter, m_setup.engine, std::move(eh));
    // The actions get the engine's groupSameItems setting; applySetup keeps the two in step when
    // settings change.
    m_actions = std::make_unique<OrderActions>(db, *m_workflow, prompter,
                                               LineMoveSettings{m_setup.engine.groupSameItems});
    build();
    // This timer only rewrites the service time label each second. refresh() starts or stops it
    // according to serviceTimerRuns.
    m_timer = new QTimer(this);
    m_timer->setInterval(1000);
    connect(m_timer, &QTimer::timeout, this, &TfrmOrder::tick);
}

TfrmOrder::~TfrmOrder() = default;

// Every button made here is stored in m_buttons under its object name, which is how showButtons
// finds it to show, hide or enable it. On a touch screen it gets a 56-pixel minimum height.
QPushButton* TfrmOrder::addButton(const QString& objectName, const QString& caption,
                                  void (TfrmOrder::*slot)())
{
    auto* b = new QPushButton(caption, this);
    b->setObjectName(objectName);
    if (m_setup.useTouchScreen) b->setMinimumHeight(56);
    connect(b, &QPushButton::clicked, this, slot);
    m_buttons.insert(objectName, b);
    return b;
}

void TfrmOrder::build()
{
    auto* root = new QVBoxLayout(this);

    // Header: order number and status, start time, service time, client and order type.
    auto* header = new QHBoxLayout;
    m_orderLabel = new QLabel(this);
    m_orderLabel->setObjectName(QStringLiteral("lblOrder"));
    QFont big = m_orderLabel->font();
    // The order label is 1.4 times the default size and bold. The total below scales that by
    // another 1.2, so it is about 1.68 times the default size.
    big.setPointSizeF(big.pointSizeF() * 1.4);
    big.setBold(true);
    m_orderLabel->setFont(big);
    m_startTime = new QLabel(this);
    m_startTime->setObjectName(QStringLiteral("lblStartTime"));
    m_serviceTime = new QLabel(this);
    m_serviceTime->setObjectName(QStringLiteral("lblServiceTime"));
    m_clientLabel = new QLabel(this);
    m_clientLabel->setObjectName(QStringLiteral("lblClient"));
    m_orderTypeLabel = new QLabel(this);
    m_orderTypeLabel->setObjectName(QStringLiteral("lblOrderType"));
    m_tableLabel = new QLabel(this);
    m_tableLabel->setObjectName(QStringLiteral("lblTable"));
    header->addWidget(m_orderLabel);
    header->addSpacing(20);
    header->addWidget(new QLabel(Translate(14011, QStringLiteral("Started:")), this));
    header->addWidget(m_startTime);
    header->addSpacing(10);
    header->addWidget(new QLabel(Translate(14012, QStringLiteral("Service time:")), this));
    header->addWidget(m_serviceTime);
    header->addStretch();
    header->addWidget(m_tableLabel);
    header->addSpacing(10);
    header->addWidget(m_orderTypeLabel);
    header->addSpacing(10);
    header->addWidget(m_clientLabel);
    root->addLayout(header);

    auto* split = new QSplitter(Qt::Horizontal, this);
    root->addWidget(split, 1);

    // Left: item code, lines, totals, header fields.
    auto* left = new QWidget(split);
    auto* lv = new QVBoxLayout(left);
    lv->setContentsMargins(0, 0, 0, 0);
    auto* codeRow = new QHBoxLayout;
    auto* codeLabel = new QLabel(Translate(14013, QStringLiteral("Item &code:")), left);
    m_itemCode = new QLineEdit(left);
    m_itemCode->setObjectName(QStringLiteral("edtItemCode"));
    m_itemCode->setPlaceholderText(Translate(14014, QStringLiteral("code, 3*code, -code or barcode")));
    // The filter makes Backspace clear the whole field, and on a touch screen a press opens the
    // on-screen keyboard.
    m_itemCode->installEventFilter(this);
    codeLabel->setBuddy(m_itemCode);
    connect(m_itemCode, &QLineEdit::returnPressed, this, &TfrmOrder::itemCodeEntered);
    // Every change is offered to the engine, which may act on the code as it is typed, before
    // Return is pressed (see itemCodeChanged).
    connect(m_itemCode, &QLineEdit::textChanged, this, &TfrmOrder::itemCodeChanged);
    codeRow->addWidget(codeLabel);
    codeRow->addWidget(m_itemCode, 1);
    codeRow->addWidget(addButton(QStringLiteral("btnAddToOrder"),
                                 Translate(14015, QStringLiteral("&Add to Order")),
                                 &TfrmOrder::addToOrderClicked));
    lv->addLayout(codeRow);

    m_lines = new QTreeWidget(left);
    m_lines->setObjectName(QStringLiteral("grdLines"));
    m_lines->setRootIsDecorated(false);
    m_lines->setHeaderLabels({Translate(14016, QStringLiteral("Item")),
                              Translate(14017, QStringLiteral("Price")),
                              Translate(14018, QStringLiteral("Qty"))});
    m_lines->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    // Drops must be enabled on the viewport, because that is where eventFilter receives item ids
    // dragged from the catalogue.
    m_lines->setAcceptDrops(true);
    m_lines->viewport()->setAcceptDrops(true);
    m_lines->installEventFilter(this);
    m_lines->viewport()->installEventFilter(this);
    // Line buttons depend on whether a main line or a modifier is selected, so each selection
    // change re-evaluates them.
    connect(m_lines, &QTreeWidget::itemSelectionChanged, this, &TfrmOrder::showButtons);
    lv->addWidget(m_lines, 3);

    auto* lineButtons = new QGridLayout;
    lineButtons->addWidget(addButton(QStringLiteral("btnChangeQty"),
                                     Translate(14019, QStringLiteral("Change &Qty")),
                                     &TfrmOrder::changeQtyClicked),
                           0, 0);
    lineButtons->addWidget(addButton(QStringLiteral("btnChangePrice"),
                                     Translate(14020, QStringLiteral("Change &Price")),
                                     &TfrmOrder::changePriceClicked),
                           0, 1);
    lineButtons->addWidget(addButton(QStringLiteral("btnRemoveItem"),
                                     Translate(14021, QStringLiteral("&Remove Item")),
                                     &TfrmOrder::removeItemClicked),
                           0, 2);
    lineButtons->addWidget(addButton(QStringLiteral("btnRemoveModifier"),
                                     Translate(14022, QStringLiteral("Remove &Modifier")),
                                     &TfrmOrder::removeModifierClicked),
                           0, 3);
    lineButtons->addWidget(addButton(QStringLiteral("btnRefundItem"),
                                     Translate(18091, QStringLiteral("Re&fund Item")),
                                     &TfrmOrder::refundItemClicked),
                           1, 0);
    lv->addLayout(lineButtons);

    m_summary = new QTreeWidget(left);
    m_summary->setObjectName(QStringLiteral("lstSummary"));
    m_summary->setRootIsDecorated(false);
    m_summary->setHeaderHidden(true);
    m_summary->setColumnCount(2);
    m_summary->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_summary->setFocusPolicy(Qt::NoFocus);
    m_summary->setMaximumHeight(140);
    lv->addWidget(m_summary, 1);
    m_total = new QLabel(left);
    m_total->setObjectName(QStringLiteral("lblTotal"));
    m_total->setAlignment(Qt::AlignRight);
    QFont totalFont = big;
    totalFont.setPointSizeF(big.pointSizeF() * 1.2);
    m_total->setFont(totalFont);
    lv->addWidget(m_total);

    auto* fields = new QGridLayout;
    auto* discLabel = new QLabel(Translate(14023, QStringLiteral("Discount:")), left);
    m_discount = new QLineEdit(left);
    m_discount->setObjectName(QStringLiteral("edtDiscount"));
    // The field only displays the discount; it is changed through the "..." button and
    // AskDiscount.
    m_discount->setReadOnly(true);
    m_discount->setFocusPolicy(Qt::NoFocus);
    m_discountButton =
        addButton(QStringLiteral("btnDiscount"), QStringLiteral("..."), &TfrmOrder::discountClicked);
    m_discountButton->setToolTip(Translate(14024, QStringLiteral("Discount")));
    fields->addWidget(discLabel, 0, 0);
    fields->addWidget(m_discount, 0, 1);
    fields->addWidget(m_discountButton, 0, 2);
    auto* tagLabel = new QLabel(Translate(14025, QStringLiteral("Order &tag:")), left);
    m_orderTag = new QComboBox(left);
    m_orderTag->setObjectName(QStringLiteral("cmbOrderTag"));
    tagLabel->setBuddy(m_orderTag);
    // Only activated, which fires on a user's pick, posts the tag. When refresh() refills the
    // list, m_filling also stops programmatic changes from writing back.
    connect(m_orderTag, &QComboBox::activated, this, &TfrmOrder::postHeaderFields);
    fields->addWidget(tagLabel, 1, 0);
    fields->addWidget(m_orderTag, 1, 1, 1, 2);
    auto* addrLabel = new QLabel(Translate(14026, QStringLiteral("A&ddress:")), left);
    m_address = new QPlainTextEdit(left);
    m_address->setObjectName(QStringLiteral("edtAddress"));
    // Tab leaves the field instead of inserting a tab. The event filter posts the address when
    // focus leaves.
    m_address->setTabChangesFocus(true);
    m_address->setMaximumHeight(60);
    m_address->installEventFilter(this);
    addrLabel->setBuddy(m_address);
    fields->addWidget(addrLabel, 2, 0);
    fields->addWidget(m_address, 2, 1, 1, 2);
    lv->addLayout(fields);

    // Right: categories and items, then the order's commands.
    auto* right = new QWidget(split);
    auto* rv = new QVBoxLayout(right);
    rv->setContentsMargins(0, 0, 0, 0);
    m_catalogue = new ItemCatalogueView(m_db, m_setup.engine, m_setup.salesLocationId, right);
    m_catalogue->setObjectName(QStringLiteral("catalogue"));
    m_catalogue->setVisible(m_setup.engine.showItemsCats);
    connect(m_catalogue, &ItemCatalogueView::addItemRequested, this, &TfrmOrder::addItem);
    connect(m_catalogue, &ItemCatalogueView::viewTypesChanged, this, [this](int cats, int items) {
        if (m_hooks.viewTypesChanged) m_hooks.viewTypesChanged(cats, items);
    });
    rv->addWidget(m_catalogue, 1);

    auto* orderButtons = new QGridLayout;
    // Table of order command buttons, placed two to a row: entry i goes to row i/2, column i%2. So
    // the eleventh entry (i = 10, Tables) sits alone at row 5, column 0.
    const struct
    {
        const char* name;
        QString caption;
        void (TfrmOrder::*slot)();
    } defs[] = {
        {"btnCloseOrder", Translate(14029, QStringLiteral("Close Order")), &TfrmOrder::closeOrderClicked},
        {"btnOpenOrder", Translate(14030, QStringLiteral("Open Order")), &TfrmOrder::openOrderClicked},
        {"btnPrintBill", Translate(14031, QStringLiteral("Print Bill")), &TfrmOrder::printBillClicked},
        {"btnPrintInvoice", Translate(14032, QStringLiteral("Print Invoice")),
         &TfrmOrder::printInvoiceClicked},
        {"btnChooseClient", Translate(14033, QStringLiteral("Choose Client")),
         &TfrmOrder::chooseClientClicked},
        {"btnOrderType", Translate(14034, QStringLiteral("Order Type")), &TfrmOrder::orderTypeClicked},
        {"btnClientType", Translate(14035, QStringLiteral("Client Type")), &TfrmOrder::clientTypeClicked},
        {"btnTaxFree", Translate(14036, QStringLiteral("Tax Free")), &TfrmOrder::taxFreeClicked},
        {"btnDeleteOrder", Translate(14037, QStringLiteral("Delete Order")), &TfrmOrder::deleteOrderClicked},
        {"btnMoreActions", Translate(14038, QStringLiteral("More Actions ...")),
         &TfrmOrder::moreActionsClicked},
        {"btnTables", Translate(14070, QStringLiteral("Tables...")), &TfrmOrder::tablesClicked},
    };
    int i = 0;
    for (const auto& d : defs) {
        orderButtons->addWidget(addButton(QString::fromUtf8(d.name), d.caption, d.slot), i / 2, i % 2);
        ++i;
    }
    rv->addLayout(orderButtons);
    auto* help = new QPushButton(Translate(14046, QStringLiteral("Help")), right);
    help->setObjectName(QStringLiteral("btnHelp"));
    SetUpHelpButton(help, QStringLiteral("order"), m_setup.showHelpButtons);
    rv->addWidget(help, 0, Qt::AlignRight);
    split->setStretchFactor(0, 2);
    split->setStretchFactor(1, 3);

    // Transfer and Divide have no entry in the main menu: their keys belong to the screen.
    const auto key = [this](Qt::Key k, void (TfrmOrder::*command)()) {
        auto* shortcut = new QShortcut(QKeySequence(k), this);
        // This context keeps F4 and F6 active only while focus is inside this screen or one of its
        // children.
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, command);
    };
    key(Qt::Key_F4, &TfrmOrder::TransferOrderCommand);
    key(Qt::Key_F6, &TfrmOrder::DivideOrderCommand);

    setTabOrder(m_itemCode, m_buttons.value(QStringLiteral("btnAddToOrder")));
    setTabOrder(m_buttons.value(QStringLiteral("btnAddToOrder")), m_lines);
    setTabOrder(m_lines, m_catalogue);
    // Giving the screen focus puts the cursor in the item code field.
    setFocusProxy(m_itemCode);
}

// Sends new settings to each helper that already exists and sets the catalogue's visibility. It
// then repaints, so button visibility follows the new setup at once.
void TfrmOrder::applySetup(const TfrmOrderSetup& setup)
{
    m_setup = setup;
    m_engine->setSettings(setup.engine);
    m_actions->setSettings(LineMoveSettings{setup.engine.groupSameItems});
    const OrderWorkflowSettings keep = setup.workflow;
    m_workflow->settings() = keep;
    m_workflow->setTotalsSettings(setup.totals);
    m_workflow->setWorker(setup.worker);
    m_catalogue->setVisible(setup.engine.showItemsCats);
    refresh();
}

// Runs a command through GuardDb with the prompter, then repaints from the workflow's current
// state. Commands therefore never refresh the screen themselves.
template <typename Fn> void TfrmOrder::run(Fn&& fn)
{
    GuardDb(m_prompter, [&] { fn(); });
    refresh();
}

void TfrmOrder::refresh()
{
    const OrderWorkflow& w = *m_workflow;
    const OrderHeader& h = w.header();
    m_orderLabel->setText(w.orderLabel());
    m_startTime->setText(h.sdate.toString(QStringLiteral("hh:mm")));
    m_startTime->setToolTip(QLocale().toString(h.sdate.date(), QStringLiteral("dddd, MMMM d, yyyy")));
    m_serviceTime->setText(w.serviceTime(QDateTime::currentDateTime()));
    // The client caption needs a database read, so it is rebuilt only when the client id changes;
    // m_captionClientId remembers the id shown. A client id of 0 or less gives an empty label.
    if (h.clientid != m_captionClientId) {
        m_captionClientId = h.clientid;
        QString caption;
        if (h.clientid > 0) GuardDb(m_prompter, [&] { caption = ClientCaption(m_db, h.clientid); });
        m_clientLabel->setText(h.clientid > 0 ? Translate(14039, QStringLiteral("Client")) +
                                                    QStringLiteral(": ") + caption
                                              : QString());
    }
    QString typeName;
    // The type name is found by scanning the order type rows. It stays empty when the id is 0 or
    // not among them.
    if (h.ordertypeid > 0)
        for (const NamedRow& r : LoadNamedRows(m_db, NamedTable::OrderType))
            if (r.id == h.ordertypeid) typeName = r.name;
    m_orderTypeLabel->setText(typeName);
    m_tableLabel->setText(h.tableCode.isEmpty() ? QString()
                                                : Translate(14071, QStringLiteral("Table")) +
                                                      QStringLiteral(": ") + h.tableCode);
    const OrderDiscount& d = w.discount();
    // A currency discount shows as money; otherwise the fraction shows as a percentage. For
    // example, 0.15 * 100 is 15.000000000000002 in doubles, which 'g' with 10 significant digits
    // prints as "15", giving "15 %".
    m_discount->setText(d.type == DiscountType::Currency
                            ? FormatMoney(d.amount)
                            : QString::number(d.fraction * 100, 'g', 10) + QStringLiteral(" %"));
    // While set, m_filling makes postHeaderFields return early, so refilling the tag list and
    // address does not write them back.
    m_filling = true;
    m_orderTag->clear();
    // Index 0 is a blank entry with data 0. A tag id missing from the list makes findData return
    // -1, and std::max turns that into the blank entry.
    m_orderTag->addItem(QString(), 0);
    for (const NamedRow& r : LoadNamedRows(m_db, NamedTable::OrderTag))
        m_orderTag->addItem(r.name, r.id);
    m_orderTag->setCurrentIndex(std::max(0, m_orderTag->findData(h.ordertagid)));
    // The address is not overwritten while it has focus, so a refresh during typing keeps text
    // that has not been posted yet.
    if (!m_address->hasFocus()) m_address->setPlainText(h.address);
    m_filling = false;
    showLines();
    showSummary();
    showButtons();
    if (w.serviceTimerRuns())
        m_timer->start();
    else
        m_timer->stop();
}

void TfrmOrder::showLines()
{
    // The selection is read before clear() so it can be restored by line and modifier id once the
    // rows are rebuilt.
    const auto [selLine, selMod] = selectedRow();
    m_lines->clear();
    QTreeWidgetItem* select = nullptr;
    // Lines whose ticket has not gone to the kitchen or bar yet stand out until it has.
    QSet<int> unsent;
    // Unsent lines are looked up only for an opened order. Otherwise the set stays empty and no
    // line is highlighted.
    if (m_workflow->hasOrder() && m_ctx.blOrderOpened)
        GuardDb(m_prompter, [&] { unsent = LinesAwaitingNotification(m_db, m_ctx.CurrentOrderId); });
    const QString unsentHint = Translate(
        44131, QStringLiteral("Not sent to the kitchen or bar yet: Print Notifications (F7) sends it."));
    for (const OrderListRow& r : m_workflow->totals().rows) {
        auto* item = new QTreeWidgetItem(m_lines);
        item->setText(0, r.name);
        item->setText(1, FormatMoney(r.price));
        item->setText(2, QtyText(r.qty, m_setup.engine.invQtyFormat));
        item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
        item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
        item->setData(0, kLineRole, r.menuitemid);
        item->setData(0, kModRole, r.menumodid);
        if (!r.isModifier()) item->setIcon(0, statusPicture(LineStatusPicture(r.status)));
        // Only main lines are highlighted (bold, dark orange, with a hint); modifier rows never
        // are.
        if (!r.isModifier() && unsent.contains(r.menuitemid)) {
            QFont font = item->font(0);
            font.setBold(true);
            item->setFont(0, font);
            item->setForeground(0, QColor(0xb0, 0x30, 0x00));
            item->setToolTip(0, unsentHint);
        }
        if (r.menuitemid == selLine && r.menumodid == selMod) select = item;
    }
    // The newest line stays in sight after an add; otherwise the selection is kept.
    if (!select && m_lines->topLevelItemCount() > 0) {
        select = m_lines->topLevelItem(m_lines->topLevelItemCount() - 1);
        while (select && select->data(0, kModRole).toInt() != 0)
            select = m_lines->itemAbove(select);
    }
    if (select) {
        m_lines->setCurrentItem(select);
        m_lines->scrollToItem(select);
    }
}

void TfrmOrder::showSummary()
{
    m_summary->clear();
    const OrderTotals& t = m_workflow->totals();
    for (const SummaryLine& s : t.summary) {
        auto* item = new QTreeWidgetItem(m_summary, {s.label, s.text});
        item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    }
    m_total->setText(Translate(14040, QStringLiteral("Total")) + QStringLiteral(": ") + FormatMoney(t.total));
}

std::pair<int, int> TfrmOrder::selectedRow() const
{
    const QTreeWidgetItem* item = m_lines->currentItem();
    if (!item) return {0, 0};
    return {item->data(0, kLineRole).toInt(), item->data(0, kModRole).toInt()};
}

void TfrmOrder::showButtons()
{
    // Combines three sources: the workflow's order-level button states, the line commands the
    // settings allow for this order and worker, and the kind of row selected.
    const OrderButtons b = m_workflow->buttons();
    const bool open = m_ctx.blOrderOpened;
    // Line commands are shown according to this result. They are enabled only for the right row:
    // main-line commands need line > 0 and mod == 0, and Remove Modifier needs mod > 0.
    const LineCommands lc =
        AvailableLineCommands(m_setup.engine, open && m_workflow->hasOrder(), m_workflow->hasLines(),
                              m_ctx.CurrentOrderKind == code(OrderKind::Order), m_workflow->worker().isAdmin);
    const auto [line, mod] = selectedRow();
    // Names missing from m_buttons are skipped without error.
    const auto set = [this](const char* name, bool shown, bool enabled = true) {
        QPushButton* btn = m_buttons.value(QString::fromUtf8(name));
        if (!btn) return;
        btn->setVisible(shown);
        btn->setEnabled(enabled);
    };
    set("btnAddToOrder", true, open);
    set("btnChangeQty", lc.changeQty, line > 0 && mod == 0);
    set("btnChangePrice", lc.changePrice, line > 0 && mod == 0);
    set("btnRemoveItem", lc.removeItem, line > 0 && mod == 0);
    set("btnRemoveModifier", lc.removeModifier, mod > 0);
    set("btnRefundItem", lc.refundItem, line > 0 && mod == 0);
    set("btnCloseOrder", true, b.closeOrder);
    set("btnOpenOrder", true, b.openOrder);
    set("btnPrintBill", m_setup.workflow.buttons.showPrintBillButton, b.printBill);
    set("btnPrintInvoice", m_setup.workflow.buttons.showPrintInvoiceButton,
        b.printInvoice && bool(m_hooks.printInvoice));
    set("btnDeleteOrder", m_setup.workflow.buttons.showDeleteOrder, b.deleteOrder);
    set("btnOrderType", m_setup.workflow.buttons.showOrderTypeButton, b.orderType);
    set("btnClientType", m_setup.workflow.buttons.showClientTypeButton, b.clientType);
    set("btnTaxFree", m_setup.workflow.buttons.showTaxFreeButton, b.taxFree);
    set("btnChooseClient", true, b.chooseClient && bool(m_hooks.chooseClient));
    set("btnMoreActions", true, moreActionsAvailable().any());
    set("btnTables", m_setup.useTables && bool(m_hooks.chooseTable), true);
    // A command whose window is not part of this installation says so instead of doing nothing.
    const QString missing = Translate(14041, QStringLiteral("Not available on this workstation yet."));
    // Choose Client and Print Invoice depend on host hooks. Without the hook, the button stays
    // disabled and its tooltip explains why.
    m_buttons.value(QStringLiteral("btnChooseClient"))
        ->setToolTip(m_hooks.chooseClient ? QString() : missing);
    m_buttons.value(QStringLiteral("btnPrintInvoice"))
        ->setToolTip(m_hooks.printInvoice ? QString() : missing);
    const bool discount = m_setup.showDiscountField;
    m_discount->setVisible(discount);
    m_discountButton->setVisible(discount);
    // Discount, item code, address and tag are editable only for an opened order; the item code
    // needs only an opened context.
    m_discountButton->setEnabled(open && m_workflow->hasOrder());
    m_itemCode->setVisible(m_setup.showItemCodeField);
    m_itemCode->setEnabled(open);
    m_address->setReadOnly(!open || !m_workflow->hasOrder());
    m_orderTag->setEnabled(open && m_workflow->hasOrder());
}

void TfrmOrder::tick()
{
    // Only the service time changes between refreshes, so the timer avoids a full refresh.
    m_serviceTime->setText(m_workflow->serviceTime(QDateTime::currentDateTime()));
}

bool TfrmOrder::closeOrderAvailable() const
{
    return m_workflow->buttons().closeOrder;
}

bool TfrmOrder::printBillAvailable() const
{
    return m_workflow->buttons().printBill;
}

bool TfrmOrder::printNotificationsAvailable() const
{
    // Print Notifications needs both the workflow's permission and a host hook.
    return m_workflow->buttons().printNotifications && bool(m_hooks.printNotifications);
}

// Posts the typed header fields and writes the whole order in one GuardDb call. It is used before
// commands that open another window or hand the order to a hook, so they see current data.
void TfrmOrder::SaveOrder()
{
    GuardDb(m_prompter, [&] {
        postHeaderFields();
        m_workflow->UpdateAll();
    });
}

void TfrmOrder::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // The workflow is told first, then run repaints, so the screen shows what ScreenShown loaded.
    run([&] { m_workflow->ScreenShown(); });
    m_itemCode->setFocus();
}

void TfrmOrder::hideEvent(QHideEvent* e)
{
    // Header fields are posted before ScreenHidden, so a typed address or tag reaches the workflow
    // before the screen leaves the order. The timer stops because nothing shows the service time
    // while hidden.
    GuardDb(m_prompter, [&] {
        postHeaderFields();
        m_workflow->ScreenHidden();
    });
    m_timer->stop();
    QWidget::hideEvent(e);
}

bool TfrmOrder::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_itemCode && event->type() == QEvent::KeyPress) {
        // Backspace clears the whole field: a mistyped code is typed again.
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Backspace) {
            m_itemCode->clear();
            return true;
        }
    }
    if (watched == m_itemCode && event->type() == QEvent::MouseButtonPress && m_setup.useTouchScreen)
        ShowOnScreenKeyboardFor(m_itemCode);
    // Leaving the address field posts it, so the text reaches the workflow without waiting for a
    // save.
    if (watched == m_address && event->type() == QEvent::FocusOut) postHeaderFields();
    // In the lines tree, Delete removes the selected item. "+", "-" and digits 1 to 9 go to
    // lineKey and are consumed, so the tree does not use them for its own keyboard search.
    if (watched == m_lines && event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        if (k->key() == Qt::Key_Delete) {
            removeItemClicked();
            return true;
        }
        const QString t = k->text();
        if (t.size() == 1 &&
            (t == QStringLiteral("+") || t == QStringLiteral("-") || (t.at(0) >= u'1' && t.at(0) <= u'9'))) {
            lineKey(t.at(0));
            return true;
        }
    }
    // A drag is accepted only when it carries an item id and an order is opened. Otherwise it
    // falls through to the default handling.
    if (watched == m_lines->viewport() &&
        (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove)) {
        auto* d = static_cast<QDragMoveEvent*>(event);
        if (d->mimeData()->hasFormat(QLatin1String(kItemIdMimeType)) && m_ctx.blOrderOpened) {
            d->acceptProposedAction();
            return true;
        }
    }
    if (watched == m_lines->viewport() && event->type() == QEvent::Drop) {
        auto* d = static_cast<QDropEvent*>(event);
        // The payload is read as an integer. Data that does not parse gives 0, and the drop then
        // goes to the default handling instead of adding a line. A valid drop asks for the
        // quantity.
        const int itemid = d->mimeData()->data(QLatin1String(kItemIdMimeType)).toInt();
        if (itemid > 0 && m_ctx.blOrderOpened) {
            d->acceptProposedAction();
            addItem(itemid, true);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TfrmOrder::itemCodeEntered()
{
    bool clear = false;
    // The engine says whether the code was used. A used code is cleared; a code that found nothing
    // is selected, so the next one typed replaces it.
    run([&] { clear = m_engine->ItemCodeEntered(m_itemCode->text()); });
    if (clear)
        m_itemCode->clear();
    else
        m_itemCode->selectAll(); // the next code typed replaces the one that found nothing
}

void TfrmOrder::itemCodeChanged(const QString& text)
{
    // Empty text is ignored, which covers the change raised when the field is cleared elsewhere.
    if (text.isEmpty()) return;
    bool clear = false;
    // When the engine has used the text as typed, the field is cleared with its signals blocked
    // and the screen repaints. Otherwise nothing is repainted.
    GuardDb(m_prompter, [&] { clear = m_engine->ItemCodeTextChanged(text); });
    if (!clear) return;
    const QSignalBlocker block(m_itemCode);
    m_itemCode->clear();
    refresh();
}

void TfrmOrder::addItem(int itemid, bool askQty)
{
    // Adds one unit unless askQty is set, as for drops; then the engine asks for the quantity
    // before the line is added.
    run([&] { m_engine->AddToOrder(itemid, 0, askQty ? m_engine->AskItemQty() : 1); });
}

void TfrmOrder::lineKey(QChar key)
{
    const auto [line, mod] = selectedRow();
    // Line keys apply only to a selected main line; with no selection or a modifier row they do
    // nothing.
    if (line <= 0 || mod != 0) return;
    run([&] { m_engine->LineKeyPressed(line, key); });
}

void TfrmOrder::addToOrderClicked()
{
    // Sends both the catalogue's selected item and the typed code; the engine decides which one to
    // use.
    run([&] { m_engine->AddToOrderCommand(m_catalogue->selectedItemId(), m_itemCode->text()); });
}

void TfrmOrder::changePriceClicked()
{
    const auto [line, mod] = selectedRow();
    if (line <= 0 || mod != 0) return;
    run([&] {
        // The order is reloaded only when a new price was accepted.
        if (m_engine->AskLinePrice(line)) m_engine->RefreshOrder();
    });
}

void TfrmOrder::changeQtyClicked()
{
    const auto [line, mod] = selectedRow();
    if (line <= 0 || mod != 0) return;
    run([&] { m_engine->ChangeItemQty(line); });
}

void TfrmOrder::removeItemClicked()
{
    const auto [line, mod] = selectedRow();
    if (line <= 0 || mod != 0) return;
    run([&] { m_engine->RemoveItemCommand(line); });
}

void TfrmOrder::removeModifierClicked()
{
    const auto [line, mod] = selectedRow();
    if (mod <= 0) return;
    run([&] { m_engine->RemoveModifier(mod); });
}

void TfrmOrder::discountClicked()
{
    // A copy of the discount is edited and stored only when the dialog is accepted, so cancelling
    // leaves the order's discount unchanged.
    if (!m_workflow->hasOrder() || !m_ctx.blOrderOpened) return;
    run([&] {
        OrderDiscount d = m_workflow->discount();
        if (AskDiscount(this, m_db, m_workflow->totalsSettings(), d)) m_workflow->setDiscount(d);
    });
}

void TfrmOrder::closeOrderClicked()
{
    CloseOrderCommand();
}

void TfrmOrder::CloseOrderCommand()
{
    // Header fields are posted before payment so the closed order carries them. When
    // cashDrawerMode is 2 and the host gave a drawer hook, the drawer opens before payment. The
    // settings hook gets the workflow settings whether or not the order closed; afterCloseOrder
    // runs only when it did.
    if (!closeOrderAvailable()) return;
    postHeaderFields();
    if (m_setup.cashDrawerMode == 2 && m_hooks.openCashDrawer) m_hooks.openCashDrawer();
    bool closed = false;
    run([&] { closed = m_workflow->CloseOrderWithPayment(); });
    if (m_hooks.settingsChanged) m_hooks.settingsChanged(m_workflow->settings());
    if (closed && m_hooks.afterCloseOrder) m_hooks.afterCloseOrder();
}

void TfrmOrder::openOrderClicked()
{
    run([&] { m_workflow->ReopenCurrentOrder(); });
}

void TfrmOrder::printBillClicked()
{
    // Does not go through run: the host hook does the printing, and the screen then repaints to
    // show its effect.
    if (!printBillAvailable() || !m_hooks.printBillCommand) return;
    m_hooks.printBillCommand();
    refresh();
}

void TfrmOrder::printInvoiceClicked()
{
    // The order is saved first, so the invoice printed by the host reads the current lines and
    // header.
    if (!m_hooks.printInvoice || !m_workflow->hasOrder()) return;
    SaveOrder();
    m_hooks.printInvoice(m_ctx.CurrentOrderId);
    refresh();
}

void TfrmOrder::deleteOrderClicked()
{
    run([&] { m_workflow->DeleteCurrentOrder(); });
}

void TfrmOrder::orderTypeClicked()
{
    run([&] { m_workflow->ChooseOrderType(); });
}

void TfrmOrder::clientTypeClicked()
{
    run([&] { m_workflow->ChooseClientType(); });
}

void TfrmOrder::taxFreeClicked()
{
    run([&] { m_workflow->AskTaxFree(); });
}

void TfrmOrder::chooseClientClicked()
{
    // The chooser gets the current client id to preselect. If it returns a client while there is
    // no order, a new order starts for that client. GetOrder then reloads in every case, including
    // a cancelled choice.
    if (!m_hooks.chooseClient || !m_ctx.blOrderOpened) return;
    SaveOrder();
    const std::optional<int> client = m_hooks.chooseClient(m_workflow->header().clientid);
    run([&] {
        if (client && !m_workflow->hasOrder()) m_workflow->NewOrder(*client);
        m_workflow->GetOrder();
    });
}

void TfrmOrder::refundItemClicked()
{
    const auto [line, mod] = selectedRow();
    // RefundItem reports through orderClosed whether the refund closed the order. In that case the
    // workflow checks the order's state; otherwise the lines reload only when something was
    // refunded.
    if (line <= 0 || mod != 0 || !m_engine->lineCommands().refundItem) return;
    SaveOrder();
    bool orderClosed = false;
    const bool refunded = RefundItem(this, m_db, m_prompter, line, orderClosed);
    run([&] {
        if (orderClosed)
            m_workflow->CheckOrderStillOpen();
        else if (refunded)
            m_engine->RefreshOrder();
    });
}

MoreActions TfrmOrder::moreActionsAvailable() const
{
    return m_actions->available();
}

void TfrmOrder::moreActionsClicked()
{
    // The dialog only returns a choice. Each command checks its own availability again, so a call
    // through F4 or F6 gets the same check as one through the dialog.
    const MoreActions available = moreActionsAvailable();
    if (!available.any()) return;
    TfrmMoreActions dialog(available, this);
    if (dialog.exec() != QDialog::Accepted) return;
    switch (dialog.choice()) {
    case TfrmMoreActions::Choice::Transfer:
        TransferOrderCommand();
        break;
    case TfrmMoreActions::Choice::Split:
        SplitOrderCommand();
        break;
    case TfrmMoreActions::Choice::Divide:
        DivideOrderCommand();
        break;
    case TfrmMoreActions::Choice::None:
        break;
    }
}

void TfrmOrder::TransferOrderCommand()
{
    // The dialog supplies a table code. A cancelled dialog leaves the order where it was.
    if (!moreActionsAvailable().transfer) return;
    SaveOrder();
    TfrmTransferOrder dialog(m_db, this);
    if (dialog.exec() != QDialog::Accepted) return;
    run([&] { m_actions->TransferToTable(dialog.tableCode()); });
    m_itemCode->setFocus();
}

void TfrmOrder::SplitOrderCommand()
{
    // BeginSplit returns the source order id, and the context's current order after it becomes the
    // order the lines go to. A source of 0 or less stops here. EndSplit runs after the dialog
    // however it was closed.
    if (!moreActionsAvailable().split) return;
    SaveOrder();
    int source = 0;
    run([&] { source = m_actions->BeginSplit(); });
    if (source <= 0) return;
    const int fresh = m_ctx.CurrentOrderId;
    TfrmSplitOrder dialog(m_db, m_prompter, *m_actions, source, fresh, m_setup.engine.invQtyFormat, this);
    dialog.exec();
    run([&] { m_actions->EndSplit(source, fresh); });
    m_itemCode->setFocus();
}

void TfrmOrder::DivideOrderCommand()
{
    // The dialog supplies the number of parts; nothing changes if it is cancelled.
    if (!moreActionsAvailable().divide) return;
    SaveOrder();
    TfrmDivideOrder dialog(this);
    if (dialog.exec() != QDialog::Accepted) return;
    run([&] { m_actions->Divide(dialog.parts()); });
    m_itemCode->setFocus();
}

void TfrmOrder::tablesClicked()
{
    // The order is saved before the host shows the tables plan. The host's answer comes back
    // through TableChosen.
    if (!m_hooks.chooseTable) return;
    SaveOrder();
    m_hooks.chooseTable();
}

void TfrmOrder::ShowOrder(int orderId, int tableId)
{
    // The current order is written with UpdateAll before the context switches to the given order
    // and table. GetOrder then loads the new order.
    m_ctx.CurrentOrderKind = code(OrderKind::Order);
    run([&] {
        m_workflow->UpdateAll();
        m_ctx.CurrentTableId = tableId;
        m_ctx.CurrentOrderId = orderId;
        m_workflow->GetOrder();
    });
    m_itemCode->setFocus();
}

void TfrmOrder::TableChosen(int tableid)
{
    // The workflow handles the table picked in the plan; focus returns to the item code field.
    run([&] { m_workflow->ReturnFromTablesPlan(tableid); });
    m_itemCode->setFocus();
}

void TfrmOrder::postHeaderFields()
{
    // Skipped while refresh is refilling the fields and when there is no order to post to.
    if (m_filling || !m_workflow->hasOrder()) return;
    GuardDb(m_prompter, [&] {
        m_workflow->PostHeaderFields(m_address->toPlainText(), m_orderTag->currentData().toInt());
    });
}

void TfrmOrder::NewOrderCommand(int clientId)
{
    m_ctx.CurrentOrderKind = code(OrderKind::Order);
    run([&] {
        // A new order sits at no table until one is chosen: the table the screen showed last,
        // or the one it picked for itself, belongs to that table's guests.
        m_workflow->UpdateAll();
        m_ctx.CurrentOrderId = 0;
        m_ctx.CurrentTableId = 0;
        // An order is created at once only when awaysNewOrder is set or a client id above 0 is
        // given. Otherwise GetOrder runs with the current order id at 0.
        if (m_setup.awaysNewOrder || clientId > 0) m_workflow->NewOrder(clientId);
        m_workflow->GetOrder();
    });
    m_itemCode->setFocus();
}

} // namespace velmora
