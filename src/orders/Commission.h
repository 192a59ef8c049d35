// Commission of order lines: the rate and amount credited to the worker of a line.
#pragma once

#include "core/Db.h"

#include <QString>
#include <functional>
#include <optional>

namespace velmora {

struct CommissionLine
{
    int menuitemid = 0;
    int itemid = 0;
    QString itemName;
    double itemPrice = 0;    // the item's catalogue price
    int workerId = 0;        // the line's hostessid; 0 for none
    QString workerText;      // "first last (company)"
    std::optional<int> rate; // the line's rate, else the last one used for this item and worker
};

// "first last (company)", empty parts left out.
QString WorkerCaption(const QString& fname, const QString& lname, const QString& company);

// Reads the line, its worker and the rate to offer. nullopt when the line does not exist.
std::optional<CommissionLine> LoadCommissionLine(const Db& db, int menuitemid);
// The last rate given to this item and worker on any line.
std::optional<int> LastCommissionRate(const Db& db, int itemid, int workerId);

// The amount credited per unit: rate percent of price.
double CommissionAmount(double price, double rate);
// Stores worker, rate and the per-unit amount (of the item's price) on the line; false, with
// nothing stored, when the line's order is no longer open.
bool SetLineCommission(Db& db, const CommissionLine& line, int workerId, int rate);

// True when the client type calculates commission (calccom = '1').
bool ClientTypeCalcsCommission(const Db& db, int clientTypeId);
// With a client type that calculates commission, asks chooseWorker for the worker and gives every
// line whose item has a commission rate that rate, on the line's price. Returns the lines changed
// (none once the order is no longer open).
int ApplyClientTypeCommission(Db& db, int orderId, int clientTypeId,
                              const std::function<std::optional<int>()>& chooseWorker);

} // namespace velmora
