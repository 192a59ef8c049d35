// The "Items" window: the menu items with their search and list, and the pages that edit the
// current item. The item's own fields are written by Save, when another item is chosen and
// when the window is left; a refused item stays on screen with its text.
#pragma once

#include "core/DataImport.h"
#include "core/Db.h"
#include "core/Prompter.h"
#include "core/ui/RowTableModel.h"
#include "orders/MenuItems.h"
#include "orders/ui/MenuWindowSettings.h"

#include <QVariantMap>
#include <QWidget>
#include <functional>

class QComboBox;
class QPushButton;
class QTabWidget;
class QTableView;

namespace velmora {

class ItemGeneralPage;
class ItemCustomPage;
class ItemRecipePage;
class ItemInventoryPage;
class ItemIngredientsPage;
class ItemSalesLocsPage;
class PriceScheduleEditor;

class TfrmItems : public QWidget
{
    Q_OBJECT
public:
    TfrmItems(Db& db, Prompter& prompter, const MenuWindowSettings& settings, QWidget* parent = nullptr);
    ~TfrmItems() override;

    void find();
    void clearSearch();
    void addItem();
    void editItem();
    // Writes the current item and its pending pages; false when refused (the refusal was shown).
    bool save();
    void deleteItem();
    void exportItems();
    void importItems();
    void saveAllIcons();
    // A scanned barcode goes into the barcode field of the current item.
    void barcodeScanned(const QString& barcode);

    int currentItemId() const { return m_itemId; }
    bool hasPendingChanges() const { return m_dirty; }
    // The import's column list (captions as the window shows them).
    QList<ImportColumn> importColumns() const;
    // Runs the import window for a column list (tests put in their own).
    std::function<bool(const QList<ImportColumn>&)> runImport;

protected:
    void hideEvent(QHideEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void reload(int selectId);
    void currentRowChanged(const QModelIndex& current, const QModelIndex& previous);
    void showItem(int itemid);
    void markEdited();
    void cancel();
    // Deletes the shown item without asking and shows its neighbour.
    void dropCurrentItem();
    void sortBy(int column);
    void updateButtons();
    int rowOf(int itemid) const;

    Db& m_db;
    Prompter& m_prompter;
    MenuWindowSettings m_settings;
    ItemListColumn m_sort = ItemListColumn::Code;
    bool m_descending = false;
    int m_itemId = 0;
    QVariantMap m_item;
    bool m_dirty = false;
    int m_unsavedNewId = 0; // added, not yet saved: Cancel removes it
    bool m_moving = false;
    int m_scanListener = 0;

    RowTableModel<ItemListRow>* m_model;
    QComboBox* m_search;
    QTableView* m_grid;
    QPushButton* m_add;
    QPushButton* m_edit;
    QPushButton* m_save;
    QPushButton* m_delete;
    QTabWidget* m_pages;
    ItemGeneralPage* m_general;
    ItemCustomPage* m_custom;
    ItemRecipePage* m_recipe;
    PriceScheduleEditor* m_schedule;
    ItemInventoryPage* m_inventory;
    ItemIngredientsPage* m_ingredients;
    ItemSalesLocsPage* m_salesLocs;
};

} // namespace velmora
