#include "hotel/RoomCharges.h"

#include "core/Flags.h"
#include "core/Money.h"
#include "core/Trace.h"
#include "core/Translation.h"
#include "hotel/HotelCodes.h"
#include "hotel/HotelDays.h"
#include "hotel/HotelValues.h"
#include "payments/ClientLedger.h"

#include <QHash>
#include <algorithm>

namespace velmora {

namespace {
// Indexed by QDate::dayOfWeek() - 1 (Monday first). Fixed fragments only.
const char* const kWeekdayConditions[7] = {"dmonday='1'", "dtuesday='1'",  "dwednesday='1'", "dthursday='1'",
                                           "dfriday='1'", "dsaturday='1'", "dsunday='1'"};
const QString kRate = QStringLiteral(
    "select priceday from RoomSched where roomtypeid=:roomtypeid and %1 and (((fromdate is "
    "null) and (todate is null)) or (:nowdate Between fromdate and todate)) order by roomschedid");

// "+0" keeps the joins off the index by room, which holds every stay the room ever had: the lines
// are found from the stay.
const QString kStayLines =
    QStringLiteral("select StayRoom.*,Room.roomtypeid, Stay.clientid from StayRoom, Room, Stay "
                   "where Stay.stayid=:stayid and "
                   "StayRoom.roomid+0=Room.roomid and Stay.stayid=StayRoom.stayid");
const QString kRoomTypes =
    QStringLiteral("select roomtypeid, priceday, rcperiodid, applytax1, applytax2, applytax3, "
                   "applytax4 from RoomType");
// The end of the latest charge of the stay and room: where the next one starts. "+0" keeps the
// server from walking the descending index of every charge's end for the maximum.
const QString kLatestCharge =
    QStringLiteral("select max(todate+0) from RoomCharge where stayid = :stayid and roomid = :roomid");
const QString kInsertCharge = QStringLiteral(
    "insert into RoomCharge (stayid,roomid,clientid,sdate,fromdate,todate,subtotal,tax1,tax2,tax3,tax4,"
    "tax_perc1,tax_perc2,tax_perc3,tax_perc4,total) values (:stayid,:roomid,:clientid,:sdate,:fromdate,"
    ":todate,:subtotal,:tax1,:tax2,:tax3,:tax4,:tax_perc1,:tax_perc2,:tax_perc3,:tax_perc4,:total) "
    "returning roomchargeid");
// Starts from the checked-in stays ("+0" keeps the joins from starting at the room lines).
const QString kDailyStays =
    QStringLiteral("select Stay.stayid from Stay, Room, RoomType, StayRoom where Stay.stayid+0= "
                   "StayRoom.stayid and StayRoom.roomid+0=Room.roomid and Room.roomtypeid= "
                   "RoomType.roomtypeid and RoomType.rcperiodid=%1 and Stay.status=%2");

struct TypeTerms
{
    double priceday = 0;
    int rcperiodid = 0;
    std::array<bool, TaxCount> applyTax{};
};

struct ChargeLine
{
    int stayroomid = 0;
    int roomid = 0;
    int roomtypeid = 0;
    int clientid = 0;
    QDateTime fromdate;
    QDateTime todate;
};

bool isDuplicateKey(const DbError& e)
{
    return e.message().contains(QStringLiteral("violation of PRIMARY or UNIQUE KEY"), Qt::CaseInsensitive);
}
} // namespace

double GetRoomRate(const Db& db, int roomtypeid, double defaultRate, const QDateTime& date)
{
    const int day = date.date().dayOfWeek();
    if (day < 1 || day > 7) return defaultRate;
    const QVariant rate =
        db.scalar(kRate.arg(QString::fromUtf8(kWeekdayConditions[day - 1])),
                  {{QStringLiteral("roomtypeid"), roomtypeid}, {QStringLiteral("nowdate"), date}});
    return rate.isNull() ? defaultRate : rate.toDouble();
}

ChargeTaxes RoomChargeTaxes(double subtotal, const std::array<bool, TaxCount>& applyTax,
                            const TotalsSettings& s)
{
    ChargeTaxes c;
    for (int k = 0; k < TaxCount; ++k) {
        c.taxPerc[k] = s.calcTax[k] ? s.taxRate[k] : 0;
        const bool enabled = s.calcTax[k] && applyTax[k];
        c.tax[k] = TaxAmount(k + 1, enabled, subtotal, 0, c.taxPerc[k], k == 0 ? 0 : s.exemLimit[k], 0, 0,
                             c.tax[0], s)
                       .tax;
    }
    c.total = s.taxesAreIncluded ? subtotal : subtotal + c.tax[0] + c.tax[1] + c.tax[2] + c.tax[3];
    return c;
}

namespace {
QHash<int, TypeTerms> readRoomTypes(const Db& db)
{
    QHash<int, TypeTerms> types;
    db.forEach(kRoomTypes, {}, [&](const QSqlRecord& r) {
        TypeTerms t;
        t.priceday = r.value(1).toDouble();
        t.rcperiodid = r.value(2).toInt();
        for (int k = 0; k < TaxCount; ++k)
            t.applyTax[k] = IsFlagSet(r.value(3 + k));
        types.insert(r.value(0).toInt(), t);
    });
    return types;
}

int chargeStay(Db& db, int stayid, const QHash<int, TypeTerms>& types, const TotalsSettings& s,
               const Clock& clock)
{
    QList<ChargeLine> lines;
    db.forEach(kStayLines, {{QStringLiteral("stayid"), stayid}}, [&](const QSqlRecord& r) {
        lines << ChargeLine{
            r.value(QStringLiteral("stayroomid")).toInt(), r.value(QStringLiteral("roomid")).toInt(),
            r.value(QStringLiteral("roomtypeid")).toInt(), r.value(QStringLiteral("clientid")).toInt(),
            TimeOf(r.value(QStringLiteral("fromdate"))),   TimeOf(r.value(QStringLiteral("todate")))};
    });
    std::sort(lines.begin(), lines.end(),
              [](const ChargeLine& a, const ChargeLine& b) { return a.stayroomid < b.stayroomid; });

    int written = 0;
    for (const ChargeLine& line : lines) {
        const TypeTerms type = types.value(line.roomtypeid);
        const QDateTime latest = TimeOf(db.scalar(
            kLatestCharge, {{QStringLiteral("stayid"), stayid}, {QStringLiteral("roomid"), line.roomid}}));
        QDateTime p = latest.isValid() ? latest : line.fromdate;
        if (!p.isValid() || !line.todate.isValid()) continue;
        const int n = type.rcperiodid != code(ChargePeriod::InCheckOut) ? 1 : Nights(p, line.todate);
        if (n == 0) continue;
        while (CompareWall(AddDays(p, n), line.todate) <= 0) {
            // The rate of the first night prices the whole period.
            const double rate = GetRoomRate(db, line.roomtypeid, type.priceday, p);
            const double subtotal = n * rate;
            const ChargeTaxes c = RoomChargeTaxes(subtotal, type.applyTax, s);
            Params params{{QStringLiteral("stayid"), stayid},
                          {QStringLiteral("roomid"), line.roomid},
                          {QStringLiteral("clientid"), line.clientid},
                          {QStringLiteral("sdate"), clock.now()},
                          {QStringLiteral("fromdate"), p},
                          {QStringLiteral("todate"), AddDays(p, n)},
                          {QStringLiteral("subtotal"), subtotal},
                          {QStringLiteral("total"), c.total}};
            for (int k = 0; k < TaxCount; ++k) {
                params.insert(QStringLiteral("tax%1").arg(k + 1), c.tax[k]);
                params.insert(QStringLiteral("tax_perc%1").arg(k + 1), c.taxPerc[k]);
            }
            try {
                Transaction tx(db);
                const int chargeId = db.insertReturning(kInsertCharge, params);
                PostAccountMovement(db, line.clientid, AccountMove::RoomCharge, chargeId, stayid, c.total);
                tx.commit();
                ++written;
            } catch (const DbError& e) {
                // Another workstation posted this period after this one read where to start.
                if (!isDuplicateKey(e)) throw;
                TraceMark(QStringLiteral("RoomChargePostedElsewhere"));
            }
            p = AddDays(p, n);
        }
    }
    return written;
}
} // namespace

int CalcStayRoomCharges(Db& db, int stayid, const TotalsSettings& s, const Clock& clock)
{
    return chargeStay(db, stayid, readRoomTypes(db), s, clock);
}

QString DailyRoomChargesWaitText()
{
    return Translate(15020, QStringLiteral("Calculating daily room charges. Please wait..."));
}

int CalcDailyRoomCharges(Db& db, const TotalsSettings& s, const Clock& clock, Prompter& prompter)
{
    struct ProgressShown
    {
        Prompter& p;
        ~ProgressShown() { p.progressEnd(); }
    };
    QList<int> stays;
    db.forEach(kDailyStays.arg(code(ChargePeriod::Daily)).arg(code(StayStatus::CheckedIn)), {},
               [&](const QSqlRecord& r) { stays << r.value(0).toInt(); });
    prompter.progressStart(DailyRoomChargesWaitText(), int(stays.size()));
    const ProgressShown shown{prompter};
    int written = 0;
    // One transaction for the night: each stay's statements run again for the next one, and a
    // concurrent update by another workstation starts the night over, past what it posted.
    RunInTransaction(db, [&] {
        written = 0;
        const QHash<int, TypeTerms> types = readRoomTypes(db);
        for (int i = 0; i < stays.size(); ++i) {
            written += chargeStay(db, stays.at(i), types, s, clock);
            // Stopping keeps what was posted; the next run continues after it.
            if (!prompter.progressStep(i + 1)) break;
        }
    });
    return written;
}

} // namespace velmora
