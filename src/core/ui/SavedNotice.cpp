/*
 * Puts a short "Saved." notice in the status bar of the main window that contains a widget, or
 * else of the first visible top-level main window.
 */
#include "core/ui/SavedNotice.h"

#include "core/Translation.h"

#include <QApplication>
#include <QMainWindow>
#include <QStatusBar>

namespace velmora {

namespace {
constexpr int kNoticeMs = 4000;

QMainWindow* mainWindowOf(QWidget* from)
{
    for (QWidget* w = from; w; w = w->parentWidget())
        if (auto* main = qobject_cast<QMainWindow*>(w)) return main;
    // A dialog whose parent chain holds no main window still finds one here; hidden main windows
    // are passed over.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* main = qobject_cast<QMainWindow*>(w); main && main->isVisible()) return main;
    return nullptr;
}
} // namespace

void AnnounceSaved(QWidget* from)
{
    if (QMainWindow* main = mainWindowOf(from))
        main->statusBar()->showMessage(Translate(44110, QStringLiteral("Saved.")), kNoticeMs);
}

} // namespace velmora
