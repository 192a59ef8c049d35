// The restaurant's tables (RTable): their codes, their places on the floor plan and whether an
// order is open at them.
#pragma once

#include "core/Db.h"

#include <QList>
#include <QPoint>
#include <QSet>
#include <QString>

namespace velmora {

struct TableRow
{
    int tableid = 0;
    QString code;
    int postop = 0;
    int posleft = 0;
    bool placed = false; // a stored position; otherwise the plan shows it at the default place
};

// Where a table without a stored position is drawn, and the size of a tile.
constexpr int kDefaultTileTop = 200;
constexpr int kDefaultTileLeft = 10;
constexpr int kTileSize = 75;

// The tables in key order.
QList<TableRow> LoadTables(const Db& db);
// The top-left point of a tile: its stored place, or the default place.
QPoint TilePosition(const TableRow& t);
// A drop point snapped to the plan's grid of 10 pixels (237 becomes 230); nothing goes above
// or left of the plan, where it could not be reached again.
QPoint SnapTilePosition(QPoint dropPoint);

// Adds a table; 0 when another table has the code already (nothing written).
int AddTable(Db& db, const QString& code);
// Renames a table; false when another table has the code already (nothing written).
bool RenameTable(Db& db, int tableid, const QString& code);
// Deletes a table that has no open order; otherwise deletes nothing and returns how many it has.
int DeleteTable(Db& db, int tableid);
void StoreTablePosition(Db& db, int tableid, QPoint topLeft);

// The keys of the tables that have at least one open order.
QSet<int> TablesWithOpenOrders(const Db& db);
// The first table in key order; 0 when there is none.
int FirstTableId(const Db& db);

} // namespace velmora
