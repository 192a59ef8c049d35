// velmora-bench-gen PATH [DAYS] [ORDERS_PER_DAY] [SEED]: writes a database with a generated history.
#include "bench/DataGenerator.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>

using namespace velmora::bench;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    // PATH is required; without it the usage is printed and the exit code is 2.
    if (a.size() < 2) {
        std::fprintf(stderr, "usage: velmora-bench-gen PATH [DAYS] [ORDERS_PER_DAY] [SEED]\n");
        return 2;
    }
    GeneratorOptions o;
    // Optional arguments are read by position; a non-numeric value converts to 0 and replaces the
    // default.
    if (a.size() > 2) o.days = a[2].toInt();
    if (a.size() > 3) o.ordersPerDay = a[3].toInt();
    if (a.size() > 4) o.seed = a[4].toULongLong();
    QElapsedTimer t;
    t.start();
    GeneratedCounts c;
    // The timer covers only the database creation; on failure the error is printed and the exit
    // code is 1.
    const QString error = CreateBenchDatabase(a[1], o, &c);
    if (!error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    std::printf(
        "%d orders, %d lines, %d modifiers, %d payments, %d stays, %d room charges, %d account lines, "
        "%d stock moves, %d new clients in %.1f s\n",
        c.orders, c.lines, c.modifiers, c.payments, c.stays, c.roomCharges, c.accountLines, c.stockMoves,
        c.clients, t.elapsed() / 1000.0);
    return 0;
}
