// "Enter Cash": the begin cash of the till, typed or counted with the calculator.
#pragma once

#include "cash/ui/CashSettings.h"

#include <QDialog>
#include <optional>

class QLineEdit;

namespace velmora {

class Prompter;

class TfrmBeginCash : public QDialog
{
    Q_OBJECT
public:
    TfrmBeginCash(const CountFieldSettings& settings, std::optional<double> proposed, Prompter& prompter,
                  QWidget* parent = nullptr);
    double amount() const { return m_amount; }
    void accept() override;

private:
    CountFieldSettings m_settings;
    Prompter& m_prompter;
    QLineEdit* m_amountField;
    double m_amount = 0;
};

// The amount entered, or none when the window was cancelled.
std::optional<double> AskBeginCashAmount(const CountFieldSettings& settings, std::optional<double> proposed,
                                         Prompter& prompter, QWidget* parent);

} // namespace velmora
