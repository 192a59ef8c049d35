#include "app/Startup.h"

#include "core/AppValues.h"
#include "core/DataModule.h"
#include "core/SingleInstance.h"
#include "core/Trace.h"
#include "core/Translation.h"
#include "core/ui/WindowTranslator.h"
#include "shell/MessageBoxPrompter.h"
#include "shell/TfrmMain.h"

#include <QApplication>
#include <QFileInfo>
#include <QLocale>
#include <QTimer>

namespace velmora {

StartupHooks& Hooks()
{
    static StartupHooks h;
    return h;
}

int RunVelmora(int argc, char** argv)
{
    // A second copy only asks the first to come forward: it needs no display for that.
    TraceMark(QStringLiteral("p 1"));
    const QString exe = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    if (SingleInstanceGuard::ActivateRunningInstance(exe)) return 0;

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velmora"));
    QApplication::setApplicationVersion(QStringLiteral("1.0"));
    SingleInstanceGuard guard;
    guard.listen(exe);

    SetAppDir(QApplication::applicationDirPath());
    TraceMark(QStringLiteral("p 2"));

    MessageBoxPrompter prompter;
    SetAppPrompter(&prompter);

    TraceMark(QStringLiteral("ea 1"));
    TfrmDM dm;
    dm.Disconnect();
    (void)DataDir();

    TraceMark(QStringLiteral("ea 2"));
    TfrmMain main;
    prompter.setParentGetter([&main] { return &main; });
    guard.setActivateHandler([&main] { main.bringToFront(); });

    StartupHooks& hooks = Hooks();
    bool terminate = false;
    Translator& tr = AppTranslator();
    tr.scan(AppDir() + QStringLiteral("Language"));
    const QString lang = tr.pickLanguage(QLocale::system().name());
    if (!lang.isEmpty()) tr.load(lang);
    if (hooks.buildMainWindow) hooks.buildMainWindow(main);
    if (hooks.loadSettings && !hooks.loadSettings()) terminate = true;

    bool loggedIn = false;
    if (!terminate && hooks.runLogin) loggedIn = hooks.runLogin(main, dm);
    if (loggedIn) {
        if (hooks.afterLogin) hooks.afterLogin(main, dm);
        if (hooks.applyRights) hooks.applyRights(main, dm);
    }
    main.setLogOffHandler([&] {
        if (!hooks.runLogin || !hooks.runLogin(main, dm)) {
            main.close();
            return;
        }
        if (hooks.applyRights) hooks.applyRights(main, dm);
    });

    TraceMark(QStringLiteral("ea 3"));
    if (hooks.createHotelDataModule) hooks.createHotelDataModule(dm);
    TraceMark(QStringLiteral("ea 4"));

    int rc = 0;
    if (loggedIn) {
        TraceMark(QStringLiteral("ea 5"));
        if (hooks.createWorkWindows) hooks.createWorkWindows(main, dm);
        TraceMark(QStringLiteral("ea 6"));
        TranslateWindow(&main);
        main.show();
        TraceMark(QStringLiteral("ea 7"));
        if (hooks.onFirstShow) hooks.onFirstShow(main);
        TraceMark(QStringLiteral("p 12"));
        rc = app.exec();
        TraceMark(QStringLiteral("p 13"));
    }
    dm.Disconnect();
    if (hooks.shutdown) hooks.shutdown();
    SetAppPrompter(nullptr);
    return rc;
}

} // namespace velmora
