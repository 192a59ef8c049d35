// An amount field of the count windows: digits and one decimal separator ("." or the locale's),
// and the reading of its text as money.
#pragma once

#include <QString>
#include <optional>

class QLineEdit;
class QWidget;

namespace velmora {

class Prompter;

QLineEdit* MakeAmountField(const QString& objectName, QWidget* parent);
// The amount typed (an empty field counts as 0), or none after the refusal was shown.
std::optional<double> ReadAmount(const QLineEdit* field, const QString& caption, Prompter& prompter);

} // namespace velmora
