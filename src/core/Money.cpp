/*
 * Keeps the process's one money format in a function-local static and builds rounding, truncation,
 * step rounding and text on it. Each rounding multiplies by a factor of 10 to the format's
 * decimals. It then snaps the scaled value past floating-point noise with snapScaled, rounds or
 * truncates, and divides back. The overloads without a factor read the current format on every
 * call, so a SetCurrentMoneyFormat applies from the next call on.
 */
#include "core/Money.h"

#include <QLocale>
#include <cmath>

namespace velmora {

namespace {
MoneyFormat& current()
{
    static MoneyFormat f;
    return f;
}

// Snap a scaled value to the nearest integer when it lies within a tiny relative distance
// of it: the distance binary floating point introduces, far below any real money fraction.
double snapScaled(double scaled)
{
    const double nearest = std::nearbyint(scaled);
    // The tolerance grows with the value: for 1234.5 it is about 1.2e-8, and below 1 it stays
    // 1e-11.
    const double eps = 1e-11 * std::max(1.0, std::fabs(scaled));
    if (std::fabs(scaled - nearest) < eps) return nearest;
    // A value just beside x.5 becomes exactly x.5, so the caller's nearbyint applies halves to
    // even: a scaled 12.4999999999999 becomes 12.5 and then rounds to 12.
    const double half = std::floor(scaled) + 0.5;
    if (std::fabs(scaled - half) < eps) return half;
    return scaled;
}
} // namespace

const MoneyFormat& CurrentMoneyFormat()
{
    return current();
}
void SetCurrentMoneyFormat(const MoneyFormat& format)
{
    current() = format;
}

double MoneyFactor(const QString& currencyFormat)
{
    // Counts every character after the last dot, not only zeros: "#,##0.00" gives 100, "0.000"
    // gives 1000, "0" gives 1.
    const int dot = currencyFormat.lastIndexOf(QLatin1Char('.'));
    if (dot < 0) return 1.0;
    return std::pow(10.0, currencyFormat.size() - dot - 1);
}

double MoneyFactor()
{
    return MoneyFactor(current().currencyFormat);
}

double RoundMoney(double x, double factor)
{
    // A zero or negative factor falls back to whole units.
    if (factor <= 0) factor = 1;
    const double scaled = snapScaled(x * factor);
    double r = std::nearbyint(scaled); // default rounding mode: halves to even
    return r / factor + 0.0;           // + 0.0 turns -0 into 0
}

double RoundMoney(double x)
{
    return RoundMoney(x, MoneyFactor());
}

double TruncMoney(double x, double factor)
{
    if (factor <= 0) factor = 1;
    // Snapping comes before truncation: a scaled 298.99999999999997 becomes 299, so the amount
    // keeps its last cent instead of losing it.
    return std::trunc(snapScaled(x * factor)) / factor + 0.0;
}

double TruncMoney(double x)
{
    return TruncMoney(x, MoneyFactor());
}

double RoundToStep(double x, double step, bool down)
{
    // A zero or negative step leaves x as it is.
    if (step <= 0) return x;
    const double units = snapScaled(x / step);
    // Down truncates toward zero, so -2.7 steps become -2; Nearest sends halves to the even
    // multiple.
    const double n = down ? std::trunc(units) : std::nearbyint(units);
    // Bring the result back to a clean decimal (0.05 * 202 is 10.100000000000001).
    return RoundMoney(n * step, 1e6);
}

QString FormatNumber(double x, const QString& format)
{
    const int dot = format.lastIndexOf(QLatin1Char('.'));
    // The decimals are the characters after the last dot, and grouping applies whenever a comma
    // appears anywhere in the format.
    const int decimals = dot < 0 ? 0 : int(format.size() - dot - 1);
    const bool grouping = format.contains(QLatin1Char(','));
    const double factor = std::pow(10.0, decimals);
    const double v = RoundMoney(x, factor);
    // Formats the absolute value so the grouping loop sees only digits, then adds the sign; a
    // value rounding to zero has no sign, since RoundMoney returns 0, not -0.
    QString text = QString::number(std::fabs(v), 'f', decimals);
    if (grouping) {
        const int intEnd = decimals > 0 ? int(text.indexOf(QLatin1Char('.'))) : int(text.size());
        // Inserts from the right so earlier indexes stay valid: "1234567.50" has intEnd 7, commas
        // go in at 4 and then at 1, giving "1,234,567.50".
        for (int i = intEnd - 3; i > 0; i -= 3)
            text.insert(i, QLatin1Char(','));
    }
    if (v < 0) text.prepend(QLatin1Char('-'));
    return text;
}

QString FormatMoney(double x, const MoneyFormat& f)
{
    const QString number = FormatNumber(x, f.currencyFormat);
    if (f.currencySign.isEmpty()) return number;
    // Alignment 1 puts the sign before the number; any other value puts it after, each with one
    // space.
    if (f.currencyAlign == 1) return f.currencySign + QLatin1Char(' ') + number;
    return number + QLatin1Char(' ') + f.currencySign;
}

QString FormatMoney(double x)
{
    return FormatMoney(x, current());
}

QString QtyText(double qty, const QString& invQtyFormat)
{
    // At factor 1e9 a quantity within half a billionth of a whole number prints as an integer:
    // 3.0000000001 prints "3".
    if (SameMoney(qty, std::nearbyint(qty), 1e9)) return QString::number(qint64(std::nearbyint(qty)));
    return FormatNumber(qty, invQtyFormat.isEmpty() ? QStringLiteral("0.000") : invQtyFormat);
}

bool SameMoney(double a, double b, double factor)
{
    // Equal when the gap is under half a unit at the factor: at 10000, 1.00004 equals 1.0, but
    // 1.00006 does not.
    return std::fabs(a - b) * factor < 0.5;
}

} // namespace velmora
