/*
 * Tests how the main window builds its menus and applies rights. Entries are added from
 * MainEntryTable, a login is faked by overwriting the global LogOn() values, and ApplyRights()
 * then recomputes which menus and actions are visible. Because of that, each test calls
 * ApplyRights() again after changing the login. Other tests cover child windows made by factories,
 * a service shortcut, switching language and the log-off handler. init resets LogOn() and
 * Globals() before every test, so neither rights nor settings leak from one test into the next.
 */
#include "core/Translation.h"
#include "security/LogOn.h"
#include "settings/Prefs.h"
#include "shell/MainEntries.h"
#include "shell/TfrmMain.h"
#include "support/TestMain.h"

#include <QAction>
#include <QMenu>
#include <QStatusBar>
#include <QToolBar>

using namespace velmora;

namespace {
// Resets all login values first, so rights and flags from an earlier call are dropped. Each number
// in rights is set as a right bit.
void logIn(bool admin, std::initializer_list<int> rights, const QString& login = QStringLiteral("maria"))
{
    LogOnValues& v = LogOn();
    v = LogOnValues{};
    v.loggedIn = true;
    v.isAdmin = admin;
    v.loginName = login;
    for (int n : rights)
        v.rights.set(n);
}

// A menu counts as shown when its action in the menu bar is visible.
bool menuShown(TfrmMain& w, MainMenu m)
{
    return w.menu(m)->menuAction()->isVisible();
}

// Returns the object names of the visible entries in menu order, leaving out separators.
QStringList visibleEntries(QMenu* m)
{
    QStringList out;
    for (QAction* a : m->actions())
        if (a->isVisible() && !a->isSeparator()) out << a->objectName();
    return out;
}

// Every entry of the program's own table, added the way the program adds them.
void addConfiguration(TfrmMain& w)
{
    for (const MainEntryDef& d : MainEntryTable())
        w.addTableEntry(d.objectName, {});
}

// Lists the table's entries for one menu in table order, which is the order the menus are expected
// to show.
QStringList tableEntries(MainMenu m)
{
    QStringList out;
    for (const MainEntryDef& d : MainEntryTable())
        if (d.menu == m) out << d.objectName;
    return out;
}
} // namespace

class TstMainWindow : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        LogOn() = LogOnValues{};
        Globals() = TGlobals{};
    }

    void nothingIsOfferedBeforeALogin()
    {
        TfrmMain w;
        addConfiguration(w);
        // With no login, every top menu and Log Off stay hidden even though entries exist.
        w.ApplyRights();
        for (MainMenu m : {MainMenu::Action, MainMenu::View, MainMenu::Configuration, MainMenu::Help})
            QVERIFY(!menuShown(w, m));
        QVERIFY(!w.findChild<QAction*>(QStringLiteral("actLogOff"))->isVisible());
    }

    void anAdministratorSeesTheConfigurationEntries()
    {
        TfrmMain w;
        addConfiguration(w);
        logIn(true, {}, QStringLiteral("admin"));
        w.ApplyRights();
        QVERIFY(menuShown(w, MainMenu::Action) && menuShown(w, MainMenu::View) &&
                menuShown(w, MainMenu::Help));
        // An administrator sees exactly the table's configuration entries, in table order, with
        // none missing and none extra.
        QCOMPARE(visibleEntries(w.configurationMenu()), tableEntries(MainMenu::Configuration));
        // The login goes to the second status panel.
        QCOMPARE(w.statusText(1), QStringLiteral("admin"));
    }

    void entriesNotWiredYetAreShownDisabledWithTheirReason()
    {
        TfrmMain w;
        // Wired out of the table's order.
        w.addTableEntry(QStringLiteral("actWorkstations"), {});
        w.addTableEntry(QStringLiteral("actWorkers"), {});
        // addPendingEntries adds every table entry not yet wired. The checks below expect those
        // entries to be disabled and to carry "Not available" in their tooltip, while the wired
        // ones stay enabled.
        w.addPendingEntries();
        logIn(true, {}, QStringLiteral("admin"));
        w.ApplyRights();
        for (const MainEntryDef& d : MainEntryTable()) {
            auto* a = w.findChild<QAction*>(d.objectName);
            QVERIFY2(a, qPrintable(d.objectName));
            const bool wired = d.objectName == QLatin1String("actWorkstations") ||
                               d.objectName == QLatin1String("actWorkers");
            QCOMPARE(a->isEnabled(), wired);
            QCOMPARE(a->toolTip().contains(QLatin1String("Not available")), !wired);
        }
        QStringList inMenu;
        // FindMainEntry filters the menu down to table entries, and those must appear in table
        // order even though they were wired out of order.
        for (QAction* a : w.configurationMenu()->actions())
            if (FindMainEntry(a->objectName())) inMenu << a->objectName();
        QCOMPARE(inMenu, tableEntries(MainMenu::Configuration));
    }

    void menusWithoutEntriesAreAbsent()
    {
        TfrmMain w;
        w.addTableEntry(QStringLiteral("actWorkers"), {});
        logIn(true, {}, QStringLiteral("admin"));
        w.ApplyRights();
        // The Hotel menu got no entries here, so it stays hidden even for an administrator.
        QVERIFY(!menuShown(w, MainMenu::Hotel));
    }

    void entriesFollowTheirRules_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<bool>("admin");
        QTest::addColumn<QString>("flag"); // cashier, clerk, purchasing
        QTest::addColumn<QList<int>>("rights");
        QTest::addColumn<bool>("shown");
        QTest::newRow("reports by right 2") << "actReports" << false << "" << QList<int>{2} << true;
        QTest::newRow("reports by admin") << "actReports" << true << "" << QList<int>{} << true;
        // Rights 0 and 15 do not open Reports. Only right 2 or being an administrator does.
        QTest::newRow("reports refused") << "actReports" << false << "" << QList<int>{0, 15} << false;
        QTest::newRow("print bill by orders") << "actPrintBill" << false << "" << QList<int>{12} << true;
        QTest::newRow("close order by new order") << "actCloseOrder" << false << "" << QList<int>{11} << true;
        // Being an administrator alone does not show Close Order. It needs right 11.
        QTest::newRow("close order refused") << "actCloseOrder" << true << "" << QList<int>{} << false;
        QTest::newRow("end of day by cashier") << "actEndOfDay" << false << "cashier" << QList<int>{} << true;
        QTest::newRow("end of day refused") << "actEndOfDay" << false << "" << QList<int>{24} << false;
        QTest::newRow("inventory by clerk") << "actPhysInv" << false << "clerk" << QList<int>{} << true;
        // With the inventory module off, not even an administrator sees the physical inventory
        // entry.
        QTest::newRow("inventory module off") << "actPhysInv" << true << "nomodule" << QList<int>{} << false;
        QTest::newRow("vendors by purchasing")
            << "actVendors" << false << "purchasing" << QList<int>{} << true;
        // Transfer Order stays hidden even for an administrator holding right 6.
        QTest::newRow("transfer never") << "actTransferOrder" << true << "" << QList<int>{6} << false;
        QTest::newRow("stays by right 20") << "actStays" << false << "" << QList<int>{20} << true;
        QTest::newRow("menu items by right 15") << "actMenuItems" << false << "" << QList<int>{15} << true;
        // Rights 0 and 1 without administrator status do not show Security Roles.
        QTest::newRow("security roles admin only")
            << "actSecRoles" << false << "" << QList<int>{0, 1} << false;
    }
    void entriesFollowTheirRules()
    {
        QFETCH(QString, entry);
        QFETCH(bool, admin);
        QFETCH(QString, flag);
        QFETCH(QList<int>, rights);
        QFETCH(bool, shown);
        // Prefs() is global, so its value is saved here and put back at the end.
        const bool module = Prefs().UseInventoryModule;
        Prefs().UseInventoryModule = flag != QLatin1String("nomodule");
        TfrmMain w;
        addConfiguration(w);
        logIn(admin, {});
        for (int n : rights)
            LogOn().rights.set(n);
        // Each flag column value turns on at most one login flag, and "nomodule" turns on none.
        LogOn().isCashier = flag == QLatin1String("cashier");
        LogOn().isInvClerk = flag == QLatin1String("clerk");
        LogOn().isPurchMan = flag == QLatin1String("purchasing");
        w.ApplyRights();
        QCOMPARE(w.findChild<QAction*>(entry)->isVisible(), shown);
        Prefs().UseInventoryModule = module;
    }

    void rightZeroAloneOpensConfigurationWithWorkersOnly()
    {
        TfrmMain w;
        addConfiguration(w);
        // Right 0 alone shows the Configuration menu with only Workers and Stock Locations.
        logIn(false, {0});
        w.ApplyRights();
        QVERIFY(menuShown(w, MainMenu::Configuration));
        QCOMPARE(visibleEntries(w.configurationMenu()),
                 (QStringList{QStringLiteral("actWorkers"), QStringLiteral("actStockLocations")}));
        // The second login replaces the rights entirely, and calling ApplyRights() again hides the
        // Configuration menu, so visibility is recomputed rather than only ever added.
        logIn(false, {12, 20});
        w.ApplyRights();
        QVERIFY(!menuShown(w, MainMenu::Configuration));
    }

    void hideMainMenuHidesActionViewAndHelpFromNonAdmins()
    {
        TfrmMain w;
        w.addTableEntry(QStringLiteral("actOrders"), {});
        // With HideMainMenu set, a non-administrator loses the Action, View and Help menus, while
        // tool bar buttons and Log Off stay visible.
        Globals().HideMainMenu = true;
        logIn(false, {12});
        w.ApplyRights();
        for (MainMenu m : {MainMenu::Action, MainMenu::View, MainMenu::Help})
            QVERIFY(!menuShown(w, m));
        // The tool bar keeps its buttons.
        auto* bar = w.findChild<QToolBar*>(QStringLiteral("tbStandard"));
        QVERIFY(bar->actions().contains(w.findChild<QAction*>(QStringLiteral("actOrders"))));
        QVERIFY(w.findChild<QAction*>(QStringLiteral("actOrders"))->isVisible());
        QVERIFY(w.findChild<QAction*>(QStringLiteral("actLogOff"))->isVisible());
        // For an administrator the same setting leaves the menus visible.
        logIn(true, {});
        w.ApplyRights();
        QVERIFY(menuShown(w, MainMenu::Action));
    }

    void statusToggleHidesTheStatusBarAndKeepsTheSetting()
    {
        TfrmMain w;
        logIn(true, {});
        // ApplySettingsToMain runs before show, and the status toggle writes its new state back to
        // Globals().ToolbarStatus.
        w.ApplySettingsToMain();
        w.show();
        QVERIFY(w.statusBar()->isVisible());
        w.findChild<QAction*>(QStringLiteral("actToolbarStatus"))->trigger();
        QVERIFY(!w.statusBar()->isVisible());
        QVERIFY(!Globals().ToolbarStatus);
    }

    void childWindowsAreMadeOnceAndShownOneAtATime()
    {
        TfrmMain w;
        int made = 0;
        // Every factory call bumps made, so the test can prove each child widget is created only
        // once.
        auto make = [&made](const QString& title) {
            return [&made, title]() -> QWidget* {
                ++made;
                auto* c = new QWidget;
                c->setWindowTitle(title);
                return c;
            };
        };
        w.addWindowEntry(MainMenu::Configuration, QStringLiteral("actA"), QStringLiteral("A..."), RuleAdmin(),
                         make(QStringLiteral("Alpha")));
        w.addWindowEntry(MainMenu::Configuration, QStringLiteral("actB"), QStringLiteral("B..."), RuleAdmin(),
                         make(QStringLiteral("Beta")));
        logIn(true, {});
        w.ApplyRights();
        w.show();
        w.findChild<QAction*>(QStringLiteral("actA"))->trigger();
        // Triggering an entry makes its child the current one, and the header text takes that
        // child's window title.
        QWidget* alpha = w.currentChild();
        QCOMPARE(w.headerText(), QStringLiteral("Alpha"));
        w.findChild<QAction*>(QStringLiteral("actB"))->trigger();
        QCOMPARE(w.headerText(), QStringLiteral("Beta"));
        QVERIFY(!alpha->isVisible());
        w.findChild<QAction*>(QStringLiteral("actA"))->trigger();
        // Triggering A again reuses the same widget instead of calling its factory again, so made
        // stays at 2.
        QCOMPARE(w.currentChild(), alpha);
        QVERIFY(alpha->isVisible());
        QCOMPARE(made, 2);

        // A window made at start exists before its entry is used, stays hidden until then, and
        // is the one its entry shows.
        w.addWindowEntry(MainMenu::Configuration, QStringLiteral("actC"), QStringLiteral("C..."), RuleAdmin(),
                         make(QStringLiteral("Gamma")), false, TfrmMain::WindowMade::AtStart);
        // A WindowMade::AtStart factory runs during addWindowEntry itself, yet ApplyRights leaves
        // the current child unchanged.
        QCOMPARE(made, 3);
        w.ApplyRights();
        QCOMPARE(w.currentChild(), alpha);
        w.findChild<QAction*>(QStringLiteral("actC"))->trigger();
        QCOMPARE(w.headerText(), QStringLiteral("Gamma"));
        QVERIFY(w.currentChild()->isVisible());
        QCOMPARE(made, 3);
    }

    void serviceCommandsNeedAnAdministrator()
    {
        TfrmMain w;
        int ran = 0;
        // Binds the SQL console command so the test can count its runs through the Ctrl+Alt+C
        // shortcut.
        w.setServiceCommand(ServiceCommand::SqlConsole, [&ran] { ++ran; });
        w.show();
        // Waiting for the window to be exposed lets the key click reach the window's shortcuts.
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // A non-administrator holding many rights still cannot run the service command.
        logIn(false, {0, 1, 2, 15});
        QTest::keyClick(&w, Qt::Key_C, Qt::ControlModifier | Qt::AltModifier);
        QCOMPARE(ran, 0);
        logIn(true, {});
        QTest::keyClick(&w, Qt::Key_C, Qt::ControlModifier | Qt::AltModifier);
        QCOMPARE(ran, 1);
    }

    void choosingALanguageRetranslatesTheMenus()
    {
        // Scans the language directory so the Language menu gets an entry for each language found.
        AppTranslator().scan(QStringLiteral(VELMORA_LANGUAGE_DIR));
        TfrmMain w;
        addConfiguration(w);
        logIn(true, {});
        w.ApplyRights();
        QAction* spanish = nullptr;
        for (QAction* a : w.findChild<QMenu*>(QStringLiteral("mnLanguage"))->actions())
            if (a->text() == QStringLiteral("Español")) spanish = a;
        QVERIFY(spanish);
        QVERIFY(w.findChild<QMenu*>(QStringLiteral("mnLanguage"))->menuAction()->isVisible());
        spanish->trigger();
        QCOMPARE(Globals().Language, QStringLiteral("Español"));
        QCOMPARE(w.findChild<QAction*>(QStringLiteral("actWorkers"))->text(),
                 QStringLiteral("Trabajadores..."));
        QCOMPARE(w.menu(MainMenu::Action)->title(), QStringLiteral("&Acción"));
        QCOMPARE(w.findChild<QAction*>(QStringLiteral("actLogOff"))->text(), QStringLiteral("Cerrar sesión"));
        // Clears the translator and scans an empty path, so later tests see no loaded language.
        AppTranslator().clear();
        AppTranslator().scan(QString());
    }

    // The login after a log off shows nothing of the previous worker: no window, no name.
    void logOffHidesTheWorkAreaWhileTheLoginRuns()
    {
        TfrmMain w;
        w.addWindowEntry(MainMenu::Configuration, QStringLiteral("actA"), QStringLiteral("A..."), RuleAdmin(),
                         [] { return new QWidget; });
        logIn(true, {}, QStringLiteral("admin"));
        w.ApplyRights();
        w.show();
        w.findChild<QAction*>(QStringLiteral("actA"))->trigger();
        QWidget* child = w.currentChild();
        QVERIFY(child->isVisible());
        int runs = 0;
        bool childSeen = true;
        QString nameSeen;
        // The handler records what is visible while the log off runs, then logs in a new worker
        // and applies rights, as a fresh login would.
        w.setLogOffHandler([&] {
            ++runs;
            childSeen = child->isVisible();
            nameSeen = w.statusText(1);
            logIn(true, {}, QStringLiteral("boss"));
            w.ApplyRights();
        });
        w.findChild<QAction*>(QStringLiteral("actLogOff"))->trigger();
        QCOMPARE(runs, 1);
        // While the handler runs, the child is hidden and the login panel is empty.
        QVERIFY(!childSeen);
        QCOMPARE(nameSeen, QString());
        // The next worker finds the work area again.
        QVERIFY(child->isVisible());
        QCOMPARE(w.statusText(1), QStringLiteral("boss"));
    }
};

VELMORA_TEST_MAIN(TstMainWindow)
#include "tst_mainwindow.moc"
