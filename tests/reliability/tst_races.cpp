// Two workstations on the private server do the same work at the same moment: close the same
// orders, pay the same orders on one client's account, post the same room nights and reconcile
// the same till. Each thing happens once, no posting is lost and nothing is left half done.
// VELMORA_RELIABILITY_RACES sets how many rounds of each (1 by default).
#include "Invariants.h"
#include "core/DataModule.h"
#include "core/Prompter.h"
#include "hotel/HotelCodes.h"
#include "hotel/TfrmDMHotel.h"
#include "inventory/TInvChange.h"
#include "support/FirebirdServer.h"
#include "support/OrderRows.h"
#include "support/TestMain.h"

#include <QProcess>
#include <optional>

using namespace velmora;
using namespace velmora::test;

namespace {
// Reads the round count again on each call, so each test's loop bound follows the variable. Unset,
// non-numeric, zero or negative values all give 1: "3" gives three rounds, while "0" or "abc" give
// one.
int Rounds()
{
    bool ok = false;
    const int n = qEnvironmentVariableIntValue("VELMORA_RELIABILITY_RACES", &ok);
    return ok && n > 0 ? n : 1;
}

// The expected totals are built from these: 20 orders at 10 each add 200 to the client's balance,
// and 5 stays of 3 nights give 15 room charges worth 15 × 80 = 1200.
constexpr int kOrders = 20;
constexpr int kStays = 5;
constexpr int kNights = 3;
constexpr double kPrice = 10;
constexpr double kNightRate = 80;
} // namespace

// The keys in m_cash through m_wine are set once in initTestCase and shared by every test, so rows
// from earlier tests and rounds stay in the database. Each check therefore limits itself to the
// keys of its own round or compares against a count taken before.
class TstRaces : public QObject
{
    Q_OBJECT
    FirebirdServer m_server;
    QString m_descriptor;
    SilentPrompter m_quiet;
    std::unique_ptr<TfrmDM> m_dm;
    int m_cash = 0, m_account = 0, m_client = 0, m_room = 0, m_wine = 0;
    // Incremented once per call to race(), and reported when the test case ends.
    int m_raceCount = 0;

    // Dereferences m_dm, so it works only after initTestCase has created and opened the data
    // module.
    Db& db() { return m_dm->co(); }
    int count(const QString& sql, const Params& p = {}) { return db().scalar(sql, p).toInt(); }

    // Starts both workstations and lets them go together, from the start and again from every
    // point where both wait ("ready"); returns the number each printed at its end.
    QList<int> race(const QStringList& a, const QStringList& b)
    {
        ++m_raceCount;
        // The helper program is looked up next to the test executable. Each process gets the
        // database descriptor first, then its own arguments.
        const QString till = QCoreApplication::applicationDirPath() + QStringLiteral("/race_till");
        QProcess pa, pb;
        pa.start(till, QStringList{m_descriptor} + a);
        pb.start(till, QStringList{m_descriptor} + b);
        // Holds each process's final number, and stays empty while that process is still running.
        // The loop below ends only when both have reported.
        QList<std::optional<int>> done{std::nullopt, std::nullopt};
        const QList<QProcess*> tills{&pa, &pb};
        while (!done[0] || !done[1]) {
            QList<QProcess*> waiting;
            for (int i = 0; i < 2; ++i) {
                if (done[i]) continue;
                QProcess* p = tills[i];
                // A read can bring part of a line, so this waits until a whole line is buffered.
                // Four minutes of silence aborts the whole run with the process's error output.
                while (!p->canReadLine())
                    if (!p->waitForReadyRead(240000))
                        qFatal("a workstation failed: %s", p->readAllStandardError().constData());
                // Any line other than "ready" is taken as the final result. toInt gives 0 for text
                // that is not a number.
                const QByteArray line = p->readLine().trimmed();
                if (line == "ready")
                    waiting << p;
                else
                    done[i] = line.toInt();
            }
            // "go" is written only after a line has been read from every unfinished process, so
            // two processes waiting at the same point are released together. If one has already
            // finished, the other is released alone.
            for (QProcess* p : waiting) {
                p->write("go\n");
                p->waitForBytesWritten(10000);
            }
        }
        // A process that does not exit within a minute, or exits with a nonzero code, aborts the
        // run even if it printed a number.
        for (QProcess* p : tills)
            if (!p->waitForFinished(60000) || p->exitCode() != 0)
                qFatal("a workstation failed: %s", p->readAllStandardError().constData());
        return {*done[0], *done[1]};
    }

    // kOrders open orders with one line of the stock item; returns the first and last key.
    std::pair<int, int> openOrders(int clientId)
    {
        // All orders are committed in one transaction before the race starts. The checks then
        // select by "between first and last", so they see only keys in that range.
        int first = 0, last = 0;
        RunInTransaction(db(), [&] {
            for (int i = 0; i < kOrders; ++i) {
                last = AddOrder(db(), i + 1, 1, 0,
                                {{QStringLiteral("tableid"), 0},
                                 {QStringLiteral("total"), kPrice},
                                 {QStringLiteral("workerid"), 1},
                                 {QStringLiteral("sdate"), QDateTime::currentDateTime()},
                                 {QStringLiteral("clientid"), clientId ? QVariant(clientId) : QVariant()}});
                if (i == 0) first = last;
                AddLine(db(), last, m_wine, 1, kPrice);
            }
        });
        return {first, last};
    }

    double balance()
    {
        // Returns 0 if the balance is null, because a null QVariant converts to 0.0.
        return db()
            .scalar(QStringLiteral("select accountbalance from Client where clientid=:c"),
                    {{QStringLiteral("c"), m_client}})
            .toDouble();
    }

    void verifyWhole()
    {
        // Each failed invariant is one entry. They are joined into the failure message so every
        // broken rule shows at once.
        const QStringList broken = BrokenInvariants(db());
        QVERIFY2(broken.isEmpty(), qPrintable(broken.join(QStringLiteral("; "))));
    }

private slots:
    void initTestCase()
    {
        QString error;
        const QString path = m_server.startWithDatabase(QStringLiteral("races.fdb"), &error);
        // An empty error string is the only sign that the server and database are ready.
        QVERIFY2(error.isEmpty(), qPrintable(error));
        m_descriptor = m_server.descriptor(path);
        m_dm = std::make_unique<TfrmDM>(m_quiet, QStringLiteral("race-check"));
        QVERIFY(m_dm->OpenDatabase(m_descriptor));
        // Reuses the lowest existing pay option with mediatype 1. min() over no rows gives null,
        // which converts to 0 and triggers the insert below.
        m_cash = count(QStringLiteral("select min(payoptionid) from PayOption where mediatype = 1"));
        if (m_cash == 0)
            m_cash = db().insertReturning(QStringLiteral(
                "insert into PayOption (name, mediatype, countmedia) values ('Cash', 1, '1') returning "
                "payoptionid"));
        // Applied even to a reused row, so the chosen cash option always has countmedia '1', like
        // the one inserted above.
        db().exec(QStringLiteral("update PayOption set countmedia = '1' where payoptionid = :p"),
                  {{QStringLiteral("p"), m_cash}});
        m_account =
            db().insertReturning(QStringLiteral("insert into PayOption (name, mediatype, countmedia) values "
                                                "('Room', 3, '0') returning payoptionid"));
        m_client = db().insertReturning(QStringLiteral(
            "insert into Client (fname, lname, accountbalance, accountlimit) values ('Ada', 'Guest', 0, "
            "100000000) returning clientid"));
        // The room type's day price is kNightRate, which the room-night test multiplies by the
        // number of nights.
        const int type =
            db().insertReturning(QStringLiteral("insert into RoomType (name, priceday, rcperiodid) values "
                                                "('Double', :p, 1) returning roomtypeid"),
                                 {{QStringLiteral("p"), kNightRate}});
        m_room = db().insertReturning(
            QStringLiteral("insert into Room (code, roomtypeid) values ('101', :t) returning roomid"),
            {{QStringLiteral("t"), type}});
        // Fixed key 1, because the item below refers to category 1 directly.
        db().exec(QStringLiteral("insert into ItemCat (itemcatid, name) values (1, 'Drinks')"));
        m_wine =
            AddItem(db(), QStringLiteral("Wine"), 10,
                    {{QStringLiteral("itemcatid"), 1}, {QStringLiteral("isstockitem"), QStringLiteral("1")}});
        // Records stock received for the wine before any order line uses it.
        TInvChange(db(), StockSettings{})
            .RecordStockChange(m_wine, StockChangeType::Received, {}, {}, 4, 0, 1000000);
    }
    void cleanupTestCase()
    {
        qInfo("%d races of two workstations", m_raceCount);
        // Closes the data module's connection before the server it talks to is stopped.
        m_dm.reset();
        m_server.stop();
    }

    void closingTheSameOrdersClosesEachOnce()
    {
        for (int round = 0; round < Rounds(); ++round) {
            const auto [first, last] = openOrders(0);
            // Both processes get the same order range and cash option, and differ only in the
            // final argument.
            const QList<int> closed =
                race({QStringLiteral("close"), QString::number(first), QString::number(last),
                      QString::number(m_cash), QStringLiteral("0")},
                     {QStringLiteral("close"), QString::number(first), QString::number(last),
                      QString::number(m_cash), QStringLiteral("1")});
            // Each order must be closed by exactly one process. 12 and 8 pass, while 12 and 12
            // would mean orders closed twice.
            QCOMPARE(closed[0] + closed[1], kOrders);
            const Params range{{QStringLiteral("f"), first}, {QStringLiteral("l"), last}};
            QCOMPARE(count(QStringLiteral(
                               "select count(*) from SOrder where orderid between :f and :l and status = 1"),
                           range),
                     kOrders);
            // An order paid twice has two rows, or a net other than 10, and falls out of this
            // count, so anything below 20 shows a double or missing payment.
            QCOMPARE(
                count(QStringLiteral(
                          "select count(*) from (select orderid from OrderPmnt where orderid between :f and "
                          ":l group by orderid having count(*) = 1 and sum(net) = 10)"),
                      range),
                kOrders);
            // Counts one stock row of this change type per order line. A second posting for any
            // line pushes the total above 20.
            QCOMPARE(
                count(QStringLiteral(
                          "select count(*) from InvChange where changetypeid = 8 and orderitemid in (select "
                          "menuitemid from MenuItem where orderid between :f and :l)"),
                      range),
                kOrders);
            verifyWhole();
        }
    }

    void payingTheSameOrdersOnOneAccountPostsEachOnce()
    {
        for (int round = 0; round < Rounds(); ++round) {
            // Taken before the orders are opened, because earlier tests and rounds have already
            // changed the balance.
            const double before = balance();
            const auto [first, last] = openOrders(m_client);
            const QList<int> paid =
                race({QStringLiteral("account"), QString::number(first), QString::number(last),
                      QString::number(m_account), QString::number(m_client), QStringLiteral("0")},
                     {QStringLiteral("account"), QString::number(first), QString::number(last),
                      QString::number(m_account), QString::number(m_client), QStringLiteral("1")});
            QCOMPARE(paid[0] + paid[1], kOrders);
            const Params range{{QStringLiteral("f"), first}, {QStringLiteral("l"), last}};
            QCOMPARE(
                count(QStringLiteral(
                          "select count(*) from (select orderid from OrderPmnt where orderid between :f and "
                          ":l group by orderid having count(*) = 1 and sum(net) = 10)"),
                      range),
                kOrders);
            QCOMPARE(
                count(QStringLiteral(
                          "select count(*) from ClientAccount where movetypeid = 0 and moveorderid between "
                          ":f and :l"),
                      range),
                kOrders);
            // Each round must add exactly 20 × 10 = 200. A doubled posting would add 400.
            QCOMPARE(balance(), before + kOrders * kPrice);
            verifyWhole();
        }
    }

    void postingTheSameRoomNightsPostsEachOnce()
    {
        // Shares the test's own connection, so the stays are stored before either process starts.
        TfrmDMHotel hotel(db());
        for (int round = 0; round < Rounds(); ++round) {
            const double before = balance();
            int first = 0, last = 0;
            for (int i = 0; i < kStays; ++i) {
                HeaderListRow h;
                h.clientid = m_client;
                // Each stay starts at 14:00 and seven days after the one before, across rounds
                // too. For round 1 and stay 2, the start is (5 + 2) × 7 = 49 days after the first
                // date. Three-night stays on the same room therefore never overlap.
                h.fromdate = QDateTime(QDate(2024, 1, 1).addDays((round * kStays + i) * 7), QTime(14, 0));
                h.todate = h.fromdate.addDays(kNights);
                h.status = code(StayStatus::CheckedIn);
                last = hotel.InsertHeader(HeaderKind::Stay, h);
                if (i == 0) first = last;
                // One room line per stay, on the single room and covering the whole stay.
                QList<RoomLineRow> rows{TfrmDMHotel::NewRoomLine(last)};
                rows[0].roomid = m_room;
                rows[0].fromdate = h.fromdate;
                rows[0].todate = h.todate;
                hotel.SaveRoomLines(HeaderKind::Stay, rows, {});
            }
            const QStringList args{QStringLiteral("rooms"), QString::number(first), QString::number(last)};
            // Both processes get identical arguments, so both try to post the same nights.
            const QList<int> written = race(args, args);
            // 5 stays × 3 nights = 15 charges in total, split between the two processes in any
            // way.
            QCOMPARE(written[0] + written[1], kStays * kNights);
            QCOMPARE(count(QStringLiteral("select count(*) from RoomCharge where stayid between :f and :l"),
                           {{QStringLiteral("f"), first}, {QStringLiteral("l"), last}}),
                     kStays * kNights);
            // The balance must grow by exactly 15 × 80 = 1200.
            QCOMPARE(balance(), before + kStays * kNights * kNightRate);
            verifyWhole();
        }
    }

    void reconcilingTheSameTillReconcilesOnce()
    {
        // The same till number goes to AddPayment and to both processes.
        constexpr int kTill = 9;
        for (int round = 0; round < Rounds(); ++round) {
            // Counted first, because each earlier round has already added a drawer.
            const int drawersBefore = count(QStringLiteral("select count(*) from ZDrawer"));
            int first = 0;
            RunInTransaction(db(), [&] {
                for (int i = 0; i < 5; ++i) {
                    const int order = AddOrder(db(), i + 1, 1, 1,
                                               {{QStringLiteral("total"), 10},
                                                {QStringLiteral("partscount"), QVariant()},
                                                {QStringLiteral("sdate"), QVariant()}});
                    const int payment = AddPayment(db(), order, m_cash, 10, 1, 1, kTill);
                    // The first payment key of this round. The check below uses orderpmntid >= :f
                    // to find this round's five payments.
                    if (i == 0) first = payment;
                }
            });
            const QStringList args{QStringLiteral("reconcile"), QString::number(kTill)};
            const QList<int> drawers = race(args, args);
            // Only one of the two processes may report a new drawer.
            QCOMPARE(drawers[0] + drawers[1], 1);
            QCOMPARE(count(QStringLiteral("select count(*) from ZDrawer")), drawersBefore + 1);
            // The new drawer is taken to be the one with the highest key.
            const int drawer = count(QStringLiteral("select max(zdrawerid) from ZDrawer"));
            QCOMPARE(
                count(QStringLiteral(
                          "select count(*) from OrderPmnt where orderpmntid >= :f and zdrawerid = :d and "
                          "status = 2"),
                      {{QStringLiteral("f"), first}, {QStringLiteral("d"), drawer}}),
                5);
            // One count of the cash, taking the five payments once.
            QCOMPARE(count(QStringLiteral("select count(*) from ZMediaCount where zdrawerid = :d"),
                           {{QStringLiteral("d"), drawer}}),
                     1);
            // Five cash payments of 10 each give a counted total of 50.
            QCOMPARE(count(QStringLiteral("select sum(zcount) from ZMediaCount where zdrawerid = :d"),
                           {{QStringLiteral("d"), drawer}}),
                     50);
            // A count left without a drawer would mean a reconcile was left half done.
            QCOMPARE(count(QStringLiteral("select count(*) from ZMediaCount where zdrawerid is null")), 0);
            verifyWhole();
        }
    }
};

VELMORA_TEST_MAIN(TstRaces)
#include "tst_races.moc"
