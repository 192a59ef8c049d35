// The till, Z-out, shift and end-of-day values of this workstation and its logged-in worker, as
// the settings and the log-on hold them now.
#pragma once

#include "cash/EndOfDay.h"
#include "cash/Shifts.h"
#include "cash/TillCounts.h"
#include "cash/ZOut.h"

#include <QStringList>

namespace velmora {

TillContext CurrentTill();
ZOutSettings CurrentZOutSettings();
ShiftSettings CurrentShiftSettings();
EndOfDaySettings CurrentEndOfDaySettings();
ZOutPrint CurrentZOutPrintMode();

// What the count windows show: the money format (amounts in the fields without grouping, so
// they read back) and the notes and coins the calculator lists.
struct CountFieldSettings
{
    QString currencyFormat = QStringLiteral("0.00");
    MoneyFormat money;
    QList<double> denominations;
};
CountFieldSettings CurrentCountFieldSettings();

// The denominations of a ";"-separated list, each read with "." as decimal separator; values
// that are not numbers are left out.
QList<double> ParseDenominations(const QString& list);

} // namespace velmora
