// Numbers typed into the windows: one parser for every number field, which follows the money
// format's decimal point (or the user's own) and says why it refuses a text.
#pragma once

#include <QString>
#include <optional>

namespace velmora {

struct NumberRule
{
    int decimals = -1; // most digits after the decimal point; -1 any, 0 a whole number
    std::optional<double> min;
    std::optional<double> max;
    bool allowEmpty = false; // an empty field is no value rather than a refusal
};

// An amount of money: as many decimals as the money format shows, not negative.
NumberRule MoneyRule();
// A percentage from 0 to 100.
NumberRule PercentRule();

struct ParsedNumber
{
    bool ok = false;
    bool empty = false; // the text was empty (and the rule allowed it)
    double value = 0;
    QString error; // the refusal, naming the field, when not ok
};

// Accepts an optional sign, digits and one decimal point ("." as in the money format, or the
// user's locale's own). Never drops a character it does not understand: thousands
// separators, exponents and letters are refused.
ParsedNumber ParseNumber(const QString& text, const QString& fieldCaption, const NumberRule& rule);

} // namespace velmora
