// Writing to an order that several workstations share: every write to an order's lines or
// payments runs in one transaction that first takes the order's row while it is still open.
// The second writer then waits for the first and, once that one commits, retries on top of
// what it wrote; an order closed or deleted meanwhile takes nothing.
#pragma once

#include "core/Db.h"

#include <functional>
#include <optional>

namespace velmora {

// Takes the row of an open order for the running transaction (a conditional update of
// SOrder checked by its row count). True while the order exists and is open; false when it
// was closed or deleted. Call it inside a transaction, before any other write to the order.
bool LockOpenOrder(Db& db, int orderid);
// LockOpenOrder that reads columns of the row it takes in the same statement: the record of
// orderid followed by columns (a list as in a select), none when the order is not open.
std::optional<QSqlRecord> LockOpenOrderReading(Db& db, int orderid, const QString& columns);
// The same for the order a line belongs to; false also when the line is gone.
bool LockOpenOrderOfLine(Db& db, int menuitemid);

// How often an order write is run again after an update conflict. Each conflict means another
// workstation's write to the order went through meanwhile, so the retries end once the others
// pause; a till hammering one order can win many rounds in a row, hence the generous bound.
constexpr int OrderWriteAttempts = 1000;

// Runs work in one transaction that holds the open order's row, again from the start on an
// update conflict. False, with nothing written, when the order is no longer open.
bool WriteOpenOrder(Db& db, int orderid, const std::function<void()>& work);
// The same, keyed by one of the order's lines.
bool WriteOpenOrderOfLine(Db& db, int menuitemid, const std::function<void()>& work);

} // namespace velmora
