// The category and item lists of the order screen, each in one of four views ("Icons", "List",
// "Details", "Buttons"). Choosing an item asks the screen to add it.
#pragma once

#include "core/Db.h"
#include "orders/ItemCatalogue.h"
#include "orders/OrderSettings.h"

#include <QWidget>
#include <optional>

class QMenu;
class QStackedWidget;
class QListWidget;
class QTreeWidget;

namespace velmora {

// The MIME type of an item dragged from the item list onto the order's lines.
inline constexpr const char* kItemIdMimeType = "application/x-velmora-itemid";

enum class CatalogueViewType { Icons = 0, List = 1, Details = 2, Buttons = 3 };

class ItemCatalogueView : public QWidget
{
    Q_OBJECT
public:
    ItemCatalogueView(Db& db, const OrderEngineSettings& settings, int salesLocationId,
                      QWidget* parent = nullptr);

    // "Back to Top": the top-level categories again.
    void showTop();
    // A category chosen: its children when it has some, otherwise its items.
    void openCategory(int itemcatid);

    void setCategoriesView(CatalogueViewType type);
    void setItemsView(CatalogueViewType type);
    CatalogueViewType categoriesView() const { return m_catsView; }
    CatalogueViewType itemsView() const { return m_itemsView; }
    // The "Views" menu with both lists' choices.
    QMenu* viewsMenu() const { return m_viewsMenu; }

    std::optional<int> selectedItemId() const;
    QList<CategoryEntry> shownCategories() const { return m_categories; }
    QList<ItemEntry> shownItems() const { return m_items; }

signals:
    // Double click: askQty; Enter or a digit 1..9: quantity 1.
    void addItemRequested(int itemid, bool askQty);
    // The view types changed (the screen keeps them in the settings).
    void viewTypesChanged(int categoriesView, int itemsView);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Pane
    {
        QStackedWidget* stack = nullptr;
        QListWidget* list = nullptr;
        QTreeWidget* details = nullptr;
    };
    Pane makePane(const QString& name, bool items);
    void applyView(Pane& pane, CatalogueViewType type);
    void fillCategories();
    void fillItems();
    int currentId(const Pane& pane) const;
    void categoryChosen();

    Db& m_db;
    OrderEngineSettings m_settings;
    int m_salesLocationId;
    CatalogueViewType m_catsView;
    CatalogueViewType m_itemsView;
    Pane m_cats;
    Pane m_itemsPane;
    QMenu* m_viewsMenu;
    QList<CategoryEntry> m_categories;
    QList<ItemEntry> m_items;
};

} // namespace velmora
