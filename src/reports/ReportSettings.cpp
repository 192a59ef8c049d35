/*
 * Turns the workstation's settings into ReportSettings and converts between those formats and the
 * text a page shows. Dates are written and read in the four-digit short format, and column values
 * pass through ValueText before they go into HTML.
 */
#include "reports/ReportSettings.h"

#include "core/Money.h"
#include "settings/Prefs.h"

#include <QDateTime>
#include <QRegularExpression>

namespace velmora {

QString FourDigitYearFormat(const QString& qtDateFormat)
{
    QString f = qtDateFormat;
    static const QRegularExpression years(QStringLiteral("y+"));
    // Each run of y letters becomes yyyy, so "d/M/yy" gives "d/M/yyyy"; a format without a year,
    // such as "d.M", gets "/yyyy" appended.
    f.replace(years, QStringLiteral("yyyy"));
    if (!f.contains(QLatin1Char('y'))) f += QStringLiteral("/yyyy");
    return f;
}

ReportSettings MakeReportSettings(const TGlobals& globals, const TPrefs& prefs, const QLocale& locale)
{
    ReportSettings s;
    s.shortDateFormat = FourDigitYearFormat(QLocale::system().dateFormat(QLocale::ShortFormat));
    s.timeFormat = QLocale::system().timeFormat(QLocale::ShortFormat);
    s.currencyFormat = globals.CurrencyFormat;
    s.invQtyFormat = prefs.InvQtyFormat;
    s.locale = locale;
    return s;
}

QLocale LocaleOfLanguage(const QStringList& languageLocales)
{
    for (const QString& name : languageLocales) {
        const QLocale l(name);
        // Qt gives the C locale for a name it does not know, so such entries are skipped.
        if (l.language() != QLocale::C) return l;
    }
    return QLocale::system();
}

QString ShortDateText(const QDate& date, const ReportSettings& s)
{
    return date.isValid() ? date.toString(s.shortDateFormat) : QString();
}

QDate ParseShortDate(const QString& text, const ReportSettings& s)
{
    const QString t = text.trimmed();
    QDate d = QDate::fromString(t, s.shortDateFormat);
    if (d.isValid()) return d;
    QString twoDigits = s.shortDateFormat;
    twoDigits.replace(QStringLiteral("yyyy"), QStringLiteral("yy"));
    d = QDate::fromString(t, twoDigits);
    // Qt reads a two-digit year as 19yy, so 100 years are added. For example, "05/03/24" fails
    // "dd/MM/yyyy", reads as 5 March 1924 with "dd/MM/yy", and becomes 5 March 2024.
    return d.isValid() ? d.addYears(100) : QDate();
}

QString ValueText(const QVariant& value, const ReportSettings& s)
{
    if (value.isNull()) return {};
    switch (value.typeId()) {
    case QMetaType::QDateTime: {
        const QDateTime t = value.toDateTime();
        QString text = ShortDateText(t.date(), s);
        if (t.time() != QTime(0, 0)) text += QLatin1Char(' ') + t.time().toString(s.timeFormat);
        return text;
    }
    case QMetaType::QDate:
        return ShortDateText(value.toDate(), s);
    case QMetaType::Double:
        // Fifteen significant digits hide binary rounding: 0.1 + 0.2 prints as 0.3, not
        // 0.30000000000000004.
        return QString::number(value.toDouble(), 'g', 15);
    case QMetaType::QString:
        return value.toString().trimmed();
    default:
        return value.toString();
    }
}

QString MoneyText(double amount, const ReportSettings& s)
{
    return FormatNumber(amount, s.currencyFormat);
}

QString QuantityText(double qty, const ReportSettings& s)
{
    return QtyText(qty, s.invQtyFormat);
}

QString Html(const QString& text)
{
    return text.toHtmlEscaped();
}

} // namespace velmora
