// A bill loaded for printing: the room of the stay the order was charged to and the worker
// printing it come with the order's own row.
#include "printing/BillLoader.h"
#include "support/OrderRows.h"
#include "support/TestMain.h"

using namespace velmora;
using namespace velmora::test;

// Builds a small database by hand and checks what LoadBillSnapshot puts into the order and the
// worker of the snapshot.
class TstBillLoader : public QObject
{
    Q_OBJECT
private slots:
    void roomAndPrintingWorkerComeWithTheOrder()
    {
        TestDb t;
        Db& db = t.db();
        const int anna = InsertRow(db, QStringLiteral("Worker"), QStringLiteral("workerid"),
                                   {{QStringLiteral("fname"), QStringLiteral("Anna")},
                                    {QStringLiteral("lname"), QStringLiteral("Berg")},
                                    {QStringLiteral("login"), QStringLiteral("anna")}});
        const int type = InsertRow(db, QStringLiteral("RoomType"), QStringLiteral("roomtypeid"),
                                   {{QStringLiteral("name"), QStringLiteral("Double")}});
        // The room is given a room type and a code; "204" is the value the loaded bill must show.
        const int room = InsertRow(
            db, QStringLiteral("Room"), QStringLiteral("roomid"),
            {{QStringLiteral("code"), QStringLiteral("204")}, {QStringLiteral("roomtypeid"), type}});
        const int guest = InsertRow(db, QStringLiteral("Client"), QStringLiteral("clientid"),
                                    {{QStringLiteral("fname"), QStringLiteral("Eva")}});
        const int stay = InsertRow(db, QStringLiteral("Stay"), QStringLiteral("stayid"),
                                   {{QStringLiteral("clientid"), guest}, {QStringLiteral("status"), 0}});
        InsertRow(db, QStringLiteral("StayRoom"), QStringLiteral("stayroomid"),
                  {{QStringLiteral("stayid"), stay}, {QStringLiteral("roomid"), room}});
        // The two orders differ only in their first argument. Only `charged` gets the
        // ClientAccount row below.
        const int charged = AddOrder(db, 1, 1, 1);
        const int cash = AddOrder(db, 2, 1, 1);
        // This account movement ties the charged order to the stay through moveorderid and stayid,
        // and StayRoom ties that stay to room 204. That chain is what the roomCode assertion below
        // depends on.
        InsertRow(db, QStringLiteral("ClientAccount"), QStringLiteral("clientaccountid"),
                  {{QStringLiteral("clientid"), guest},
                   {QStringLiteral("amount"), 10},
                   {QStringLiteral("movetypeid"), 0},
                   {QStringLiteral("moveorderid"), charged},
                   {QStringLiteral("stayid"), stay}});

        BillLoadOptions o;
        o.workerId = anna;
        // BillSettings are left at their defaults because only the room and the worker are
        // checked.
        const BillSnapshot a = LoadBillSnapshot(db, charged, o, BillSettings{});
        QCOMPARE(a.order.roomCode, QStringLiteral("204"));
        QCOMPARE(a.worker.id, anna);
        QCOMPARE(a.worker.fname + QLatin1Char(' ') + a.worker.lname + QLatin1Char('/') + a.worker.login,
                 QStringLiteral("Anna Berg/anna"));

        // A worker id of 0 gives an empty worker: id 0 and no login. The cash order has no account
        // movement, so it gets no room code either.
        o.workerId = 0;
        const BillSnapshot b = LoadBillSnapshot(db, cash, o, BillSettings{});
        QCOMPARE(b.order.orderId, cash);
        QVERIFY(b.order.roomCode.isEmpty());
        QCOMPARE(b.worker.id, 0);
        QVERIFY(b.worker.login.isEmpty());

        // An order that is not there still names the worker printing.
        o.workerId = anna;
        // The order id is past both inserted orders, yet the worker fields are still filled from
        // workerId.
        QCOMPARE(LoadBillSnapshot(db, cash + 100, o, BillSettings{}).worker.login, QStringLiteral("anna"));
    }
};

VELMORA_TEST_MAIN(TstBillLoader)
#include "tst_billloader.moc"
