// An amount spelled in words for bills and invoices: English (with dinars and fils for the
// country that counts in thousandths) and Spanish.
#pragma once

#include <QString>

namespace velmora {

// The country key whose currency is spelled as dinars with the fraction in thousandths.
constexpr int DinarCountryId = 117;

// The words keep the blanks of their pieces: "One  hundred twenty-three " + " " + currency word,
// then ", " and the fraction as a whole number when it is not 0.
QString EnglishAmountInWords(double amount, int countryId = -1);
// "Ciento veintitres con 50 centavos".
QString SpanishAmountInWords(double amount);

} // namespace velmora
