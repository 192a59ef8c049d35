// Kinds of point-of-sale devices, the result codes their control objects return, and the
// values a few operations take.
#pragma once

#include <QString>

namespace velmora {

enum class DeviceKind { Printer, CashDrawer, LineDisplay, Scanner, Msr, FiscalPrinter };

// The kind as it appears in messages ("Printer", "Cash Drawer", ...). Receipt and fiscal
// printers are both "Printer".
QString DeviceCaption(DeviceKind kind);
// The section of the device configuration that lists a kind's logical names ("POSPrinter", ...).
QString DeviceSection(DeviceKind kind);

// Result codes of the control objects. Other values may come from a service and are kept as they are.
enum class OposResult : int {
    Success = 0,
    Closed = 101,
    Claimed = 102,
    NotClaimed = 103,
    NoService = 104,
    Disabled = 105,
    Illegal = 106,
    NoHardware = 107,
    Offline = 108,
    NoExist = 109,
    Exists = 110,
    Failure = 111,
    Timeout = 112,
    Busy = 113,
    Extended = 114,
};

inline int code(OposResult r)
{
    return static_cast<int>(r);
}
inline bool ok(OposResult r)
{
    return r == OposResult::Success;
}

// Receipt station of a printer, and transaction control values.
enum class PrinterStation : int { Journal = 1, Receipt = 2, Slip = 4 };
enum class TransactionControl : int { Transaction = 11, Normal = 12 };
enum class DisplayAttribute : int { Normal = 0, Blink = 1 };

// Control object version 1.9.0 as the control reports it.
constexpr int kMinimumControlVersion = 1009000;
// The version the control objects of this build report.
constexpr int kControlVersion = 1014001;

// What a card reader hands to its listener, in the order the reader delivers it.
struct MsrData
{
    QString track1, track2, track3;
    QString accountNumber, expirationDate;
    QString title, firstName, middleInitial, surname, serviceCode, suffix;
};

struct MsrError
{
    int resultCode = 0;
    int extendedResultCode = 0;
    int errorLocus = 0;
};

} // namespace velmora
