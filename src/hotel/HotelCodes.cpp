/*
 * Turns the stored status, clean-flag and charge-period codes into translated labels for the
 * lists.
 */
#include "hotel/HotelCodes.h"

#include "core/Flags.h"
#include "core/Translation.h"

namespace velmora {

QString ReservationStatusLabel(int status)
{
    switch (status) {
    case code(ReservationStatus::CheckedIn):
        return Translate(15001, QStringLiteral("Checked In"));
    case code(ReservationStatus::Canceled):
        return Translate(15002, QStringLiteral("Canceled"));
    // Unknown codes read as Active, the same as code 0.
    default:
        return Translate(15000, QStringLiteral("Active"));
    }
}

QString StayStatusLabel(int status)
{
    switch (status) {
    case code(StayStatus::CheckedOut):
        return Translate(15003, QStringLiteral("Checked Out"));
    case code(StayStatus::Canceled):
        return Translate(15002, QStringLiteral("Canceled"));
    // Unknown codes read as Checked In, the same as code 0.
    default:
        return Translate(15001, QStringLiteral("Checked In"));
    }
}

QString CleanStateName(const QVariant& isclean)
{
    return IsFlagSet(isclean) ? Translate(15004, QStringLiteral("Clean"))
                              : Translate(15005, QStringLiteral("Dirty"));
}

QStringList ChargePeriodNames()
{
    // A name's index in this list equals its ChargePeriod code: 0 is In Check Out, 1 is Daily.
    return {Translate(15006, QStringLiteral("In Check Out")), Translate(15007, QStringLiteral("Daily"))};
}

} // namespace velmora
