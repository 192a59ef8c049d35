/*
 * Turns a field's text into a number under a NumberRule, or into a translated refusal that names
 * the field. ParseNumber scans the text one character at a time and builds an ASCII copy that uses
 * "." as the point. It then checks the digits, the decimals, the conversion and the range in that
 * order, returning at the first failure. MoneyRule takes its decimals from the money format
 * current when it is called.
 */
#include "core/NumberText.h"

#include "core/Money.h"
#include "core/Translation.h"

#include <QLocale>
#include <cmath>

namespace velmora {

namespace {
QString plainCaption(QString caption)
{
    // Drops a trailing colon and every ampersand, so "&Price:" reads "Price" in the messages.
    caption = caption.trimmed();
    if (caption.endsWith(QLatin1Char(':'))) caption.chop(1);
    return caption.remove(QLatin1Char('&'));
}

QString numberText(double v)
{
    // Whole bounds print without decimals ("100"), others with two ("2.50").
    return QString::number(v, 'f', std::floor(v) == v ? 0 : 2);
}
} // namespace

NumberRule MoneyRule()
{
    NumberRule r;
    // The log10 of the factor: 100 gives 2 decimals, and lround absorbs an inexact logarithm.
    r.decimals = int(std::lround(std::log10(MoneyFactor())));
    r.min = 0;
    return r;
}

NumberRule PercentRule()
{
    NumberRule r;
    r.min = 0;
    r.max = 100;
    return r;
}

ParsedNumber ParseNumber(const QString& text, const QString& fieldCaption, const NumberRule& rule)
{
    ParsedNumber out;
    const QString field = plainCaption(fieldCaption);
    const QString t = text.trimmed();
    if (t.isEmpty()) {
        if (rule.allowEmpty) {
            out.ok = out.empty = true;
            return out;
        }
        out.error = Translate(8600, QStringLiteral("Enter a number in \"%1\".")).arg(field);
        return out;
    }
    const QChar localePoint = QLocale().decimalPoint().at(0);
    QString digits;
    int decimals = -1; // -1 until the decimal point
    bool anyDigit = false;
    for (int i = 0; i < t.size(); ++i) {
        const QChar c = t.at(i);
        // Only ASCII digits count; other Unicode digits fall through to the refusal.
        if (c.isDigit() && c.unicode() < 128) {
            digits += c;
            anyDigit = true;
            if (decimals >= 0) ++decimals;
        } else if ((c == QLatin1Char('-') || c == QLatin1Char('+')) && i == 0) {
            // A sign is accepted only as the first character; a later one is refused.
            digits += c;
        } else if ((c == QLatin1Char('.') || c == localePoint) && decimals < 0) {
            // A second point fails this branch because decimals is then 0 or more, so it is
            // refused and named.
            digits += QLatin1Char('.');
            decimals = 0;
        } else {
            out.error = Translate(8601, QStringLiteral("\"%1\" is not a number: \"%2\" cannot stand in it.\n"
                                                       "Type digits and at most one decimal point."))
                            .arg(field, QString(c));
            return out;
        }
    }
    // A lone sign or point, such as "-" or ".", reaches here with no digit.
    if (!anyDigit) {
        out.error = Translate(8602, QStringLiteral("\"%1\" is not a number.")).arg(field);
        return out;
    }
    // Decimals counts the digits after the point, so "5." has 0 and passes even a whole-number
    // rule.
    if (rule.decimals == 0 && decimals > 0) {
        out.error = Translate(8603, QStringLiteral("\"%1\" takes a whole number.")).arg(field);
        return out;
    }
    // Under a rule of 2, "1.234" has 3 decimals and is refused; a rule of -1 skips this check.
    if (rule.decimals > 0 && decimals > rule.decimals) {
        out.error = Translate(8604, QStringLiteral("\"%1\" takes at most %2 digits after the decimal point."))
                        .arg(field)
                        .arg(rule.decimals);
        return out;
    }
    bool ok = false;
    const double v = digits.toDouble(&ok);
    // Catches a failed conversion and an overflow to infinity from a very long run of digits.
    if (!ok || !std::isfinite(v)) {
        out.error = Translate(8602, QStringLiteral("\"%1\" is not a number.")).arg(field);
        return out;
    }
    // Each bound applies only when it is set; MoneyRule sets only a min, so a negative amount gets
    // the at-least message with 0.
    if ((rule.min && v < *rule.min) || (rule.max && v > *rule.max)) {
        if (rule.min && rule.max)
            out.error = Translate(8605, QStringLiteral("\"%1\" must be between %2 and %3."))
                            .arg(field, numberText(*rule.min), numberText(*rule.max));
        else if (rule.min)
            out.error = Translate(8606, QStringLiteral("\"%1\" must be at least %2."))
                            .arg(field, numberText(*rule.min));
        else
            out.error = Translate(8607, QStringLiteral("\"%1\" must be at most %2."))
                            .arg(field, numberText(*rule.max));
        return out;
    }
    out.ok = true;
    out.value = v;
    return out;
}

} // namespace velmora
