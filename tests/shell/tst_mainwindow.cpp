#include "security/LogOn.h"
#include "settings/Prefs.h"
#include "shell/TfrmMain.h"
#include "support/TestMain.h"

#include <QAction>
#include <QMenu>
#include <QStatusBar>
#include <QToolBar>

using namespace velmora;

namespace {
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

bool menuShown(TfrmMain& w, MainMenu m)
{
    return w.menu(m)->menuAction()->isVisible();
}

QStringList visibleEntries(QMenu* m)
{
    QStringList out;
    for (QAction* a : m->actions())
        if (a->isVisible() && !a->isSeparator()) out << a->objectName();
    return out;
}

// The configuration entries as the program adds them.
void addConfiguration(TfrmMain& w)
{
    w.addEntry(MainMenu::Configuration, QStringLiteral("actWorkers"), QStringLiteral("Workers..."),
               RuleAdminOrRight(Right::CreateWorkers), {});
    w.addEntry(MainMenu::Configuration, QStringLiteral("actSecRoles"), QStringLiteral("Security Roles..."),
               RuleAdmin(), {});
    w.addEntry(MainMenu::Configuration, QStringLiteral("actWorkstations"), QStringLiteral("Workstations..."),
               RuleAdmin(), {});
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
        QCOMPARE(visibleEntries(w.configurationMenu()),
                 (QStringList{QStringLiteral("actWorkers"), QStringLiteral("actSecRoles"),
                              QStringLiteral("actWorkstations")}));
        // The login goes to the second status panel.
        QCOMPARE(w.statusText(1), QStringLiteral("admin"));
        // Menus whose entries do not exist yet are absent, not empty.
        QVERIFY(!menuShown(w, MainMenu::Hotel));
    }

    void rightZeroAloneOpensConfigurationWithWorkersOnly()
    {
        TfrmMain w;
        addConfiguration(w);
        logIn(false, {0});
        w.ApplyRights();
        QVERIFY(menuShown(w, MainMenu::Configuration));
        QCOMPARE(visibleEntries(w.configurationMenu()), QStringList{QStringLiteral("actWorkers")});
        logIn(false, {12, 20});
        w.ApplyRights();
        QVERIFY(!menuShown(w, MainMenu::Configuration));
    }

    void hideMainMenuHidesActionViewAndHelpFromNonAdmins()
    {
        TfrmMain w;
        w.addEntry(MainMenu::Action, QStringLiteral("actOrders"), QStringLiteral("Orders..."),
                   RuleRight(Right::Orders), {}, {}, true);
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
        logIn(true, {});
        w.ApplyRights();
        QVERIFY(menuShown(w, MainMenu::Action));
    }

    void statusToggleHidesTheStatusBarAndKeepsTheSetting()
    {
        TfrmMain w;
        logIn(true, {});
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
        QWidget* alpha = w.currentChild();
        QCOMPARE(w.headerText(), QStringLiteral("Alpha"));
        w.findChild<QAction*>(QStringLiteral("actB"))->trigger();
        QCOMPARE(w.headerText(), QStringLiteral("Beta"));
        QVERIFY(!alpha->isVisible());
        w.findChild<QAction*>(QStringLiteral("actA"))->trigger();
        QCOMPARE(w.currentChild(), alpha);
        QVERIFY(alpha->isVisible());
        QCOMPARE(made, 2);
    }

    void serviceCommandsNeedAnAdministrator()
    {
        TfrmMain w;
        int ran = 0;
        w.setServiceCommand(ServiceCommand::SqlConsole, [&ran] { ++ran; });
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        logIn(false, {0, 1, 2, 15});
        QTest::keyClick(&w, Qt::Key_C, Qt::ControlModifier | Qt::AltModifier);
        QCOMPARE(ran, 0);
        logIn(true, {});
        QTest::keyClick(&w, Qt::Key_C, Qt::ControlModifier | Qt::AltModifier);
        QCOMPARE(ran, 1);
    }

    void logOffRunsTheHandler()
    {
        TfrmMain w;
        int runs = 0;
        w.setLogOffHandler([&runs] { ++runs; });
        logIn(false, {});
        w.ApplyRights();
        w.findChild<QAction*>(QStringLiteral("actLogOff"))->trigger();
        QCOMPARE(runs, 1);
    }
};

VELMORA_TEST_MAIN(TstMainWindow)
#include "tst_mainwindow.moc"
