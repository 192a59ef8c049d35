// The "Discounts" window: the discount presets of OrderDisc, kept in memory until Save.
#pragma once

#include "core/Db.h"
#include "core/ui/RowTableModel.h"
#include "orders/Discount.h"

#include <QWidget>

class QTableView;
class QRadioButton;
class QPushButton;

namespace velmora {

class Prompter;

class TfrmDiscounts : public QWidget
{
    Q_OBJECT
public:
    TfrmDiscounts(Db& db, Prompter& prompter, QWidget* parent = nullptr);
    bool hasPendingChanges() const { return m_dirty; }
    // Writes the pending changes; false when the database refused them (the error was shown).
    bool save();

protected:
    // Leaving the window writes what is pending.
    void hideEvent(QHideEvent* event) override;

private:
    void reload();
    int currentRow() const;
    void setCurrentRow(int row);
    void rowChanged();
    void setEditing(bool editing);
    void newRow();
    void remove();
    void typeChosen();
    void changed();
    // Drops the changes since the last Save (the button and Escape).
    void cancel();

    Db& m_db;
    Prompter& m_prompter;
    RowTableModel<DiscountPreset>* m_model;
    QList<int> m_deleted;
    bool m_dirty = false;
    bool m_editing = false;
    QTableView* m_grid;
    QRadioButton* m_percent;
    QRadioButton* m_currency;
    QPushButton* m_new;
    QPushButton* m_edit;
    QPushButton* m_delete;
    QPushButton* m_save;
    QPushButton* m_cancel;
};

} // namespace velmora
