/*
 * Restores and saves a window's geometry and state, a splitter's first-pane size, and a grid's
 * column widths and sort through the Settings() store, keyed by each widget's object name or by a
 * section and key given by the caller. Restoring applies only the non-zero parts of a stored
 * record; saving writes the current values back. Pane sizes are applied late by a one-shot event
 * filter, because a splitter has its real size only after its first resize.
 */
#include "settings/ui/FormPlacementUi.h"

#include "settings/Prefs.h"

#include <QEvent>
#include <QHeaderView>
#include <QSplitter>
#include <QTableView>
#include <QWidget>

namespace velmora {

void RestoreFormPlacement(QWidget* form)
{
    const TFormPlacement p = ReadFormPlacement(Settings(), form->objectName());
    QRect r = form->geometry();
    if (p.Left != 0) r.moveLeft(p.Left);
    if (p.Top != 0) r.moveTop(p.Top);
    if (p.Width != 0) r.setWidth(p.Width);
    if (p.Height != 0) r.setHeight(p.Height);
    form->setGeometry(r);
    // WindState 1 is minimised and 2 is maximised; any other value leaves the window state as it
    // is.
    if (p.WindState == 1)
        form->setWindowState(Qt::WindowMinimized);
    else if (p.WindState == 2)
        form->setWindowState(Qt::WindowMaximized);
}

namespace {
// Puts the kept size back once the splitter has its real size: before that, Qt would scale it.
class PaneSizeRestorer : public QObject
{
public:
    // Parented to the splitter, so it is destroyed along with the splitter if no resize ever
    // comes.
    PaneSizeRestorer(QSplitter* splitter, int kept) : QObject(splitter), m_splitter(splitter), m_kept(kept)
    {
        splitter->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_splitter && event->type() == QEvent::Resize) {
            const int total =
                m_splitter->orientation() == Qt::Horizontal ? m_splitter->width() : m_splitter->height();
            QList<int> sizes = m_splitter->sizes();
            // Example: total 800, kept 250 and handle 5 give sizes [250, 545, 0, ...]. When the
            // splitter is no larger than the kept size nothing changes, but the filter still
            // removes itself below.
            if (total > m_kept && sizes.size() >= 2) {
                sizes[0] = m_kept;
                sizes[1] = total - m_kept - m_splitter->handleWidth();
                for (int i = 2; i < sizes.size(); ++i)
                    sizes[i] = 0;
                m_splitter->setSizes(sizes);
            }
            deleteLater();
        }
        // Returning false lets the splitter handle the resize itself.
        return false;
    }

private:
    QSplitter* m_splitter;
    int m_kept;
};
} // namespace

void KeepPaneSize(QSplitter* splitter, const QString& section, const QString& key)
{
    if (const int kept = Settings().readInteger(section, key, 0); kept > 0)
        new PaneSizeRestorer(splitter, kept);
    // Using the splitter as the context object ends the connection when the splitter is destroyed;
    // section and key are copied into the lambda. sizes().value(0) gives 0 for a splitter with no
    // panes.
    QObject::connect(splitter, &QSplitter::splitterMoved, splitter, [splitter, section, key] {
        Settings().writeInteger(section, key, splitter->sizes().value(0));
    });
}

void SaveFormPlacement(QWidget* form)
{
    // The normal geometry, so a maximised window comes back to its old size when restored.
    const QRect r = form->isMaximized() || form->isMinimized() ? form->normalGeometry() : form->geometry();
    TFormPlacement p{r.left(), r.top(), r.width(), r.height(), 0};
    if (form->isMinimized())
        p.WindState = 1;
    else if (form->isMaximized())
        p.WindState = 2;
    WriteFormPlacement(Settings(), form->objectName(), p);
}

TGridLayout RestoreGridLayout(const QString& section, QTableView* grid)
{
    QList<int> design;
    const int columns = grid->model() ? grid->model()->columnCount() : 0;
    for (int i = 0; i < columns; ++i)
        design << grid->columnWidth(i);
    const TGridLayout g = ReadGridLayout(Settings(), section, grid->objectName(), design);
    // design holds the grid's current widths, read before anything is applied; only positive
    // stored widths replace them.
    for (int i = 0; i < g.columnWidths.size(); ++i)
        if (g.columnWidths[i] > 0) grid->setColumnWidth(i, g.columnWidths[i]);
    return g;
}

void SaveGridLayout(const QString& section, QTableView* grid, const QString& sortField, bool descending)
{
    TGridLayout g;
    g.sortField = sortField;
    g.descending = descending;
    const int columns = grid->model() ? grid->model()->columnCount() : 0;
    for (int i = 0; i < columns; ++i)
        g.columnWidths << grid->columnWidth(i);
    WriteGridLayout(Settings(), section, grid->objectName(), g);
}

} // namespace velmora
