// The order discount dialogs: "Discount" (a typed percent or amount) and the preset list.
#pragma once

#include "core/Db.h"
#include "orders/Discount.h"

#include <QDialog>
#include <optional>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace velmora {

class TfrmDiscountDialog : public QDialog
{
    Q_OBJECT
public:
    enum class Outcome { Cancelled, Typed, ChoosePreset };

    TfrmDiscountDialog(const OrderDiscount& current, const TotalsSettings& settings,
                       QWidget* parent = nullptr);
    Outcome outcome() const { return m_outcome; }
    // The discount after OK.
    OrderDiscount result() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    OrderDiscount m_current;
    Outcome m_outcome = Outcome::Cancelled;
    QLineEdit* m_value;
    QComboBox* m_type;
    QPushButton* m_choose;
};

class TfrmChooseDiscount : public QDialog
{
    Q_OBJECT
public:
    TfrmChooseDiscount(const QList<DiscountPreset>& presets, int currentId, const MoneyFormat& money,
                       QWidget* parent = nullptr);
    std::optional<DiscountPreset> chosen() const;

private:
    QList<DiscountPreset> m_presets;
    QTreeWidget* m_list;
};

// The "..." button beside the order's discount: the typed dialog (which may hand over to the
// preset list) or the preset list alone, as the settings allow. True when the discount changed;
// the caller then recomputes the totals.
bool AskDiscount(QWidget* parent, Db& db, const TotalsSettings& settings, OrderDiscount& discount);
// The preset list: the chosen preset's type and value, and the preset becomes the order's.
bool ChooseDiscountPreset(QWidget* parent, Db& db, const TotalsSettings& settings, OrderDiscount& discount);

} // namespace velmora
