/*
 * Builds device controls from a configuration entry made of a service word and an address, and
 * holds the replaceable process factory.
 */
#include "devices/DeviceFactory.h"

#include "devices/DeviceConfig.h"
#include "devices/EscPosDevices.h"
#include "devices/SimDevices.h"

namespace velmora {

std::unique_ptr<OposDevice> ConfiguredDeviceFactory::create(DeviceKind kind, const QString& logicalName,
                                                            QString& error)
{
    const DeviceConfig& config = m_config ? *m_config : AppDeviceConfig();
    const QString entry = config.service(kind, logicalName).trimmed();
    const qsizetype blank = entry.indexOf(u' ');
    const QString service = (blank < 0 ? entry : entry.left(blank)).toLower();
    const QString address = blank < 0 ? QString() : entry.mid(blank + 1).trimmed();

    if (service == QLatin1String("simulator")) {
        // The shared simulator state for this kind and name decides whether creation itself fails.
        auto state = AppSimulators().state(kind, logicalName);
        if (state->failCreate) {
            error = state->createError;
            return nullptr;
        }
        return MakeSimDevice(kind, state);
    }
    if (service == QLatin1String("escpos") && kind == DeviceKind::Printer)
        return MakeEscPosPrinter(address, config);
    if (service == QLatin1String("escpos") && kind == DeviceKind::CashDrawer)
        return MakeEscPosDrawer(address, config);

    // An unknown name, or a service this build has not, fails at open like a missing service object.
    auto stand = std::make_shared<SimState>();
    // An empty entry means the name is not configured (NoExist). A configured name whose service
    // does not fit the kind gives NoService, for example escpos for a Scanner.
    stand->openResult = entry.isEmpty() ? OposResult::NoExist : OposResult::NoService;
    return MakeSimDevice(kind, stand);
}

namespace {
ConfiguredDeviceFactory g_configured;
DeviceFactory* g_factory = &g_configured;
} // namespace

DeviceFactory& AppDeviceFactory()
{
    return *g_factory;
}
void SetAppDeviceFactory(DeviceFactory* factory)
{
    g_factory = factory ? factory : &g_configured;
}

} // namespace velmora
