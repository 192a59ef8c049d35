// Creates the control object for a logical device name: the first step of opening a device.
// The configured factory looks the name up in the device configuration; a name that is not
// there gives a control whose open reports "no such device", as the control objects do.
//
// Services: "simulator" (every kind), "escpos ADDRESS [codepage=NAME] [statustimeout=MS]"
// (Printer, CashDrawer; see EscPosDevices.h).
#pragma once

#include "devices/OposDevices.h"

#include <memory>

namespace velmora {

class DeviceConfig;

class DeviceFactory
{
public:
    virtual ~DeviceFactory() = default;
    // Null with error set when the control cannot be created at all.
    virtual std::unique_ptr<OposDevice> create(DeviceKind kind, const QString& logicalName,
                                               QString& error) = 0;
};

class ConfiguredDeviceFactory : public DeviceFactory
{
public:
    // config is read at each creation, so later edits count.
    explicit ConfiguredDeviceFactory(const DeviceConfig* config = nullptr) : m_config(config) {}
    std::unique_ptr<OposDevice> create(DeviceKind kind, const QString& logicalName, QString& error) override;

private:
    const DeviceConfig* m_config;
};

// The process factory: a configured one over AppDeviceConfig() unless replaced.
DeviceFactory& AppDeviceFactory();
void SetAppDeviceFactory(DeviceFactory* factory);

} // namespace velmora
