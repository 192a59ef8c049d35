// A realistic history for benchmarks: a 30-room hotel with a 60-seat restaurant, day by day, up
// to three years: lines served by workers on commission, client types with their own numbering,
// gift cards sold and spent, drinks delivered to a par level and sold first in, first out (lots
// are used up, as a working stock is), and a serial-numbered item sold unit by unit.
// Rows are written directly with prepared INSERTs, one transaction per day, and every value
// comes from the seed, so the same options always give the same database.
#pragma once

#include "core/Db.h"

#include <QDate>
#include <QString>
#include <cstdint>

namespace velmora::bench {

// Raised whenever the generated history changes, so that databases kept from before are remade.
constexpr int kGeneratorEdition = 3;

struct GeneratorOptions
{
    int days = 7;           // 1..1095
    int ordersPerDay = 150; // restaurant and room-service orders of one day
    std::uint64_t seed = 1;
    QDate lastDay{2024, 12, 31}; // the history ends here; its last day is closed, not yet z-closed
};

struct GeneratedCounts
{
    int orders = 0;
    int lines = 0;
    int modifiers = 0;
    int payments = 0;
    int stays = 0;
    int roomCharges = 0;
    int reservations = 0;
    int accountLines = 0;
    int stockMoves = 0;
    int clients = 0;
    int giftCards = 0;
};

// Fills a database that holds the demonstration catalogue (LoadDemoData) and nothing sold yet.
GeneratedCounts GenerateHistory(Db& db, const GeneratorOptions& options);

// Creates path (embedded engine, asynchronous writes), loads the catalogue and the history.
// Returns an error text, empty on success.
QString CreateBenchDatabase(const QString& path, const GeneratorOptions& options,
                            GeneratedCounts* counts = nullptr);

} // namespace velmora::bench
