// The choices the front desk asks for: the stay of an account posting ("Choose Stay"), a room
// for a new room line and the guest of a header. Rooms and guests go through the front desk's
// hooks when the program has filled them, else through plain lists.
#pragma once

#include "hotel/FrontDesk.h"
#include "hotel/FrontDeskHooks.h"

#include <optional>

class QWidget;

namespace velmora {

// The "Choose Stay" dialog over several checked-in stays; none when cancelled.
std::optional<int> ShowChooseStay(const QList<OpenStay>& stays, QWidget* parent = nullptr);

std::optional<int> ChooseRoomForLine(const Db& db, const QDateTime& from, const QDateTime& to,
                                     QWidget* parent = nullptr);
std::optional<int> ChooseGuestFor(const Db& db, HeaderKind kind, int headerid, int current,
                                  QWidget* parent = nullptr);

} // namespace velmora
