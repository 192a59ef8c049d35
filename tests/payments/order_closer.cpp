// A till for the two-process closing test: logs in with a descriptor and, once told to go (a
// line on standard input), closes each order of a range as the order screen does: cash for the
// amount due, then the closing transaction. It prints how many orders it closed itself.
#include "core/AppValues.h"
#include "core/DataModule.h"
#include "core/Prompter.h"
#include "inventory/TInvChange.h"
#include "orders/OrderWorkflow.h"
#include "payments/OrderClosing.h"
#include "payments/PaymentSession.h"
#include "settings/Prefs.h"

#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>

using namespace velmora;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 6) return 2;
    const QString descriptor = QString::fromLocal8Bit(argv[1]);
    const int first = QByteArray(argv[2]).toInt();
    const int last = QByteArray(argv[3]).toInt();
    const int payoptionid = QByteArray(argv[4]).toInt();
    const int workstationId = QByteArray(argv[5]).toInt();

    SilentPrompter prompter;
    SetAppPrompter(&prompter);
    TfrmDM dm(prompter);
    if (!dm.OpenDatabase(descriptor)) return 1;
    Db& db = dm.co();
    Current().workerId = 1;
    Current().workstationId = workstationId;

    OrderWorkflowSettings settings;
    settings.askForPrintBillAfterCloseOrder = false;
    settings.showOrderTypeButton = false;
    OrderWorkflowSteps steps;
    steps.takePayment = [&](int orderId, int clientId) {
        PaymentSession s(db, prompter, LoadPaymentSessionSettings(Prefs(), Globals(), Current()));
        s.open(orderId, clientId, false);
        s.chooseMethod(payoptionid);
        return s.finish(s.ok(QString::number(s.amountDue(), 'f', 2), false));
    };
    steps.closeOnce = [&](int orderId) {
        TInvChange inv(db, LoadStockSettings(Prefs(), Current()));
        OrderClosingSettings closing;
        closing.workstationid = workstationId;
        return CloseOrderOnce(db, inv, orderId, closing);
    };
    OrderContext ctx;
    OrderWorkflow screen(db, ctx, prompter, settings, TotalsSettings{},
                         OrderWorker{1, workstationId, false, true, false, false, false, false, false, false},
                         steps);

    QTextStream out(stdout);
    out << "ready" << Qt::endl;
    char line[16];
    if (!std::fgets(line, sizeof line, stdin)) return 3;
    int closed = 0;
    try {
        for (int orderId = first; orderId <= last; ++orderId) {
            ctx.CurrentOrderId = orderId;
            screen.GetOrder();
            if (screen.CloseOrderWithPayment()) ++closed;
        }
    } catch (const DbError& e) {
        QTextStream(stderr) << e.what() << '\n';
        return 1;
    }
    out << closed << Qt::endl;
    return 0;
}
