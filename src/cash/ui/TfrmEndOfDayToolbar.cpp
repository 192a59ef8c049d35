/*
 * Gives each tool bar button that shows the End of Day action a drop-down menu. The menu is filled
 * with the main window's own actions, so an entry runs exactly what that action runs.
 */
#include "cash/ui/TfrmEndOfDayToolbar.h"

#include "core/Translation.h"

#include <QToolBar>
#include <QToolButton>

namespace velmora {

TfrmEndOfDayToolbar::TfrmEndOfDayToolbar(const QList<QAction*>& entries, QWidget* parent) : QMenu(parent)
{
    setObjectName(QStringLiteral("frmEndOfDayToolbar"));
    setTitle(Translate(8709, QStringLiteral("End of Day")));
    for (QAction* a : entries)
        if (a) addAction(a);
}

void AttachEndOfDayToolbar(QWidget* window, QAction* endOfDay, const QList<QAction*>& entries)
{
    if (!window || !endOfDay) return;
    for (QToolBar* toolbar : window->findChildren<QToolBar*>()) {
        auto* button = qobject_cast<QToolButton*>(toolbar->widgetForAction(endOfDay));
        if (!button) continue;
        // Each matching button gets its own menu, owned by that button. InstantPopup makes a click
        // open the menu instead of triggering the action.
        button->setMenu(new TfrmEndOfDayToolbar(entries, button));
        button->setPopupMode(QToolButton::InstantPopup);
    }
}

} // namespace velmora
