// velmora: wires the subsystems into the start-up sequence and runs it.
#include "app/Startup.h"
#include "core/AppValues.h"
#include "core/DataModule.h"
#include "core/Prompter.h"
#include "core/ui/TfrmWorkstations.h"
#include "db/VersionCheck.h"
#include "inventory/StockEngine.h"
#include "settings/SettingsFile.h"
#include "shell/TfrmMain.h"

#include <QAction>
#include <QMenu>

using namespace velmora;

namespace {

// The database the login opens until the login window takes its descriptor from the settings.
QString defaultDescriptor()
{
    const QString env = qEnvironmentVariable("VELMORA_DB");
    return env.isEmpty() ? DataDir() + QStringLiteral("quorv-test.fdb") : env;
}

void wire()
{
    StartupHooks& h = Hooks();
    h.loadSettings = [] { return LoadAllSettingsAtStart(); };
    // The settings are written last, after whatever else the shutdown releases.
    h.shutdown = [previous = h.shutdown] {
        if (previous) previous();
        SaveSettingsAtExit();
    };
    h.runLogin = [](TfrmMain&, TfrmDM& dm) {
        const QString descriptor = defaultDescriptor();
        if (!dm.OpenDatabase(descriptor)) return false;
        if (!CheckDatabaseVersion(dm.co())) return false;
        dm.RegisterWorkstation(TfrmDM::ComputerName(), ConnectionDescriptor::parse(descriptor).database);
        return true;
    };
    h.createWorkWindows = [](TfrmMain& main, TfrmDM& dm) {
        QAction* ws = main.configurationMenu()->addAction(QObject::tr("Workstations..."));
        ws->setObjectName(QStringLiteral("actWorkstations"));
        QObject::connect(ws, &QAction::triggered, &main, [&main, &dm] {
            main.ShowChildWindow(new TfrmWorkstations(dm.co(), &main));
        });
    };
}

} // namespace

int main(int argc, char** argv)
{
    InstallStockEngineHooks();
    wire();
    return RunVelmora(argc, argv);
}
