// Real back ends for ESC/POS receipt printers and the drawers attached to them, over any raw
// address (TCP 9100, serial, device file, CUPS raw queue).
//
// The device configuration entry is "escpos ADDRESS [codepage=NAME] [statustimeout=MS]": the code
// page the printer is set to (CP1252 when not given; ESC t selects it at each initialisation) and
// how long a status answer may take (1500 ms when not given).
//
// Where the address can answer (tcp:, serial:), the printer is asked for its real-time status
// before and after each job: a printer that does not answer, is offline, has its cover open or is
// out of paper fails the job with that reason. Before a job a dead connection is opened again and
// the printer initialised again. A file: or cups: address cannot answer: there the job counts as
// done once its bytes are written, as for any spooled printer.
#pragma once

#include "devices/OposDevices.h"

#include <memory>

namespace velmora {

class DeviceConfig;

constexpr int kEscPosStatusTimeoutMs = 1500;

std::unique_ptr<OposPosPrinter> MakeEscPosPrinter(const QString& deviceLine, const DeviceConfig& config);
std::unique_ptr<OposCashDrawer> MakeEscPosDrawer(const QString& deviceLine, const DeviceConfig& config);

} // namespace velmora
