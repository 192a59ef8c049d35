// The Amount Paid and Change fields: money typed and shown with the locale's decimal separator.
#pragma once

#include "core/NumberText.h"

#include <QLocale>
#include <QString>

namespace velmora {

// The typed amount, read as every typed number is (ParseNumber) with at most the money format's
// decimals. An empty field is 0.
ParsedNumber ParseAmountPaid(const QString& text);

// x with the decimals of the currency format and the locale's separator, without grouping (the
// field accepts digits and one separator only, so what it shows must read back).
QString AmountText(double x, const QLocale& locale = QLocale());

// Whether text may stand in the Amount Paid field: digits, one decimal separator, and a leading
// minus sign only when negative amounts are allowed (a refund).
bool IsAcceptableAmountText(const QString& text, bool allowMinus, const QLocale& locale = QLocale());

} // namespace velmora
