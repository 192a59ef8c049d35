// The "Discounts" window: the discount presets of OrderDisc, kept in memory until Save.
#pragma once

#include "core/Db.h"
#include "orders/Discount.h"

#include <QWidget>

class QTableWidget;
class QRadioButton;
class QPushButton;

namespace velmora {

class TfrmDiscounts : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmDiscounts(Db& db, QWidget* parent = nullptr);
    bool hasPendingChanges() const { return m_dirty; }
    // Writes the pending changes; false when the database refused them (the error was shown).
    bool save();

protected:
    // Leaving the window writes what is pending.
    void hideEvent(QHideEvent* event) override;

private:
    void reload();
    void fillGrid();
    void rowChanged();
    void setEditing(bool editing);
    void newRow();
    void remove();
    void cellEdited(int row, int column);
    void typeChosen();
    // Drops the changes since the last Save (the button and Escape).
    void cancel();

    Db& m_db;
    QList<DiscountPreset> m_rows;
    QList<int> m_deleted;
    bool m_dirty = false;
    bool m_editing = false;
    bool m_filling = false;
    QTableWidget* m_grid;
    QRadioButton* m_percent;
    QRadioButton* m_currency;
    QPushButton* m_new;
    QPushButton* m_edit;
    QPushButton* m_delete;
    QPushButton* m_save;
    QPushButton* m_cancel;
};

} // namespace velmora
