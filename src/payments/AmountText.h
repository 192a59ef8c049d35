// The Amount Paid and Change fields: money typed and shown with the locale's decimal separator.
#pragma once

#include <QLocale>
#include <QString>

namespace velmora {

// The typed amount; text that does not parse is 0. The locale's decimal separator and "." are
// both taken.
double ParseAmountText(const QString& text, const QLocale& locale = QLocale());

// x with the decimals of the currency format and the locale's separator, without grouping (the
// field accepts digits and one separator only, so what it shows must read back).
QString AmountText(double x, const QLocale& locale = QLocale());

// Whether text may stand in the Amount Paid field: digits, one decimal separator, and a leading
// minus sign only when negative amounts are allowed (a refund).
bool IsAcceptableAmountText(const QString& text, bool allowMinus, const QLocale& locale = QLocale());

} // namespace velmora
