/*
 * Builds the split dialog: the lines of the order being split on the left, the new order's lines
 * on the right, and four move buttons between them. Each list item stores its line's menuitemid
 * and full quantity in item data roles. moveSelected reads these, calls OrderActions::SplitMove
 * inside GuardDb with source and destination chosen by direction, and then reload rebuilds both
 * lists from LoadSplitLines. Rebuilding keeps the selection on the same line, or on the same row
 * if that line left the list. If a move reports that the order is no longer open, the dialog shows
 * an error and rejects.
 */
#include "orders/ui/TfrmSplitOrder.h"

#include "core/GuardDb.h"
#include "core/Money.h"
#include "core/Prompter.h"
#include "core/Translation.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace velmora {

namespace {
// kLineRole holds the line's menuitemid and kQtyRole its whole quantity; moveSelected reads both
// from the current item of the list being moved from.
constexpr int kLineRole = Qt::UserRole;
constexpr int kQtyRole = Qt::UserRole + 1;
} // namespace

TfrmSplitOrder::TfrmSplitOrder(Db& db, Prompter& prompter, OrderActions& actions, int sourceId,
                               int newOrderId, const QString& qtyFormat, QWidget* parent)
    : QDialog(parent), m_db(db), m_prompter(prompter), m_actions(actions), m_source(sourceId),
      m_new(newOrderId), m_qtyFormat(qtyFormat)
{
    setObjectName(QStringLiteral("frmSplitOrder"));
    setWindowTitle(Translate(8705, QStringLiteral("Split Order")));
    resize(760, 420);
    // Both lists are built the same way: three columns (item, price, quantity), with only the item
    // name stretching.
    const auto list = [this](const char* name) {
        auto* l = new QTreeWidget(this);
        l->setObjectName(QString::fromUtf8(name));
        l->setRootIsDecorated(false);
        l->setHeaderLabels({Translate(14016, QStringLiteral("Item")),
                            Translate(14017, QStringLiteral("Price")),
                            Translate(14018, QStringLiteral("Qty"))});
        l->header()->setSectionResizeMode(0, QHeaderView::Stretch);
        return l;
    };
    m_sourceLines = list("grdSource");
    m_newLines = list("grdNew");
    // The tooltip gets the shortcut appended in the platform's own text, e.g. "Move one back
    // (Ctrl+Left)".
    const auto button = [this](const char* name, const char* caption, const QString& tip, QKeySequence key,
                               bool toNew, bool whole) {
        auto* b = new QPushButton(QString::fromUtf8(caption), this);
        b->setObjectName(QString::fromUtf8(name));
        b->setToolTip(tip + QStringLiteral(" (") + key.toString(QKeySequence::NativeText) +
                      QStringLiteral(")"));
        b->setShortcut(key);
        // Buttons never take focus, so the list whose current item is to be moved keeps focus
        // after a click.
        b->setFocusPolicy(Qt::NoFocus);
        connect(b, &QPushButton::clicked, this, [this, toNew, whole] { moveSelected(toNew, whole); });
        return b;
    };
    auto* middle = new QVBoxLayout;
    middle->addStretch();
    middle->addWidget(button("btnMoveOne", ">", Translate(18063, QStringLiteral("Move one to the new order")),
                             QKeySequence(Qt::CTRL | Qt::Key_Right), true, false));
    middle->addWidget(button("btnMoveBackOne", "<", Translate(18064, QStringLiteral("Move one back")),
                             QKeySequence(Qt::CTRL | Qt::Key_Left), false, false));
    middle->addWidget(button("btnMoveAll", ">>",
                             Translate(18065, QStringLiteral("Move the whole line to the new order")),
                             QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Right), true, true));
    middle->addWidget(button("btnMoveBackAll", "<<",
                             Translate(18066, QStringLiteral("Move the whole line back")),
                             QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Left), false, true));
    middle->addStretch();

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(Translate(18067, QStringLiteral("Order being split")), this), 0, 0);
    grid->addWidget(new QLabel(Translate(18068, QStringLiteral("New order")), this), 0, 2);
    grid->addWidget(m_sourceLines, 1, 0);
    grid->addLayout(middle, 1, 1);
    grid->addWidget(m_newLines, 1, 2);
    auto* close = new QPushButton(Translate(18069, QStringLiteral("Close")), this);
    close->setObjectName(QStringLiteral("btnClose"));
    // Close only accepts; there is nothing left to apply, because each move already went through
    // SplitMove when it was made.
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(grid, 1);
    lay->addWidget(close, 0, Qt::AlignRight);

    // A double click (or Enter) on a line moves one of it across.
    connect(m_sourceLines, &QTreeWidget::itemActivated, this, [this] { moveSelected(true, false); });
    connect(m_newLines, &QTreeWidget::itemActivated, this, [this] { moveSelected(false, false); });
    // The lists are filled before focus is set, so the source list opens with a current row.
    reload();
    m_sourceLines->setFocus();
}

void TfrmSplitOrder::fill(QTreeWidget* list, int orderid)
{
    // The current line's id and row are read before clear(), because clear() deletes the items
    // that current points to.
    const QTreeWidgetItem* current = list->currentItem();
    const int selected = current ? current->data(0, kLineRole).toInt() : 0;
    const int row = current ? list->indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(current)) : 0;
    list->clear();
    QTreeWidgetItem* select = nullptr;
    for (const SplitLine& l : LoadSplitLines(m_db, orderid)) {
        auto* item = new QTreeWidgetItem(list, {l.name, FormatMoney(l.price), QtyText(l.qty, m_qtyFormat)});
        item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
        item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
        item->setData(0, kLineRole, l.menuitemid);
        item->setData(0, kQtyRole, l.qty);
        // If a line with the remembered id is loaded again, it becomes the selection.
        if (l.menuitemid == selected) select = item;
    }
    // The selection stays on the line, or on the row where the moved line was.
    if (!select && list->topLevelItemCount() > 0)
        select = list->topLevelItem(std::clamp(row, 0, list->topLevelItemCount() - 1));
    // If the list is empty, nothing is selected. Otherwise the clamp keeps the old row inside the
    // new count, e.g. row 4 in a list now holding 3 lines selects row 2.
    if (select) list->setCurrentItem(select);
}

void TfrmSplitOrder::reload()
{
    GuardDb(m_prompter, [&] {
        fill(m_sourceLines, m_source);
        fill(m_newLines, m_new);
    });
}

void TfrmSplitOrder::moveSelected(bool toNew, bool whole)
{
    // When moving back, the new order's list is the source, and its current item is the line to
    // move.
    QTreeWidget* list = toNew ? m_sourceLines : m_newLines;
    const QTreeWidgetItem* item = list->currentItem();
    if (!item) return;
    const int line = item->data(0, kLineRole).toInt();
    // A whole-line move sends the stored quantity, e.g. 3 for a line of three; otherwise exactly
    // one unit moves.
    const double qty = whole ? item->data(0, kQtyRole).toDouble() : 1.0;
    // r starts as Nothing, so a guarded call that does not complete falls through to the reload
    // instead of the closed-order branch.
    MoveResult r = MoveResult::Nothing;
    GuardDb(m_prompter, [&] {
        // Moving back swaps the two order ids; the line id is the same in both directions.
        r = toNew ? m_actions.SplitMove(m_source, line, m_new, qty)
                  : m_actions.SplitMove(m_new, line, m_source, qty);
    });
    if (r == MoveResult::OrderNotOpen) {
        m_prompter.error(Translate(
            18070, QStringLiteral(
                       "The order has just been closed on another workstation. Nothing more can be moved.")));
        // Reject tells the caller the split ended because the order was closed, not by Close.
        reject();
        return;
    }
    // The list moved from gets focus back, so repeated shortcuts or Enter keep moving from the
    // same side.
    reload();
    list->setFocus();
}

} // namespace velmora
