// The stock engine: stock is a journal of InvChange movements per stock location; recording a
// movement gives it its unit cost by the inventory method (weighted average, FIFO or LIFO lots).
#pragma once

#include "core/Db.h"
#include "inventory/StockChangeType.h"
#include "inventory/StockSettings.h"

#include <QDateTime>
#include <QString>

namespace velmora {

// What is on hand of an item at a stock location, its value, and whether a removal may go ahead.
struct StockPosition
{
    double onHand = 0;
    double value = 0;
    bool enough = false;
};

class TInvChange
{
public:
    TInvChange(Db& db, StockSettings settings);

    Db& db() const { return m_db; }
    const StockSettings& settings() const { return m_settings; }
    void setSettings(const StockSettings& settings) { m_settings = settings; }

    // Sums over the costed movements of the item at the settings' stock location (0 when none).
    double StockOnHand(int itemId) const;
    double StockValue(int itemId) const;
    // The same at a given stock location.
    double StockOnHandAt(int itemId, int stockLocId) const;
    // A removal of qty may go ahead: it does not take more than is on hand.
    bool EnoughStockToRemove(int itemId, double qty) const;
    // The three above in one read of the balance, for a sale that also shows the figures.
    StockPosition PositionFor(int itemId, double qty) const;

    // Records one movement at the settings' stock location and returns its unit cost. qty is
    // signed (positive into stock); a null expDate and an empty serial are stored as NULL;
    // cost 0 lets the engine compute it for the kinds that are costed here.
    double RecordStockChange(int itemId, StockChangeType type, const QDateTime& expDate,
                             const QString& serial, double cost, int orderLineKey, double qty);
    // The same at a given stock location: a reversal goes where the movement it undoes was.
    double RecordStockChangeAt(int stockLocId, int itemId, StockChangeType type, const QDateTime& expDate,
                               const QString& serial, double cost, int orderLineKey, double qty);

    static int Sign(StockChangeType type) { return StockSign(type); }

private:
    // What a movement being costed is about: the item at one stock location.
    struct Place
    {
        int itemId = 0;
        int stockLocId = 0;
    };
    double averageCost(const Place& at, double fallback) const;
    // The unit cost of the first open lot in costing order; false when there is none.
    bool firstLotCost(const Place& at, double& cost) const;
    // Takes up to `wanted` from the open lots (those of one serial number when it is given) for
    // the movement; returns the value taken and lowers `wanted` by the quantity taken.
    double consumeLots(const Place& at, int movementId, const QString& serial, double& wanted);
    bool serialCost(const Place& at, const QString& serial, double& cost) const;
    double computeCost(const Place& at, int movementId, StockChangeType type, const QString& serial,
                       double cost, double qty);

    Db& m_db;
    StockSettings m_settings;
};

// Runs work so that it is written whole or not at all: in its own transaction (retried on an
// update conflict), or under a savepoint when the caller already holds one, so that a caller
// which carries on after a stock error does not commit half a movement. Stock work inside other
// stock work joins it: the outer one undoes both.
void RunStockWork(Db& db, const std::function<void()>& work);

} // namespace velmora
