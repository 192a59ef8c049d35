// A realistic history for benchmarks: a 30-room hotel with a 60-seat restaurant, day by day.
// Rows are written directly with prepared INSERTs, one transaction per day, and every value
// comes from the seed, so the same options always give the same database.
#pragma once

#include "core/Db.h"

#include <QDate>
#include <QString>
#include <cstdint>

namespace velmora::bench {

struct GeneratorOptions
{
    int days = 7;           // 1..365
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
    int accountLines = 0;
    int stockMoves = 0;
    int clients = 0;
};

// Fills a database that holds the demonstration catalogue (LoadDemoData) and nothing sold yet.
GeneratedCounts GenerateHistory(Db& db, const GeneratorOptions& options);

// Creates path (embedded engine, asynchronous writes), loads the catalogue and the history.
// Returns an error text, empty on success.
QString CreateBenchDatabase(const QString& path, const GeneratorOptions& options,
                            GeneratedCounts* counts = nullptr);

} // namespace velmora::bench
