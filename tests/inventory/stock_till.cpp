// A workstation for the two-process stock tests: logs in with a descriptor and, in one
// transaction that has read the item's stock before it says "ready" and waits to be told to go
// (a line on standard input), either takes an order's stock out ("stockout <order>") or sells
// one unit of an item ("sell <item>"). Costs by the method given; prints "done".
// "sellmany <count>" says "ready", waits to be told to go, then sells one unit of the item count
// times, each sale its own transaction, and prints "done <units sold>".
#include "core/AppValues.h"
#include "core/DataModule.h"
#include "core/Prompter.h"
#include "inventory/StockMoves.h"
#include "inventory/TInvChange.h"

#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>

using namespace velmora;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 6) return 2;
    const QString descriptor = QString::fromLocal8Bit(argv[1]);
    const QByteArray action(argv[2]);
    const int key = QByteArray(argv[3]).toInt();
    const int itemId = QByteArray(argv[4]).toInt();
    StockSettings settings;
    settings.invMethod = QByteArray(argv[5]).toInt();

    SilentPrompter prompter;
    SetAppPrompter(&prompter);
    TfrmDM dm(prompter);
    if (!dm.OpenDatabase(descriptor)) return 1;
    Db& db = dm.co();
    TInvChange inv(db, settings);

    QTextStream out(stdout);
    if (action == "sellmany") {
        out << "ready" << Qt::endl;
        char line[16];
        if (!std::fgets(line, sizeof line, stdin)) return 3;
        int sold = 0;
        for (int i = 0; i < key; ++i) {
            try {
                // The other till sells the same item all the while: its balance row is contended.
                RunInTransaction(
                    db, [&] { inv.RecordStockChange(itemId, StockChangeType::Sold, {}, {}, 0, i + 1, -1); },
                    50);
                ++sold;
            } catch (const DbError& e) {
                if (!e.isUpdateConflict()) {
                    QTextStream(stderr) << e.what() << '\n';
                    return 1;
                }
            }
        }
        out << "done " << sold << Qt::endl;
        return 0;
    }
    int attempts = 0;
    try {
        RunInTransaction(db, [&] {
            inv.StockOnHand(itemId);
            if (++attempts == 1) {
                out << "ready" << Qt::endl;
                char line[16];
                if (!std::fgets(line, sizeof line, stdin)) std::exit(3);
            }
            if (action == "stockout")
                StockOutForOrder(inv, key);
            else
                inv.RecordStockChange(itemId, StockChangeType::Sold, {}, {}, 0, key, -1);
        });
    } catch (const DbError& e) {
        QTextStream(stderr) << e.what() << '\n';
        return 1;
    }
    out << "done" << Qt::endl;
    return 0;
}
