// A workstation for the race harness: logs in with a descriptor, says "ready", waits to be told
// to go (a line on standard input), does one piece of work and prints what it did.
//   close <first> <last> <cash> <reverse>     closes each order of the range with cash on the
//                                             order screen; prints how many it closed itself
//   account <first> <last> <account> <client> <reverse>
//                                             pays each order of the range on the client's
//                                             account; prints how many payments it saved
//   rooms <first stay> <last stay>            posts the room charges of each stay; prints how
//                                             many it wrote
//   reconcile <workstation>                   reconciles the workstation's drawer, counting each
//                                             counted method as expected; says "ready" again
//                                             and waits before each count; prints the drawers
//                                             this run made ("0" when it made none)
// "reverse" 1 walks the range from its end, so the two workstations meet in the middle.
#include "cash/TillCounts.h"
#include "core/AppValues.h"
#include "core/Clock.h"
#include "core/DataModule.h"
#include "core/Prompter.h"
#include "hotel/RoomCharges.h"
#include "inventory/TInvChange.h"
#include "orders/OrderRecords.h"
#include "orders/OrderWorkflow.h"
#include "payments/OrderClosing.h"
#include "payments/PaymentSession.h"
#include "settings/Prefs.h"

#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>

using namespace velmora;

namespace {

class YesPrompter : public SilentPrompter
{
public:
    bool yesNo(const QString&, const QString& t) override
    {
        shown << t;
        return true;
    }
};

QList<int> Range(int first, int last, bool reverse)
{
    QList<int> keys;
    for (int k = first; k <= last; ++k)
        keys << k;
    if (reverse) std::reverse(keys.begin(), keys.end());
    return keys;
}

// How often a cashier tries again what failed because the other till wrote the same rows.
constexpr int kCashierAttempts = 5;

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 4) return 2;
    const QString descriptor = QString::fromLocal8Bit(argv[1]);
    const QByteArray action(argv[2]);
    const auto arg = [&](int i) { return i < argc ? QByteArray(argv[i]).toInt() : 0; };

    YesPrompter prompter;
    SetAppPrompter(&prompter);
    TfrmDM dm(prompter);
    if (!dm.OpenDatabase(descriptor)) return 1;
    Db& db = dm.co();
    const bool onAccount = action == "account";
    // The two racing tills are workstations 1 and 2 (the one walking backwards is 2).
    const bool reverse = (action == "close" && arg(6) == 1) || (onAccount && arg(7) == 1);
    const int workstation = action == "reconcile" ? arg(3) : reverse ? 2 : 1;
    Current().workerId = 1;
    Current().workstationId = workstation;
    // What this workstation's payments, stock and closings use, as the order screen takes them.
    const PaymentSessionSettings paySettings = LoadPaymentSessionSettings(Prefs(), Globals(), Current());
    const StockSettings stockSettings = LoadStockSettings(Prefs(), Current());
    OrderClosingSettings closing;
    closing.workstationid = workstation;
    const SystemClock clock;

    QTextStream out(stdout);
    const auto waitForGo = [&] {
        out << "ready" << Qt::endl;
        char line[16];
        if (!std::fgets(line, sizeof line, stdin)) std::exit(3);
    };
    waitForGo();

    int done = 0;
    try {
        if (action == "close" || action == "account") {
            const int payoption = arg(5);
            const int client = onAccount ? arg(6) : 0;
            if (!onAccount) {
                OrderWorkflowSettings settings;
                settings.askForPrintBillAfterCloseOrder = false;
                settings.showOrderTypeButton = false;
                OrderWorkflowSteps steps;
                steps.takePayment = [&](int orderId, int clientId) {
                    PaymentSession s(db, prompter, paySettings);
                    s.open(orderId, clientId, false);
                    s.chooseMethod(payoption);
                    return s.finish(s.ok(QString::number(s.amountDue(), 'f', 2), false));
                };
                steps.closeOnce = [&](int orderId) {
                    TInvChange inv(db, stockSettings);
                    return CloseOrderOnce(db, inv, orderId, closing);
                };
                OrderContext ctx;
                OrderWorkflow screen(
                    db, ctx, prompter, settings, TotalsSettings{},
                    OrderWorker{1, workstation, false, true, false, false, false, false, false, false},
                    steps);
                for (int orderId : Range(arg(3), arg(4), reverse)) {
                    // A close the other till's writes made fail is tried again, as the cashier
                    // would, while the order is still open.
                    for (int attempt = 0; attempt < kCashierAttempts; ++attempt) {
                        ctx.CurrentOrderId = orderId;
                        screen.GetOrder();
                        if (screen.CloseOrderWithPayment()) {
                            ++done;
                            break;
                        }
                        if (ReadOrderStatus(db, orderId) != std::optional<int>(0)) break;
                    }
                }
            } else {
                PaymentHooks hooks;
                hooks.chooseOpenStay = [](int) { return std::optional<int>(0); };
                for (int orderId : Range(arg(3), arg(4), reverse)) {
                    for (int attempt = 1;; ++attempt) {
                        try {
                            PaymentSession s(db, prompter, paySettings, hooks);
                            s.open(orderId, client, false);
                            s.chooseMethod(payoption);
                            if (s.add(QString::number(s.amountDue(), 'f', 2))) ++done;
                            break;
                        } catch (const DbError& e) {
                            // Still conflicting after the session's own attempts: the cashier
                            // presses Add again.
                            if (!e.isUpdateConflict() || attempt >= kCashierAttempts) throw;
                        }
                    }
                }
            }
        } else if (action == "rooms") {
            for (int stay = arg(3); stay <= arg(4); ++stay)
                done += CalcStayRoomCharges(db, stay, TotalsSettings{}, clock);
        } else if (action == "reconcile") {
            const TillContext till{0, workstation, 1, QStringLiteral("till")};
            ReconcileHooks hooks;
            hooks.countMedia = [&](int method) {
                // Both cashiers have the count window open before either enters a figure.
                waitForGo();
                const MediaCountStart start = StartMediaCount(db, till, method);
                const double counted = start.begin + RealNet(db, SelectTill(till), method);
                return AcceptMediaCount(db, till, start, start.begin, counted, 0, {}, prompter);
            };
            hooks.printDrawerReport = [&](int) { ++done; };
            ReconcileCashDrawer(db, till, clock, prompter, hooks);
        } else {
            return 2;
        }
    } catch (const DbError& e) {
        QTextStream(stderr) << e.what() << '\n';
        return 1;
    }
    out << done << Qt::endl;
    return 0;
}
