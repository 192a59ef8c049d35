// The stock pages of the item window: "Inventory" (the item's stock settings, its stock on hand
// and the manual stock changes), "Ingredients" (its components) and "Sales Locations".
#pragma once

#include "core/Db.h"
#include "core/Prompter.h"
#include "core/ui/RowTableModel.h"
#include "inventory/ItemInventory.h"
#include "orders/ui/MenuWindowSettings.h"

#include <QDialog>
#include <QVariantMap>
#include <QWidget>
#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace velmora {

// "Add to stock" / "Remove from stock": a quantity and an optional unit cost.
class TfrmStockChange : public QDialog
{
    Q_OBJECT
public:
    TfrmStockChange(Prompter& prompter, const QString& caption, QWidget* parent = nullptr);
    double qty() const { return m_qtyValue; }
    double cost() const { return m_costValue; }

private:
    void tryAccept();
    Prompter& m_prompter;
    QLineEdit* m_qty;
    QLineEdit* m_cost;
    double m_qtyValue = 0;
    double m_costValue = 0;
};

class ItemInventoryPage : public QWidget
{
    Q_OBJECT
public:
    ItemInventoryPage(Db& db, Prompter& prompter, const MenuWindowSettings& settings,
                      QWidget* parent = nullptr);
    void reloadChoices();
    void showItem(const QVariantMap& item);
    void readInto(QVariantMap& item) const;
    void addToStock();
    void removeFromStock();
    // Asks the quantity and cost (tests put in their own answer).
    std::function<std::optional<std::pair<double, double>>(const QString& caption)> askStockChange;

signals:
    void edited();

private:
    void showStock();
    Db& m_db;
    Prompter& m_prompter;
    MenuWindowSettings m_settings;
    int m_itemId = 0;
    bool m_stockItem = false;
    QCheckBox* m_isStock;
    QCheckBox* m_returnToStock;
    QCheckBox* m_serialized;
    QCheckBox* m_hasExpDate;
    QComboBox* m_invCat;
    QComboBox* m_invUnit;
    QWidget* m_stockPanel;
    QLabel* m_onHand;
    QLabel* m_value;
    QLabel* m_average;
};

class ItemIngredientsPage : public QWidget
{
    Q_OBJECT
public:
    ItemIngredientsPage(Db& db, Prompter& prompter, const MenuWindowSettings& settings,
                        QWidget* parent = nullptr);
    void showItem(int itemid);
    bool hasChanges() const { return m_changed; }
    bool save();
    void addComponent();
    void deleteComponent();
    // Picks a stock item (the item chooser in its stock mode; tests put in their own).
    std::function<std::optional<int>()> chooseStockItem;

signals:
    // A component was added or removed: the item's composed flag changed.
    void componentsChanged();

private:
    void showTotal();
    Db& m_db;
    Prompter& m_prompter;
    MenuWindowSettings m_settings;
    int m_itemId = 0;
    bool m_changed = false;
    RowTableModel<ComponentRow>* m_model;
    QTableView* m_grid;
    QLabel* m_total;
};

class ItemSalesLocsPage : public QWidget
{
    Q_OBJECT
public:
    ItemSalesLocsPage(Db& db, Prompter& prompter, QWidget* parent = nullptr);
    void showItem(int itemid);
    bool hasChanges() const { return m_changed; }
    bool save();

private:
    Db& m_db;
    Prompter& m_prompter;
    int m_itemId = 0;
    bool m_changed = false;
    QList<int> m_deleted;
    QList<QPair<int, QString>> m_choices;
    RowTableModel<ItemSalesLocRow>* m_model;
    QTableView* m_grid;
    QComboBox* m_location;
};

} // namespace velmora
