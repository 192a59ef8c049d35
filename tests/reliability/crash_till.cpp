// A till that works a file database round after round until it is killed, in one of two loops.
// The till loop rings up an order of two lines on the order screen's engine, closes it with
// payment (cash, or the guest's account on the guest's stay), reconciles its drawer every third
// order and closes the day after every second reconciliation, and checks a guest in for two
// nights and posts the room charges every fourth. The payments loop rings up an order for one of
// three clients and pays it in cash, on the client's account, with loyalty points and with the
// client's gift card, deletes some of those payments and pays them again, and closes the order,
// which earns the client points. Open orders left by an earlier run are closed first, as the
// till would on the next shift.
// Usage: crash_till <database> till|payments [rounds]
// The records it works with are found by name (tst_crash makes them). It says "ready" once the
// database is open; without rounds it runs until it is killed.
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

// The records the loops work with, found by name in the database.
struct Fixtures
{
    int cash = 0, account = 0, points = 0, giftCard = 0;
    int guest = 0, room = 0, wine = 0, soup = 0;
    QList<int> payers;    // the payments loop's three clients
    QList<int> giftCards; // and their cards, in the same order
};

Fixtures FindFixtures(const Db& db)
{
    const auto key = [&db](const char* sql) { return db.scalar(QString::fromLatin1(sql)).toInt(); };
    const auto keys = [&db](const char* sql) {
        QList<int> found;
        db.forEach(QString::fromLatin1(sql), {}, [&](const QSqlRecord& r) { found << r.value(0).toInt(); });
        return found;
    };
    Fixtures f;
    f.cash = key("select min(payoptionid) from PayOption where mediatype = 1");
    f.account = key("select min(payoptionid) from PayOption where mediatype = 3");
    f.giftCard = key("select min(payoptionid) from PayOption where mediatype = 4");
    f.points = key("select min(payoptionid) from PayOption where mediatype = 5");
    f.guest = key("select min(clientid) from Client where lname = 'Guest'");
    f.room = key("select min(roomid) from Room where code = '101'");
    f.wine = key("select min(itemid) from Item where code = 'Wine'");
    f.soup = key("select min(itemid) from Item where code = 'Soup'");
    f.payers = keys("select clientid from Client where lname = 'Payer' order by clientid");
    f.giftCards = keys("select giftcardid from GiftCard where code starting with 'PAYER-' order by code");
    return f;
}

QString Amount(double amount)
{
    return QString::number(amount, 'f', 2);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 3) return 2;
    const QString database = QString::fromLocal8Bit(argv[1]);
    const bool paymentsLoop = QByteArray(argv[2]) == "payments";
    const int rounds = argc > 3 ? QByteArray(argv[3]).toInt() : -1;

    YesPrompter prompter;
    SetAppPrompter(&prompter);
    TfrmDM dm(prompter);
    if (!dm.OpenDatabase(database)) return 1;
    Db& db = dm.co();
    const Fixtures a = FindFixtures(db);
    if (paymentsLoop && (a.payers.size() != 3 || a.giftCards.size() != 3)) return 2;
    constexpr int kWorkstation = 1;
    Current().workerId = 1;
    Current().workstationId = kWorkstation;
    // What this workstation's payments, stock and closings use, as the order screen takes them.
    PaymentSessionSettings paySettings = LoadPaymentSessionSettings(Prefs(), Globals(), Current());
    const StockSettings stockSettings = LoadStockSettings(Prefs(), Current());
    OrderClosingSettings closing;
    closing.workstationid = kWorkstation;
    TotalsSettings totals;
    if (paymentsLoop) {
        // A point for every unit of money spent.
        paySettings.useLoyaltyPointsProgram = totals.useLoyaltyPointsProgram =
            closing.useLoyaltyPointsProgram = true;
        totals.currToPointsRate = 1;
        paySettings.useGiftCards = paySettings.useClientAccounts = true;
    }
    QTextStream out(stdout);
    out << "ready" << Qt::endl;

    const SystemClock clock;
    TfrmDMHotel hotel(db);
    // The guest's latest stay: account payments are posted on it, so they show on its folio.
    const auto latestStay = [&](int client) -> std::optional<int> {
        return db
            .scalar(QStringLiteral("select max(stayid) from Stay where clientid=:c"),
                    {{QStringLiteral("c"), client}})
            .toInt();
    };

    OrderWorkflowSettings settings;
    settings.askForPrintBillAfterCloseOrder = false;
    settings.showOrderTypeButton = false;
    OrderWorkflowSteps steps;
    int round = 0;
    steps.takePayment = [&](int orderId, int clientId) {
        PaymentHooks hooks;
        hooks.chooseOpenStay = latestStay;
        const qsizetype payer = a.payers.indexOf(clientId);
        if (payer >= 0)
            hooks.chooseGiftCard = [&, payer](double amount) {
                return std::optional<GiftCardChoice>(
                    GiftCardChoice{a.giftCards.at(payer), QStringLiteral("PAYER-%1").arg(payer + 1), amount});
            };
        PaymentSession s(db, prompter, paySettings, hooks);
        s.open(orderId, clientId, false);
        if (!paymentsLoop || payer < 0) {
            s.chooseMethod(clientId > 0 ? a.account : a.cash);
            return s.finish(s.ok(Amount(s.amountDue()), false));
        }
        // Parts in cash, on the account, in points and on the gift card; then some of them are
        // deleted and paid again, and cash pays the rest.
        const QList<std::pair<int, double>> parts{
            {a.cash, 2}, {a.account, 3}, {a.points, 2}, {a.giftCard, 1.5}};
        const auto pay = [&](const std::pair<int, double>& part) {
            if (s.amountDue() < part.second + 1) return;
            s.chooseMethod(part.first);
            s.add(Amount(part.second));
        };
        for (const auto& part : parts)
            pay(part);
        const QList<PaymentRow> paid = s.rows();
        for (qsizetype k = 0; k < paid.size(); ++k)
            if ((k + round) % 2 == 0) s.deleteRow(paid.at(k).orderpmntid);
        pay(parts.at(round % parts.size()));
        pay(parts.at((round + 1) % parts.size()));
        s.chooseMethod(a.cash);
        s.add(Amount(s.amountDue()));
        return s.finish(s.ok(QString(), true));
    };
    steps.closeOnce = [&](int orderId) {
        TInvChange inv(db, stockSettings);
        return CloseOrderOnce(db, inv, orderId, closing);
    };
    OrderContext ctx;
    OrderWorkflow screen(db, ctx, prompter, settings, totals,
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
        for (round = 1; rounds < 0 || round <= rounds; ++round) {
            if (paymentsLoop)
                nextClient = a.payers.at(round % a.payers.size());
            else
                nextClient = round % 2 == 0 ? a.guest : 0;
            ctx.CurrentOrderId = 0;
            ctx.blOrderOpened = true;
            engine.AddToOrder(a.wine, 0, 1);
            engine.AddToOrder(a.soup, 0, 2);
            if (!screen.CloseOrderWithPayment()) {
                QTextStream(stderr) << "order not closed: " << prompter.shown.join(QStringLiteral(" | "))
                                    << '\n';
                return 1;
            }
            if (paymentsLoop) continue;
            if (round % 3 == 0) ReconcileCashDrawer(db, till, clock, prompter, reconcile);
            // Every payment of the only till is reconciled by now: the day closes.
            if (round % 6 == 0 && !RunEndOfDay(db, 1, EndOfDaySettings{}, clock, prompter)) {
                QTextStream(stderr) << "end of day refused: " << prompter.shown.join(QStringLiteral(" | "))
                                    << '\n';
                return 1;
            }
            if (round % 4 == 0) {
                HeaderListRow h;
                h.clientid = a.guest;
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
