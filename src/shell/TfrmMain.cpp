/*
 * Builds the main window: a fixed tool bar with a logo, a bold header line above a stacked work
 * area, two status panels, and seven menus whose entries each carry a visibility rule. Every entry
 * is recorded in m_entries so ApplyRights can re-evaluate its rule; ApplySettingsToMain applies
 * title, logo and bar visibility and then calls ApplyRights. Window entries make their widget once
 * and dock it through ShowChildWindow, remembering which entry opened it. Captions keep their text
 * number and English text as properties so retranslate can set them again after a language switch,
 * and applyStartSettings is meant to run once after the settings were read.
 */
#include "shell/TfrmMain.h"

#include "core/Translation.h"
#include "core/TranslationMemory.h"
#include "core/ui/WindowTranslator.h"
#include "security/LogOn.h"
#include "settings/Prefs.h"
#include "shell/MainEntries.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QPixmap>
#include <QPointer>
#include <QShortcut>
#include <QStackedWidget>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>
#include <stdexcept>

namespace velmora {

namespace {
// Remembers where a menu's or entry's caption comes from, so a change of language can set it
// again.
template <typename T> T* textSource(T* o, int number, const QString& english)
{
    // retranslate reads these two properties back; a positive number there wins over a lookup of
    // the object name in the entry table. The object is returned so the call can wrap its
    // creation.
    o->setProperty("textNumber", number);
    o->setProperty("textEnglish", english);
    return o;
}
} // namespace

// ApplyRights and addEntry still require a logged-in worker, so "always" means every worker, never
// nobody.
EntryRule RuleAlways()
{
    return [] { return true; };
}
EntryRule RuleAdmin()
{
    // LogOn() is read each time the rule runs, so the rule follows whoever is logged in at that
    // moment, not at creation.
    return [] { return LogOn().isAdmin; };
}
EntryRule RuleRight(Right r)
{
    return [r] { return LogOn().rights.has(r); };
}
// Either condition is enough; LogOn() is read afresh for each part.
EntryRule RuleAdminOrRight(Right r)
{
    return [r] { return LogOn().isAdmin || LogOn().rights.has(r); };
}

// The tool bar must exist before any entry asks for a tool bar button, and the menus before any
// entry, because addEntry looks its menu up by enum.
TfrmMain::TfrmMain(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Velmora"));

    m_toolbar = addToolBar(Translate(8400, QStringLiteral("Standard")));
    textSource(m_toolbar, 8400, QStringLiteral("Standard"));
    m_toolbar->setObjectName(QStringLiteral("tbStandard"));
    m_toolbar->setMovable(false);
    m_toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_logo = new QLabel(m_toolbar);
    m_logo->setObjectName(QStringLiteral("imgLogo"));
    // addWidget returns the action holding the logo; ApplySettingsToMain finds it by this name to
    // show or hide the logo.
    m_toolbar->addWidget(m_logo)->setObjectName(QStringLiteral("actLogo"));

    auto* central = new QWidget(this);
    auto* lay = new QVBoxLayout(central);
    lay->setContentsMargins(0, 0, 0, 0);
    m_header = new QLabel(central);
    m_header->setObjectName(QStringLiteral("lbHeader"));
    QFont hf = m_header->font();
    // The header font is 1.4 times the inherited size, e.g. 10 points become 14.
    hf.setPointSizeF(hf.pointSizeF() * 1.4);
    hf.setBold(true);
    m_header->setFont(hf);
    m_header->setContentsMargins(8, 4, 8, 4);
    m_work = new QStackedWidget(central);
    m_work->setObjectName(QStringLiteral("pnlWorkArea"));
    lay->addWidget(m_header);
    // Stretch 1 gives the work area all spare height; the header keeps its natural height.
    lay->addWidget(m_work, 1);
    setCentralWidget(central);
    // Panel 0 is at least 250 wide and does not stretch; panel 1 takes the rest and is where
    // ApplyRights shows the login name.
    for (int i = 0; i < 2; ++i) {
        auto* l = new QLabel(this);
        l->setObjectName(QStringLiteral("sbPanel%1").arg(i));
        if (i == 0) l->setMinimumWidth(250);
        statusBar()->addWidget(l, i == 1 ? 1 : 0);
        m_panels << l;
    }

    addMenu(MainMenu::Action, QStringLiteral("mnAction"), 8401, QStringLiteral("&Action"));
    addMenu(MainMenu::View, QStringLiteral("mnView"), 8402, QStringLiteral("&View"));
    addMenu(MainMenu::Hotel, QStringLiteral("mnHotel"), 8403, QStringLiteral("H&otel"));
    addMenu(MainMenu::Inventory, QStringLiteral("mnInventory"), 8404, QStringLiteral("&Inventory"));
    addMenu(MainMenu::Purchasing, QStringLiteral("mnPurchasing"), 8405, QStringLiteral("&Purchasing"));
    addMenu(MainMenu::Configuration, QStringLiteral("mnConfiguration"), 8406,
            QStringLiteral("&Configuration"));
    addMenu(MainMenu::Help, QStringLiteral("mnHelp"), 8407, QStringLiteral("&Help"));

    // Log Off goes to the Action menu and the tool bar first; later entries of that menu and later
    // tool bar buttons are inserted before it, so it stays after them.
    m_logOffAction = addEntry(
        MainMenu::Action, QStringLiteral("actLogOff"), Translate(8410, QStringLiteral("Log Off")),
        RuleAlways(), [this] { LogOff(); }, QKeySequence(Qt::Key_F10), true);
    textSource(m_logOffAction, 8410, QStringLiteral("Log Off"));
    menu(MainMenu::Action)->addSeparator();
    addEntry(
        MainMenu::Action, QStringLiteral("actExit"), Translate(8411, QStringLiteral("Exit")), RuleAlways(),
        [this] { close(); }, QKeySequence(Qt::CTRL | Qt::Key_Q));

    // View: tool bar toggles and languages follow the Configuration menu's rule.
    m_toolbars = menu(MainMenu::View)->addMenu(Translate(8412, QStringLiteral("Toolbars")));
    textSource(m_toolbars, 8412, QStringLiteral("Toolbars"));
    m_toolbars->setObjectName(QStringLiteral("mnToolbars"));
    // Each tuple holds object name, text number, English caption and the TGlobals flag it toggles;
    // ApplySettingsToMain checks these actions by position, so this order must match there.
    const QList<std::tuple<const char*, int, const char*, bool TGlobals::*>> toggles{
        {"actToolbarStandard", 8413, "Standard", &TGlobals::ToolbarStandard},
        {"actToolbarHeader", 8414, "Header", &TGlobals::ToolbarHeader},
        {"actToolbarStatus", 8415, "Status", &TGlobals::ToolbarStatus}};
    for (const auto& [name, entry, caption, member] : toggles) {
        QAction* a = m_toolbars->addAction(Translate(entry, QString::fromUtf8(caption)));
        textSource(a, entry, QString::fromUtf8(caption));
        a->setObjectName(QString::fromUtf8(name));
        a->setCheckable(true);
        // The member pointer is copied into the lambda; the click stores the flag and re-applies
        // the settings, which also re-syncs the check marks.
        connect(a, &QAction::triggered, this, [this, member = member](bool on) {
            Globals().*member = on;
            ApplySettingsToMain();
        });
    }
    m_languages = menu(MainMenu::View)->addMenu(Translate(8416, QStringLiteral("Language...")));
    textSource(m_languages, 8416, QStringLiteral("Language..."));
    m_languages->setObjectName(QStringLiteral("mnLanguage"));
    // An action group is exclusive by default, so only one language stays checked.
    m_languageGroup = new QActionGroup(this);
    // The language files may not be known yet; applyStartSettings builds this menu again.
    buildLanguageMenu();
    QAction* full = addEntry(
        MainMenu::View, QStringLiteral("actFullScreen"), Translate(8417, QStringLiteral("Full Screen")),
        RuleAlways(), [this] { toggleFullScreen(); }, QKeySequence(Qt::Key_F11));
    full->setCheckable(true);
    textSource(full, 8417, QStringLiteral("Full Screen"));

    addEntry(MainMenu::Help, QStringLiteral("actAbout"), Translate(8418, QStringLiteral("About...")),
             RuleAlways(), [this] {
                 QMessageBox::about(this, Translate(8419, QStringLiteral("About Velmora")),
                                    QStringLiteral("Velmora %1\n").arg(QApplication::applicationVersion()) +
                                        Translate(8420, QStringLiteral("Hotel and restaurant management.")));
             });

    // Service commands have only shortcuts on the main window; runServiceCommand decides at the
    // moment of the key press whether they run.
    const QList<QPair<ServiceCommand, QKeySequence>> service{
        {ServiceCommand::RenumberOrders, QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_S)},
        {ServiceCommand::NextOrderNumber, QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_N)},
        {ServiceCommand::SqlConsole, QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_C)}};
    for (const auto& [command, keys] : service) {
        auto* s = new QShortcut(keys, this);
        connect(s, &QShortcut::activated, this, [this, command = command] { runServiceCommand(command); });
    }

    resize(1024, 700);
    // Run last so that, with nobody logged in yet, every entry and menu starts hidden.
    ApplyRights();
}

QMenu* TfrmMain::addMenu(MainMenu m, const QString& objectName, int textNumber, const QString& english)
{
    QMenu* menu = textSource(menuBar()->addMenu(Translate(textNumber, english)), textNumber, english);
    menu->setObjectName(objectName);
    // Menus are keyed by the enum's integer value; menu() returns null for one never added.
    m_menus.insert(int(m), menu);
    return menu;
}

QAction* TfrmMain::addEntry(MainMenu m, const QString& objectName, const QString& caption, EntryRule rule,
                            std::function<void()> run, const QKeySequence& shortcut, bool toolbar)
{
    QMenu* target = menu(m);
    auto* a = new QAction(caption, this);
    a->setObjectName(objectName);
    // An empty sequence would clear nothing useful, so only a given shortcut is set.
    if (!shortcut.isEmpty()) a->setShortcut(shortcut);
    // Help and Log Off stay last in their places.
    const QList<QAction*> existing = target->actions();
    QAction* before = nullptr;
    // Inside the Action menu, new entries go before Log Off once it is in the menu; a null
    // position appends.
    if (m == MainMenu::Action && m_logOffAction && existing.contains(m_logOffAction)) before = m_logOffAction;
    target->insertAction(before, a);
    // Tool bar buttons likewise go before Log Off, except Log Off itself, which would otherwise be
    // placed before itself.
    if (toolbar) m_toolbar->insertAction(m_logOffAction && a != m_logOffAction ? m_logOffAction : nullptr, a);
    // Adding the action to the window keeps its shortcut working while its menu is closed or
    // hidden.
    addAction(a); // shortcuts work while the menu is hidden
    connect(a, &QAction::triggered, this, [run = std::move(run)] {
        // An empty function, as addPendingEntries passes, makes the entry do nothing.
        if (run) run();
    });
    m_entries << Entry{a, std::move(rule)};
    // The same test ApplyRights uses, so an entry added after login is right at once.
    a->setVisible(LogOn().loggedIn && m_entries.last().rule());
    return a;
}

QAction* TfrmMain::addWindowEntry(MainMenu m, const QString& objectName, const QString& caption,
                                  EntryRule rule, std::function<QWidget*()> create, bool toolbar,
                                  WindowMade made)
{
    // Shared holders let the trigger lambda see the window and its own action, which exists only
    // after addEntry returns; QPointer turns null if the window is destroyed, so the next trigger
    // makes a new one.
    auto window = std::make_shared<QPointer<QWidget>>();
    auto entry = std::make_shared<QAction*>(nullptr);
    if (made == WindowMade::AtStart) {
        *window = create();
        // Not shown with the main window: it waits for its entry.
        (*window)->hide();
    }
    *entry = addEntry(
        m, objectName, caption, std::move(rule),
        [this, window, entry, create = std::move(create)] {
            // First use, or the window was destroyed: create it and record which entry opened it.
            if (!*window) {
                *window = create();
                m_childEntries.insert(*window, *entry);
            }
            ShowChildWindow(*window);
        },
        {}, toolbar);
    // Windows made at start are recorded here, since their entry did not exist when they were
    // created.
    if (*window) m_childEntries.insert(*window, *entry);
    return *entry;
}

namespace {
const MainEntryDef& tableEntry(const QString& objectName)
{
    const MainEntryDef* d = FindMainEntry(objectName);
    // A name missing from the table is a programming error, reported with the name.
    if (!d) throw std::logic_error("no menu entry " + objectName.toStdString());
    return *d;
}
} // namespace

QAction* TfrmMain::addTableEntry(const QString& objectName, std::function<void()> run)
{
    const MainEntryDef& d = tableEntry(objectName);
    return addEntry(d.menu, d.objectName, Translate(d.textNumber, d.caption), d.rule, std::move(run),
                    d.shortcut, d.toolbar);
}

QAction* TfrmMain::addTableWindowEntry(const QString& objectName, std::function<QWidget*()> create,
                                       WindowMade made)
{
    const MainEntryDef& d = tableEntry(objectName);
    QAction* a = addWindowEntry(d.menu, d.objectName, Translate(d.textNumber, d.caption), d.rule,
                                std::move(create), d.toolbar, made);
    // addWindowEntry passes no shortcut, so the table's shortcut is set here afterwards.
    if (!d.shortcut.isEmpty()) a->setShortcut(d.shortcut);
    return a;
}

void TfrmMain::setServiceCommand(ServiceCommand c, std::function<void()> run)
{
    // Setting a command again replaces the earlier function.
    m_service.insert(int(c), std::move(run));
}

void TfrmMain::runServiceCommand(ServiceCommand c)
{
    // These change numbering or run raw SQL: an administrator's tools only.
    if (!LogOn().loggedIn || !LogOn().isAdmin) return;
    // An unset command yields an empty function, which is not called.
    const auto run = m_service.value(int(c));
    if (run) run();
}

bool TfrmMain::configurationAllowed() const
{
    const LogOnValues& v = LogOn();
    // Administrators, or workers with either of the two rights, may see the configuration.
    return v.isAdmin || v.rights.has(Right::CreateWorkers) || v.rights.has(Right::ItemsWindow);
}

void TfrmMain::ApplyRights()
{
    const LogOnValues& v = LogOn();
    // Entries first: the menu loop below decides from their visibility.
    for (const Entry& e : std::as_const(m_entries))
        e.action->setVisible(v.loggedIn && e.rule());
    const bool mainMenus = v.loggedIn && (v.isAdmin || !Globals().HideMainMenu);
    const bool configuration = v.loggedIn && configurationAllowed();
    // The submenus' own actions are set before the menu loop so they count as visible items of the
    // View menu; the language submenu also needs at least one language.
    m_toolbars->menuAction()->setVisible(configuration);
    m_languages->menuAction()->setVisible(configuration && !m_languageGroup->actions().isEmpty());
    for (auto it = m_menus.cbegin(); it != m_menus.cend(); ++it) {
        bool any = false;
        for (QAction* a : it.value()->actions())
            if (a->isVisible() && !a->isSeparator()) any = true;
        bool shown = any;
        switch (MainMenu(it.key())) {
        case MainMenu::Action:
        case MainMenu::View:
        case MainMenu::Help:
            // Action, View and Help need a visible item and, for a non-administrator, HideMainMenu
            // off; Configuration needs configurationAllowed; other menus only need one visible
            // item.
            shown = any && mainMenus;
            break;
        case MainMenu::Configuration:
            shown = any && configuration;
            break;
        default:
            break;
        }
        it.value()->menuAction()->setVisible(shown);
    }
    setStatusText(1, v.loggedIn ? v.loginName : QString());
    // A window the worker now logged in may not open does not stay on the screen.
    QWidget* child = m_work->currentWidget();
    // value() gives null for no child or a child no entry opened; such a child stays shown.
    if (QAction* opener = m_childEntries.value(child); child && opener && !opener->isVisible()) {
        child->hide();
        setHeaderText(QString());
    }
}

void TfrmMain::ApplySettingsToMain()
{
    const TGlobals& g = Globals();
    // The property name replaces the title only when enabled and not empty.
    setWindowTitle(g.ShowPropertyName && !g.Name.isEmpty() ? g.Name : QStringLiteral("Velmora"));
    // The logo needs the flag, a path and an existing file; it is scaled to 48 pixels high, and
    // otherwise its tool bar action is only hidden.
    const bool logo = g.ShowPropertyLogo && !g.LogoPath.isEmpty() && QFileInfo::exists(g.LogoPath);
    if (logo) m_logo->setPixmap(QPixmap(g.LogoPath).scaledToHeight(48, Qt::SmoothTransformation));
    for (QAction* a : m_toolbar->actions())
        if (a->objectName() == QLatin1String("actLogo")) a->setVisible(logo);
    m_toolbar->setVisible(g.ToolbarStandard);
    m_header->setVisible(g.ToolbarHeader);
    statusBar()->setVisible(g.ToolbarStatus);
    const QList<QAction*> toggles = m_toolbars->actions();
    // Positions 0 to 2 are the Standard, Header and Status toggles in the order the constructor
    // added them.
    toggles.at(0)->setChecked(g.ToolbarStandard);
    toggles.at(1)->setChecked(g.ToolbarHeader);
    toggles.at(2)->setChecked(g.ToolbarStatus);
    ApplyRights();
}

void TfrmMain::buildLanguageMenu()
{
    // Deleting an action removes it from its menu and group, so rebuilding leaves no duplicates.
    for (QAction* a : m_languageGroup->actions())
        delete a;
    for (const LanguageFile& f : AppTranslator().languages()) {
        QAction* a = m_languages->addAction(f.name);
        a->setCheckable(true);
        a->setChecked(f.name == AppTranslator().currentLanguage());
        m_languageGroup->addAction(a);
        connect(a, &QAction::triggered, this, [this, name = f.name] {
            // What the windows show now, to find their texts again in the new language.
            const QHash<QString, int> shown = ShownTexts();
            // When the language fails to load, the stored language and all texts stay as they
            // were.
            if (!AppTranslator().load(name)) return;
            Globals().Language = name;
            RetranslateShownTexts(shown);
            TranslateAllWindows();
            retranslate();
        });
    }
}

void TfrmMain::retranslate()
{
    auto text = [](const QObject* o, QString* out) {
        const int n = o->property("textNumber").toInt();
        // Objects with a number of zero or none fall back to the entry table by object name;
        // neither means the caption is left alone.
        if (n > 0)
            *out = Translate(n, o->property("textEnglish").toString());
        else if (const MainEntryDef* d = FindMainEntry(o->objectName()))
            *out = Translate(d->textNumber, d->caption);
        else
            return false;
        return true;
    };
    QString t;
    for (QMenu* m : findChildren<QMenu*>())
        if (text(m, &t)) m->setTitle(t);
    for (QAction* a : findChildren<QAction*>())
        if (text(a, &t)) a->setText(t);
    if (text(m_toolbar, &t)) m_toolbar->setWindowTitle(t);
    // The header is rebuilt from the current child's title, as ShowChildWindow does.
    if (QWidget* child = m_work->currentWidget()) setHeaderText(Translate(0, child->windowTitle()));
}

void TfrmMain::addPendingEntries()
{
    const QString reason = Translate(17500, QStringLiteral("Not available in this version yet."));
    const QList<MainEntryDef>& table = MainEntryTable();
    for (const MainEntryDef& d : table) {
        // Names already wired by the program are skipped; findChild searches all descendants by
        // object name.
        if (findChild<QAction*>(d.objectName)) continue;
        QAction* a = addEntry(d.menu, d.objectName, Translate(d.textNumber, d.caption), d.rule, {});
        a->setEnabled(false);
        a->setToolTip(reason);
        a->setStatusTip(reason);
        a->setProperty("pending", true);
    }
    // The table's order, whatever order the program wired its entries in; entries of other
    // origins (Log Off, the language and tool bar menus) keep their places.
    for (QMenu* m : std::as_const(m_menus)) {
        // Lets the pending reason show as a tip inside the menu.
        m->setToolTipsVisible(true);
        QList<QAction*> ours;
        for (QAction* a : m->actions())
            if (FindMainEntry(a->objectName())) ours << a;
        // With fewer than two table entries there is nothing to reorder.
        if (ours.size() < 2) continue;
        QAction* anchor = nullptr;
        const QList<QAction*> all = m->actions();
        const qsizetype lastOurs = all.indexOf(ours.last());
        // The table entries are put back before the action that followed the last of them, or
        // appended when it was last.
        if (lastOurs + 1 < all.size()) anchor = all.at(lastOurs + 1);
        auto rank = [&table](const QAction* a) {
            for (qsizetype i = 0; i < table.size(); ++i)
                if (table.at(i).objectName == a->objectName()) return i;
            // Every action here came from the table, so this fallback rank is only reached if the
            // two lookups disagree.
            return table.size();
        };
        std::stable_sort(ours.begin(), ours.end(),
                         [&rank](const QAction* x, const QAction* y) { return rank(x) < rank(y); });
        for (QAction* a : std::as_const(ours))
            m->removeAction(a);
        // Example: menu X, C, A, Y with the table order A then C gives ours C, A and anchor Y;
        // after removing and inserting, the menu is X, A, C, Y.
        m->insertActions(anchor, ours);
    }
}

void TfrmMain::applyStartSettings()
{
    // Pending entries first, so the ApplyRights run at the end covers them too.
    addPendingEntries();
    // The language files are found after the window was made.
    buildLanguageMenu();
    const QString stored = Globals().Language;
    for (QAction* a : m_languageGroup->actions())
        if (a->text() == stored && AppTranslator().load(stored)) a->setChecked(true);
    // Only toggles when the stored state differs, since toggleFullScreen flips rather than sets.
    if (Globals().FullScreen != m_borderless) toggleFullScreen();
    ApplySettingsToMain();
}

void TfrmMain::toggleFullScreen()
{
    m_borderless = !m_borderless;
    // Changing window flags hides a shown window in Qt, so it is shown again below; full screen
    // here means frameless and maximized.
    setWindowFlag(Qt::FramelessWindowHint, m_borderless);
    Globals().FullScreen = m_borderless;
    if (QAction* a = findChild<QAction*>(QStringLiteral("actFullScreen"))) a->setChecked(m_borderless);
    showMaximized();
}

void TfrmMain::ShowChildWindow(QWidget* w)
{
    if (!w) return;
    // The previous child is hidden but stays in the stack for reuse.
    if (QWidget* old = m_work->currentWidget(); old && old != w) old->hide();
    if (m_work->indexOf(w) < 0) {
        // Plain widget flags turn a top-level window into a child of the stack on its first
        // docking.
        w->setWindowFlags(Qt::Widget);
        m_work->addWidget(w);
    }
    m_work->setCurrentWidget(w);
    setHeaderText(Translate(0, w->windowTitle()));
    w->show();
    TranslateWindow(w);
}

QWidget* TfrmMain::currentChild() const
{
    return m_work->currentWidget();
}

void TfrmMain::setHeaderText(const QString& text)
{
    m_header->setText(text);
}
QString TfrmMain::headerText() const
{
    return m_header->text();
}

void TfrmMain::setStatusText(int panel, const QString& text)
{
    // Only panels 0 and 1 exist; other numbers are ignored.
    if (panel >= 0 && panel < m_panels.size()) m_panels.at(panel)->setText(text);
}

QString TfrmMain::statusText(int panel) const
{
    // Out-of-range panels read as an empty string.
    return panel >= 0 && panel < m_panels.size() ? m_panels.at(panel)->text() : QString();
}

void TfrmMain::LogOff()
{
    // The login must not show the previous worker's window or name behind it.
    m_work->hide();
    m_header->hide();
    setStatusText(1, QString());
    // The handler runs the login while the work area and header are hidden.
    if (m_logOff) m_logOff();
    m_work->show();
    // The header returns only if the settings show it.
    m_header->setVisible(Globals().ToolbarHeader);
}

void TfrmMain::closeEvent(QCloseEvent* e)
{
    // Stored so the next start restores the frameless state through applyStartSettings.
    Globals().FullScreen = m_borderless;
    QMainWindow::closeEvent(e);
}

void TfrmMain::bringToFront()
{
    // A minimized window is restored first; raise and activate alone would not bring it up.
    if (isMinimized()) showNormal();
    show();
    raise();
    activateWindow();
}

} // namespace velmora
