// The test bill of the bill configuration: a small built-in order printed with the template and
// printer settings being edited, so the printer, the layout and the drawer can be tried before any
// order exists.
#pragma once

#include "printing/BillSnapshot.h"

#include <QString>

namespace velmora {

class Prompter;
class TPOSCashDrawer;
class TPOSPrinter;
struct TBillConfig;

// Three lines (one with a modifier), a sales tax and a cash payment with change. The property,
// worker and formats come from base; where base has no property name or worker the sample's own
// are used.
BillSnapshot SampleBillSnapshot(const BillSnapshot& base = BillSnapshot());

// Expands tmpl over sample as a bill and prints it with config on printer. The drawer opens
// before printing (CashDrawerMode 0) or after a successful print (1), as for a real bill; a
// failed drawer does not stop the print. Every failure is shown. True when printed.
bool PrintTestBill(const QString& tmpl, const BillSnapshot& sample, const TBillConfig& config,
                   TPOSPrinter& printer, TPOSCashDrawer& drawer, Prompter& prompter);

} // namespace velmora
