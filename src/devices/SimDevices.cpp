/*
 * Keeps the shared state of each simulated device, one per device kind and logical name, builds
 * the control object for a kind, and lets code feed data to whichever simulated scanner or card
 * reader is open by looking up the live pointer in its state.
 */
#include "devices/SimDevices.h"

#include "devices/SimDisplay.h"
#include "devices/SimDrawer.h"
#include "devices/SimFiscal.h"
#include "devices/SimMsr.h"
#include "devices/SimPrinter.h"
#include "devices/SimScanner.h"

#include <cmath>

namespace velmora {

using namespace sim;

std::shared_ptr<SimState> SimulatorBank::state(DeviceKind kind, const QString& logicalName)
{
    // Names are folded to lower case, so "Scanner1" and "scanner1" share one state, while the
    // kind's section keeps a printer and a drawer with the same name apart.
    const QString key = DeviceSection(kind) + u'/' + logicalName.toLower();
    auto& s = m_states[key];
    if (!s) s = std::make_shared<SimState>();
    return s;
}

SimulatorBank& AppSimulators()
{
    static SimulatorBank bank;
    return bank;
}

namespace {

template <class T> T* liveAs(DeviceKind kind, const QString& name)
{
    // Null when no control of that state is open, or when the open one is not a T.
    return dynamic_cast<T*>(AppSimulators().state(kind, name)->live);
}

} // namespace

std::unique_ptr<OposDevice> MakeSimDevice(DeviceKind kind, std::shared_ptr<SimState> state)
{
    switch (kind) {
    case DeviceKind::Printer:
        return std::make_unique<SimPrinter>(std::move(state));
    case DeviceKind::CashDrawer:
        return std::make_unique<SimDrawer>(std::move(state));
    case DeviceKind::LineDisplay:
        return std::make_unique<SimDisplay>(std::move(state));
    case DeviceKind::Scanner:
        return std::make_unique<SimScanner>(std::move(state));
    case DeviceKind::Msr:
        return std::make_unique<SimMsr>(std::move(state));
    case DeviceKind::FiscalPrinter:
        return std::make_unique<SimFiscal>(std::move(state));
    }
    return nullptr;
}

bool SimFeedLabel(const QString& name, const QString& label)
{
    auto* s = liveAs<SimScanner>(DeviceKind::Scanner, name);
    if (s) s->feed(label);
    return s;
}

bool SimFeedCard(const QString& name, const MsrData& data)
{
    auto* m = liveAs<SimMsr>(DeviceKind::Msr, name);
    if (m) m->feed(data);
    return m;
}

bool SimFeedCardError(const QString& name, const MsrError& error)
{
    auto* m = liveAs<SimMsr>(DeviceKind::Msr, name);
    if (m) m->feed(error);
    return m;
}

void SimCloseDrawer(const QString& name)
{
    // Works whether or not a control is open, and creates the state if it does not exist yet.
    AppSimulators().state(DeviceKind::CashDrawer, name)->drawerOpen = false;
}

qint64 ToOposCurrency(double amount)
{
    // OPOS currency carries four implied decimals, so 1.23456 becomes 12345.6 and llround makes it
    // 12346.
    return qint64(std::llround(amount * 10000.0));
}

} // namespace velmora
