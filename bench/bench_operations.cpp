// Times the order operations on generated histories of several sizes, each beside the floor:
// the very statements the operation sent to the driver, replayed bare on the same database in
// the same run. Prints one table row per operation and size.
//
// bench_operations [--data DIR] [--sizes 1000,10000,100000] [--seed N] [--reps N] [--start-runs N]
// The start-up figures run on the largest size.
#include "StatementRecorder.h"
#include "bench/DataGenerator.h"
#include "cash/ZOut.h"
#include "core/AppValues.h"
#include "core/Clock.h"
#include "core/Money.h"
#include "core/Prompter.h"
#include "db/CreateDatabase.h"
#include "db/StructureSteps.h"
#include "hotel/HeaderListModel.h"
#include "hotel/HotelCodes.h"
#include "hotel/RoomCharges.h"
#include "hotel/TfrmDMHotel.h"
#include "inventory/StockMoves.h"
#include "orders/OrderEngine.h"
#include "orders/OrderNumbering.h"
#include "orders/OrderWorkflow.h"
#include "orders/OrdersList.h"
#include "orders/Totals.h"
#include "payments/MediaType.h"
#include "payments/OrderClosing.h"
#include "payments/PaymentSession.h"
#include "printing/BillLoader.h"
#include "reports/ReportPaths.h"
#include "reports/TReservationList.h"
#include "reports/TRoomCalendar.h"
#include "reports/TSalesByItem.h"
#include "reports/TStaysList.h"
#include "settings/Prefs.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlError>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>

using namespace velmora;
using namespace velmora::bench;

namespace {

// Any question during a timed operation is a fault of the benchmark's setup.
class FailingPrompter : public Prompter
{
public:
    // qFatal ends the process, so each override that asks a question never returns to its caller.
    // This is why the overrides with a return type need no return statement.
    [[noreturn]] void fail(const QString& text)
    {
        qFatal("bench: unexpected question: %s", qPrintable(text));
    }
    void error(const QString& t) override { fail(t); }
    void information(const QString& t) override { fail(t); }
    bool confirm(const QString& t) override { fail(t); }
    bool yesNo(const QString&, const QString& t) override { fail(t); }
    bool yesNoDontShow(const QString&, const QString& t, bool&) override { fail(t); }
    std::optional<QString> askText(const QString&, const QString& t, const QString&, bool) override
    {
        fail(t);
    }
    std::optional<double> askNumber(const QString&, const QString& t, double, double, double, int) override
    {
        fail(t);
    }
    QString chooseOpenFile(const QString& t, const QString&, const QString&) override { fail(t); }
    QString chooseSaveFile(const QString& t, const QString&, const QString&) override { fail(t); }
    // Progress reports are the only prompter calls allowed during the timed work. They do nothing,
    // and progressStep returns true so that the work goes on.
    void progressStart(const QString&, int) override {}
    bool progressStep(int) override { return true; }
    void progressEnd() override {}
};

// Every chooser and question answers as if cancelled, and chooseModifiers leaves the session as it
// is. The item lists in benchSize pick only items that the engine can add without asking anything.
class NoDialogs : public OrderDialogs
{
public:
    std::optional<double> askItemQty(const ItemQtyRequest&) override { return std::nullopt; }
    void chooseModifiers(ModifierSession&, bool) override {}
    std::optional<WorkerRow> chooseWorker(const WorkerRequest&) override { return std::nullopt; }
    std::optional<double> askLinePrice(const LinePriceRequest&) override { return std::nullopt; }
    std::optional<int> chooseItem(const QString&, ChooserMode) override { return std::nullopt; }
};

// The order screen's UpdateOrder has not been built yet: the totals are stored with its statement.
const QString kUpdateOrder = QStringLiteral(
    "UPDATE SOrder SET tableid = :tableid, persons = :persons, chit = :chit,  subtotal = :subtotal, tax = "
    ":tax,  "
    "tips = :tips, total = :total, tax_perc = :tax_perc,  tips_perc = :tips_perc, waitressid=:waitressid,  "
    "ordertypeid = :ordertypeid, clienttypeid=:clienttypeid, clienttypeno=:clienttypeno, orderdiscid = "
    ":orderdiscid, disctypeid=:disctypeid, discount=:discount, disc_perc=:disc_perc,  tax2=:tax2, "
    "tax_perc2=:tax_perc2, tax3=:tax3, tax_perc3=:tax_perc3, tax4=:tax4, tax_perc4=:tax_perc4,  taxabletotal "
    "= "
    ":taxabletotal, taxabletotal2 = :taxabletotal2,  taxabletotal3 = :taxabletotal3, taxabletotal4 = "
    ":taxabletotal4,  points = :points  WHERE orderid = :orderid;");

// An int-typed variant built without a value. It is bound where a zero id (no waiter, no client)
// must not be stored as the number 0.
QVariant nullInt()
{
    return QVariant(QMetaType::fromType<int>());
}

// Binds every placeholder of kUpdateOrder. The four tax slots come from index 0..3 of t.tax,
// t.taxRate and t.base. persons is fixed at 1 and chit is empty. The discount fraction becomes a
// percentage (0.1 gives 10), and the tips rate is cut to an int.
void storeTotals(Db& db, const OrderContext& ctx, const OrderTotals& t)
{
    db.exec(kUpdateOrder,
            {{QStringLiteral("tableid"), ctx.CurrentTableId},
             {QStringLiteral("persons"), 1},
             {QStringLiteral("chit"), QString()},
             {QStringLiteral("subtotal"), t.subtotal},
             {QStringLiteral("tax"), t.tax[0]},
             {QStringLiteral("tips"), t.tips},
             {QStringLiteral("total"), t.total},
             {QStringLiteral("tax_perc"), t.taxRate[0]},
             {QStringLiteral("tips_perc"), int(t.tipsRate)},
             {QStringLiteral("waitressid"), ctx.CurrentWaiterId ? QVariant(ctx.CurrentWaiterId) : nullInt()},
             {QStringLiteral("ordertypeid"), ctx.CurrentOrderTypeId},
             {QStringLiteral("clienttypeid"), ctx.CurrentClientTypeId},
             {QStringLiteral("clienttypeno"), ctx.CurrentClientTypeNo},
             {QStringLiteral("orderdiscid"), ctx.CurrentOrderDiscId},
             {QStringLiteral("disctypeid"), int(t.discount.type)},
             {QStringLiteral("discount"), t.discountAmount},
             {QStringLiteral("disc_perc"), t.discount.fraction * 100},
             {QStringLiteral("tax2"), t.tax[1]},
             {QStringLiteral("tax_perc2"), t.taxRate[1]},
             {QStringLiteral("tax3"), t.tax[2]},
             {QStringLiteral("tax_perc3"), t.taxRate[2]},
             {QStringLiteral("tax4"), t.tax[3]},
             {QStringLiteral("tax_perc4"), t.taxRate[3]},
             {QStringLiteral("taxabletotal"), t.base[0]},
             {QStringLiteral("taxabletotal2"), t.base[1]},
             {QStringLiteral("taxabletotal3"), t.base[2]},
             {QStringLiteral("taxabletotal4"), t.base[3]},
             {QStringLiteral("points"), t.points},
             {QStringLiteral("orderid"), ctx.CurrentOrderId}});
}

// The placeholders of a statement in the order they stand, each name once.
QStringList placeholderNames(const QString& sql)
{
    // A colon followed by an identifier. Being static, the expression is compiled once for all
    // calls.
    static const QRegularExpression re(QStringLiteral(":[A-Za-z_][A-Za-z0-9_]*"));
    QStringList names;
    // The loop keeps the first position of each name. For "a=:x and b=:y or c=:x" it gives ":x",
    // ":y", which lines up with the recorded values that hold each name once.
    for (auto it = re.globalMatch(sql); it.hasNext();) {
        const QString n = it.next().captured(0);
        if (!names.contains(n)) names << n;
    }
    return names;
}

// The recorded work, sent again through bare driver calls; every bound value equal to the
// recorded order's key is given the key of the order prepared for this run.
void replay(const Db& db, const QList<RecordedStep>& steps, int recordedOrder, int order)
{
    // The same connection the operation used, so the replay sees the same data and the same open
    // transaction state.
    QSqlDatabase h = db.handle();
    for (const RecordedStep& s : steps) {
        switch (s.kind) {
        // Transaction starts and ends are sent straight to the connection, in the order they were
        // recorded.
        case RecordedStep::Kind::Begin:
            h.transaction();
            break;
        case RecordedStep::Kind::Commit:
            h.commit();
            break;
        case RecordedStep::Kind::Rollback:
            h.rollback();
            break;
        case RecordedStep::Kind::Statement: {
            QSqlQuery q(h);
            // Forward-only, so the driver does not buffer rows for scrolling.
            q.setForwardOnly(true);
            if (!q.prepare(s.sql))
                qFatal("bench: replay prepare failed: %s", qPrintable(q.lastError().text()));
            const QStringList names = placeholderNames(s.sql);
            // Values pair with names by position, and binding stops at the shorter of the two
            // lists. Only int values equal to the recorded key are swapped. If the recording was
            // made on order 812 and this run prepared 815, a bound orderid of 812 is sent as 815.
            for (int i = 0; i < s.values.size() && i < names.size(); ++i) {
                const QVariant& v = s.values[i];
                q.bindValue(names[i],
                            v.typeId() == QMetaType::Int && v.toInt() == recordedOrder ? QVariant(order) : v);
            }
            if (!q.exec())
                qFatal("bench: replay failed: %s\n%s", qPrintable(q.lastError().text()), qPrintable(s.sql));
            // A statement with RETURNING gives one row, and the driver does not say when it is
            // past it: only a SELECT is read to its end.
            const bool many = s.sql.trimmed().startsWith(QLatin1String("select"), Qt::CaseInsensitive);
            // Described once per statement, as the program's own reads do.
            const int columns = q.record().count();
            // Every column of every row read is fetched, so the replay pays the same fetch and
            // conversion cost as the program's own reads.
            while (q.next()) {
                for (int c = 0; c < columns; ++c)
                    (void)q.value(c);
                if (!many) break;
            }
            break;
        }
        }
    }
}

// The list is taken by value, so sorting leaves the caller's list as it was. An odd count gives
// the middle value. An even count gives the mean of the two middle values: 1, 2, 3, 4 gives 2.5.
double median(QList<double> v)
{
    std::sort(v.begin(), v.end());
    const qsizetype n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// One printed row of the results table: an operation at one history size.
struct Row
{
    QString operation;
    int size = 0;
    int orders = 0;
    double median = 0;  // ms
    double floor = 0;   // ms
    double minimal = 0; // ms of the hand-written minimal statement set
    // Only Statement steps are counted, not transaction starts or ends.
    int statements = 0;
    int minimalStatements = 0;
    qint64 fetches = 0;        // page fetches of one run of the operation
    qint64 floorFetches = 0;   // and of one replay
    qint64 minimalFetches = 0; // and of the minimal statements
};

// Page fetches of this attachment so far. Each call runs in a transaction of its own, so the
// monitoring snapshot is new; other jobs on the machine do not change the figure.
qint64 pageFetches(const Db& db)
{
    // Joins the attachment's I/O statistics to the attachment record of the current connection and
    // reads the page fetch counter.
    return db
        .scalar(
            QStringLiteral("select r.mon$page_fetches from mon$io_stats r join mon$attachments a on "
                           "a.mon$stat_id = r.mon$stat_id where a.mon$attachment_id = current_connection"))
        .toLongLong();
}

// The fetches of work, less those of reading the figure itself.
qint64 fetchesOf(const Db& db, const std::function<void()>& work)
{
    // Reading the counter costs fetches of its own. The pair a to b measures one read. The span b
    // to c holds the work plus one read, so that read is taken away. With a=100, b=104 and c=150,
    // the result is (150-104)-(104-100) = 42. The result is never below 0.
    const qint64 a = pageFetches(db);
    const qint64 b = pageFetches(db);
    work();
    const qint64 c = pageFetches(db);
    return std::max<qint64>(0, (c - b) - (b - a));
}

// One operation: prepare() makes a fresh subject (untimed) and returns its order key; run()
// does the timed work on it; minimal() does the same work with the fewest statements a
// hand-written program would send (through bare driver calls), and returns how many it sent.
struct Operation
{
    // Printed as the row's label, and matched by BENCH_ONLY.
    QString name;
    // Operations that read without changing anything return 0 or a fixed order, so every run works
    // on the same subject.
    std::function<int()> prepare;
    std::function<void(int)> run;
    // May be empty. measure then leaves the minimal figures at zero.
    std::function<int(int)> minimal;
};

// Bare driver calls for the minimal statement sets: positional values, every row read.
class Bare
{
public:
    // Holds the connection handle and counts the statements sent through it.
    explicit Bare(const Db& db) : m_h(db.handle()) {}
    // Placeholders are positional, bound by index 0..n-1 in the order the ? marks stand. Any
    // failure stops the benchmark, so the count covers only statements that ran.
    QList<QVariantList> rows(const QString& sql, const QVariantList& values = {})
    {
        ++m_count;
        QSqlQuery q(m_h);
        q.setForwardOnly(true);
        if (!q.prepare(sql))
            qFatal("bench: minimal prepare failed: %s\n%s", qPrintable(q.lastError().text()),
                   qPrintable(sql));
        for (int i = 0; i < values.size(); ++i)
            q.bindValue(i, values[i]);
        if (!q.exec())
            qFatal("bench: minimal statement failed: %s\n%s", qPrintable(q.lastError().text()),
                   qPrintable(sql));
        QList<QVariantList> out;
        const bool many = sql.trimmed().startsWith(QLatin1String("select"), Qt::CaseInsensitive);
        // The driver reads the columns' descriptions from the system tables for each record():
        // once per statement, as a hand-written program would.
        const int columns = q.record().count();
        // Only a SELECT is read past its first row, as in replay.
        while (q.next()) {
            QVariantList row;
            for (int c = 0; c < columns; ++c)
                row << q.value(c);
            out << row;
            if (!many) break;
        }
        return out;
    }
    // A statement with named values, every row read.
    QList<QVariantList> named(const QString& sql, const Params& values)
    {
        ++m_count;
        QSqlQuery q(m_h);
        q.setForwardOnly(true);
        if (!q.prepare(sql)) qFatal("bench: minimal prepare failed: %s", qPrintable(q.lastError().text()));
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            q.bindValue(QLatin1Char(':') + it.key(), it.value());
        if (!q.exec()) qFatal("bench: minimal statement failed: %s", qPrintable(q.lastError().text()));
        QList<QVariantList> out;
        const int columns = q.record().count();
        while (q.next()) {
            QVariantList row;
            for (int c = 0; c < columns; ++c)
                row << q.value(c);
            out << row;
        }
        return out;
    }
    // The first column of the first row, or an invalid QVariant when there is no row. The
    // statement is counted through rows.
    QVariant one(const QString& sql, const QVariantList& values = {})
    {
        const auto r = rows(sql, values);
        return r.isEmpty() || r.first().isEmpty() ? QVariant() : r.first().first();
    }
    // Transaction starts and ends go straight to the handle and are not counted as statements.
    void begin() { m_h.transaction(); }
    void commit() { m_h.commit(); }
    int count() const { return m_count; }

private:
    QSqlDatabase m_h;
    int m_count = 0;
};

// Records one run on its own subject and counts page fetches of one run, one replay and one
// minimal run, each on a new subject. Then it times all three alternately on new subjects, reps
// times after two warm-up rounds.
Row measure(const Db& db, const Operation& op, int reps)
{
    Row row;
    row.operation = op.name;
    // The statements of one run, recorded on a subject of its own.
    int recordedOrder = op.prepare();
    StartRecording();
    op.run(recordedOrder);
    const QList<RecordedStep> steps = StopRecording();
    // With BENCH_SHOW_STATEMENTS set, the recorded steps are listed on stderr, and transaction
    // steps are shown as markers.
    if (qEnvironmentVariableIsSet("BENCH_SHOW_STATEMENTS")) {
        std::fprintf(stderr, "-- %s\n", qPrintable(op.name));
        for (const RecordedStep& s : steps)
            std::fprintf(stderr, "   %s\n",
                         s.kind == RecordedStep::Kind::Statement ? qPrintable(s.sql)
                         : s.kind == RecordedStep::Kind::Begin   ? "<begin>"
                         : s.kind == RecordedStep::Kind::Commit  ? "<commit>"
                                                                 : "<rollback>");
    }
    {
        // Each fetch count runs on a subject of its own, so no count repeats work already done on
        // the recorded subject. For operations whose prepare returns a fixed key, all of them
        // share that one subject.
        const int a = op.prepare();
        row.fetches = fetchesOf(db, [&] { op.run(a); });
        const int b = op.prepare();
        row.floorFetches = fetchesOf(db, [&] { replay(db, steps, recordedOrder, b); });
        if (op.minimal) {
            const int c = op.prepare();
            // The minimal set's statement count is taken from this untimed run. The timed runs
            // below ignore the count they return.
            row.minimalFetches = fetchesOf(db, [&] { row.minimalStatements = op.minimal(c); });
        }
    }
    row.statements = int(std::count_if(steps.cbegin(), steps.cend(), [](const RecordedStep& s) {
        return s.kind == RecordedStep::Kind::Statement;
    }));
    // Warm both paths, then alternate them so that the machine's noise falls on both alike.
    QList<double> times, floors, minimals;
    QElapsedTimer t;
    // Rounds -2 and -1 warm the caches and are thrown away. With reps at 30 there are 32 rounds
    // and 30 kept samples per path.
    for (int r = -2; r < reps; ++r) {
        const int a = op.prepare();
        t.start();
        op.run(a);
        const double ta = t.nsecsElapsed() / 1e6;
        const int b = op.prepare();
        t.start();
        replay(db, steps, recordedOrder, b);
        const double tb = t.nsecsElapsed() / 1e6;
        double tc = 0; // an operation without a minimal statement set written yet has none
        if (op.minimal) {
            const int c = op.prepare();
            t.start();
            op.minimal(c);
            tc = t.nsecsElapsed() / 1e6;
        }
        // Only rounds from 0 on are kept. minimals receives 0 when there is no minimal set, so its
        // median is then 0.
        if (r >= 0) {
            times << ta;
            floors << tb;
            minimals << tc;
        }
    }
    row.median = median(times);
    row.floor = median(floors);
    row.minimal = median(minimals);
    return row;
}

// The report pages of the history's last day, and the night's room charges of 30 stays in the
// house (three-night stays from the day after the history; each run posts the third night again,
// after prepare removed it).
QList<Operation> hotelOperations(Db& db, const TotalsSettings& totals, Prompter& prompter, const QDate& day)
{
    // A report page needs no subject: prepare returns 0. The run looks up the report by its path,
    // sets the history's last day and renders it. An empty page stops the benchmark, so a report
    // that failed is never timed as a fast one.
    const auto page = [&db, day](const char* path, const char* name, std::function<int(int)> minimal) {
        return Operation{QString::fromLatin1(name), [] { return 0; },
                         [&db, day, path](int) {
                             auto report = ReportForPath(QString::fromLatin1(path), db, ReportSettings{});
                             report->reportDate = day;
                             if (report->Render().isEmpty()) qFatal("bench: an empty page");
                         },
                         std::move(minimal)};
    };
    // Midnight at the start of the history's last day. The minimal sets bind this as the report
    // date.
    const QDateTime dayStart(day, QTime(0, 0));
    QList<Operation> ops;
    ops << page("/stayslist", "report page: stays list", [&db, dayStart](int) {
        Bare b(db);
        b.named(TStaysList::kSql, {{QStringLiteral("ForDate"), dayStart}});
        b.named(TStaysList::kCountSql, {{QStringLiteral("ForDate"), dayStart}});
        return b.count();
    });
    ops << page("/reslist", "report page: reservations list", [&db, dayStart](int) {
        Bare b(db);
        b.named(TReservationList::kSql, {{QStringLiteral("ForDate"), dayStart}});
        return b.count();
    });
    ops << page("/salesbyitem", "report page: sales by item, a day", [&db, dayStart](int) {
        Bare b(db);
        // The filter gives the half-open day from midnight to the next midnight, so orders closed
        // at exactly the next midnight are left out.
        b.named(WithFilter(TSalesByItem::kSql,
                           QStringLiteral(" where SOrder.edate >= :daybegin and SOrder.edate < :dayend ")),
                {{QStringLiteral("daybegin"), dayStart}, {QStringLiteral("dayend"), dayStart.addDays(1)}});
        return b.count();
    });

    // The front desk's own windows: the stays and reservations lists as they open (the first page,
    // newest first, each header with its guest and rooms), and the room calendar's month.
    const auto headerList = [&db, &prompter](HeaderKind kind, const char* name) {
        return Operation{
            QString::fromLatin1(name), [] { return 0; },
            [&db, &prompter, kind](int) {
                TfrmDMHotel hotel(db);
                HeaderListModel list(hotel, prompter, kind);
                list.Load(QString());
                if (list.rowCount() == 0) qFatal("bench: an empty list");
            },
            [&db, kind](int) {
                // A page of the newest headers with their guests, then the rooms of those headers.
                const bool stay = kind == HeaderKind::Stay;
                Bare b(db);
                // Headers newest first, kHeaderPageRows of them, each with its guest.
                const QList<QVariantList> headers =
                    b.rows(stay ? QStringLiteral("select first %1 Stay.stayid, Stay.stayresid, Stay.status, "
                                                 "Stay.cidate, Stay.codate, Client.fname, Client.lname "
                                                 "from Stay left join Client on "
                                                 "Client.clientid=Stay.clientid order by Stay.stayid desc")
                                      .arg(kHeaderPageRows)
                                : QStringLiteral("select first %1 StayRes.stayresid, StayRes.status, "
                                                 "StayRes.fromdate, StayRes.todate, Client.fname, "
                                                 "Client.lname from StayRes left join Client on "
                                                 "Client.clientid=StayRes.clientid order by "
                                                 "StayRes.stayresid desc")
                                      .arg(kHeaderPageRows));
                // Because the page is in descending order, its last header has the smallest id and
                // its first the largest. A page of ids 500 down to 451 asks for rooms between 451
                // and 500. Adding 0 to the room column keeps the engine from joining through an
                // index on it.
                b.rows(stay ? QStringLiteral("select StayRoom.stayid, Room.code from StayRoom join "
                                             "Room on Room.roomid=StayRoom.roomid+0 where StayRoom.stayid "
                                             "between ? and ?")
                            : QStringLiteral("select StayResRoom.stayresid, Room.code from "
                                             "StayResRoom join Room on Room.roomid=StayResRoom.roomid+0 "
                                             "where StayResRoom.stayresid between ? and ?"),
                       {headers.last().first(), headers.first().first()});
                return b.count();
            }};
    };
    ops << headerList(HeaderKind::Stay, "stays window: list of stays");
    ops << headerList(HeaderKind::Reservation, "reservations window: list");
    // The first day of the report's month, at midnight. The bounds run from it to the same day one
    // month later.
    const QDateTime month(QDate(day.year(), day.month(), 1), QTime(0, 0));
    ops << Operation{QStringLiteral("room calendar window: a month"), [] { return 0; },
                     [&db, day](int) {
                         TRoomCalendar calendar(db, ReportSettings{});
                         calendar.reportDate = day;
                         if (calendar.Render().isEmpty()) qFatal("bench: an empty calendar");
                     },
                     [&db, month](int) {
                         // The rooms, then the reservation and stay lines with a night in the month.
                         Bare b(db);
                         const Params bounds{{QStringLiteral("beginmonth"), month},
                                             {QStringLiteral("endmonth"), month.addMonths(1)}};
                         b.rows(TRoomCalendar::kRoomsSql);
                         b.named(TRoomCalendar::kReservationsSql, bounds);
                         b.named(TRoomCalendar::kStaysSql, bounds);
                         return b.count();
                     }};

    // The site close report of the history's day before last (every day but the last was closed):
    // its orders, payments, taxes and counts.
    const int zsite = db.scalar(QStringLiteral("select max(zsiteid) from ZSite")).toInt();
    ops << Operation{
        QStringLiteral("Z-out report of a day (site close)"), [] { return 0; },
        [&db, zsite](int) {
            // Only the first tax slot is computed, named "Tax". The order list is shown and the
            // accounting export is IIF. An empty report stops the benchmark.
            ZOutSettings s;
            s.calcTax = {true, false, false, false};
            s.taxName[0] = QStringLiteral("Tax");
            s.showListOfOrders = true;
            s.accExportType = AccountingExport::Iif;
            if (BuildZOutText(db, s, TillContext{0, 1, 2, QStringLiteral("admin")}, ZOutKind::SiteClose,
                              zsite)
                    .report.isEmpty())
                qFatal("bench: an empty Z-out");
        },
        [&db, zsite](int) {
            // The day's orders with their totals, the payments by method, and the
            // day's record.
            Bare b(db);
            // The close record, then its orders, then its payments summed and counted per payment
            // option.
            b.rows(QStringLiteral("select * from ZSite where zsiteid=?"), {zsite});
            b.rows(QStringLiteral("select orderid, orderno, subtotal, tax, tips, discount, total "
                                  "from SOrder where zsiteid=?"),
                   {zsite});
            b.rows(QStringLiteral("select OrderPmnt.payoptionid, sum(OrderPmnt.net), count(*) from "
                                  "OrderPmnt where OrderPmnt.zsiteid=? group by OrderPmnt.payoptionid"),
                   {zsite});
            return b.count();
        }};

    // State that the prepare calls share: whether the thirty stays were made, the id of the first
    // of them, and the start of their third night.
    struct Night
    {
        bool ready = false;
        int firstStay = 0;
        QDateTime third;
    };
    // Shared pointers, because the lambdas that use them are copied into the returned operations
    // and outlive this function.
    auto night = std::make_shared<Night>();
    // The clock stands at 23:00 on the day after the history, the first night of the new stays.
    auto clock = std::make_shared<FixedClock>(QDateTime(day.addDays(1), QTime(23, 0)));
    const QDateTime from(day.addDays(1), QTime(0, 0));
    // Runs its body only on the first prepare. It closes the generated stays and books thirty
    // stays on rooms charged daily, taken in room id order. With fewer than thirty such rooms,
    // rooms repeat round the list (i % rooms.size()). All stays go to the smallest client id. The
    // first charging must post 90 charges, thirty stays times three nights.
    const auto setUp = [&db, &totals, &prompter, night, clock, from] {
        if (night->ready) return;
        night->ready = true;
        // The generated guests leave; thirty arrive for three nights.
        db.exec(QStringLiteral("update Stay set status=1 where status=0"));
        QList<int> rooms;
        db.forEach(QStringLiteral("select Room.roomid from Room join RoomType on Room.roomtypeid="
                                  "RoomType.roomtypeid where RoomType.rcperiodid=:p order by Room.roomid"),
                   {{QStringLiteral("p"), code(ChargePeriod::Daily)}},
                   [&](const QSqlRecord& r) { rooms << r.value(0).toInt(); });
        if (rooms.isEmpty()) qFatal("bench: no room is charged daily");
        const int client = db.scalar(QStringLiteral("select min(clientid) from Client")).toInt();
        Transaction tx(db);
        for (int i = 0; i < 30; ++i) {
            const int stay = db.insertReturning(
                QStringLiteral("insert into Stay (clientid, sdate, edate, cidate, status) values (:c, :f, "
                               ":t, :f, 0) returning stayid"),
                {{QStringLiteral("c"), client},
                 {QStringLiteral("f"), from},
                 {QStringLiteral("t"), from.addDays(3)}});
            if (i == 0) night->firstStay = stay;
            db.exec(QStringLiteral("insert into StayRoom (stayid, roomid, fromdate, todate, personsadults) "
                                   "values (:s, :r, :f, :t, 1)"),
                    {{QStringLiteral("s"), stay},
                     {QStringLiteral("r"), rooms[i % rooms.size()]},
                     {QStringLiteral("f"), from},
                     {QStringLiteral("t"), from.addDays(3)}});
        }
        tx.commit();
        if (CalcDailyRoomCharges(db, totals, *clock, prompter) != 90)
            qFatal("bench: the stays were not charged");
        // The third night begins two days after arrival.
        night->third = from.addDays(2);
    };
    ops << Operation{
        QStringLiteral("daily room charges, 30 stays"),
        [&db, night, setUp] {
            setUp();
            // Each prepare removes the third night's charges of the new stays, found as stay ids
            // from the first new one up. The run then posts exactly those again.
            db.exec(QStringLiteral("delete from RoomCharge where stayid>=:s and fromdate=:n"),
                    {{QStringLiteral("s"), night->firstStay}, {QStringLiteral("n"), night->third}});
            return 0;
        },
        [&db, &totals, &prompter, clock](int) {
            // Exactly one charge per stay is expected: 30.
            if (CalcDailyRoomCharges(db, totals, *clock, prompter) != 30)
                qFatal("bench: a night was not charged");
        },
        [&db](int) {
            // The stays in the house with their rooms' terms; per room line, where its
            // charges end, the day's rate, the charge and the guest's account.
            Bare b(db);
            // By hand: the room lines of stays in the house whose room type is charged daily
            // (period code 1). Each line is skipped when it has no charge yet or is charged
            // through its end. Otherwise the next night is charged.
            b.begin();
            const auto lines = b.rows(QStringLiteral(
                "select StayRoom.stayid, StayRoom.roomid, Stay.clientid, StayRoom.todate, "
                "RoomType.roomtypeid, RoomType.priceday from Stay join StayRoom on "
                "StayRoom.stayid=Stay.stayid+0 join Room on Room.roomid=StayRoom.roomid+0 join "
                "RoomType on RoomType.roomtypeid=Room.roomtypeid where Stay.status=0 and "
                "RoomType.rcperiodid=1"));
            for (const QVariantList& l : lines) {
                const QDateTime last =
                    b.one(QStringLiteral("select max(todate+0) from RoomCharge where stayid=? and "
                                         "roomid=?"),
                          {l[0], l[1]})
                        .toDateTime();
                // If the last charge ends on the room line's end date, the stay is fully charged
                // and nothing is posted.
                if (!last.isValid() || last >= l[3].toDateTime()) continue;
                const QVariant sched =
                    b.one(QStringLiteral("select first 1 priceday from RoomSched where roomtypeid=? and "
                                         "((fromdate is null and todate is null) or (? between fromdate "
                                         "and todate)) order by roomschedid"),
                          {l[4], last});
                // The first matching schedule row wins. A row with both dates null applies always.
                // Without one, the room type's day price is used.
                const double price = sched.isNull() ? l[5].toDouble() : sched.toDouble();
                const QVariant charge =
                    b.one(QStringLiteral("insert into RoomCharge (stayid, roomid, clientid, sdate, "
                                         "fromdate, todate, subtotal, total) values (?, ?, ?, "
                                         "current_timestamp, ?, ?, ?, ?) returning roomchargeid"),
                          {l[0], l[1], l[2], last, last.addDays(1), price, price});
                // The account line refers to the new charge through moveorderid, with move type 2,
                // and the client's balance grows by the same price.
                b.rows(QStringLiteral("insert into ClientAccount (sdate, clientid, amount, "
                                      "movetypeid, moveorderid, stayid) values (current_timestamp, "
                                      "?, ?, 2, ?, ?)"),
                       {l[2], price, charge, l[0]});
                b.rows(QStringLiteral("update Client set accountbalance=accountbalance+? where "
                                      "clientid=?"),
                       {price, l[2]});
            }
            b.commit();
            return b.count();
        }};
    return ops;
}

// A history size: the requested order count and the days and orders per day that give about that
// many.
struct Size
{
    int orders;
    int days;
    int perDay;
};

// Small histories are days of 150 orders; from a year on, a year (or up to three) of about
// 274 orders a day, as a busy hotel restaurant writes.
Size sizeFor(int orders)
{
    // Up to a year at 150 a day, the days are the order count over 150, rounded and kept within
    // 1..365. Orders per day are then the rounded quotient: 1000 gives 7 days of 143 orders. Above
    // that, 274 a day over 365..1095 days: 100000 gives 667 days, clamped to 365, at 274 a day,
    // and 300000 gives 1095 days at 274.
    if (orders <= 150 * 365) {
        const int days = std::clamp((orders + 75) / 150, 1, 365);
        return {orders, days, (orders + days / 2) / days};
    }
    const int days = std::clamp((orders + 137) / 274, 365, 1095);
    return {orders, days, (orders + days / 2) / days};
}

QString ensureDatabase(const QString& dir, const Size& s, std::uint64_t seed)
{
    // The generator's edition is in the name: a history made by an older generator is not reused.
    const QString path =
        QStringLiteral("%1/orders-%2-seed%3-g%4.fdb").arg(dir).arg(s.orders).arg(seed).arg(kGeneratorEdition);
    if (QFile::exists(path)) return path;
    std::fprintf(stderr, "Generating %d days of %d orders (seed %llu) into %s ...\n", s.days, s.perDay,
                 static_cast<unsigned long long>(seed), qPrintable(path));
    QElapsedTimer t;
    t.start();
    GeneratorOptions o;
    o.days = s.days;
    o.ordersPerDay = s.perDay;
    o.seed = seed;
    // The database is built under a .part name and renamed only when generation succeeded. A run
    // stopped midway therefore leaves nothing under the final name for the next run to reuse.
    const QString partial = path + QStringLiteral(".part");
    GeneratedCounts c;
    const QString error = CreateBenchDatabase(partial, o, &c);
    if (!error.isEmpty()) qFatal("bench: generating failed: %s", qPrintable(error));
    QFile::rename(partial, path);
    std::fprintf(stderr, "  %d orders, %d lines, %d payments in %.0f s\n", c.orders, c.lines, c.payments,
                 t.elapsed() / 1000.0);
    return path;
}

// Times every operation on one size. It works on a writable copy of the cached history, opened as
// connection "co", and the copy is removed at the end.
QList<Row> benchSize(const QString& dir, const Size& size, std::uint64_t seed, int reps)
{
    const QString cached = ensureDatabase(dir, size, seed);
    // The timings add rows: they run on a copy, so the cached history stays as generated.
    const QString work = QStringLiteral("%1/work-%2.fdb").arg(dir).arg(size.orders);
    QFile::remove(work);
    if (!QFile::copy(cached, work)) qFatal("bench: cannot copy %s", qPrintable(cached));
    // The copy is made readable and writable by its owner, whatever permissions the cached file
    // had.
    QFile(work).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    CreateOptions co;
    const QString connection = QStringLiteral("co");
    const QString error = OpenConnection(connection, work, co);
    if (!error.isEmpty()) qFatal("bench: %s", qPrintable(error));
    QList<Row> rows;
    {
        // The Db and everything built on it live in this block, so no object still uses the
        // connection when it is closed and removed below.
        Db db(connection);
        // The indexes this program adds at login; a history generated before they existed gets them here.
        const QString stepErrors = ApplyStructureSteps(db);
        if (!stepErrors.isEmpty()) qFatal("bench: structure steps failed: %s", qPrintable(stepErrors));
        // The actual order count, printed beside the requested size.
        const int orders = db.scalar(QStringLiteral("select count(*) from SOrder")).toInt();
        // Worker 2 at workstation 1, the same values the hand-written inserts bind as literals.
        Current().workerId = 2;
        Current().workstationId = 1;
        FailingPrompter prompter;
        NoDialogs dialogs;
        const TotalsSettings totals = LoadTotalsSettings(Prefs(), Globals());
        OrderEngineSettings engineSettings = LoadOrderEngineSettings(Prefs(), Globals(), Current());

        // Plain items that go straight onto a new line; modifier items for the order of 20 lines.
        QList<int> plain, withMods;
        // Only items the engine can put on a line without asking: no price schedule, no price
        // question, no hostess choice, not serialized, and a positive price. Each item goes to
        // plain or to withMods by whether it has a modifier category.
        db.forEach(
            QStringLiteral(
                "select itemid, modcatid from Item where itemtype=0 and coalesce(usepricesched,'0')<>'1' "
                "and coalesce(askforprice,'0')<>'1' and coalesce(choosehostess,'0')<>'1' and "
                "coalesce(serialized,'0')<>'1' and price>0 order by itemid"),
            {}, [&](const QSqlRecord& r) { (r.value(1).isNull() ? plain : withMods) << r.value(0).toInt(); });
        // Stock items that go straight onto a line, for closing with stock out.
        QList<int> stockItems;
        db.forEach(QStringLiteral("select itemid from Item where itemtype=0 and isstockitem='1' and "
                                  "coalesce(usepricesched,'0')<>'1' and coalesce(askforprice,'0')<>'1' and "
                                  "coalesce(choosehostess,'0')<>'1' and coalesce(serialized,'0')<>'1' and "
                                  "price>0 order by itemid"),
                   {}, [&](const QSqlRecord& r) { stockItems << r.value(0).toInt(); });
        // Without stock items, the stock operations use the plain items.
        if (stockItems.isEmpty()) stockItems = plain;
        // The cash option with the smallest id, for every cash payment below.
        const int cash =
            db.scalar(QStringLiteral("select min(payoptionid) from PayOption where mediatype=:m"),
                      {{QStringLiteral("m"), code(MediaType::Cash)}})
                .toInt();

        // An open order of n lines (the first ones with two modifiers each), totals stored; with
        // stock, every line is a stock item.
        const auto makeOrder = [&](int lines, bool stock = false) {
            Transaction tx(db);
            const int id = db.insertReturning(QStringLiteral(
                "insert into SOrder (orderno, ordertype, ordertypeid, tableid, persons, sdate, status, "
                "workerid, workstationid, partscount, istaxfree) values (0, 1, 1, 3, 2, "
                "current_timestamp, 0, 2, 1, 1, '0') returning orderid"));
            for (int i = 0; i < lines; ++i) {
                const bool mod = i < lines / 2 && !withMods.isEmpty();
                const int item = stock ? stockItems[i % stockItems.size()]
                                 : mod ? withMods[i % withMods.size()]
                                       : plain[(i + 1) % plain.size()];
                const int line = db.insertReturning(
                    QStringLiteral(
                        "insert into MenuItem (orderid, itemid, qty, price, status, addtime) select "
                        ":o, itemid, 1, price, 0, current_timestamp from Item where itemid=:i "
                        "returning menuitemid"),
                    {{QStringLiteral("o"), id}, {QStringLiteral("i"), item}});
                if (mod)
                    db.exec(QStringLiteral(
                                "insert into MenuMod (menuitemid, modifierid, price, qty) select first 2 "
                                ":l, modifierid, price, 1 from Modifier where modcatid=(select modcatid "
                                "from Item where itemid=:i) order by modifierid"),
                            {{QStringLiteral("l"), line}, {QStringLiteral("i"), item}});
            }
            tx.commit();
            OrderContext ctx;
            ctx.CurrentOrderId = id;
            ctx.CurrentTableId = 3;
            ctx.CurrentOrderTypeId = 1;
            storeTotals(db, ctx, CalcTotal(db, id, Current().workerId, OrderDiscount{}, totals));
            return id;
        };

        // Adding an item: the engine's AddToOrder with the order screen's refresh, which
        // recomputes the totals and stores them.
        OrderContext ctx;
        OrderEngineHooks hooks;
        // The hook captures ctx by reference, so it totals whichever order the run last put in
        // ctx.
        hooks.calcTotal = [&] {
            storeTotals(db, ctx,
                        CalcTotal(db, ctx.CurrentOrderId, Current().workerId, OrderDiscount{}, totals));
        };
        hooks.checkOrderStillOpen = nullptr;
        OrderEngine engine(db, ctx, dialogs, prompter, engineSettings, hooks);
        const Operation addLine{
            QStringLiteral("add item + totals stored (order of 5 lines)"), [&] { return makeOrder(5); },
            [&](int order) {
                // ctx is rebuilt on each run, so no state from the previous subject carries over
                // into AddToOrder.
                ctx = OrderContext{};
                ctx.CurrentOrderId = order;
                ctx.blOrderOpened = true;
                ctx.CurrentTableId = 3;
                ctx.CurrentOrderTypeId = 1;
                engine.AddToOrder(plain.first(), 0, 1);
            },
            [&](int order) {
                // The item's price, the line, the order's new sums, its totals.
                Bare b(db);
                b.begin();
                // By hand: the price, the new line, the line and modifier sums of the order, then
                // the totals with the first tax rate only. A subtotal of 40 at a rate of 8 gives
                // tax 3.2 and total 43.2.
                const QVariant price =
                    b.one(QStringLiteral("select price from Item where itemid=?"), {plain.first()});
                b.rows(QStringLiteral("insert into MenuItem (orderid, itemid, qty, price, "
                                      "status, addtime) values (?, ?, 1, ?, 0, "
                                      "current_timestamp) returning menuitemid"),
                       {order, plain.first(), price});
                const auto sums =
                    b.rows(QStringLiteral("select sum(qty*price), sum(qty*(select "
                                          "coalesce(sum(MenuMod.qty*MenuMod.price),0) from "
                                          "MenuMod where MenuMod.menuitemid=MenuItem.menuitemid)) "
                                          "from MenuItem where orderid=?"),
                           {order});
                // The first column sums quantity times price over the lines. The second sums each
                // line's quantity times its modifiers' value.
                const double sub = sums.first().value(0).toDouble() + sums.first().value(1).toDouble();
                const double tax = RoundMoney(sub * totals.taxRate[0] / 100, 100);
                b.rows(QStringLiteral("update SOrder set subtotal=?, tax=?, total=? where "
                                      "orderid=?"),
                       {sub, tax, sub + tax, order});
                b.commit();
                return b.count();
            }};

        // Adding a cash payment in the payment window (opened beforehand, untimed).
        std::unique_ptr<PaymentSession> session;
        PaymentHooks payHooks;
        const Operation addPayment{
            QStringLiteral("add payment (cash)"),
            [&] {
                const int order = makeOrder(5);
                session = std::make_unique<PaymentSession>(
                    db, prompter, LoadPaymentSessionSettings(Prefs(), Globals(), Current()), payHooks);
                session->open(order, 0, false);
                session->chooseMethod(cash);
                return order;
            },
            [&](int) {
                // Adds an amount entered as the text "10". A refusal stops the benchmark.
                if (!session->add(QStringLiteral("10"))) qFatal("bench: payment not added");
            },
            [&](int order) {
                // The payment row, then what is paid of the order so far.
                Bare b(db);
                b.begin();
                b.rows(QStringLiteral("insert into OrderPmnt (orderid, paidforid, "
                                      "payoptionid, status, paid, change, net, edate, "
                                      "workerid, workstationid) values (?, 0, ?, 0, 10, "
                                      "0, 10, current_timestamp, 2, 1)"),
                       {order, cash});
                b.rows(QStringLiteral("select sum(paid), sum(net) from OrderPmnt where "
                                      "orderid=? and paidforid=0"),
                       {order});
                b.commit();
                return b.count();
            }};

        // Opening an order of 20 lines: its status, its lines and its totals with the line list.
        const int twenty = makeOrder(20);
        const Operation openOrder{
            QStringLiteral("open order of 20 lines"), [&] { return twenty; },
            [&](int order) {
                (void)ReadOrderStatus(db, order);
                (void)LoadOrderLines(db, order);
                const OrderTotals t = CalcTotal(db, order, Current().workerId, OrderDiscount{}, totals);
                // Fewer than 20 total rows means the read lost lines, which stops the benchmark.
                if (t.rows.size() < 20) qFatal("bench: the order lost lines");
            },
            [&](int order) {
                // The order row, its lines with their items, their modifiers.
                Bare b(db);
                b.rows(QStringLiteral("select * from SOrder where orderid=?"), {order});
                b.rows(QStringLiteral("select MenuItem.*, Item.name, Item.applytax from "
                                      "MenuItem join Item on Item.itemid=MenuItem.itemid+0 "
                                      "where MenuItem.orderid=? order by MenuItem.orderid, "
                                      "MenuItem.menuitemid"),
                       {order});
                b.rows(QStringLiteral("select MenuMod.*, Modifier.name from MenuItem join "
                                      "MenuMod on MenuMod.menuitemid=MenuItem.menuitemid+0 "
                                      "left join Modifier on "
                                      "Modifier.modifierid=MenuMod.modifierid where "
                                      "MenuItem.orderid=?"),
                       {order});
                return b.count();
            }};

        // A new order's number, and the next number of a client type.
        const Operation numbering{
            QStringLiteral("next order number"), [] { return 0; }, [&](int) { (void)NextOrderNo(db, 1); },
            [&](int) {
                Bare b(db);
                b.one(QStringLiteral("select first 1 orderno from SOrder where ordertype=? "
                                     "order by ordertype desc, orderid desc"),
                      {1});
                return b.count();
            }};
        // The largest client type id, or 1 when there are none.
        const int clientType =
            db.scalar(QStringLiteral("select coalesce(max(clienttypeid), 1) from ClientType")).toInt();
        const Operation clientTypeNo{QStringLiteral("next client-type number"), [] { return 0; },
                                     [&](int) { (void)NextClientTypeNo(db, clientType, 0); },
                                     [&](int) {
                                         Bare b(db);
                                         b.one(QStringLiteral("select first 1 clienttypeno from SOrder where "
                                                              "clienttypeid=? order by clienttypeid desc, "
                                                              "clienttypeno desc"),
                                               {clientType});
                                         return b.count();
                                     }};

        // Closing an order of 5 stock lines: its stock taken out by each costing method.
        StockSettings average;
        // The two settings differ only in the costing method, and each has its own stock-change
        // object.
        average.useInventoryModule = true;
        average.invMethod = static_cast<int>(InvMethod::WeightedAverage);
        StockSettings fifo = average;
        fifo.invMethod = static_cast<int>(InvMethod::Fifo);
        TInvChange invAverage(db, average), invFifo(db, fifo);
        // By hand: the order's lines; for each, what is on hand (average) or the first open lot
        // (FIFO), the movement with its cost, the lot taken from, and the line's cost.
        const auto minimalClose = [&](int order, bool lots) {
            Bare b(db);
            b.begin();
            const auto lines =
                b.rows(QStringLiteral("select menuitemid, itemid, qty from MenuItem where orderid=? "
                                      "order by orderid, menuitemid"),
                       {order});
            for (const QVariantList& l : lines) {
                const QVariant item = l.value(1);
                const double qty = l.value(2).toDouble();
                double cost = 0;
                int lot = 0;
                double left = 0;
                if (lots) {
                    const auto first = b.rows(
                        QStringLiteral(
                            "select first 1 invchangeid, avqty, cost from InvChange where itemid=? and "
                            "stocklocid=1 and qty>0 and avqty>0 and not cost is null order by "
                            "invchangeid+0"),
                        {item});
                    if (!first.isEmpty()) {
                        lot = first.first().value(0).toInt();
                        left = std::max(0.0, first.first().value(1).toDouble() - qty);
                        cost = first.first().value(2).toDouble();
                    }
                } else {
                    const auto bal = b.rows(
                        QStringLiteral(
                            "select onhqty, onhcost from StockBalance where itemid=? and stocklocid=1"),
                        {item});
                    if (!bal.isEmpty() && bal.first().value(0).toDouble() > 0)
                        cost = bal.first().value(1).toDouble() / bal.first().value(0).toDouble();
                }
                // The outgoing movement has change type 8, with both quantities negative, and
                // refers to the order line.
                const QVariant move =
                    b.one(QStringLiteral(
                              "insert into InvChange (stocklocid, itemid, qty, avqty, changetypeid, "
                              "orderitemid, sdate, cost) values (1, ?, ?, ?, 8, ?, current_timestamp, ?) "
                              "returning invchangeid"),
                          {item, -qty, -qty, l.value(0), cost});
                // Only FIFO records which lot covered the movement and lowers that lot.
                if (lot) {
                    b.rows(QStringLiteral("update InvChange set avqty=? where invchangeid=?"), {left, lot});
                    b.rows(QStringLiteral(
                               "insert into InvCover (qty, sinvchangeid, dinvchangeid) values (?, ?, ?)"),
                           {qty, lot, move});
                }
                b.rows(QStringLiteral("update MenuItem set cost=? where menuitemid=?"), {cost, l.value(0)});
            }
            b.commit();
            return b.count();
        };
        const Operation closeAverage{QStringLiteral("close with stock out, average (5 lines)"),
                                     [&] { return makeOrder(5, true); },
                                     [&](int order) { StockOutForOrder(invAverage, order); },
                                     [&](int order) { return minimalClose(order, false); }};
        const Operation closeFifo{QStringLiteral("close with stock out, FIFO (5 lines)"),
                                  [&] { return makeOrder(5, true); },
                                  [&](int order) { StockOutForOrder(invFifo, order); },
                                  [&](int order) { return minimalClose(order, true); }};

        // The order with its worker, lines with items and categories, their modifiers, the
        // payments: what showing or printing an order needs at least.
        const auto readOrder = [&](int order) {
            Bare b(db);
            b.rows(QStringLiteral("select SOrder.*, Worker.fname, Worker.lname from SOrder "
                                  "left join Worker on Worker.workerid=SOrder.waitressid "
                                  "where SOrder.orderid=?"),
                   {order});
            b.rows(QStringLiteral("select Item.*, MenuItem.menuitemid, MenuItem.qty, "
                                  "MenuItem.price, ItemCat.name from MenuItem join Item "
                                  "on MenuItem.itemid+0=Item.itemid join ItemCat on "
                                  "Item.itemcatid=ItemCat.itemcatid where "
                                  "MenuItem.orderid=? order by MenuItem.menuitemid"),
                   {order});
            b.rows(QStringLiteral("select MenuMod.menuitemid, MenuMod.qty, MenuMod.price, "
                                  "Modifier.name from MenuItem join MenuMod on "
                                  "MenuMod.menuitemid=MenuItem.menuitemid+0 left join "
                                  "Modifier on Modifier.modifierid=MenuMod.modifierid "
                                  "where MenuItem.orderid=?"),
                   {order});
            b.rows(QStringLiteral("select OrderPmnt.*, PayOption.name from OrderPmnt left "
                                  "join PayOption on "
                                  "PayOption.payoptionid=OrderPmnt.payoptionid where "
                                  "OrderPmnt.orderid=? and OrderPmnt.paidforid=0 order "
                                  "by OrderPmnt.orderid, OrderPmnt.orderpmntid"),
                   {order});
            return b.count();
        };

        // The bill of the order of 20 lines (half of them with modifiers) loaded for printing.
        const BillSettings billSettings = LoadBillSettings(Globals(), Prefs());
        const Operation billLoad{QStringLiteral("load bill of 20 lines"), [&] { return twenty; },
                                 [&](int order) {
                                     BillLoadOptions o;
                                     o.workerId = Current().workerId;
                                     // The snapshot must hold all 20 lines. Fewer stops the
                                     // benchmark.
                                     if (LoadBillSnapshot(db, order, o, billSettings).lines.size() < 20)
                                         qFatal("bench: the bill lost lines");
                                 },
                                 readOrder};

        // The on-hand check before a sale and the customer display's quantity and value.
        const Operation onHand{QStringLiteral("on-hand check with display values"), [] { return 0; },
                               [&](int) { (void)invAverage.PositionFor(stockItems.first(), 1); },
                               [&](int) {
                                   Bare b(db);
                                   b.rows(QStringLiteral("select onhqty, onhcost from StockBalance where "
                                                         "itemid=? and stocklocid=1"),
                                          {stockItems.first()});
                                   return b.count();
                               }};

        // The order screen: an order of 20 lines shown (header, lines, totals), and Close Order
        // paid in cash: the payment window's row, the stored totals, the closing with its stock
        // out and the client's points, then the screen moving on to the table's next order.
        OrderWorkflowSettings screenSettings;
        // Both settings keep the close from asking a question, which FailingPrompter would turn
        // into a fatal error.
        screenSettings.askForPrintBillAfterCloseOrder = false;
        screenSettings.showOrderTypeButton = false;
        const OrderWorker cashier{Current().workerId, Current().workstationId, true, true, true, true, true};
        OrderWorkflowSteps screenSteps;
        // Each close opens a new payment session on the order and client with cash chosen. It pays
        // the amount due written with two decimals (23.5 becomes "23.50") and returns what finish
        // gives.
        screenSteps.takePayment = [&](int order, int client) {
            PaymentSession s(db, prompter, LoadPaymentSessionSettings(Prefs(), Globals(), Current()),
                             payHooks);
            s.open(order, client, false);
            s.chooseMethod(cash);
            return s.finish(s.ok(QString::number(s.amountDue(), 'f', 2), false));
        };
        // The close takes stock out with the average-cost settings.
        screenSteps.closeOnce = [&](int order) { return CloseOrderOnce(db, invAverage, order, {true}); };
        OrderContext screenCtx;
        OrderWorkflow screen(db, screenCtx, prompter, screenSettings, totals, cashier, screenSteps);
        const Operation showOrder{QStringLiteral("order screen: show order of 20 lines"),
                                  [&] { return twenty; },
                                  [&](int order) {
                                      screenCtx.CurrentOrderId = order;
                                      screen.GetOrder();
                                      if (screen.totals().rows.size() < 20)
                                          qFatal("bench: the order lost lines");
                                  },
                                  readOrder};
        // The smallest client id. Each prepared order is given that client, or a null client when
        // none exists, so that the close can record points.
        const int client = db.scalar(QStringLiteral("select min(clientid) from Client")).toInt();
        const Operation closeOrder{
            QStringLiteral("Close Order, cash (status, payment, stock, points)"),
            [&] {
                const int order = makeOrder(5, true);
                db.exec(QStringLiteral("update SOrder set clientid=:c where orderid=:o"),
                        {{QStringLiteral("c"), client > 0 ? QVariant(client) : nullInt()},
                         {QStringLiteral("o"), order}});
                return order;
            },
            [&](int order) {
                screenCtx.CurrentOrderId = order;
                screen.GetOrder();
                // A close that reports failure stops the benchmark.
                if (!screen.CloseOrderWithPayment()) qFatal("bench: the order did not close");
            },
            [&](int order) {
                // Read the order, take the cash, close it with its lines,
                // record the points, then the stock out.
                int n = readOrder(order);
                Bare b(db);
                b.begin();
                const QVariant total =
                    b.one(QStringLiteral("select total from SOrder where orderid=?"), {order});
                b.rows(QStringLiteral("insert into OrderPmnt (orderid, paidforid, payoptionid, "
                                      "status, paid, change, net, edate, workerid, "
                                      "workstationid) values (?, 0, ?, 1, ?, 0, ?, "
                                      "current_timestamp, 2, 1)"),
                       {order, cash, total, total});
                b.rows(QStringLiteral("update SOrder set status=1, edate=current_timestamp "
                                      "where orderid=? and status=0"),
                       {order});
                // Every line of the order is marked with status 8.
                b.rows(QStringLiteral("update MenuItem set status=8 where orderid=?"), {order});
                if (client > 0)
                    b.rows(QStringLiteral("insert into LoyaltyPoint (clientid, orderid, points, "
                                          "sdate, efdate) values (?, ?, 1, current_timestamp, "
                                          "current_timestamp)"),
                           {client, order});
                b.commit();
                return n + b.count() + minimalClose(order, false);
            }};

        // The orders list of today and of the current month (all statuses, newest first).
        const auto listFor = [&](OrdersPeriod period, const char* name) {
            return Operation{
                QString::fromLatin1(name), [] { return 0; },
                [&db, period](int) {
                    OrdersFilter f;
                    f.period = period;
                    (void)LoadOrdersList(db, f, GeneratorOptions{}.lastDay);
                },
                [&db, period](int) {
                    // The period's orders with their names, from the closing times,
                    // and the open ones; then the day's totals.
                    const QDate last = GeneratorOptions{}.lastDay;
                    // Today is just the last day. The current month runs from its first day, up to
                    // the next midnight after the last day. Open orders, with no closing time, are
                    // listed as well.
                    const QDate first =
                        period == OrdersPeriod::Today ? last : QDate(last.year(), last.month(), 1);
                    Bare b(db);
                    b.rows(QStringLiteral(
                               "SELECT SOrder.orderid, SOrder.orderno, SOrder.tableid, SOrder.status, "
                               "SOrder.total, SOrder.sdate, Client.fname, Client.lname, Worker.fname, "
                               "Worker.lname, WorkStation.name, OrderTag.name FROM SOrder LEFT JOIN "
                               "Worker ON SOrder.workerid = Worker.workerid LEFT JOIN Client ON "
                               "SOrder.clientid = Client.clientid LEFT JOIN WorkStation ON "
                               "SOrder.workstationid = WorkStation.workstationid LEFT JOIN OrderTag ON "
                               "SOrder.ordertagid = OrderTag.ordertagid WHERE (SOrder.edate >= ? and "
                               "SOrder.edate < ?) or SOrder.edate is null ORDER BY SOrder.orderid"),
                           {QDateTime(first, QTime(0, 0)), QDateTime(last.addDays(1), QTime(0, 0))});
                    return b.count();
                }};
        };
        const Operation listToday = listFor(OrdersPeriod::Today, "orders list, today");
        const Operation listMonth = listFor(OrdersPeriod::CurrentMonth, "orders list, current month");

        // all points into this list, so it stays alive and unchanged until the loop below is done.
        const QList<Operation> hotel = hotelOperations(db, totals, prompter, GeneratorOptions{}.lastDay);
        QList<const Operation*> all{&addLine,      &addPayment, &openOrder, &numbering, &clientTypeNo,
                                    &closeAverage, &closeFifo,  &billLoad,  &onHand,    &showOrder,
                                    &closeOrder,   &listToday,  &listMonth};
        for (const Operation& op : hotel)
            all << &op;
        // BENCH_ONLY=text runs only the operations whose names contain it.
        const QString only = qEnvironmentVariable("BENCH_ONLY");
        // BENCH_ONLY selects by a part of the name, ignoring case.
        for (const Operation* op : all) {
            if (!only.isEmpty() && !op->name.contains(only, Qt::CaseInsensitive)) continue;
            Row r = measure(db, *op, reps);
            r.size = size.orders;
            r.orders = orders;
            rows << r;
        }
        // The last payment session is destroyed here, while the connection it used is still open.
        session.reset();
    }
    // database() with open set to false fetches the connection without reopening it. It is closed,
    // then removed from Qt's list of connections, and then its working copy is deleted.
    QSqlDatabase::database(connection, false).close();
    QSqlDatabase::removeDatabase(connection);
    QFile::remove(work);
    return rows;
}

// The whole program and the minimal one, started alternately on a copy of the database; the
// medians of the time to the first window, to the main window, and of the peak memory.
struct StartFigures
{
    // Medians in milliseconds for the two times and in megabytes for the peak memory.
    double firstWindow = 0, mainWindow = 0, peakMb = 0;
};

// Each run starts the program afresh with a new data folder and the offscreen platform. It passes
// the database and the monotonic time just before the start, which the driver inside the program
// reads.
StartFigures startProgram(const QString& program, const QString& db, const QString& dataDir, int runs)
{
    QList<double> first, main, peak;
    for (int i = 0; i < runs; ++i) {
        QDir(dataDir).removeRecursively();
        QDir().mkpath(dataDir);
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("BENCH_DB"), db);
        env.insert(QStringLiteral("VELMORA_DATA_DIR"), dataDir);
        timespec ts{};
        clock_gettime(CLOCK_MONOTONIC, &ts);
        env.insert(QStringLiteral("BENCH_T0_NS"),
                   QString::number(qint64(ts.tv_sec) * 1000000000LL + ts.tv_nsec));
        p.setProcessEnvironment(env);
        p.start(program, {});
        // The driven program ends itself once it reaches its main window. Two minutes without
        // ending counts as never getting there.
        if (!p.waitForFinished(120000)) {
            p.kill();
            p.waitForFinished();
            qFatal("bench: %s did not reach its main window", qPrintable(program));
        }
        const QString out = QString::fromLocal8Bit(p.readAllStandardOutput());
        // Messages the driver answered (a window the benchmark did not expect) are passed on.
        for (const QString& line : QString::fromLocal8Bit(p.readAllStandardError()).split(QLatin1Char('\n')))
            if (line.startsWith(QLatin1String("bench:"))) std::fprintf(stderr, "%s\n", qPrintable(line));
        const QRegularExpressionMatch m =
            QRegularExpression(
                QStringLiteral("first_window_ms=([0-9.]+) main_window_ms=([0-9.]+) peak_kb=([0-9]+)"))
                .match(out);
        if (!m.hasMatch()) qFatal("bench: %s said: %s", qPrintable(program), qPrintable(out));
        first << m.captured(1).toDouble();
        main << m.captured(2).toDouble();
        // The driver reports kilobytes. 204800 kB becomes 200 MB.
        peak << m.captured(3).toDouble() / 1024;
    }
    return {median(first), median(main), median(peak)};
}

// The benchmark and the minimal start program are looked up next to this executable. Each round
// starts one of each on the same working copy.
void startFigures(const QString& dir, const Size& size, std::uint64_t seed, int runs)
{
    const QString cached = ensureDatabase(dir, size, seed);
    const QString work = QStringLiteral("%1/start-%2.fdb").arg(dir).arg(size.orders);
    QFile::remove(work);
    if (!QFile::copy(cached, work)) qFatal("bench: cannot copy %s", qPrintable(cached));
    QFile(work).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    const QString bin = QCoreApplication::applicationDirPath();
    const QString appData = dir + QStringLiteral("/start-appdata");
    // Pairs: the program, then the minimal one, each a new process on the same copy, so that a
    // busy moment of the machine falls on both of a pair; the ratios are the medians of the
    // pairs' ratios.
    QList<StartFigures> a, m;
    QList<double> firstRatios, mainRatios, peakRatios;
    for (int i = 0; i < runs; ++i) {
        a << startProgram(bin + QStringLiteral("/bench_velmora_start"), work, appData, 1);
        m << startProgram(bin + QStringLiteral("/bench_minimal_start"), work, appData, 1);
        // Each ratio is taken within one pair, and the printed ratio is the median of these, not
        // the ratio of the two medians.
        firstRatios << a.last().firstWindow / m.last().firstWindow;
        mainRatios << a.last().mainWindow / m.last().mainWindow;
        peakRatios << a.last().peakMb / m.last().peakMb;
    }
    // Takes the median of one field, chosen by member pointer, over a list of figures.
    auto med = [](const QList<StartFigures>& l, double StartFigures::*f) {
        QList<double> v;
        for (const StartFigures& s : l)
            v << s.*f;
        return median(v);
    };
    std::printf("\n%-58s %9s %10s %10s %7s\n", "whole process (median of runs)", "orders", "velmora",
                "minimal", "ratio");
    const double af = med(a, &StartFigures::firstWindow), mf = med(m, &StartFigures::firstWindow);
    const double am = med(a, &StartFigures::mainWindow), mm = med(m, &StartFigures::mainWindow);
    const double ap = med(a, &StartFigures::peakMb), mp = med(m, &StartFigures::peakMb);
    std::printf("%-58s %9d %10.1f %10.1f %7.2f\n", "start to first window (before the database), ms",
                size.orders, af, mf, median(firstRatios));
    std::printf("%-58s %9d %10.1f %10.1f %7.2f\n", "start to main window with the database open, ms",
                size.orders, am, mm, median(mainRatios));
    std::printf("%-58s %9d %10.1f %10.1f %7.2f\n", "peak memory at the main window, MB", size.orders, ap, mp,
                median(peakRatios));
    // Only the working copy is removed. The cached history stays for the next run.
    QFile::remove(work);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QString dir = QDir::currentPath() + QStringLiteral("/bench-data");
    QList<int> sizes{1000, 10000, 100000, 300000};
    std::uint64_t seed = 1;
    int reps = 30;
    int startRuns = 5;
    const QStringList a = app.arguments();
    // Options are read in pairs from the first argument on. A flag with no value after it is
    // ignored, and an unknown flag is skipped together with its value. reps is at least 3, and a
    // start-runs value of 0 turns the start-up figures off.
    for (int i = 1; i + 1 < a.size(); i += 2) {
        if (a[i] == QLatin1String("--data"))
            dir = a[i + 1];
        else if (a[i] == QLatin1String("--seed"))
            seed = a[i + 1].toULongLong();
        else if (a[i] == QLatin1String("--reps"))
            reps = std::max(3, a[i + 1].toInt());
        else if (a[i] == QLatin1String("--start-runs"))
            startRuns = std::max(0, a[i + 1].toInt());
        else if (a[i] == QLatin1String("--sizes")) {
            // The given list replaces the default sizes. Sizes are benchmarked in the order given.
            sizes.clear();
            for (const QString& s : a[i + 1].split(QLatin1Char(',')))
                sizes << s.toInt();
        }
    }
    QDir().mkpath(dir);
    // A lock folder of our own: the machine's may belong to another user.
    if (qEnvironmentVariableIsEmpty("FIREBIRD_LOCK"))
        qputenv("FIREBIRD_LOCK", (dir + QStringLiteral("/fblock")).toUtf8());
    QDir().mkpath(qEnvironmentVariable("FIREBIRD_LOCK"));
    // The program's data folder for this process sits under the benchmark's folder.
    qputenv("VELMORA_DATA_DIR", (dir + QStringLiteral("/appdata")).toUtf8());

    QList<Row> rows;
    // Rows are appended size by size, so the first row found for an operation belongs to the first
    // size in the list.
    for (int s : sizes)
        rows << benchSize(dir, sizeFor(s), seed, reps);

    // floor: the operation's own statements replayed bare; minimal: the hand-written least
    // statement set for the same work. "vs min" is the median against the minimal floor.
    std::printf("\n%-46s %7s %9s %9s %9s %6s %6s %6s %8s %8s %8s %8s %6s %6s\n", "operation", "orders",
                "median ms", "floor ms", "min ms", "vs min", "stmts", "min st", "fetches", "floor f.",
                "min f.", "t vs 1st", "f vs 1st", "");
    for (const Row& r : rows) {
        // The median and fetches of the same operation at the first listed size, which serve as
        // the baseline for the ratios.
        double first = 0;
        qint64 firstFetches = 0;
        for (const Row& f : rows)
            if (f.operation == r.operation) {
                first = f.median;
                firstFetches = f.fetches;
                break;
            }
        // If the first size counted no fetches, the fetch ratio is set to 1.
        const double fetchRatio = firstFetches ? double(r.fetches) / double(firstFetches) : 1.0;
        // What this row misses: fetches or time beyond 1.2x the smallest size, time beyond 1.5x
        // the minimal floor.
        QStringList misses;
        // F when fetches grew past 1.2 times the first size. T when time grew past 1.2 times. M
        // when time exceeds 1.5 times the minimal set: 3.0 ms against 1.8 ms gives 1.67. Rows
        // without a minimal set never get M.
        if (fetchRatio > 1.2) misses << QStringLiteral("F");
        if (r.median / first > 1.2) misses << QStringLiteral("T");
        if (r.minimal > 0 && r.median / r.minimal > 1.5) misses << QStringLiteral("M");
        std::printf("%-46s %7d %9.3f %9.3f %9.3f %6.2f %6d %6d %8lld %8lld %8lld %8.2f %8.2f %6s\n",
                    qPrintable(r.operation.left(46)), r.orders, r.median, r.floor, r.minimal,
                    r.minimal > 0 ? r.median / r.minimal : 0.0, r.statements, r.minimalStatements,
                    static_cast<long long>(r.fetches), static_cast<long long>(r.floorFetches),
                    static_cast<long long>(r.minimalFetches), r.median / first, fetchRatio,
                    qPrintable(misses.join(QString())));
    }
    std::fflush(stdout);
    // The start-up figures use the last size in the list, and only when runs are wanted.
    if (startRuns > 0 && !sizes.isEmpty()) startFigures(dir, sizeFor(sizes.last()), seed, startRuns);
    return 0;
}
