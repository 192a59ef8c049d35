// "Print Form...": the client's form template expanded, previewed, printed or saved as PDF.
#pragma once

#include "core/Db.h"

class QWidget;

namespace velmora {

class Prompter;

void PrintClientForm(Db& db, Prompter& prompter, int clientId, int workerId, QWidget* parent);

} // namespace velmora
