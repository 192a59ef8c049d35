// The main window: menus, tool bar, header line, status bar and the work area every other
// window docks into. Entries carry a rule saying who sees them; ApplyRights and
// ApplySettingsToMain re-evaluate the rules.
#pragma once

#include "security/Rights.h"

#include <QHash>
#include <QKeySequence>
#include <QMainWindow>
#include <functional>

class QActionGroup;
class QLabel;
class QMenu;
class QStackedWidget;
class QToolBar;

namespace velmora {

enum class MainMenu { Action, View, Hotel, Inventory, Purchasing, Configuration, Help };

// Who sees an entry, read again after every login and settings change. A logged-in worker is
// always required on top of it.
using EntryRule = std::function<bool()>;
EntryRule RuleAlways();
EntryRule RuleAdmin();
EntryRule RuleRight(Right r);
EntryRule RuleAdminOrRight(Right r);

// The service commands that have no menu entry, only their shortcuts; administrators only.
enum class ServiceCommand { RenumberOrders, NextOrderNumber, SqlConsole };

class TfrmMain : public QMainWindow
{
    Q_OBJECT
public:
    explicit TfrmMain(QWidget* parent = nullptr);

    // Hides the current child and shows w in the work area with its caption in the header.
    void ShowChildWindow(QWidget* w);
    QWidget* currentChild() const;

    // A menu entry; toolbar puts a button sharing it on the tool bar (before "Log Off").
    QAction* addEntry(MainMenu menu, const QString& objectName, const QString& caption, EntryRule rule,
                      std::function<void()> run, const QKeySequence& shortcut = {}, bool toolbar = false);
    // An entry that opens a working window, created on first use and kept. When made is
    // WindowMade::AtStart the window is made at once (hidden) and kept from the start.
    enum class WindowMade { OnFirstUse, AtStart };
    QAction* addWindowEntry(MainMenu menu, const QString& objectName, const QString& caption, EntryRule rule,
                            std::function<QWidget*()> create, bool toolbar = false,
                            WindowMade made = WindowMade::OnFirstUse);
    // The entry of the program's table (MainEntries) by its name, with its place and rule from
    // there; throws std::logic_error for a name the table does not hold.
    QAction* addTableEntry(const QString& objectName, std::function<void()> run);
    QAction* addTableWindowEntry(const QString& objectName, std::function<QWidget*()> create,
                                 WindowMade made = WindowMade::OnFirstUse);
    QMenu* menu(MainMenu m) const { return m_menus.value(int(m)); }
    QMenu* configurationMenu() const { return menu(MainMenu::Configuration); }
    QMenu* helpMenu() const { return menu(MainMenu::Help); }

    void setServiceCommand(ServiceCommand c, std::function<void()> run);

    // Visibility of the menus and entries for the logged-in worker.
    void ApplyRights();
    // Title, logo, tool bars and the entries that follow the settings.
    void ApplySettingsToMain();
    // Once at start, after the settings were read: full screen and the stored language.
    void applyStartSettings();
    // The entries of the program's table that nothing wired yet: shown disabled, with the reason
    // in their tip, so a worker sees what exists and that it is not ready.
    void addPendingEntries();

    void setHeaderText(const QString& text);
    QString headerText() const;
    void setStatusText(int panel, const QString& text);
    QString statusText(int panel) const;

    // Log off runs the login again through this.
    void setLogOffHandler(std::function<void()> h) { m_logOff = std::move(h); }
    void LogOff();

    void toggleFullScreen();
    bool isBorderless() const { return m_borderless; }

    void bringToFront();

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    struct Entry
    {
        QAction* action;
        EntryRule rule;
    };
    QMenu* addMenu(MainMenu m, const QString& objectName, int textNumber, const QString& english);
    void buildLanguageMenu();
    // Captions of the menus and entries in the language now loaded.
    void retranslate();
    void runServiceCommand(ServiceCommand c);
    bool configurationAllowed() const;

    QStackedWidget* m_work;
    QLabel* m_header;
    QToolBar* m_toolbar;
    QLabel* m_logo;
    QAction* m_logOffAction;
    QList<QLabel*> m_panels;
    QHash<int, QMenu*> m_menus;
    QList<Entry> m_entries;
    QMenu* m_toolbars;
    QMenu* m_languages;
    QActionGroup* m_languageGroup;
    QHash<int, std::function<void()>> m_service;
    QHash<QWidget*, QAction*> m_childEntries; // which entry opened each child
    std::function<void()> m_logOff;
    bool m_borderless = false;
};

} // namespace velmora
