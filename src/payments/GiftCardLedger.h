// Taking a payment off a gift card and giving it back when the payment row is deleted.
#pragma once

#include "core/Db.h"

namespace velmora {

// Takes amount off the active card; the card is used up (edate set) when nothing is left.
// False, with nothing written, when the card is not active or its balance no longer covers
// the amount (another workstation used it meanwhile).
bool RedeemGiftCard(Db& db, int giftcardid, double amount);

// Gives amount back to this card and makes a used-up card active again. False when the card is
// gone.
bool RestoreGiftCard(Db& db, int giftcardid, double amount);

// For payment rows that did not keep the card's key: gives amount back to the sold card with this code (the
// newest when codes repeat) and makes a used-up card active again. False when no sold card has the code.
bool RestoreGiftCard(Db& db, const QString& code, double amount);

} // namespace velmora
