// "Media Count": the notes and coins in the drawer, counted one denomination per row; the total
// goes into the field the calculator was opened from.
#pragma once

#include "cash/ui/CashSettings.h"

#include <QDialog>
#include <optional>

class QHBoxLayout;
class QLineEdit;
class QToolButton;

class QLabel;
class QTableWidget;

namespace velmora {

class TfrmMediaCountCalc : public QDialog
{
    Q_OBJECT
public:
    TfrmMediaCountCalc(const CountFieldSettings& settings, QWidget* parent = nullptr);
    double total() const { return m_total; }

private:
    void recompute();

    CountFieldSettings m_settings;
    QTableWidget* m_grid;
    QLabel* m_totalLabel;
    double m_total = 0;
    bool m_filling = false;
};

// The counted total, or none when the user cancelled.
std::optional<double> CountNotesAndCoins(const CountFieldSettings& settings, QWidget* parent);

// The amount field beside its "..." button ("btnCalc"), which counts notes and coins into it.
struct CountedAmountRow
{
    QHBoxLayout* row;
    QToolButton* calculator;
};
CountedAmountRow AmountWithCalculator(QLineEdit* field, const CountFieldSettings& settings, QWidget* parent);

} // namespace velmora
