// The test bill of the bill configuration: a small built-in order printed with the template and
// printer settings being edited, so the printer, the layout and the drawer can be tried before any
// order exists.
#pragma once

#include "printing/BillSnapshot.h"
#include "printing/TemplateEngine.h"

#include <QString>

namespace velmora {

class Prompter;
class TPOSCashDrawer;
class TPOSPrinter;
struct TBillConfig;
struct TPropSettings;

// Three lines (one with a modifier) and a cash payment with change. The property, worker and
// formats are those of base (a worker of its own only when base has none); the taxes and the
// service charge are computed as the property settings in globals say.
BillSnapshot SampleBillSnapshot(const BillSnapshot& base, const TPropSettings& property);

// What the preview of the configuration window shows: tmpl expanded over sample exactly as the
// test bill prints it, after a line "<propertylogo>" when the logo is printed.
QString PreviewTestBill(const QString& tmpl, const BillSnapshot& sample, const TBillConfig& config,
                        TemplateKind kind = TemplateKind::Bill);

// Expands tmpl over sample as a bill and prints it with config on printer. The drawer opens
// before printing (CashDrawerMode 0) or after a successful print (1), as for a real bill; a
// failed drawer does not stop the print. Every failure is shown. True when printed.
bool PrintTestBill(const QString& tmpl, const BillSnapshot& sample, const TBillConfig& config,
                   TPOSPrinter& printer, TPOSCashDrawer& drawer, Prompter& prompter);

} // namespace velmora
