/*
 * Browses the item catalogue in two panes, categories above items, and turns clicks and keys on
 * items into addItemRequested signals. Each pane can be shown as icons, a list, a details table or
 * colour buttons. Each pane holds a QListWidget and a QTreeWidget in one QStackedWidget, both
 * filled with the same rows carrying their key under kIdRole, so changing the view only changes
 * which widget is current. m_categories and m_items hold the loaded rows; showTop and openCategory
 * reload them from the database and refill both widgets. Item rows can be dragged out as their
 * key, and view changes are reported through viewTypesChanged.
 */
#include "orders/ui/ItemCatalogueView.h"

#include "core/Money.h"
#include "core/Translation.h"

#include <QActionGroup>
#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyleOptionButton>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace velmora {

namespace {
// This role holds the category or item key on every row of both widgets, and every lookup of a
// row's key reads it.
constexpr int kIdRole = Qt::UserRole;
const QSize kIconSize(48, 48);
// The buttons of the "Buttons" view: an item icon's size (65 by 65), spaced 10 pixels each way.
const QSize kButtonSize(65, 65);
// A 75 by 75 grid cell around a 65 by 65 button leaves the 10-pixel gap.
const QSize kButtonGrid = kButtonSize + QSize(10, 10);

// Each entry drawn as a push button bearing its name, in its own colour when it has one; a long
// name wraps onto the next lines.
class ButtonDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return kButtonSize; }
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionButton button;
        button.rect = option.rect;
        button.palette = option.palette;
        // Only category rows are given a BackgroundRole colour, so item buttons keep the style's
        // button colour.
        const QVariant fill = index.data(Qt::BackgroundRole);
        if (fill.canConvert<QColor>() && fill.value<QColor>().isValid())
            button.palette.setColor(QPalette::Button, fill.value<QColor>());
        button.state = QStyle::State_Enabled | QStyle::State_Raised;
        // The selected row is drawn pressed in and with focus.
        if (option.state & QStyle::State_Selected)
            button.state |= QStyle::State_Sunken | QStyle::State_HasFocus;
        QStyle* style = QApplication::style();
        // The bevel is drawn first so that the text lies on top of it. The painter's pen is saved
        // and restored so that the text colour does not carry over to the next row painted.
        style->drawControl(QStyle::CE_PushButtonBevel, &button, painter);
        painter->save();
        painter->setPen(button.palette.color(QPalette::ButtonText));
        painter->drawText(option.rect.adjusted(4, 4, -4, -4), Qt::AlignCenter | Qt::TextWordWrap,
                          index.data(Qt::DisplayRole).toString());
        painter->restore();
    }
};

// A colour stored as 0x00BBGGRR; invalid for none or a system colour.
QColor storedColor(int value)
{
    // Negative values, or any bit set in the top byte, give an invalid colour. Otherwise the low
    // byte is red; for example, 0x00FF8000 gives red 0, green 128, blue 255.
    if (value < 0 || (value & 0xFF000000) != 0) return {};
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

// Item lists hand the dragged item's key to whatever accepts it.
class ItemList : public QListWidget
{
public:
    using QListWidget::QListWidget;

protected:
    // Only this MIME type is offered, so a drop target must accept it to receive items.
    QStringList mimeTypes() const override { return {QString::fromLatin1(kItemIdMimeType)}; }
    QMimeData* mimeData(const QList<QListWidgetItem*>& items) const override
    {
        auto* data = new QMimeData;
        // Only the first dragged row's key is sent, as decimal text; for example, item 42 gives
        // the bytes "42". With no rows the data is empty.
        if (!items.isEmpty())
            data->setData(QString::fromLatin1(kItemIdMimeType),
                          QByteArray::number(items.first()->data(kIdRole).toInt()));
        return data;
    }
};

class ItemTree : public QTreeWidget
{
public:
    using QTreeWidget::QTreeWidget;

protected:
    QStringList mimeTypes() const override { return {QString::fromLatin1(kItemIdMimeType)}; }
    QMimeData* mimeData(const QList<QTreeWidgetItem*>& items) const override
    {
        auto* data = new QMimeData;
        if (!items.isEmpty())
            data->setData(QString::fromLatin1(kItemIdMimeType),
                          QByteArray::number(items.first()->data(0, kIdRole).toInt()));
        return data;
    }
};

QIcon iconFrom(const QByteArray& bytes)
{
    QPixmap pixmap;
    // Empty or undecodable icon bytes give a null icon, so the row shows no picture.
    if (!bytes.isEmpty() && pixmap.loadFromData(bytes)) return QIcon(pixmap);
    return {};
}

CatalogueViewType viewFrom(int value)
{
    // A stored setting outside 0 to 3, for example -1 or 7, falls back to the details table.
    return (value >= 0 && value <= 3) ? CatalogueViewType(value) : CatalogueViewType::Details;
}
} // namespace

ItemCatalogueView::ItemCatalogueView(Db& db, const OrderEngineSettings& settings, int salesLocationId,
                                     QWidget* parent)
    : QWidget(parent), m_db(db), m_settings(settings), m_salesLocationId(salesLocationId),
      m_catsView(viewFrom(settings.orderItemCatsViewsType)),
      m_itemsView(viewFrom(settings.orderItemsViewsType))
{
    setObjectName(QStringLiteral("ItemCatalogueView"));
    m_cats = makePane(QStringLiteral("lvCategories"), false);
    m_itemsPane = makePane(QStringLiteral("lvItems"), true);
    auto* top = new QPushButton(Translate(7090, QStringLiteral("Back to Top")), this);
    top->setObjectName(QStringLiteral("btnBackToTop"));
    auto* views = new QPushButton(Translate(7091, QStringLiteral("Views")), this);
    views->setObjectName(QStringLiteral("btnViews"));

    m_viewsMenu = new QMenu(this);
    const QStringList names{Translate(7092, QStringLiteral("Icons")), Translate(7093, QStringLiteral("List")),
                            Translate(7094, QStringLiteral("Details")),
                            Translate(7095, QStringLiteral("Buttons"))};
    const auto addChoices = [&](const QString& title, bool items) {
        QMenu* sub = m_viewsMenu->addMenu(title);
        auto* group = new QActionGroup(sub);
        // The loop index is both the position in the names list and the CatalogueViewType value,
        // so each menu entry matches a view only through that shared order.
        for (int i = 0; i < names.size(); ++i) {
            QAction* a = sub->addAction(names[i]);
            a->setCheckable(true);
            // The entry of the pane's current view starts checked. The action group keeps one
            // checked entry in each submenu.
            a->setChecked(int(items ? m_itemsView : m_catsView) == i);
            group->addAction(a);
            // i and items are captured by value, because each action must keep its own loop
            // values.
            connect(a, &QAction::triggered, this, [this, i, items] {
                if (items)
                    setItemsView(CatalogueViewType(i));
                else
                    setCategoriesView(CatalogueViewType(i));
            });
        }
    };
    addChoices(Translate(7096, QStringLiteral("Categories")), false);
    addChoices(Translate(7097, QStringLiteral("Items")), true);
    views->setMenu(m_viewsMenu);

    auto* bar = new QHBoxLayout;
    bar->addWidget(top);
    bar->addWidget(views);
    bar->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(bar);
    // The items pane gets twice the stretch of the categories pane.
    layout->addWidget(m_cats.stack, 1);
    layout->addWidget(m_itemsPane.stack, 2);
    connect(top, &QPushButton::clicked, this, &ItemCatalogueView::showTop);

    // Views are applied before loading, and rows are loaded even when the widget starts hidden by
    // the settings.
    applyView(m_cats, m_catsView);
    applyView(m_itemsPane, m_itemsView);
    setVisible(settings.showItemsCats);
    showTop();
}

ItemCatalogueView::Pane ItemCatalogueView::makePane(const QString& name, bool items)
{
    Pane p;
    p.stack = new QStackedWidget(this);
    // Only the items pane uses ItemList and ItemTree, so only items can be dragged.
    p.list = items ? new ItemList(p.stack) : new QListWidget(p.stack);
    p.list->setObjectName(name);
    p.list->setIconSize(kIconSize);
    p.details = items ? new ItemTree(p.stack) : new QTreeWidget(p.stack);
    p.details->setObjectName(name + QStringLiteral("Details"));
    p.details->setRootIsDecorated(false);
    if (items) {
        p.details->setHeaderLabels(
            {Translate(7021, QStringLiteral("Code")), Translate(7053, QStringLiteral("Name")),
             Translate(7020, QStringLiteral("Price")), Translate(7098, QStringLiteral("Note"))});
        for (QAbstractItemView* v :
             {static_cast<QAbstractItemView*>(p.list), static_cast<QAbstractItemView*>(p.details)}) {
            v->setDragEnabled(true);
            v->setDragDropMode(QAbstractItemView::DragOnly);
            // The filter catches Enter and digit keys on both item widgets.
            v->installEventFilter(this);
        }
        // One click adds the item, as any button does; a double click is that click and no more.
        // With a touch screen the quantity is not asked: a tap is meant as one of the item.
        connect(p.list, &QListWidget::itemClicked, this, [this](QListWidgetItem* it) {
            emit addItemRequested(it->data(kIdRole).toInt(), !m_settings.useTouchScreen);
        });
        connect(p.details, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* it) {
            emit addItemRequested(it->data(0, kIdRole).toInt(), !m_settings.useTouchScreen);
        });
    } else {
        p.details->setHeaderLabels({Translate(7053, QStringLiteral("Name"))});
        // A click makes the row current before itemClicked fires, so categoryChosen can read it
        // from the current row.
        connect(p.list, &QListWidget::itemClicked, this, &ItemCatalogueView::categoryChosen);
        connect(p.details, &QTreeWidget::itemClicked, this, &ItemCatalogueView::categoryChosen);
    }
    p.stack->addWidget(p.list);
    p.stack->addWidget(p.details);
    return p;
}

void ItemCatalogueView::applyView(Pane& pane, CatalogueViewType type)
{
    // Each call resets the delegate and grid size, so leaving the Buttons view returns to plain
    // drawing. Each new delegate is parented to the list.
    pane.list->setItemDelegate(new QStyledItemDelegate(pane.list));
    pane.list->setGridSize({});
    switch (type) {
    case CatalogueViewType::Icons:
        pane.list->setViewMode(QListView::IconMode);
        pane.list->setResizeMode(QListView::Adjust);
        pane.stack->setCurrentWidget(pane.list);
        break;
    case CatalogueViewType::List:
        pane.list->setViewMode(QListView::ListMode);
        pane.stack->setCurrentWidget(pane.list);
        break;
    case CatalogueViewType::Details:
        // Only the stack changes here, so the list keeps whatever mode it had for the next list
        // view.
        pane.stack->setCurrentWidget(pane.details);
        break;
    case CatalogueViewType::Buttons:
        pane.list->setViewMode(QListView::IconMode);
        pane.list->setResizeMode(QListView::Adjust);
        pane.list->setGridSize(kButtonGrid);
        pane.list->setMovement(QListView::Static);
        pane.list->setItemDelegate(new ButtonDelegate(pane.list));
        pane.stack->setCurrentWidget(pane.list);
        break;
    }
}

void ItemCatalogueView::setCategoriesView(CatalogueViewType type)
{
    m_catsView = type;
    applyView(m_cats, type);
    // Both types are sent, so the receiver gets the whole pair on every change.
    emit viewTypesChanged(int(m_catsView), int(m_itemsView));
}

void ItemCatalogueView::setItemsView(CatalogueViewType type)
{
    m_itemsView = type;
    applyView(m_itemsPane, type);
    emit viewTypesChanged(int(m_catsView), int(m_itemsView));
}

void ItemCatalogueView::showTop()
{
    // std::nullopt asks for the top-level categories. The items pane is emptied until a category
    // is opened.
    m_categories = CategoriesUnder(m_db, std::nullopt);
    m_items.clear();
    fillCategories();
    fillItems();
}

void ItemCatalogueView::openCategory(int itemcatid)
{
    bool hasChildren = false;
    // A key that is not among the loaded rows counts as having no children, so only the items are
    // reloaded.
    for (const CategoryEntry& c : m_categories)
        if (c.itemcatid == itemcatid) hasChildren = c.hasChildren;
    // A category without children leaves the category rows as they are, so its sibling categories
    // stay on screen.
    if (hasChildren) {
        m_categories = CategoriesUnder(m_db, itemcatid);
        fillCategories();
    }
    // Items are loaded for every opened category, including one that has subcategories.
    m_items = ItemsOfCategory(m_db, m_settings, m_salesLocationId, itemcatid);
    fillItems();
}

void ItemCatalogueView::categoryChosen()
{
    const int id = currentId(m_cats);
    // With no current row the key is 0, and nothing is opened.
    if (id > 0) openCategory(id);
}

void ItemCatalogueView::fillCategories()
{
    m_cats.list->clear();
    m_cats.details->clear();
    for (const CategoryEntry& c : m_categories) {
        auto* li = new QListWidgetItem(iconFrom(c.icon), c.name, m_cats.list);
        li->setData(kIdRole, c.itemcatid);
        // Only the list row gets the colour; the details table shows no colours.
        if (const QColor color = storedColor(c.btcolor); color.isValid())
            li->setData(Qt::BackgroundRole, color);
        auto* ti = new QTreeWidgetItem(m_cats.details, {c.name});
        ti->setData(0, kIdRole, c.itemcatid);
    }
}

void ItemCatalogueView::fillItems()
{
    m_itemsPane.list->clear();
    m_itemsPane.details->clear();
    for (const ItemEntry& e : m_items) {
        auto* li = new QListWidgetItem(iconFrom(e.icon), e.name, m_itemsPane.list);
        li->setData(kIdRole, e.itemid);
        li->setToolTip(ItemTip(e));
        auto* ti =
            new QTreeWidgetItem(m_itemsPane.details, {e.code, e.name, FormatMoney(e.nowPrice), e.note});
        ti->setData(0, kIdRole, e.itemid);
    }
    // The first row is made current in both widgets so that Enter or a digit can add an item
    // straight away. An empty list leaves no current row, so those keys pass through.
    if (!m_items.isEmpty()) {
        m_itemsPane.list->setCurrentRow(0);
        m_itemsPane.details->setCurrentItem(m_itemsPane.details->topLevelItem(0));
    }
}

int ItemCatalogueView::currentId(const Pane& pane) const
{
    // The key is read from whichever widget is showing, because the hidden widget may have a
    // different current row.
    if (pane.stack->currentWidget() == pane.details) {
        const QTreeWidgetItem* it = pane.details->currentItem();
        return it ? it->data(0, kIdRole).toInt() : 0;
    }
    const QListWidgetItem* it = pane.list->currentItem();
    return it ? it->data(kIdRole).toInt() : 0;
}

std::optional<int> ItemCatalogueView::selectedItemId() const
{
    const int id = currentId(m_itemsPane);
    // A key of 0, as with no current row, gives no item.
    if (id <= 0) return std::nullopt;
    return id;
}

bool ItemCatalogueView::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress &&
        (watched == m_itemsPane.list || watched == m_itemsPane.details)) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // Only digits 1 to 9 count. 0, as well as other keys or keys pressed with no item
        // selected, goes on to normal handling.
        const bool digit = key->key() >= Qt::Key_1 && key->key() <= Qt::Key_9;
        if ((enter || digit) && selectedItemId()) {
            // Keyboard adds never ask for the quantity, unlike clicks without a touch screen.
            emit addItemRequested(*selectedItemId(), false);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace velmora
