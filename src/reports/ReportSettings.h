// What the report pages take from the workstation: its date, money and quantity formats and the
// language of month names, and how values of the database are written into a page.
#pragma once

#include <QDate>
#include <QLocale>
#include <QString>
#include <QVariant>
#include <functional>

namespace velmora {

class TPrefs;
struct TGlobals;

struct ReportSettings
{
    QString shortDateFormat = QStringLiteral("dd/MM/yyyy"); // Qt letters, four-digit year
    QString timeFormat = QStringLiteral("HH:mm");           // Qt letters
    QString currencyFormat = QStringLiteral("0.00");
    QString invQtyFormat = QStringLiteral("0.000");
    QLocale locale = QLocale(QLocale::English); // month names
};

// Where a long-lived page maker takes its settings from on each page: the values in force, so a
// change of the property settings shows on the next page.
using ReportSettingsSource = std::function<ReportSettings()>;

// The locale's short date format with the year widened to four digits: a two-digit year would
// read back into the wrong century.
QString FourDigitYearFormat(const QString& qtDateFormat);

// The settings of this workstation: formats of the given locale, money and quantities as set.
ReportSettings MakeReportSettings(const TGlobals& globals, const TPrefs& prefs, const QLocale& locale);

// The locale of a language file's first locale name ("es_ES"); the system's when there is none.
QLocale LocaleOfLanguage(const QStringList& languageLocales);

QString ShortDateText(const QDate& date, const ReportSettings& s);
// A typed date in the short date format (a two-digit year is taken as 20yy); invalid when the
// text is not a date.
QDate ParseShortDate(const QString& text, const ReportSettings& s);

// A column value as a page shows it: dates in the short date format, with the time when it is
// not midnight; nothing for a missing value.
QString ValueText(const QVariant& value, const ReportSettings& s);
// Money with the currency format and no sign; quantities whole or with the quantity format.
QString MoneyText(double amount, const ReportSettings& s);
QString QuantityText(double qty, const ReportSettings& s);

// Text made safe to stand in HTML content or a quoted attribute.
QString Html(const QString& text);

} // namespace velmora
