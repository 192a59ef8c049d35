// "End of Day" beside the main window's End of Day button: Enter Begin Cash, Reconcile Cash
// Drawer and End of Day, each running the main window's entry of that name. Escape closes it.
#pragma once

#include <QMenu>

class QAction;

namespace velmora {

class TfrmEndOfDayToolbar : public QMenu
{
    Q_OBJECT
public:
    // The entries are the main window's own actions: their rights and shortcuts apply.
    TfrmEndOfDayToolbar(const QList<QAction*>& entries, QWidget* parent = nullptr);
};

// Makes the tool bar button of endOfDay in window open the popup; the menu entry still runs End
// of Day.
void AttachEndOfDayToolbar(QWidget* window, QAction* endOfDay, const QList<QAction*>& entries);

} // namespace velmora
