// A till that works a file database round after round until it is killed: it rings up an order
// of two lines on the order screen's engine, closes it with payment (cash, or the guest's
// account on the guest's stay), reconciles its drawer every third order and closes the day after
// every second reconciliation, and checks a guest in for two nights and posts the room charges
// every fourth. Open orders left by an earlier run
// are closed first, as the till would on the next shift.
// Usage: crash_till <database> <cash method> <account method> <client> <room> <wine> <soup> [rounds]
// It says "ready" once the database is open; without rounds it runs until it is killed.
#include "cash/EndOfDay.h"
#include "cash/TillCounts.h"
#include "core/AppValues.h"
#include "core/Clock.h"
#include "core/DataModule.h"
#include "core/Prompter.h"
#include "hotel/HotelCodes.h"
#include "hotel/RoomCharges.h"
#include "hotel/TfrmDMHotel.h"
#include "inventory/TInvChange.h"
#include "orders/OrderEngine.h"
#include "orders/OrderWorkflow.h"
#include "payments/OrderClosing.h"
#include "payments/PaymentSession.h"
#include "settings/Prefs.h"

#include <QCoreApplication>
#include <QTextStream>

using namespace velmora;

namespace {

// The cashier says yes to every question (the reconciliation's last one).
class YesPrompter : public SilentPrompter
{
public:
    bool yesNo(const QString&, const QString& t) override
    {
        shown << t;
        return true;
    }
};

// The screen's dialogs for items that open none.
class NoDialogs : public OrderDialogs
{
public:
    std::optional<double> askItemQty(const ItemQtyRequest&) override { return std::nullopt; }
    void chooseModifiers(ModifierSession&, bool) override {}
    std::optional<WorkerRow> chooseWorker(const WorkerRequest&) override { return std::nullopt; }
    std::optional<double> askLinePrice(const LinePriceRequest&) override { return std::nullopt; }
    std::optional<int> chooseItem(const QString&, ChooserMode) override { return std::nullopt; }
};

struct Args
{
    QString database;
    int cash = 0, account = 0, client = 0, room = 0, wine = 0, soup = 0;
    int rounds = -1;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 8) return 2;
    Args a;
    a.database = QString::fromLocal8Bit(argv[1]);
    a.cash = QByteArray(argv[2]).toInt();
    a.account = QByteArray(argv[3]).toInt();
    a.client = QByteArray(argv[4]).toInt();
    a.room = QByteArray(argv[5]).toInt();
    a.wine = QByteArray(argv[6]).toInt();
    a.soup = QByteArray(argv[7]).toInt();
    if (argc > 8) a.rounds = QByteArray(argv[8]).toInt();

    YesPrompter prompter;
    SetAppPrompter(&prompter);
    TfrmDM dm(prompter);
    if (!dm.OpenDatabase(a.database)) return 1;
    Db& db = dm.co();
    constexpr int kWorkstation = 1;
    Current().workerId = 1;
    Current().workstationId = kWorkstation;
    // What this workstation's payments, stock and closings use, as the order screen takes them.
    const PaymentSessionSettings paySettings = LoadPaymentSessionSettings(Prefs(), Globals(), Current());
    const StockSettings stockSettings = LoadStockSettings(Prefs(), Current());
    OrderClosingSettings closing;
    closing.workstationid = kWorkstation;
    QTextStream out(stdout);
    out << "ready" << Qt::endl;

    const SystemClock clock;
    TfrmDMHotel hotel(db);
    // The guest's latest stay: account payments are posted on it, so they show on its folio.
    const auto latestStay = [&]() -> std::optional<int> {
        return db
            .scalar(QStringLiteral("select max(stayid) from Stay where clientid=:c"),
                    {{QStringLiteral("c"), a.client}})
            .toInt();
    };

    OrderWorkflowSettings settings;
    settings.askForPrintBillAfterCloseOrder = false;
    settings.showOrderTypeButton = false;
    OrderWorkflowSteps steps;
    steps.takePayment = [&](int orderId, int clientId) {
        PaymentHooks hooks;
        hooks.chooseOpenStay = [&](int) { return latestStay(); };
        PaymentSession s(db, prompter, paySettings, hooks);
        s.open(orderId, clientId, false);
        s.chooseMethod(clientId > 0 ? a.account : a.cash);
        return s.finish(s.ok(QString::number(s.amountDue(), 'f', 2), false));
    };
    steps.closeOnce = [&](int orderId) {
        TInvChange inv(db, stockSettings);
        return CloseOrderOnce(db, inv, orderId, closing);
    };
    OrderContext ctx;
    OrderWorkflow screen(db, ctx, prompter, settings, TotalsSettings{},
                         OrderWorker{1, kWorkstation, false, true, false, false, false, false, false, false},
                         steps);
    NoDialogs dialogs;
    OrderEngineSettings engineSettings;
    OrderEngineHooks engineHooks;
    int nextClient = 0;
    engineHooks.newOrder = [&] { screen.NewOrder(nextClient); };
    engineHooks.calcTotal = [&] { screen.CalcTotal(); };
    OrderEngine engine(db, ctx, dialogs, prompter, engineSettings, engineHooks);

    ReconcileHooks reconcile;
    const TillContext till{0, kWorkstation, 1, QStringLiteral("till")};
    reconcile.countMedia = [&](int method) {
        const MediaCountStart start = StartMediaCount(db, till, method);
        const double counted = start.begin + RealNet(db, SelectTill(till), method);
        return AcceptMediaCount(db, till, start, start.begin, counted, 0, {}, prompter);
    };

    try {
        // What an earlier run left open is closed first; its payments may be in already.
        QList<int> open;
        db.forEach(
            QStringLiteral("select orderid from SOrder where status=0 and workstationid=:w order by orderid"),
            {{QStringLiteral("w"), kWorkstation}}, [&](const QSqlRecord& r) { open << r.value(0).toInt(); });
        for (int orderId : open) {
            ctx.CurrentOrderId = orderId;
            screen.GetOrder();
            screen.CloseOrderWithPayment();
        }
        for (int round = 1; a.rounds < 0 || round <= a.rounds; ++round) {
            nextClient = round % 2 == 0 ? a.client : 0;
            ctx.CurrentOrderId = 0;
            ctx.blOrderOpened = true;
            engine.AddToOrder(a.wine, 0, 1);
            engine.AddToOrder(a.soup, 0, 2);
            if (!screen.CloseOrderWithPayment()) {
                QTextStream(stderr) << "order not closed: " << prompter.shown.join(QStringLiteral(" | "))
                                    << '\n';
                return 1;
            }
            if (round % 3 == 0) ReconcileCashDrawer(db, till, clock, prompter, reconcile);
            // Every payment of the only till is reconciled by now: the day closes.
            if (round % 6 == 0 && !RunEndOfDay(db, 1, EndOfDaySettings{}, clock, prompter)) {
                QTextStream(stderr) << "end of day refused: " << prompter.shown.join(QStringLiteral(" | "))
                                    << '\n';
                return 1;
            }
            if (round % 4 == 0) {
                HeaderListRow h;
                h.clientid = a.client;
                h.status = code(StayStatus::CheckedIn);
                const int stay = hotel.InsertHeader(HeaderKind::Stay, h);
                // Each stay has the room for nights of its own: a run after a kill books after
                // the stays of the runs before it.
                h.id = stay;
                h.fromdate = QDateTime(QDate(2024, 1, 1).addDays(stay * 2), QTime(14, 0));
                h.todate = h.fromdate.addDays(2);
                hotel.UpdateHeader(HeaderKind::Stay, h);
                QList<RoomLineRow> rows{TfrmDMHotel::NewRoomLine(stay)};
                rows[0].roomid = a.room;
                rows[0].fromdate = h.fromdate;
                rows[0].todate = h.todate;
                hotel.SaveRoomLines(HeaderKind::Stay, rows, {});
                CalcStayRoomCharges(db, stay, TotalsSettings{}, clock);
            }
        }
    } catch (const DbError& e) {
        QTextStream(stderr) << e.what() << '\n';
        return 1;
    }
    out << "done" << Qt::endl;
    return 0;
}
