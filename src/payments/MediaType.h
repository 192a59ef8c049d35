// Media types of payment methods (PayOption.mediatype): what a method does when it pays.
#pragma once

#include <QString>

namespace velmora {

enum class MediaType { Card = 0, Cash = 1, Check = 2, Account = 3, GiftCard = 4, LoyaltyPoints = 5 };

constexpr int code(MediaType m)
{
    return int(m);
}

// "Card", "Cash", "Check", "Account", "Gift Card", "Loyalty Points"; a value outside 1..5 reads
// as "Card" (and is paid as plain tender).
QString MediaTypeName(int mediatype);

} // namespace velmora
