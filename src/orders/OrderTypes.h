// The order types and order tags kept in their own small tables, and the client types the
// order screen offers: read for the choices, written by their windows.
#pragma once

#include "core/Db.h"

#include <QList>
#include <QString>

namespace velmora {

struct NamedRow
{
    int id = 0; // 0: a row not stored yet
    QString name;
};

enum class NamedTable { OrderType, OrderTag, ClientType };

// The rows in key order.
QList<NamedRow> LoadNamedRows(const Db& db, NamedTable table);
// Deletes, updates and inserts in one transaction; new rows get their keys. A new order type
// charges tips and computes all four taxes.
void SaveNamedRows(Db& db, NamedTable table, QList<NamedRow>& rows, const QList<int>& deletedIds);

} // namespace velmora
