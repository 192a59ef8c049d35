#include "settings/ui/FormPlacementUi.h"

#include "settings/Prefs.h"

#include <QHeaderView>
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
    if (p.WindState == 1)
        form->setWindowState(Qt::WindowMinimized);
    else if (p.WindState == 2)
        form->setWindowState(Qt::WindowMaximized);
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
