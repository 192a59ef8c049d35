/*
 * Runs the program's start-up and shutdown around a table of optional hooks, which must be filled
 * before RunVelmora reads them. RunVelmora claims the single-instance guard first. It then builds
 * the application, prompter, data module and main window. Next it calls each hook that is set, in
 * a fixed order: main window, settings, login, after-login and rights, and the hotel data module.
 * The work windows, the first show and the event loop follow only after a successful login. Nearly
 * every hook call goes through guarded, so a throwing hook is reported and the sequence carries on
 * with a default-constructed result.
 */
#include "app/Startup.h"

#include "core/AppValues.h"
#include "core/DataModule.h"
#include "core/SingleInstance.h"
#include "core/Trace.h"
#include "core/Translation.h"
#include "core/ui/WindowTranslator.h"
#include "shell/GuardedApplication.h"
#include "shell/MessageBoxPrompter.h"
#include "shell/TfrmMain.h"

#include <QFileInfo>
#include <QLocale>
#include <QTimer>

namespace velmora {

// A function-local static: every caller shares one hooks table, created on first use.
StartupHooks& Hooks()
{
    static StartupHooks h;
    return h;
}

namespace {
// A start-up step that fails shows its error like any event handler would; the sequence goes on.
template <typename Fn> auto guarded(Fn&& fn) -> decltype(fn())
{
    try {
        return fn();
    } catch (...) {
        GuardedApplication::ReportUnexpected(std::current_exception());
        // For a bool step the value-initialized result is false, so a throwing loadSettings
        // requests termination and a throwing runLogin counts as no login.
        return decltype(fn())();
    }
}
} // namespace

int RunVelmora(int argc, char** argv)
{
    // The claim comes before anything else; a second copy only asks the first to come
    // forward and needs no display for that.
    TraceMark(QStringLiteral("p 1"));
    // The same canonical executable path is passed to claim and to listen.
    const QString exe = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    SingleInstanceGuard guard;
    // A second copy ends here with exit code 0, before any application object exists.
    if (!guard.claim(exe)) return 0;

    GuardedApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velmora"));
    QApplication::setApplicationVersion(QStringLiteral("1.0"));
    guard.listen(exe);

    SetAppDir(QApplication::applicationDirPath());
    TraceMark(QStringLiteral("p 2"));

    MessageBoxPrompter prompter;
    SetAppPrompter(&prompter);

    TraceMark(QStringLiteral("ea 1"));
    TfrmDM dm(prompter);
    dm.Disconnect();
    (void)DataDir();

    TraceMark(QStringLiteral("ea 2"));
    TfrmMain main;
    // The prompter is made before the main window, so it finds its parent window through this
    // getter when it needs one.
    prompter.setParentGetter([&main] { return &main; });
    guard.setActivateHandler([&main] { main.bringToFront(); });

    StartupHooks& hooks = Hooks();
    bool terminate = false;
    Translator& tr = AppTranslator();
    tr.scan(AppDir() + QStringLiteral("Language"));
    const QString lang = tr.pickLanguage(QLocale::system().name());
    if (!lang.isEmpty()) tr.load(lang);
    if (hooks.buildMainWindow) guarded([&] { hooks.buildMainWindow(main); });
    // Termination only skips the login; loggedIn stays false, so no window is shown and RunVelmora
    // returns 0 after the cleanup below.
    if (hooks.loadSettings && !guarded([&] { return hooks.loadSettings(); })) terminate = true;

    bool loggedIn = false;
    if (!terminate && hooks.runLogin) loggedIn = guarded([&] { return hooks.runLogin(main, dm); });
    if (loggedIn) {
        if (hooks.afterLogin) guarded([&] { hooks.afterLogin(main, dm); });
        if (hooks.applyRights) guarded([&] { hooks.applyRights(main, dm); });
    }
    // The handler repeats the login hook; a failed or cancelled login closes the main window
    // instead of applying rights.
    main.setLogOffHandler([&] {
        if (!hooks.runLogin || !guarded([&] { return hooks.runLogin(main, dm); })) {
            main.close();
            return;
        }
        if (hooks.applyRights) hooks.applyRights(main, dm);
    });

    TraceMark(QStringLiteral("ea 3"));
    if (hooks.createHotelDataModule) guarded([&] { hooks.createHotelDataModule(dm); });
    TraceMark(QStringLiteral("ea 4"));

    int rc = 0;
    if (loggedIn) {
        TraceMark(QStringLiteral("ea 5"));
        if (hooks.createWorkWindows) guarded([&] { hooks.createWorkWindows(main, dm); });
        TraceMark(QStringLiteral("ea 6"));
        TranslateWindow(&main);
        main.show();
        TraceMark(QStringLiteral("ea 7"));
        if (hooks.onFirstShow) guarded([&] { hooks.onFirstShow(main); });
        TraceMark(QStringLiteral("p 12"));
        rc = app.exec();
        TraceMark(QStringLiteral("p 13"));
    }
    // The cleanup runs whether or not anyone logged in, and the prompter is unregistered before
    // the local prompter is destroyed.
    dm.Disconnect();
    if (hooks.shutdown) guarded([&] { hooks.shutdown(); });
    SetAppPrompter(nullptr);
    guard.close();
    return rc;
}

} // namespace velmora
