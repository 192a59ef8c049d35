/*
 * Text helpers for the amount-paid field. ParseAmountPaid applies the money rule without a minimum
 * and accepts empty text. AmountText formats with as many decimals as the current currency format
 * shows, using the locale's decimal point. IsAcceptableAmountText checks text character by
 * character, so partly typed input passes.
 */
#include "payments/AmountText.h"

#include "core/Money.h"
#include "core/NumberText.h"
#include "core/Translation.h"

namespace velmora {

ParsedNumber ParseAmountPaid(const QString& text)
{
    NumberRule rule = MoneyRule();
    rule.min.reset(); // a refund is typed as a negative amount
    // An empty field is allowed and parsed instead of rejected.
    rule.allowEmpty = true;
    return ParseNumber(text, Translate(9014, QStringLiteral("Amount Paid:")), rule);
}

QString AmountText(double x, const QLocale& locale)
{
    const QString format = CurrentMoneyFormat().currencyFormat;
    // The decimal count is the number of characters after the last '.' in the currency format,
    // e.g. "#,##0.00" gives 8-5-1 = 2, so the format becomes "0.00". With no dot the format is "0"
    // and whole numbers are shown.
    const int dot = format.lastIndexOf(QLatin1Char('.'));
    const QString plain = dot < 0 ? QStringLiteral("0")
                                  : QStringLiteral("0.") + QString(format.size() - dot - 1, QLatin1Char('0'));
    QString text = FormatNumber(x, plain);
    // Each '.' is replaced by the locale's decimal point, e.g. 12.50 becomes 12,50 where the point
    // is a comma.
    if (dot >= 0) text.replace(QLatin1Char('.'), locale.decimalPoint());
    return text;
}

// Accepts digits, a minus only as the first character when allowed, and one decimal separator.
// Empty text, "-" and "5," all pass; "1,2,3" with a comma separator fails.
bool IsAcceptableAmountText(const QString& text, bool allowMinus, const QLocale& locale)
{
    const QString sep = locale.decimalPoint();
    bool seenSep = false;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isDigit()) continue;
        if (c == QLatin1Char('-') && allowMinus && i == 0) continue;
        // The comparison is between strings because QLocale::decimalPoint returns a QString here.
        if (QString(c) == sep && !seenSep) {
            seenSep = true;
            continue;
        }
        return false;
    }
    return true;
}

} // namespace velmora
