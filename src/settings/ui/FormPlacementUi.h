// Restores and saves a window's placement and a grid's layout in the window's settings section.
#pragma once

#include "settings/FormPlacement.h"

class QSplitter;
class QWidget;
class QTableView;

namespace velmora {

// Section: the window's object name (for example "frmOrders"). A stored 0 keeps the designed value.
void RestoreFormPlacement(QWidget* form);
// The first pane of a splitter keeps its size (along the splitter) under section/key: read now,
// written whenever the user moves the splitter.
void KeepPaneSize(QSplitter* splitter, const QString& section, const QString& key);
void SaveFormPlacement(QWidget* form);

// Column widths of a grid from "<grid>.ColumnWidth.<n>" of section; returns the stored sort.
TGridLayout RestoreGridLayout(const QString& section, QTableView* grid);
void SaveGridLayout(const QString& section, QTableView* grid, const QString& sortField, bool descending);

} // namespace velmora
