// Simulated devices of every kind: they record each call they receive and can be told to fail any
// step with any result code. The demonstration mode and the tests use them through the logical
// name service "simulator"; scanners and card readers are fed from code.
#pragma once

#include "devices/OposDevices.h"

#include <QHash>
#include <QList>
#include <QStringList>
#include <memory>

namespace velmora {

// What one simulated logical device is told to do and what it has received. It outlives the
// control objects, so a test can set it up before the device is opened and read it afterwards.
struct SimState
{
    bool failCreate = false;
    QString createError = QStringLiteral("Class not registered");
    int version = kControlVersion;
    OposResult openResult = OposResult::Success;
    OposResult claimResult = OposResult::Success;
    bool enableFails = false;
    // Result of the device's own operations (print, cut, open drawer, display ...).
    OposResult operationResult = OposResult::Success;
    bool capTransaction = true;

    QStringList calls; // every call in order: "open Name", "claim 1000", "enable 1", "print ..."
    QString printed;   // text printed on the receipt station
    int cuts = 0;
    int drawerOpenings = 0;
    bool drawerOpen = false;
    QStringList displayed; // line display texts

    OposDevice* live = nullptr; // the open control, if any
};

class SimulatorBank
{
public:
    // The state of a simulated logical device, made on first use.
    std::shared_ptr<SimState> state(DeviceKind kind, const QString& logicalName);
    void clear() { m_states.clear(); }

private:
    QHash<QString, std::shared_ptr<SimState>> m_states;
};

SimulatorBank& AppSimulators();

// A control object for a simulated device of a kind, driven by state.
std::unique_ptr<OposDevice> MakeSimDevice(DeviceKind kind, std::shared_ptr<SimState> state);

// Hands data to an open simulated scanner or card reader as the device would (false when none is open).
bool SimFeedLabel(const QString& logicalName, const QString& label);
bool SimFeedCard(const QString& logicalName, const MsrData& data);
bool SimFeedCardError(const QString& logicalName, const MsrError& error);
// Closes the drawer of a simulated cash drawer.
void SimCloseDrawer(const QString& logicalName);

} // namespace velmora
