/*
 * Spells a money amount in English or Spanish words for printing. splitAmount first rounds the
 * absolute value and splits it into a whole part and a fraction in hundredths (or thousandths for
 * the dinar country). The whole part is spelled from small lookup tables, group by group, with
 * larger scales handled recursively. The sign is added back as a word only when something non-zero
 * remains after rounding, and upperFirst capitalises the result last. Each table entry carries its
 * own trailing blank, which the joining code relies on.
 */
#include "printing/AmountInWords.h"

#include "core/Money.h"

#include <cmath>

namespace velmora {

namespace {

// Splits a rounded amount into its integer part and the fraction in units of 1/divisor.
void splitAmount(double amount, qint64 divisor, qint64& whole, qint64& fraction)
{
    // The sign is dropped here; the callers add it back as a word. For example, 123.50 with
    // divisor 100 gives scaled 12350, so whole is 123 and fraction is 50; llround absorbs values
    // such as 12349.9999.
    const qint64 scaled = std::llround(RoundMoney(std::fabs(amount), double(divisor)) * double(divisor));
    whole = scaled / divisor;
    fraction = scaled % divisor;
}

// Capitalises the first letter only if no other non-blank character comes before it. "  one"
// becomes "  One", while "50 centavos" stays unchanged because the digit stops the scan.
QString upperFirst(QString s)
{
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i].isLetter()) {
            s[i] = s[i].toUpper();
            break;
        }
        if (!s[i].isSpace()) break;
    }
    return s;
}

// Entries 0 to 20 each end in a blank; entry 0 is empty so that zero parts add nothing.
const char* const kEnglishUnits[] = {
    "",          "one ",     "two ",     "three ",     "four ",     "five ",     "six ",
    "seven ",    "eight ",   "nine ",    "ten ",       "eleven ",   "twelve ",   "thirteen ",
    "fourteen ", "fifteen ", "sixteen ", "seventeen ", "eighteen ", "nineteen ", "twenty "};
const char* const kEnglishTens[] = {"",      "",      "twenty",  "thirty", "forty",
                                    "fifty", "sixty", "seventy", "eighty", "ninety"};

QString englishBelowHundred(int n)
{
    if (n <= 20) return QString::fromLatin1(kEnglishUnits[n]);
    const int tens = n / 10;
    const int unit = n % 10;
    // A round ten gets a trailing blank; other numbers join tens and unit with a hyphen. For
    // example, 45 gives "forty-five " and 40 gives "forty ".
    if (unit == 0) return QString::fromLatin1(kEnglishTens[tens]) + QLatin1Char(' ');
    return QString::fromLatin1(kEnglishTens[tens]) + QLatin1Char('-') +
           QString::fromLatin1(kEnglishUnits[unit]);
}

QString englishBelowThousand(int n)
{
    QString words;
    // For example, 123 gives "one " + " hundred " + "twenty-three ". The double blank comes from
    // joining the pieces, and an n that is a multiple of 100 ends with the empty unit entry.
    if (n >= 100) words = QString::fromLatin1(kEnglishUnits[n / 100]) + QStringLiteral(" hundred ");
    return words + englishBelowHundred(n % 100);
}

QString englishWhole(qint64 n)
{
    static const char* const scales[] = {" billion ", " million ", " thousand "};
    static const qint64 sizes[] = {1000000000LL, 1000000LL, 1000LL};
    QString words;
    // Groups are taken from billions down, and each is removed before the next. For 1234567 the
    // billions group is 0 and skipped, the millions group 1 gives "one  million ", the thousands
    // group 234 follows, and 567 is left for the last line.
    for (int i = 0; i < 3; ++i) {
        const qint64 group = n / sizes[i];
        if (group == 0) continue;
        // Above the billions the group itself is spelled the same way.
        words += (group >= 1000 ? englishWhole(group) : englishBelowThousand(int(group))) +
                 QString::fromLatin1(scales[i]);
        n %= sizes[i];
    }
    // A zero remainder adds nothing, so a whole part of 0 comes out as an empty string.
    return words + englishBelowThousand(int(n));
}

// Entry 1 is "un", the form used before a noun, as in "un millon" and "veintiun".
const char* const kSpanishUnits[] = {
    "",         "un ",     "dos ",       "tres ",       "cuatro ",    "cinco ",      "seis ",
    "siete ",   "ocho ",   "nueve ",     "diez ",       "once ",      "doce ",       "trece ",
    "catorce ", "quince ", "dieciseis ", "diecisiete ", "dieciocho ", "diecinueve ", "veinte "};
// Entries 0 to 2 are empty because 0 to 29 never reach this table.
const char* const kSpanishTens[] = {"",           "",         "",         "treinta ", "cuarenta ",
                                    "cincuenta ", "sesenta ", "setenta ", "ochenta ", "noventa "};
const char* const kSpanishHundreds[] = {"",
                                        "ciento ",
                                        "doscientos ",
                                        "trescientos ",
                                        "cuatrocientos ",
                                        "quinientos ",
                                        "seiscientos ",
                                        "setecientos ",
                                        "ochocientos ",
                                        "novecientos "};

QString spanishBelowHundred(int n)
{
    if (n <= 20) return QString::fromLatin1(kSpanishUnits[n]);
    // 21 to 29 are written as one word. For example, 23 gives "veinti" + "tres ".
    if (n < 30) return QStringLiteral("veinti") + QString::fromLatin1(kSpanishUnits[n % 10]);
    QString words = QString::fromLatin1(kSpanishTens[n / 10]);
    // 31 to 99 join tens and unit with "y ". For example, 45 gives "cuarenta y cinco ", while 40
    // gives just "cuarenta ".
    if (n % 10 != 0) words += QStringLiteral("y ") + QString::fromLatin1(kSpanishUnits[n % 10]);
    return words;
}

QString spanishBelowThousand(int n)
{
    // Exactly 100 is "cien". From 101 to 199 the table entry "ciento " is used instead.
    if (n == 100) return QStringLiteral("cien ");
    return QString::fromLatin1(kSpanishHundreds[n / 100]) + spanishBelowHundred(n % 100);
}

QString spanishBelowMillion(int n)
{
    const int thousands = n / 1000;
    QString words;
    // 1000 to 1999 start with a bare "mil ", without "un". For example, 1500 gives "mil quinientos
    // ".
    if (thousands == 1)
        words = QStringLiteral("mil ");
    else if (thousands > 1)
        words = spanishBelowThousand(thousands) + QStringLiteral("mil ");
    return words + spanishBelowThousand(n % 1000);
}

QString spanishWhole(qint64 n)
{
    const qint64 millions = n / 1000000;
    QString words;
    // One million is "un millon"; more than one takes "millones". Counts of a million millions or
    // more are spelled recursively.
    if (millions == 1)
        words = QStringLiteral("un millon ");
    else if (millions > 1)
        words = (millions >= 1000000 ? spanishWhole(millions) : spanishBelowMillion(int(millions))) +
                QStringLiteral("millones ");
    return words + spanishBelowMillion(int(n % 1000000));
}

} // namespace

QString EnglishAmountInWords(double amount, int countryId)
{
    // This country's currency has a fraction in thousandths, so the amount is split by 1000 rather
    // than 100.
    const bool dinars = countryId == DinarCountryId;
    qint64 whole = 0;
    qint64 fraction = 0;
    splitAmount(amount, dinars ? 1000 : 100, whole, fraction);
    // The currency word appears only for dinars; otherwise the text ends in the joining blank.
    QString text = englishWhole(whole) + QLatin1Char(' ') + (dinars ? QStringLiteral("dinars") : QString());
    // The fraction is written in digits. For example, 1.5 dinars gives fraction 500 and adds ",
    // 500".
    if (fraction != 0) text += QStringLiteral(", ") + QString::number(fraction);
    // An amount that rounds to zero gets no "minus", so -0.001 with divisor 100 reads as an empty,
    // unsigned text.
    if (amount < 0 && (whole != 0 || fraction != 0)) text.prepend(QStringLiteral("minus "));
    return upperFirst(text);
}

QString SpanishAmountInWords(double amount)
{
    qint64 whole = 0;
    qint64 cents = 0;
    splitAmount(amount, 100, whole, cents);
    QString text = spanishWhole(whole);
    if (cents != 0) {
        // "con" joins the cents only when there is a whole part. For example, 0.50 gives "50
        // centavos", which upperFirst leaves lowercase.
        if (whole != 0) text += QStringLiteral("con ");
        text += QString::number(cents) + QStringLiteral(" centavos");
    }
    if (amount < 0 && (whole != 0 || cents != 0)) text.prepend(QStringLiteral("menos "));
    return upperFirst(text);
}

} // namespace velmora
