// The "Item Categories" window: the categories with their names in the list, and the current
// category's notification printer, button colour, icon and parent below it. A category is
// written by Save, Enter in the list and when another category is chosen or the window is left.
#pragma once

#include "core/Db.h"
#include "core/Prompter.h"
#include "core/ui/RowTableModel.h"
#include "orders/ItemCategories.h"
#include "orders/ui/MenuWindowSettings.h"

#include <QColor>
#include <QWidget>
#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QPushButton;
class QTableView;

namespace velmora {

class IconBox;

class TfrmItemCats : public QWidget
{
    Q_OBJECT
public:
    TfrmItemCats(Db& db, Prompter& prompter, const MenuWindowSettings& settings, QWidget* parent = nullptr);

    void addCategory();
    void editCategory();
    // Writes the current category; false when refused (the refusal was shown).
    bool save();
    void deleteCategory();
    void chooseColour();
    int currentId() const;
    // Asks a colour (tests put in their own answer).
    std::function<std::optional<QColor>(const QColor& initial)> askColour;

protected:
    void hideEvent(QHideEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void reload(int selectId);
    void fillParents();
    void currentRowChanged(const QModelIndex& current, const QModelIndex& previous);
    void showCurrent();
    void detailEdited();
    void updateButtons();
    void cancel();
    // The current row was added and has no name yet.
    bool newRowUntouched() const;

    Db& m_db;
    Prompter& m_prompter;
    bool m_dirty = false;
    bool m_moving = false;
    bool m_showing = false;
    RowTableModel<ItemCatRow>* m_model;
    QTableView* m_grid;
    QComboBox* m_printer;
    QLabel* m_colour;
    QComboBox* m_parent;
    IconBox* m_icon;
    QPushButton* m_add;
    QPushButton* m_edit;
    QPushButton* m_save;
    QPushButton* m_delete;
};

// 0xBBGGRR as the categories store it.
QColor ColourFromStored(int bgr);
int StoredColour(const QColor& colour);

} // namespace velmora
