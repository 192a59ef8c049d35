// The main window's cash commands and the shift questions of log on, log off and the order
// screen, each with this workstation's settings and the logged-in worker.
#pragma once

#include "core/Db.h"

class QWidget;

namespace velmora {

// "Enter Begin Cash": true when begin cash was recorded.
bool EnterBeginCashCommand(Db& db, QWidget* parent);
// "Reconcile Cash Drawer": true when it ran to its final question.
bool ReconcileCashDrawerCommand(Db& db, QWidget* parent);
// "End of Day": false only when refused for open or closed payments.
bool EndOfDayCommand(Db& db, QWidget* parent);
// The clock-in question after a log on and before an item is added to an order.
void ClockInQuestionCommand(Db& db, QWidget* parent);
// The clock-out question before a log off.
void ClockOutQuestionCommand(Db& db, QWidget* parent);

} // namespace velmora
