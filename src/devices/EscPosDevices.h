// Real back ends for ESC/POS receipt printers and the drawers attached to them, over any raw
// address (TCP 9100, serial, device file, CUPS raw queue).
#pragma once

#include "devices/OposDevices.h"

#include <memory>

namespace velmora {

class DeviceConfig;

std::unique_ptr<OposPosPrinter> MakeEscPosPrinter(const QString& address, const DeviceConfig& config);
std::unique_ptr<OposCashDrawer> MakeEscPosDrawer(const QString& address, const DeviceConfig& config);

} // namespace velmora
