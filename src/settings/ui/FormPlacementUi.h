// Restores and saves a window's placement and a grid's layout in the window's settings section.
#pragma once

#include "settings/FormPlacement.h"

class QWidget;
class QTableView;

namespace velmora {

// Section: the window's object name (for example "frmOrders"). A stored 0 keeps the designed value.
void RestoreFormPlacement(QWidget* form);
void SaveFormPlacement(QWidget* form);

// Column widths of a grid from "<grid>.ColumnWidth.<n>" of section; returns the stored sort.
TGridLayout RestoreGridLayout(const QString& section, QTableView* grid);
void SaveGridLayout(const QString& section, QTableView* grid, const QString& sortField, bool descending);

} // namespace velmora
