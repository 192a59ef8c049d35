/*
 * Loads, normalises and saves the property's settings section through two field tables, and
 * supplies the currency, tax-preset and place-list helpers built on them. LoadPropSettings reads
 * every field of both tables, then zeroes the rate values of any switched-off tax or service
 * charge and fills missing denominations from DefaultCurrencyDenominations. SavePropSettings trims
 * and rounds a copy, writes both tables and returns the section loaded back, so the caller sees
 * exactly what a later load gives. The preset lookups return an index into ApplyTaxPreset's table,
 * and ApplyTaxPreset only edits a struct in memory.
 */
#include "settings/PropSettings.h"

#include "core/Db.h"
#include "settings/SettingsFields.h"

namespace velmora {

namespace {

using namespace settingsfields;

// Section name shared by loading, saving and the existence check for CurrencyDenominations.
const QString kSection = QStringLiteral("PropSettings");

// placeChoices reads both queries by column name. States come in table order and countries sorted
// by name.
const QString kSelectStates = QStringLiteral("SELECT *\nFROM State");
const QString kSelectCountries = QStringLiteral("SELECT *\nFROM Country\nORDER BY Name");

// Every key that is read and written whether or not a tax is on. The table is built once, on the
// first call, and its order is the order of reading and writing.
const std::vector<Field<TPropSettings>>& propFields()
{
    using T = TPropSettings;
    static const std::vector<Field<T>> f = {
        VF(T, Name),
        VF(T, Adr),
        VF(T, City),
        VF(T, ZIP),
        VF(T, Phone),
        VF(T, Fax),
        VF(T, StateId),
        VF(T, CountryId),
        VF(T, LogoPath),
        VF(T, TaxesAreIncluded),
        VF(T, IncludedOnSubtotal),
        VF(T, CalcTax),
        VF(T, TaxName),
        VF(T, CalcTax2),
        VF(T, TaxName2),
        VF(T, CalcTax3),
        VF(T, ExemLimit3),
        VF(T, TaxName3),
        VF(T, CalcTax4),
        VF(T, ExemLimit4),
        VF(T, TaxName4),
        VF(T, TaxRateFormat),
        VF(T, CalcTips),
        VF(T, TipsName),
        VF(T, TipsAreTaxable),
        VF(T, TipsVATID),
        VF(T, TipsExemLimit),
        VF(T, TipsAreDiscountable),
        VF(T, CurrencySign),
        VF(T, SecondCurrencySign),
        VF(T, SecondCurrencyRate),
        VF(T, CurrencyAlign),
        VF(T, CurrencyFormat),
        VF(T, CurrencyDenominations),
    };
    return f;
}

// Read only while their tax or the service charge is switched on.
const std::vector<Field<TPropSettings>>& switchedFields()
{
    using T = TPropSettings;
    // Kept apart from propFields so that LoadPropSettings can zero these after reading them.
    // PropSettingsValue searches this table after propFields.
    static const std::vector<Field<T>> f = {
        VF(T, TaxRate),  VF(T, TaxRate2), VF(T, TaxFormula2), VF(T, ExemLimit2),
        VF(T, TaxRate3), VF(T, TaxRate4), VF(T, TipsRate),    VF(T, TipsCalcMethod),
    };
    return f;
}

// Puts one blank between the sign and the amount: align 1 turns "$" into "$ ", and any other value
// turns it into " $". An empty sign stays empty, so no stray blank appears.
QString signWithBlank(const QString& sign, int align)
{
    if (sign.isEmpty()) return sign;
    return align == 1 ? sign + QLatin1Char(' ') : QLatin1Char(' ') + sign;
}

// Runs sql and makes one choice per row from the integer column named key and the trimmed "name"
// column. An empty result gives an empty list.
QList<PlaceChoice> placeChoices(const Db& db, const QString& sql, const char* key)
{
    QList<PlaceChoice> list;
    db.forEach(sql, {}, [&](const QSqlRecord& r) {
        list << PlaceChoice{r.value(QString::fromLatin1(key)).toInt(),
                            r.value(QStringLiteral("name")).toString().trimmed()};
    });
    return list;
}

} // namespace

QString TPropSettings::CurrencySignText() const
{
    return signWithBlank(CurrencySign, CurrencyAlign);
}

QString TPropSettings::SecondCurrencySignText() const
{
    return signWithBlank(SecondCurrencySign, CurrencyAlign);
}

double TPropSettings::MoneyFactor() const
{
    return velmora::MoneyFactor(CurrencyFormat);
}

double TPropSettings::TaxRatePrecision() const
{
    // The same rule as the money unit: digits after the last ".".
    return velmora::MoneyFactor(TaxRateFormat);
}

// Keys missing from the file take the values of a default-built TPropSettings. The zeroing below
// also overrides stored rates: a file with CalcTax2=0 and TaxRate2=8 loads TaxRate2 as 0.
TPropSettings LoadPropSettings(const TBrenloMemIniFile& ini)
{
    TPropSettings s;
    readFields(ini, kSection, s, propFields());
    readFields(ini, kSection, s, switchedFields());
    if (!s.CalcTax) s.TaxRate = 0;
    if (!s.CalcTax2) {
        s.TaxRate2 = 0;
        s.TaxFormula2 = 0;
        s.ExemLimit2 = 0;
    }
    if (!s.CalcTax3) s.TaxRate3 = 0;
    if (!s.CalcTax4) s.TaxRate4 = 0;
    if (!s.CalcTips) {
        s.TipsRate = 0;
        s.TipsCalcMethod = 0;
    }
    // This tests whether the key exists, not whether the value is empty, so a stored empty list is
    // kept. It comes last because the default depends on the CountryId and CurrencySign read
    // above.
    if (!ini.valueExists(kSection, QStringLiteral("CurrencyDenominations")))
        s.CurrencyDenominations = DefaultCurrencyDenominations(s.CountryId, s.CurrencySign);
    return s;
}

TPropSettings SavePropSettings(TBrenloMemIniFile& ini, const TPropSettings& edited)
{
    TPropSettings s = edited;
    // Any non-positive key, including the struct's default StateId of 0, is stored as -1.
    if (s.StateId <= 0) s.StateId = -1;
    if (s.CountryId <= 0) s.CountryId = -1;
    s.CurrencySign = s.CurrencySign.trimmed();
    s.SecondCurrencySign = s.SecondCurrencySign.trimmed();
    s.CurrencyFormat = s.CurrencyFormat.trimmed();
    s.CurrencyDenominations = s.CurrencyDenominations.trimmed();
    s.TaxRateFormat = s.TaxRateFormat.trimmed();

    // Both factors come from the formats trimmed just above, so a changed currency or rate format
    // already applies to the rounding in this save.
    const double ratePrecision = s.TaxRatePrecision();
    const double moneyFactor = s.MoneyFactor();
    // A switched-off rate is saved as 0 and not rounded, which is also what LoadPropSettings would
    // give for it.
    auto rate = [&](bool on, double r) { return on ? RoundMoney(r, ratePrecision) : 0.0; };
    s.TaxRate = rate(s.CalcTax, s.TaxRate);
    s.TaxRate2 = rate(s.CalcTax2, s.TaxRate2);
    s.TaxRate3 = rate(s.CalcTax3, s.TaxRate3);
    s.TaxRate4 = rate(s.CalcTax4, s.TaxRate4);
    s.TipsRate = rate(s.CalcTips, s.TipsRate);
    // Only formula values 0 to 4 are kept; anything else is saved as 0.
    if (s.TaxFormula2 < 0 || s.TaxFormula2 > 4) s.TaxFormula2 = 0;
    // Limits are rounded even when their tax is off, and loading does not zero them either.
    s.ExemLimit2 = RoundMoney(s.ExemLimit2, moneyFactor);
    s.ExemLimit3 = RoundMoney(s.ExemLimit3, moneyFactor);
    s.ExemLimit4 = RoundMoney(s.ExemLimit4, moneyFactor);
    s.TipsExemLimit = RoundMoney(s.TipsExemLimit, moneyFactor);

    writeFields(ini, kSection, s, propFields());
    writeFields(ini, kSection, s, switchedFields());
    // In force as they are read back at the next start.
    return LoadPropSettings(ini);
}

// Copies only the number format, the trimmed sign and the alignment. The second currency takes no
// part in it.
MoneyFormat MoneyFormatOf(const TPropSettings& s)
{
    MoneyFormat f;
    f.currencyFormat = s.CurrencyFormat;
    f.currencySign = s.CurrencySign.trimmed(); // FormatMoney puts the blank itself
    f.currencyAlign = s.CurrencyAlign;
    return f;
}

// Searches propFields first, then switchedFields, and returns the first valid match. An unknown
// key gives an invalid QVariant.
QVariant PropSettingsValue(const TPropSettings& s, const QString& key)
{
    for (const auto* fields : {&propFields(), &switchedFields()})
        if (QVariant v = fieldValue(s, *fields, key); v.isValid()) return v;
    return {};
}

// Each listed Country key gets its fixed list, and 124 and 202 share one. For any other key the
// sign decides: a sign containing the character 0x20AC, or the letters EUR in any case, gets the
// first fallback list, and every other sign gets the second. For example, CountryId -1 with the
// sign "eur" matches "EUR" once uppercased.
QString DefaultCurrencyDenominations(int countryId, const QString& currencySign)
{
    switch (countryId) {
    case 15:
        return QStringLiteral("100;50;20;10;5;2;1;0.5;0.2;0.1;0.05");
    case 103:
        return QStringLiteral("100000;50000;20000;10000;5000;1000;500;200;100;50;25");
    case 117:
        return QStringLiteral("20;10;5;1;0.5;0.25;0.1;0.05;0.02;0.01;0.005");
    case 124:
    case 202:
        return QStringLiteral("1000;200;100;50;20;10;5;2;1;0.5;0.2;0.1;0.05;0.01");
    case 129:
        return QStringLiteral("100;50;10;5;1;0.5;0.2;0.1;0.05");
    case 130:
        return QStringLiteral("500;100;50;20;10;5;2;1;0.50;0.25;0.1;0.05;0.02;0.01");
    case 169:
        return QStringLiteral("1000;500;200;100;50;20;10;5;1;0.25;0.1;0.05;0.01");
    case 221:
        return QStringLiteral("100;50;20;10;5;2;1;0.5;0.2;0.1;0.05;0.02;0.01");
    default:
        break;
    }
    if (currencySign.contains(QChar(0x20AC)) || currencySign.toUpper().contains(QStringLiteral("EUR")))
        return QStringLiteral("500;100;50;20;10;5;2;1;0.5;0.20;0.10;0.05;0.02;0.01");
    return QStringLiteral("100;50;20;10;5;2;1;0.5;0.25;0.1;0.05;0.01");
}

// Returns an index into ApplyTaxPreset's table. Only the listed Country keys have one, and 147 and
// 148 share preset 1.
std::optional<int> TaxPresetForCountry(int countryId)
{
    switch (countryId) {
    case 15:
        return 0;
    case 77:
        return 2;
    case 147:
    case 148:
        return 1;
    case 194:
        return 6;
    case 211:
        return 7;
    default:
        return std::nullopt;
    }
}

// Gives the same kind of index for three State keys.
std::optional<int> TaxPresetForState(int stateId)
{
    switch (stateId) {
    case 58:
        return 3;
    case 53:
        return 4;
    case 6:
        return 5;
    default:
        return std::nullopt;
    }
}

// Overwrites only what the chosen preset sets. An index outside the table leaves s untouched.
void ApplyTaxPreset(int preset, TPropSettings& s)
{
    // One tax of a preset. When on is false, put clears only the matching Calc flag and keeps the
    // name, rate and limit already in s.
    struct Tax
    {
        bool on;
        const char* name;
        double rate;
        double limit;
    };
    // Unchanged leaves CalcTips as it is, while Off and On set it.
    enum class Tips { Off, Unchanged, On };
    struct Preset
    {
        bool included;
        Tax tax1;
        Tax tax2;
        int formula2;
        Tax tax3;
        Tax tax4;
        Tips tips;
        bool tipsName;  // the service charge is named "Service Charge"
        bool tipsLimit; // its exemption limit is reset
        // A value of -1 keeps the current TipsRate.
        double tipsRate;
        bool tipsTaxable;
    };
    static const Tax off{false, nullptr, 0, 0};
    // Indexed by the values TaxPresetForCountry and TaxPresetForState return, 0 through 7. For
    // example, preset 6 turns tax 1 on as "Tax" at 22 and switches taxes 2 to 4 off. It also turns
    // the service charge on at 10, taxable, and names it "Service Charge".
    static const Preset presets[] = {
        {true, {true, "GST", 10, 0}, off, 0, off, off, Tips::Off, true, false, -1, false},
        {true,
         {true, "VAT 0%", 0, 0},
         {true, "VAT 6%", 6, 0},
         0,
         {true, "VAT 19%", 19, 0},
         off,
         Tips::Off,
         false,
         true,
         -1,
         false},
        {true, {true, "TVA", 19.6, 0}, off, 0, off, off, Tips::Off, false, false, -1, false},
        {false,
         {true, "GST", 7, 0},
         {true, "QST", 7.5, 0},
         1,
         off,
         off,
         Tips::Unchanged,
         true,
         false,
         -1,
         false},
        {false,
         {true, "GST", 7, 0},
         {true, "PST1", 8, 0.21},
         0,
         {true, "PST2", 8, 4},
         {true, "Liquor Tax", 10, 0},
         Tips::Unchanged,
         true,
         false,
         -1,
         false},
        {false,
         {true, "GST", 7, 0},
         {true, "Liquor Tax", 10, 0},
         0,
         off,
         off,
         Tips::Unchanged,
         true,
         false,
         -1,
         false},
        {false, {true, "Tax", 22, 0}, off, 0, off, off, Tips::On, true, false, 10, true},
        {true, {true, "VAT", 11.5, 0}, off, 0, off, off, Tips::Off, false, false, -1, false},
    };
    if (preset < 0 || preset >= int(std::size(presets))) return;
    const Preset& p = presets[preset];
    // Tax 1 has no exemption limit field, so it passes nullptr and skips the limit.
    auto put = [](const Tax& t, bool& on, QString& name, double& rate, double* limit) {
        on = t.on;
        if (!t.on) return;
        name = QString::fromLatin1(t.name);
        rate = t.rate;
        if (limit) *limit = t.limit;
    };
    s.TaxesAreIncluded = p.included;
    put(p.tax1, s.CalcTax, s.TaxName, s.TaxRate, nullptr);
    put(p.tax2, s.CalcTax2, s.TaxName2, s.TaxRate2, &s.ExemLimit2);
    // The formula is set only for a tax 2 that the preset turns on.
    if (p.tax2.on) s.TaxFormula2 = p.formula2;
    put(p.tax3, s.CalcTax3, s.TaxName3, s.TaxRate3, &s.ExemLimit3);
    put(p.tax4, s.CalcTax4, s.TaxName4, s.TaxRate4, &s.ExemLimit4);
    if (p.tips != Tips::Unchanged) s.CalcTips = p.tips == Tips::On;
    if (p.tipsName) s.TipsName = QStringLiteral("Service Charge");
    if (p.tipsLimit) s.TipsExemLimit = 0;
    if (p.tipsRate >= 0) s.TipsRate = p.tipsRate;
    // Unlike the other service-charge values, taxability is always overwritten; it is false for
    // every preset except 6.
    s.TipsAreTaxable = p.tipsTaxable;
}

QList<PlaceChoice> LoadStateChoices(const Db& db)
{
    // The key names passed here must match the query columns. A field name missing from the record
    // reads as an invalid value, and toInt turns it into 0.
    return placeChoices(db, kSelectStates, "stateid");
}

QList<PlaceChoice> LoadCountryChoices(const Db& db)
{
    return placeChoices(db, kSelectCountries, "countryid");
}

} // namespace velmora
