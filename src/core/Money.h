// The one set of money and quantity helpers. No rounding of money anywhere else.
#pragma once

#include <QString>

namespace velmora {

struct MoneyFormat
{
    QString currencyFormat = QStringLiteral("0.00"); // Delphi-style number format
    QString currencySign = QStringLiteral("$");
    int currencyAlign = 1; // 1: sign before the amount, otherwise after it
};

// The money format of the process (the preferences set it after reading the settings).
const MoneyFormat& CurrentMoneyFormat();
void SetCurrentMoneyFormat(const MoneyFormat& format);

// 10 to the number of characters after the last "." of the format; 1 without a ".".
double MoneyFactor(const QString& currencyFormat);
double MoneyFactor();

// Rounds to the money unit, halves to even. A tiny epsilon keeps values such as
// 10.10/0.05 or 0.29*100, which binary floating point puts just beside an integer,
// on the side their decimal text is on.
double RoundMoney(double x, double factor);
double RoundMoney(double x);
// Same, truncating toward zero.
double TruncMoney(double x, double factor);
double TruncMoney(double x);
// Rounds x to a multiple of step ("Nearest" halves to even, or "Down" toward zero).
double RoundToStep(double x, double step, bool down);

// Formats a number with a Delphi-style format such as "0.00", "#,##0.00" or "0.000".
QString FormatNumber(double x, const QString& format);
// Amount with the currency sign placed by the alignment.
QString FormatMoney(double x, const MoneyFormat& format);
QString FormatMoney(double x);

// A whole quantity without decimals, a fractional one with the quantity format.
QString QtyText(double qty, const QString& invQtyFormat = QStringLiteral("0.000"));

// True when a and b are the same amount of money at the given factor.
bool SameMoney(double a, double b, double factor = 10000.0);

} // namespace velmora
