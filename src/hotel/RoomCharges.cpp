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
#include <QMap>
#include <QSet>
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
const QString kStayLines = QStringLiteral(
    "select StayRoom.*,Room.roomtypeid, Room.code as roomcode, Stay.clientid, Stay.status as staystatus "
    "from StayRoom, Room, Stay where Stay.stayid=:stayid and "
    "StayRoom.roomid+0=Room.roomid and Stay.stayid=StayRoom.stayid");
const QString kRoomTypes =
    QStringLiteral("select roomtypeid, priceday, rcperiodid, applytax1, applytax2, applytax3, "
                   "applytax4 from RoomType");
// The charges already posted for the stay.
const QString kStayCharges =
    QStringLiteral("select roomchargeid, roomid, fromdate, todate from RoomCharge where stayid = :stayid");
const QString kDeleteCharge = QStringLiteral("delete from RoomCharge where roomchargeid=:roomchargeid");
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
    QString roomcode;
    QDateTime fromdate;
    QDateTime todate;
};

struct PostedCharge
{
    int roomchargeid = 0;
    int roomid = 0;
    QList<QDate> nights;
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

QString unreadableTypeText(const QString& roomcode)
{
    return Translate(15420, QStringLiteral("The room type of room %1 cannot be read: its charges were not "
                                           "posted."))
        .arg(roomcode);
}

// Writes one charge of nights nights from start, with its account line.
bool postCharge(Db& db, int stayid, const ChargeLine& line, const TypeTerms& type, const QDateTime& start,
                int nights, const TotalsSettings& s, const Clock& clock)
{
    // The rate of the first night prices the whole period.
    const double rate = GetRoomRate(db, line.roomtypeid, type.priceday, start);
    const double subtotal = nights * rate;
    const ChargeTaxes c = RoomChargeTaxes(subtotal, type.applyTax, s);
    Params params{
        {QStringLiteral("stayid"), stayid},          {QStringLiteral("roomid"), line.roomid},
        {QStringLiteral("clientid"), line.clientid}, {QStringLiteral("sdate"), clock.now()},
        {QStringLiteral("fromdate"), start},         {QStringLiteral("todate"), AddDays(start, nights)},
        {QStringLiteral("subtotal"), subtotal},      {QStringLiteral("total"), c.total}};
    for (int k = 0; k < TaxCount; ++k) {
        params.insert(QStringLiteral("tax%1").arg(k + 1), c.tax[k]);
        params.insert(QStringLiteral("tax_perc%1").arg(k + 1), c.taxPerc[k]);
    }
    try {
        const int chargeId = db.insertReturning(kInsertCharge, params);
        PostAccountMovement(db, line.clientid, AccountMove::RoomCharge, chargeId, stayid, c.total);
        return true;
    } catch (const DbError& e) {
        // Another workstation posted this night after this one read what was posted.
        if (!isDuplicateKey(e)) throw;
        TraceMark(QStringLiteral("RoomChargePostedElsewhere"));
        return false;
    }
}

// Brings the stay's charges in line with its room lines: a charge covering a night that no line
// of its room covers any more is reversed (a shortened or moved line; a cancelled stay keeps its
// charges), then every night a line covers that no charge covers is posted. A night is a date:
// the line from 1 June 14:00 to 4 June 11:00 covers the nights of 1, 2 and 3 June.
int chargeStay(Db& db, int stayid, const QHash<int, TypeTerms>& types, const TotalsSettings& s,
               const Clock& clock)
{
    int written = 0;
    RunInTransaction(db, [&] {
        written = 0;
        QList<ChargeLine> lines;
        bool cancelled = false;
        db.forEach(kStayLines, {{QStringLiteral("stayid"), stayid}}, [&](const QSqlRecord& r) {
            lines << ChargeLine{
                r.value(QStringLiteral("stayroomid")).toInt(), r.value(QStringLiteral("roomid")).toInt(),
                r.value(QStringLiteral("roomtypeid")).toInt(), r.value(QStringLiteral("clientid")).toInt(),
                TextOf(r.value(QStringLiteral("roomcode"))),   TimeOf(r.value(QStringLiteral("fromdate"))),
                TimeOf(r.value(QStringLiteral("todate")))};
            cancelled = r.value(QStringLiteral("staystatus")).toInt() == code(StayStatus::Canceled);
        });
        std::sort(lines.begin(), lines.end(),
                  [](const ChargeLine& a, const ChargeLine& b) { return a.stayroomid < b.stayroomid; });
        // Each night of a room belongs to the first line that covers it.
        QHash<int, QMap<QDate, const ChargeLine*>> covered;
        for (const ChargeLine& line : lines) {
            if (!types.contains(line.roomtypeid))
                throw DbError(unreadableTypeText(line.roomcode), kRoomTypes);
            QMap<QDate, const ChargeLine*>& nights = covered[line.roomid];
            for (const QDate& night : NightsOf(line.fromdate, line.todate))
                if (!nights.contains(night)) nights.insert(night, &line);
        }

        QList<PostedCharge> posted;
        db.forEach(kStayCharges, {{QStringLiteral("stayid"), stayid}}, [&](const QSqlRecord& r) {
            posted << PostedCharge{r.value(0).toInt(), r.value(1).toInt(),
                                   NightsOf(TimeOf(r.value(2)), TimeOf(r.value(3)))};
        });
        QHash<int, QSet<QDate>> charged;
        for (const PostedCharge& c : posted) {
            const QMap<QDate, const ChargeLine*> nights = covered.value(c.roomid);
            const bool stillCovered = std::all_of(c.nights.cbegin(), c.nights.cend(),
                                                  [&](const QDate& d) { return nights.contains(d); });
            if (stillCovered || cancelled) {
                for (const QDate& d : c.nights)
                    charged[c.roomid].insert(d);
                continue;
            }
            ReverseMovements(db, c.roomchargeid, AccountMove::RoomCharge);
            db.exec(kDeleteCharge, {{QStringLiteral("roomchargeid"), c.roomchargeid}});
            TraceMark(QStringLiteral("RoomChargeReversed"));
        }

        for (auto room = covered.cbegin(); room != covered.cend(); ++room) {
            const QSet<QDate> done = charged.value(room.key());
            const QList<QDate> nights = room.value().keys();
            for (qsizetype i = 0; i < nights.size();) {
                const QDate first = nights.at(i);
                const ChargeLine* line = room.value().value(first);
                if (done.contains(first)) {
                    ++i;
                    continue;
                }
                const TypeTerms type = types.value(line->roomtypeid);
                // Charged at check-out: the run of outstanding nights of the line is one charge.
                int n = 1;
                if (type.rcperiodid == code(ChargePeriod::InCheckOut))
                    while (i + n < nights.size() && nights.at(i + n) == first.addDays(n) &&
                           room.value().value(nights.at(i + n)) == line && !done.contains(nights.at(i + n)))
                        ++n;
                const QDateTime start(first, line->fromdate.time());
                if (postCharge(db, stayid, *line, type, start, n, s, clock)) ++written;
                i += n;
            }
        }
    });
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

QString DailyRoomChargesFailedText(int stayid, const QString& reason)
{
    return Translate(15421, QStringLiteral("The room charges of stay %1 were not posted: %2"))
        .arg(stayid)
        .arg(reason);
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
    QStringList failed;
    const QHash<int, TypeTerms> types = readRoomTypes(db);
    for (int i = 0; i < stays.size(); ++i) {
        // Each stay is posted in its own transaction, ended before the progress window lets
        // events in: a stay that fails keeps the others' charges, and no timer or web request
        // runs its statements inside a posting.
        try {
            written += chargeStay(db, stays.at(i), types, s, clock);
        } catch (const DbError& e) {
            if (e.isConnectionLost()) throw;
            failed << DailyRoomChargesFailedText(stays.at(i), e.message());
        }
        // Stopping keeps what was posted; the next run continues after it.
        if (!prompter.progressStep(i + 1)) break;
    }
    if (!failed.isEmpty()) prompter.error(failed.join(QLatin1Char('\n')));
    return written;
}

} // namespace velmora
