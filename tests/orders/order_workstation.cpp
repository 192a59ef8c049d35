// One till for the two-workstation server test: connects to the server, says "ready", waits for
// "go" on its input, then adds an item to an order (or removes from a line) count times, one
// user action each, and prints how many actions failed.
//   order_workstation <database path> <port> <orderid> add <itemid> <count>
//   order_workstation <database path> <port> <orderid> remove <menuitemid> <count>
#include "NoOrderDialogs.h"
#include "core/Prompter.h"
#include "db/CreateDatabase.h"
#include "orders/OrderEngine.h"

#include <QCoreApplication>
#include <QTextStream>
#include <iostream>
#include <string>

using namespace velmora;

namespace {
using NoDialogs = velmora::test::NoOrderDialogs;
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 7) return 2;
    const QStringList args = app.arguments();
    CreateOptions o;
    o.host = QStringLiteral("127.0.0.1");
    o.port = args[2].toInt();
    const QString error = OpenConnection(QStringLiteral("co"), args[1], o);
    QTextStream out(stdout);
    if (!error.isEmpty()) {
        QTextStream(stderr) << error << '\n';
        return 1;
    }
    const int failed = [&] {
        Db db;
        SilentPrompter prompter;
        NoDialogs dialogs;
        OrderContext ctx;
        ctx.CurrentOrderId = args[3].toInt();
        ctx.blOrderOpened = true;
        OrderEngineSettings s;
        s.useInventoryModule = false;
        s.groupSameItems = true;
        OrderEngine engine(db, ctx, dialogs, prompter, s);
        const bool adding = args[4] == QLatin1String("add");
        const int key = args[5].toInt();
        const int count = args[6].toInt();

        out << "ready" << Qt::endl;
        std::string go;
        std::getline(std::cin, go);
        int failures = 0;
        for (int i = 0; i < count; ++i) {
            try {
                if (adding)
                    engine.AddToOrder(key, 0, 1);
                else if (!engine.RemoveItemQty(ctx.CurrentOrderId, key, false, 1))
                    ++failures;
            } catch (const DbError& e) {
                QTextStream(stderr) << e.what() << '\n';
                ++failures;
            }
        }
        return failures + int(prompter.shown.size());
    }();
    out << failed << Qt::endl;
    return 0;
}
