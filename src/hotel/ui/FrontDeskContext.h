// What the front-desk windows share: the data module, the prompter, the clock, the settings in
// force (read when needed: the property window may change them) and the way between the lists
// and the reservation and stay windows.
#pragma once

#include "core/Clock.h"
#include "core/Prompter.h"
#include "hotel/Folio.h"
#include "hotel/TfrmDMHotel.h"
#include "orders/Totals.h"

#include <functional>

namespace velmora {

struct FrontDeskNavigation
{
    std::function<void(int stayresid)> openReservation; // 0: a new reservation
    std::function<void(int stayid)> openStay;           // 0: a new walk-in stay
    std::function<void()> showReservations;
    std::function<void()> showStays;
};

struct FrontDeskContext
{
    TfrmDMHotel& dm;
    Prompter& prompter;
    const Clock& clock;
    std::function<TotalsSettings()> settings;
    std::function<FolioProperty()> property;
    // The role grants "Show Delete button for Stays".
    std::function<bool()> canDeleteStays;
    FrontDeskNavigation nav;
};

} // namespace velmora
