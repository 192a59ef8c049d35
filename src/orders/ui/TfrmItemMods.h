// The "Item Modifiers" window: modifier categories above (a name is written as soon as it is
// typed), the current category's modifiers below (kept until Save, written before another
// category is shown and when the window is left), and the current modifier's stock item,
// barcode and price schedule.
#pragma once

#include "core/Db.h"
#include "core/Prompter.h"
#include "core/ui/RowTableModel.h"
#include "orders/ItemModifiers.h"
#include "orders/ui/MenuWindowSettings.h"

#include <QWidget>
#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace velmora {

class PriceScheduleEditor;

class TfrmItemMods : public QWidget
{
    Q_OBJECT
public:
    TfrmItemMods(Db& db, Prompter& prompter, const MenuWindowSettings& settings, QWidget* parent = nullptr);

    void addCategory();
    void deleteCategory();
    void addModifier();
    void deleteModifier();
    // Writes the modifiers of the current category and the current modifier's schedule; false
    // when refused (the refusal was shown).
    bool saveModifiers();
    void chooseStockItem();
    int currentCategoryId() const;
    int currentModifierRow() const;
    // Picks a stock item (the item chooser in its stock mode; tests put in their own).
    std::function<std::optional<int>()> askStockItem;

protected:
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void reloadCategories(int selectId);
    void categoryChanged(const QModelIndex& current, const QModelIndex& previous);
    void showModifiers();
    void modifierChanged(const QModelIndex& current, const QModelIndex& previous);
    void showModifier();
    // Takes the stock quantity and barcode fields into the current modifier; false when the
    // quantity is no number.
    bool detailEdited();

    Db& m_db;
    Prompter& m_prompter;
    MenuWindowSettings m_settings;
    bool m_moving = false;
    bool m_showing = false;
    bool m_dirty = false;
    QList<int> m_deleted;
    RowTableModel<ModCatRow>* m_cats;
    RowTableModel<ModifierRow>* m_mods;
    QTableView* m_catGrid;
    QTableView* m_modGrid;
    QLabel* m_itemName;
    QPushButton* m_chooseItem;
    QLineEdit* m_qty;
    QLineEdit* m_barcode;
    PriceScheduleEditor* m_schedule;
    int m_scheduleModifier = 0; // the modifier whose rows the schedule page shows
};

} // namespace velmora
