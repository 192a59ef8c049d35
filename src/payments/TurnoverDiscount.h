// The turnover table: a client's standing discount raised from the client's total sales.
#pragma once

#include "core/Db.h"
#include "settings/BrenloMemIniFile.h"

namespace velmora {

// One threshold of turnover and the discount per cent it gives.
using TTDPair = TTurnoverPair;

class TTurnoverDiscount
{
public:
    TTurnoverDiscount() = default;
    explicit TTurnoverDiscount(TTurnoverList pairs) : m_pairs(std::move(pairs)) {}
    // The settings text "threshold;discount;threshold;discount", "." decimals whatever the
    // locale; a last threshold without its discount gives 0.
    static TTurnoverDiscount FromText(const QString& text);
    QString text() const;

    // The discount of the last pair, in the stored order, whose threshold is strictly below the
    // turnover; 0 when none is.
    double DiscountFor(double turnover) const;
    const TTurnoverList& pairs() const { return m_pairs; }

private:
    TTurnoverList m_pairs;
};

// Sets the client's disc_perc from the sum of all the client's sales orders by the table. A
// discount of 0 or less never replaces the one the client has. True when disc_perc changed.
bool UpdateTurnoverDiscount(Db& db, int clientId, const TTurnoverDiscount& table);

} // namespace velmora
