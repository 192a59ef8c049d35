// The property's own values (settings section "PropSettings"): the name and address printed on
// bills, the currency, and the four taxes and the service charge that every total uses. A plain
// struct, loaded and saved by the functions below, so that any logic can take it as a parameter.
#pragma once

#include "core/Money.h"
#include "settings/BrenloMemIniFile.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

namespace velmora {

class Db;

struct TPropSettings
{
    QString Name;
    QString Adr;
    QString City;
    QString ZIP;
    QString Phone;
    QString Fax;
    int StateId = 0;    // key of the State table; -1 or 0 for none
    int CountryId = -1; // key of the Country table; -1 for none
    QString LogoPath;
    bool TaxesAreIncluded = false;
    bool IncludedOnSubtotal = false;
    bool CalcTax = false;
    double TaxRate = 6.5; // 0 unless CalcTax
    QString TaxName = QStringLiteral("Sales tax");
    bool CalcTax2 = false;
    double TaxRate2 = 6.5; // 0 unless CalcTax2
    QString TaxName2 = QStringLiteral("State tax");
    int TaxFormula2 = 0;
    double ExemLimit2 = 0;
    bool CalcTax3 = false;
    double TaxRate3 = 6.5; // 0 unless CalcTax3
    double ExemLimit3 = 0;
    QString TaxName3 = QStringLiteral("PST");
    bool CalcTax4 = false;
    double TaxRate4 = 6.5; // 0 unless CalcTax4
    double ExemLimit4 = 0;
    QString TaxName4 = QStringLiteral("Liquor tax");
    QString TaxRateFormat = QStringLiteral("0.00");
    bool CalcTips = false;
    double TipsRate = 15;   // 0 unless CalcTips
    int TipsCalcMethod = 0; // 0 automatic, 1 manual
    QString TipsName = QStringLiteral("Service charge");
    bool TipsAreTaxable = false;
    int TipsVATID = 0;
    double TipsExemLimit = 0;
    bool TipsAreDiscountable = true;
    QString CurrencySign = QStringLiteral("$"); // as stored; see CurrencySignText()
    QString SecondCurrencySign;
    double SecondCurrencyRate = 1.0;
    int CurrencyAlign = 1; // 1 sign before the amount, else after
    QString CurrencyFormat = QStringLiteral("0.00");
    QString CurrencyDenominations; // ";"-separated, largest first

    // The sign with its blank on the side of the amount: "$ " before it, " EUR" after it.
    QString CurrencySignText() const;
    QString SecondCurrencySignText() const;
    double MoneyFactor() const;
    // 10 to the number of characters after the last "." of TaxRateFormat (1 without a ".").
    double TaxRatePrecision() const;
};

// Reads the section with its defaults. Rates (and the tax-2 formula and limit, the service charge
// method) of a switched-off tax or service charge read as 0; missing denominations are the
// country's default list.
TPropSettings LoadPropSettings(const TBrenloMemIniFile& ini);

// Writes the values as the property window saves them: signs, formats and denominations
// trimmed; state and country -1 when none is chosen; each rate rounded to the rate precision
// (halves to even) and 0 when its tax is off; limits rounded to the money unit of the new
// currency format. Returns the values now in force.
TPropSettings SavePropSettings(TBrenloMemIniFile& ini, const TPropSettings& edited);

// The money format (sign, alignment, number format) the property's values give.
MoneyFormat MoneyFormatOf(const TPropSettings& s);

// Any key of the section by name (letter case ignored); invalid for an unknown key.
QVariant PropSettingsValue(const TPropSettings& s, const QString& key);

// The denominations offered when the settings have none, by country (key of the country table)
// and currency sign.
QString DefaultCurrencyDenominations(int countryId, const QString& currencySign);

// Ready-made tax settings for a few countries and states: the preset offered for a chosen
// country or state key, if any, and its values written into s (not saved).
std::optional<int> TaxPresetForCountry(int countryId);
std::optional<int> TaxPresetForState(int stateId);
void ApplyTaxPreset(int preset, TPropSettings& s);

// The entries of the state and country lists: key and name.
struct PlaceChoice
{
    int id = 0;
    QString name;
};
QList<PlaceChoice> LoadStateChoices(const Db& db);
QList<PlaceChoice> LoadCountryChoices(const Db& db);

} // namespace velmora
