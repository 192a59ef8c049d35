// What the front desk reaches outside the hotel: the room chooser of the availability, the client
// window's choose modes and the client deposit. The program fills the members it has; the
// windows say what happens with an empty one.
#pragma once

#include "hotel/TfrmDMHotel.h"

#include <QDateTime>
#include <functional>
#include <optional>

namespace velmora {

struct FrontDeskHooks
{
    // A room free from from to to; none when cancelled. Empty: every room is offered.
    std::function<std::optional<int>(const QDateTime& from, const QDateTime& to)> chooseAvailableRoom;
    // The client window choosing the guest of the header (current: its guest now, 0 for none);
    // none when cancelled. Empty: a plain list of the clients is offered.
    std::function<std::optional<int>(HeaderKind kind, int headerid, int current)> chooseGuest;
    // Takes a deposit into the client's account (the payment window in deposit mode). Empty:
    // "Make Deposit" is not offered.
    std::function<void(int clientid)> makeDeposit;
    // Pays a guest's credit back at check-out in a payment method the user chooses; false when
    // cancelled. Empty: the credit stays on the guest's account.
    std::function<bool(int clientid, int stayid, double credit)> payBackCredit;
};

FrontDeskHooks& AppFrontDeskHooks();

} // namespace velmora
