/*
 * Maps a payment method's media type code to its display name.
 */
#include "payments/MediaType.h"

namespace velmora {

QString MediaTypeName(int mediatype)
{
    switch (mediatype) {
    case code(MediaType::Cash):
        return QStringLiteral("Cash");
    case code(MediaType::Check):
        return QStringLiteral("Check");
    case code(MediaType::Account):
        return QStringLiteral("Account");
    case code(MediaType::GiftCard):
        return QStringLiteral("Gift Card");
    case code(MediaType::LoyaltyPoints):
        return QStringLiteral("Loyalty Points");
    default:
        // Card is code 0, so 0 and every unlisted code share this name.
        return QStringLiteral("Card");
    }
}

} // namespace velmora
