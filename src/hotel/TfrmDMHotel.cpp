/*
 * Reads and writes the hotel tables for the windows: room types, their rate schedules, rooms,
 * reservation and stay headers, and their room lines. Each Save method takes the edited rows and
 * the keys to delete, runs the deletes, inserts and updates in one transaction through saveRows,
 * and hands the generated keys back to the caller's rows only once that transaction returns. Every
 * write that can give a room a period ends with checkRoomsFree, which locks each held room in key
 * order and refuses a period overlapping another active header's line. The lists are read a page
 * at a time with a fixed plan, and read again without it when that fails.
 */
#include "hotel/TfrmDMHotel.h"

#include "core/Flags.h"
#include "core/Translation.h"
#include "hotel/HotelCodes.h"
#include "hotel/HotelValues.h"
#include "orders/ItemLookup.h"
#include "payments/ClientLedger.h"

#include <QHash>
#include <QSet>
#include <QStringList>
#include <algorithm>
#include <limits>

namespace velmora {

namespace {
// Weekday flag columns, Monday first, in the order of RoomSchedRow::days; scheduleParams and
// PriceSchedules use them as both parameter and column names.
const char* const kDayColumns[7] = {"dmonday", "dtuesday",  "dwednesday", "dthursday",
                                    "dfriday", "dsaturday", "dsunday"};

// Room types.
const QString kRoomTypes = QStringLiteral("select * from RoomType order by roomtypeid");
// The inserts bind no key: the database generates it, and the returning clause hands it to
// insertReturning.
const QString kInsertRoomType = QStringLiteral(
    "insert into RoomType (name, personsadult, priceday, rcperiodid, applytax1, applytax2, applytax3, "
    "applytax4) values (:name, :personsadult, :priceday, :rcperiodid, :applytax1, :applytax2, :applytax3, "
    ":applytax4) returning roomtypeid");
const QString kUpdateRoomType = QStringLiteral(
    "update RoomType set name=:name, personsadult=:personsadult, priceday=:priceday, rcperiodid=:rcperiodid, "
    "applytax1=:applytax1, applytax2=:applytax2, applytax3=:applytax3, applytax4=:applytax4 "
    "where roomtypeid=:roomtypeid");
const QString kDeleteRoomType = QStringLiteral("delete from RoomType where roomtypeid=:roomtypeid");

// Rate schedules.
const QString kPriceSchedules =
    QStringLiteral("select * from RoomSched where roomtypeid=:roomtypeid order by roomschedid");
const QString kInsertPriceSchedule = QStringLiteral(
    "insert into RoomSched (roomtypeid, fromdate, todate, priceday, dmonday, dtuesday, dwednesday, "
    "dthursday, dfriday, dsaturday, dsunday) values (:roomtypeid, :fromdate, :todate, :priceday, :dmonday, "
    ":dtuesday, :dwednesday, :dthursday, :dfriday, :dsaturday, :dsunday) returning roomschedid");
const QString kUpdatePriceSchedule = QStringLiteral(
    "update RoomSched set roomtypeid=:roomtypeid, fromdate=:fromdate, todate=:todate, priceday=:priceday, "
    "dmonday=:dmonday, dtuesday=:dtuesday, dwednesday=:dwednesday, dthursday=:dthursday, dfriday=:dfriday, "
    "dsaturday=:dsaturday, dsunday=:dsunday where roomschedid=:roomschedid");
const QString kDeletePriceSchedule = QStringLiteral("delete from RoomSched where roomschedid=:roomschedid");

// Rooms.
const QString kRooms = QStringLiteral("select * from Room order by code");
const QString kInsertRoom =
    QStringLiteral("insert into Room (code, roomtypeid) values (:code, :roomtypeid) returning roomid");
const QString kUpdateRoom =
    QStringLiteral("update Room set code=:code, roomtypeid=:roomtypeid where roomid=:roomid");
const QString kDeleteRoom = QStringLiteral("delete from Room where roomid=:roomid");

// The lists, newest first, a page at a time: the headers with a key below the last one seen.
// The plan is given: with a bound on the key the optimizer may otherwise take the primary key's
// range and sort every header below it, which reads the whole history for one page. (A database
// without the descending index, or whose client key is named otherwise, is read without it.)
// The room codes of a header are read from its own lines (the room by its key, not the lines by
// room) and cut to 100 characters before the cast, so a header with many rooms is listed instead
// of failing with a truncation error.
const QString kStayResRoomCodes = QStringLiteral(
    "(select cast(substring(list(Room.code) from 1 for 100) as varchar(100)) from StayResRoom inner join "
    "Room on Room.roomid=StayResRoom.roomid+0 where StayResRoom.stayresid=StayRes.stayresid)");
const QString kStayRoomCodes = QStringLiteral(
    "(select cast(substring(list(Room.code) from 1 for 100) as varchar(100)) from StayRoom inner join Room "
    "on Room.roomid=StayRoom.roomid+0 where StayRoom.stayid=Stay.stayid)");
// %1: the page's rows, %2: the room codes, %3: the search, %4: the plan.
const QString kStayResPage =
    QStringLiteral("select first %1 StayRes.stayresid, StayRes.clientid, StayRes.status, StayRes.fromdate, "
                   "StayRes.todate, Client.fname as clientfname, Client.lname as clientlname, %2 as roomcode "
                   "from StayRes left join Client on StayRes.clientid=Client.clientid where "
                   "StayRes.stayresid<:before %3 %4 order by StayRes.stayresid desc");
const QString kStayResPlan = QStringLiteral(
    "plan join (StayRes order STAYRES_ID_DESC_IDX index (STAYRES_ID_DESC_IDX), Client index (PK_CLIENT))");
const QString kStayPage = QStringLiteral(
    "select first %1 Stay.stayid, Stay.clientid, Stay.status, Stay.cidate, Stay.codate, "
    "Stay.stayresid, Client.fname as clientfname, Client.lname as clientlname, %2 as roomcode "
    "from Stay left join Client on Stay.clientid=Client.clientid where Stay.stayid<:before %3 %4 "
    "order by Stay.stayid desc");
const QString kStayPlan = QStringLiteral(
    "plan join (Stay order STAY_ID_DESC_IDX index (STAY_ID_DESC_IDX), Client index (PK_CLIENT))");
// A case-insensitive, literal substring of the guest's first or last name or of the room codes.
const QString kSearch = QStringLiteral("and (lower(Client.fname) like cast(:t as varchar(%1)) escape '\\' or "
                                       "lower(Client.lname) like cast(:t as varchar(%1)) escape '\\' or "
                                       "lower(%2) like cast(:t as varchar(%1)) escape '\\')")
                            .arg(ContainsPatternWidth);

const QString kStayResHeader = QStringLiteral(
    "select StayRes.stayresid, StayRes.clientid, StayRes.status, StayRes.rdate, StayRes.fromdate, "
    "StayRes.todate, StayRes.notes, Client.fname as clientfname, Client.lname as clientlname from StayRes "
    "left join Client on StayRes.clientid=Client.clientid where StayRes.stayresid=:id");
const QString kStayHeader = QStringLiteral(
    "select Stay.stayid, Stay.clientid, Stay.status, Stay.cidate, Stay.codate, Stay.notes, Stay.stayresid, "
    "Client.fname as clientfname, Client.lname as clientlname from Stay left join Client on "
    "Stay.clientid=Client.clientid where Stay.stayid=:id");

const QString kInsertStayRes = QStringLiteral(
    "insert into StayRes (clientid, rdate, fromdate, todate, status, notes) values (:clientid, :rdate, "
    ":fromdate, :todate, :status, :notes) returning stayresid");
const QString kUpdateStayRes =
    QStringLiteral("update StayRes set clientid=:clientid, rdate=:rdate, fromdate=:fromdate, todate=:todate, "
                   "status=:status, notes=:notes where stayresid=:stayresid and status=:status");
const QString kInsertStay = QStringLiteral(
    "insert into Stay (cidate, codate, status, clientid, stayresid, notes) values (:cidate, :codate, "
    ":status, :clientid, :stayresid, :notes) returning stayid");
const QString kUpdateStay =
    QStringLiteral("update Stay set cidate=:cidate, codate=:codate, status=:status, clientid=:clientid, "
                   "stayresid=:stayresid, notes=:notes where stayid=:stayid and status=:status");
// Every line of the header takes the header's end; UpdateHeader runs these after a successful
// header update.
const QString kStayResLinesEnd =
    QStringLiteral("update StayResRoom set todate=:todate where stayresid=:stayresid");
const QString kStayLinesEnd = QStringLiteral("update StayRoom set todate=:todate where stayid=:stayid");
// The stay's guest before the update, compared with the new one to decide whether the folio moves.
const QString kStayClient = QStringLiteral("select clientid from Stay where stayid=:stayid");
// The stay's posted charges follow its new guest.
const QString kStayChargesClient =
    QStringLiteral("update RoomCharge set clientid=:clientid where stayid=:stayid");

// Room lines.
const QString kStayResRooms =
    QStringLiteral("select StayResRoom.*, StayResRoom.stayresroomid as lineid, "
                   "StayResRoom.stayresid as headerid, Room.code as roomcode from StayResRoom "
                   "left join Room on Room.roomid=StayResRoom.roomid "
                   "where StayResRoom.stayresid=:headerid");
// The lines come in no order, and RoomLines sorts them by key; the left join keeps lines that have
// no room.
const QString kStayRooms =
    QStringLiteral("select StayRoom.*, StayRoom.stayroomid as lineid, StayRoom.stayid as headerid, "
                   "Room.code as roomcode from StayRoom left join Room on Room.roomid=StayRoom.roomid "
                   "where StayRoom.stayid=:headerid");
const QString kInsertStayResRoom = QStringLiteral(
    "insert into StayResRoom (stayresid, roomid, fromdate, todate, personsadults, personschilds, notes) "
    "values (:headerid, :roomid, :fromdate, :todate, :personsadults, :personschilds, :notes) "
    "returning stayresroomid");
const QString kUpdateStayResRoom = QStringLiteral(
    "update StayResRoom set stayresid=:headerid, roomid=:roomid, fromdate=:fromdate, todate=:todate, "
    "personsadults=:personsadults, personschilds=:personschilds, notes=:notes where stayresroomid=:lineid");
const QString kDeleteStayResRoom = QStringLiteral("delete from StayResRoom where stayresroomid=:lineid");
const QString kInsertStayRoom = QStringLiteral(
    "insert into StayRoom (stayid, roomid, fromdate, todate, personsadults, personschilds, notes) "
    "values (:headerid, :roomid, :fromdate, :todate, :personsadults, :personschilds, :notes) "
    "returning stayroomid");
const QString kUpdateStayRoom = QStringLiteral(
    "update StayRoom set stayid=:headerid, roomid=:roomid, fromdate=:fromdate, todate=:todate, "
    "personsadults=:personsadults, personschilds=:personschilds, notes=:notes where stayroomid=:lineid");
const QString kDeleteStayRoom = QStringLiteral("delete from StayRoom where stayroomid=:lineid");

// A stay with no account lines sums to null, which StayBalance returns as no value.
const QString kStayBalance =
    QStringLiteral("select sum(amount) as balancedue from ClientAccount where stayid=:stayid");

// What keeps a room type or a room from being deleted.
const QString kRoomsOfType =
    QStringLiteral("select code from Room where roomtypeid=:roomtypeid order by code");
// Every stay or reservation that ever had a line with the room is listed, whatever its status.
const QString kStaysOfRoom =
    QStringLiteral("select distinct stayid from StayRoom where roomid=:roomid order by stayid");
const QString kReservationsOfRoom =
    QStringLiteral("select distinct stayresid from StayResRoom where roomid=:roomid order by stayresid");
// The room's code for messages, since the lines carry only the room key.
const QString kRoomCode = QStringLiteral("select code from Room where roomid=:roomid");

// The lines of an active header with a room and a period, and the room's lock: taken by every
// write that gives a room a period, so two workstations booking one room wait for each other,
// and the later one sees the earlier one's line.
const QString kActiveStayLines = QStringLiteral(
    "select StayRoom.stayroomid, StayRoom.roomid, StayRoom.fromdate, StayRoom.todate from StayRoom inner "
    "join "
    "Stay on Stay.stayid=StayRoom.stayid where StayRoom.stayid=:headerid and Stay.status=0 and "
    "StayRoom.roomid is not null and StayRoom.fromdate is not null and StayRoom.todate is not null");
const QString kActiveStayResLines = QStringLiteral(
    "select StayResRoom.stayresroomid, StayResRoom.roomid, StayResRoom.fromdate, StayResRoom.todate from "
    "StayResRoom inner join StayRes on StayRes.stayresid=StayResRoom.stayresid where "
    "StayResRoom.stayresid=:headerid and StayRes.status=0 and StayResRoom.roomid is not null and "
    "StayResRoom.fromdate is not null and StayResRoom.todate is not null");
const QString kLockRoom = QStringLiteral("update Room set roomid=roomid where roomid=:roomid");
// Other lines holding the room in an overlapping period: each starts before the other ends.
const QString kStayOverlap = QStringLiteral(
    "select first 1 StayRoom.stayid, StayRoom.fromdate, StayRoom.todate from StayRoom inner join Stay on "
    "Stay.stayid=StayRoom.stayid+0 where StayRoom.roomid=:roomid and Stay.status=0 and "
    "StayRoom.fromdate<:todate and StayRoom.todate>:fromdate and StayRoom.stayid<>:self "
    "order by StayRoom.fromdate");
// The comparisons are strict, so a line ending at the moment another begins shares the room: 1
// June to 4 June 11:00 and 4 June 11:00 to 6 June do not clash. :self drops the header's own
// lines, and first 1 by fromdate gives the earliest clash for the message.
const QString kStayResOverlap = QStringLiteral(
    "select first 1 StayResRoom.stayresid, StayResRoom.fromdate, StayResRoom.todate from StayResRoom inner "
    "join StayRes on StayRes.stayresid=StayResRoom.stayresid+0 where StayResRoom.roomid=:roomid and "
    "StayRes.status=0 and StayResRoom.fromdate<:todate and StayResRoom.todate>:fromdate and "
    "StayResRoom.stayresid<>:self order by StayResRoom.fromdate");

// Joins the first column of every row with ", ", padding trimmed; an empty string when no row
// comes back, which the delete checks read as nothing in the way.
QString keyList(const Db& db, const QString& sql, const Params& p)
{
    QStringList keys;
    db.forEach(sql, p, [&](const QSqlRecord& r) { keys << TextOf(r.value(0)); });
    return keys.join(QStringLiteral(", "));
}

// Refuses, inside the writing transaction, when a line of the header holds a room that a line of
// another checked-in stay or active reservation holds in an overlapping period. (Lines of one
// header may share a room: they are one guest's, and their nights are charged once.)
void checkRoomsFree(const Db& db, HeaderKind kind, int headerid)
{
    const bool stay = kind == HeaderKind::Stay;
    struct Held
    {
        int roomid;
        QVariant from, to;
    };
    // Only lines with a room and both dates are read, so a line still being filled in is not
    // checked.
    QList<Held> held;
    db.forEach(stay ? kActiveStayLines : kActiveStayResLines, {{QStringLiteral("headerid"), headerid}},
               [&](const QSqlRecord& r) {
                   held << Held{r.value(1).toInt(), r.value(2), r.value(3)};
               });
    // Sorting by room makes every caller take the room locks in the same order, so two
    // workstations locking the same rooms wait for each other instead of each holding one the
    // other needs.
    std::sort(held.begin(), held.end(), [](const Held& a, const Held& b) { return a.roomid < b.roomid; });
    // Each room is locked once even when several lines of the header hold it; 0 matches no room
    // here, since every line read has one.
    int locked = 0;
    for (const Held& h : held) {
        if (h.roomid != locked) db.exec(kLockRoom, {{QStringLiteral("roomid"), h.roomid}});
        locked = h.roomid;
        for (const bool otherIsStay : {true, false}) {
            // self drops the header's own lines only when the other kind is the header's own kind;
            // 0 excludes no written header.
            const auto rows = db.rows(otherIsStay ? kStayOverlap : kStayResOverlap,
                                      {{QStringLiteral("roomid"), h.roomid},
                                       {QStringLiteral("fromdate"), h.from},
                                       {QStringLiteral("todate"), h.to},
                                       {QStringLiteral("self"), otherIsStay == stay ? headerid : 0}});
            if (rows.isEmpty()) continue;
            const QSqlRecord& o = rows.first();
            // The first clash throws inside the transaction, naming the room, the other header's
            // period and its key.
            throw DbError(RoomBookedText(TextOf(db.scalar(kRoomCode, {{QStringLiteral("roomid"), h.roomid}})),
                                         TimeOf(o.value(1)), TimeOf(o.value(2)),
                                         otherIsStay ? HeaderKind::Stay : HeaderKind::Reservation,
                                         o.value(0).toInt()),
                          otherIsStay ? kStayOverlap : kStayResOverlap);
        }
    }
}

// Flags are bound as flag text; the key is added only for an update, since the insert statement
// has no roomtypeid parameter.
Params roomTypeParams(const RoomTypeRow& r)
{
    Params p{{QStringLiteral("name"), r.name},
             {QStringLiteral("personsadult"), r.personsadult},
             {QStringLiteral("priceday"), r.priceday},
             {QStringLiteral("rcperiodid"), r.rcperiodid}};
    for (int k = 0; k < 4; ++k)
        p.insert(QStringLiteral("applytax%1").arg(k + 1), FlagText(r.applytax[k]));
    if (r.roomtypeid != 0) p.insert(QStringLiteral("roomtypeid"), r.roomtypeid);
    return p;
}

// An invalid date binds as null; with both dates null the schedule applies on every date in
// GetRoomRate's query.
Params scheduleParams(const RoomSchedRow& r)
{
    Params p{{QStringLiteral("roomtypeid"), r.roomtypeid},
             {QStringLiteral("fromdate"), NullableTime(r.fromdate)},
             {QStringLiteral("todate"), NullableTime(r.todate)},
             {QStringLiteral("priceday"), r.priceday}};
    for (int i = 0; i < 7; ++i)
        p.insert(QString::fromUtf8(kDayColumns[i]), FlagText(r.days[i]));
    if (r.roomschedid != 0) p.insert(QStringLiteral("roomschedid"), r.roomschedid);
    return p;
}

// A line without a room binds a null roomid; the header key binds as headerid, which the
// statements of both kinds use.
Params lineParams(const RoomLineRow& r)
{
    Params p{{QStringLiteral("headerid"), r.headerid},
             {QStringLiteral("roomid"), NullableKey(r.roomid)},
             {QStringLiteral("fromdate"), NullableTime(r.fromdate)},
             {QStringLiteral("todate"), NullableTime(r.todate)},
             {QStringLiteral("personsadults"), r.personsadults},
             {QStringLiteral("personschilds"), r.personschilds},
             {QStringLiteral("notes"), r.notes}};
    if (r.lineid != 0) p.insert(QStringLiteral("lineid"), r.lineid);
    return p;
}

// Maps both kinds onto one row, a stay's cidate and codate filling fromdate and todate. The page
// queries read no rdate or notes and the single-header queries no room codes, so those fields are
// read only when the record has the column.
HeaderListRow headerOf(HeaderKind kind, const QSqlRecord& r)
{
    const bool stay = kind == HeaderKind::Stay;
    HeaderListRow h;
    h.id = r.value(stay ? QStringLiteral("stayid") : QStringLiteral("stayresid")).toInt();
    h.clientid = r.value(QStringLiteral("clientid")).toInt();
    h.status = r.value(QStringLiteral("status")).toInt();
    h.fromdate = TimeOf(r.value(stay ? QStringLiteral("cidate") : QStringLiteral("fromdate")));
    h.todate = TimeOf(r.value(stay ? QStringLiteral("codate") : QStringLiteral("todate")));
    if (!stay && r.indexOf(QStringLiteral("rdate")) >= 0) h.rdate = TimeOf(r.value(QStringLiteral("rdate")));
    if (stay) h.stayresid = r.value(QStringLiteral("stayresid")).toInt();
    if (r.indexOf(QStringLiteral("notes")) >= 0) h.notes = TextOf(r.value(QStringLiteral("notes")));
    h.clientfname = TextOf(r.value(QStringLiteral("clientfname")));
    h.clientlname = TextOf(r.value(QStringLiteral("clientlname")));
    if (r.indexOf(QStringLiteral("roomcode")) >= 0) h.roomcode = TextOf(r.value(QStringLiteral("roomcode")));
    return h;
}

// Runs every delete first, then writes each changed row in order: key 0 inserts and stores the
// generated key in the row through keyOf's reference, any other key updates.
template <typename Row, typename KeyOf, typename ParamsOf>
void saveRows(const Db& db, QList<Row>& changed, const QList<int>& deleted, const QString& insert,
              const QString& update, const QString& remove, const QString& keyName, KeyOf keyOf,
              ParamsOf paramsOf)
{
    for (int key : deleted)
        db.exec(remove, {{keyName, key}});
    for (Row& row : changed) {
        if (keyOf(row) == 0)
            keyOf(row) = db.insertReturning(insert, paramsOf(row));
        else
            db.exec(update, paramsOf(row));
    }
}

// Reads every matching header 500 at a time, newest first, each page starting below the last key
// read; a page shorter than 500 ends the loop without another query. With 1200 headers the pages
// hold 500, 500 and 200, and the reversed result lists all 1200 oldest first.
QList<HeaderListRow> allHeaders(const TfrmDMHotel& dm, HeaderKind kind, const QString& search)
{
    constexpr int kRows = 500;
    QList<HeaderListRow> out;
    for (QList<HeaderListRow> page = dm.HeaderPage(kind, search, 0, kRows); !page.isEmpty();
         page = page.size() < kRows ? QList<HeaderListRow>{}
                                    : dm.HeaderPage(kind, search, page.last().id, kRows))
        out += page;
    std::reverse(out.begin(), out.end());
    return out;
}
} // namespace

// The text names the kind of header holding the room; an invalid time shows as empty.
QString RoomBookedText(const QString& roomcode, const QDateTime& from, const QDateTime& to, HeaderKind by,
                       int id)
{
    const QString text =
        by == HeaderKind::Stay
            ? Translate(15424, QStringLiteral("Room %1 is already booked from %2 to %3 by stay %4."))
            : Translate(15425, QStringLiteral("Room %1 is already booked from %2 to %3 by reservation %4."));
    return text.arg(roomcode, HotelDateTimeText(from), HotelDateTimeText(to), QString::number(id));
}

// Trimming the joined text drops the space when a name is missing: first name "Ana" with no last
// name gives "Ana".
QString HeaderListRow::clientfullname() const
{
    return (clientfname.trimmed() + QLatin1Char(' ') + clientlname.trimmed()).trimmed();
}

// Every type in key order; applytax1 to applytax4 fill applytax[0] to applytax[3].
QList<RoomTypeRow> TfrmDMHotel::RoomTypes() const
{
    QList<RoomTypeRow> out;
    m_db.forEach(kRoomTypes, {}, [&](const QSqlRecord& r) {
        RoomTypeRow t;
        t.roomtypeid = r.value(QStringLiteral("roomtypeid")).toInt();
        t.name = TextOf(r.value(QStringLiteral("name")));
        t.personsadult = r.value(QStringLiteral("personsadult")).toInt();
        t.priceday = r.value(QStringLiteral("priceday")).toDouble();
        for (int k = 0; k < 4; ++k)
            t.applytax[k] = IsFlagSet(r.value(QStringLiteral("applytax%1").arg(k + 1)));
        t.rcperiodid = r.value(QStringLiteral("rcperiodid")).toInt();
        out << t;
    });
    return out;
}

// A new type applies each tax the settings calculate and is charged at check-out; its key 0 makes
// the save insert it.
RoomTypeRow TfrmDMHotel::NewRoomType(const TotalsSettings& s)
{
    RoomTypeRow t;
    for (int k = 0; k < 4; ++k)
        t.applytax[k] = s.calcTax[k];
    t.rcperiodid = code(ChargePeriod::InCheckOut);
    return t;
}

void TfrmDMHotel::SaveRoomTypes(QList<RoomTypeRow>& changed, const QList<int>& deleted) const
{
    // changed receives the new keys only when RunInTransaction returns; an exception leaves the
    // caller's rows as they were.
    QList<RoomTypeRow> work = changed;
    RunInTransaction(m_db, [&] {
        // Each run of the body starts again from the caller's rows, so no key written by an
        // earlier run carries over.
        work = changed;
        // Charges are priced from a room's type: a type that rooms have stays.
        for (int key : deleted) {
            const QString rooms = keyList(m_db, kRoomsOfType, {{QStringLiteral("roomtypeid"), key}});
            // A used type makes the whole save fail, edits included, with its rooms' codes, for
            // example "rooms 101, 102 are of this type".
            if (!rooms.isEmpty())
                throw DbError(Translate(15423, QStringLiteral("The room type cannot be deleted: rooms %1 are "
                                                              "of this type."))
                                  .arg(rooms),
                              kDeleteRoomType);
        }
        saveRows(
            m_db, work, deleted, kInsertRoomType, kUpdateRoomType, kDeleteRoomType,
            QStringLiteral("roomtypeid"), [](RoomTypeRow& r) -> int& { return r.roomtypeid; },
            roomTypeParams);
    });
    changed = work;
}

QList<RoomSchedRow> TfrmDMHotel::PriceSchedules(int roomtypeid) const
{
    QList<RoomSchedRow> out;
    m_db.forEach(kPriceSchedules, {{QStringLiteral("roomtypeid"), roomtypeid}}, [&](const QSqlRecord& r) {
        RoomSchedRow s;
        s.roomschedid = r.value(QStringLiteral("roomschedid")).toInt();
        s.roomtypeid = r.value(QStringLiteral("roomtypeid")).toInt();
        s.fromdate = TimeOf(r.value(QStringLiteral("fromdate")));
        s.todate = TimeOf(r.value(QStringLiteral("todate")));
        s.priceday = r.value(QStringLiteral("priceday")).toDouble();
        for (int i = 0; i < 7; ++i)
            s.days[i] = IsFlagSet(r.value(QString::fromUtf8(kDayColumns[i])));
        out << s;
    });
    return out;
}

// A new schedule starts at its type's daily price, with no dates and every weekday set, so until
// edited it matches any night.
RoomSchedRow TfrmDMHotel::NewPriceSchedule(const RoomTypeRow& roomType)
{
    RoomSchedRow s;
    s.roomtypeid = roomType.roomtypeid;
    s.priceday = roomType.priceday;
    return s;
}

void TfrmDMHotel::SavePriceSchedules(QList<RoomSchedRow>& changed, const QList<int>& deleted) const
{
    QList<RoomSchedRow> work = changed;
    RunInTransaction(m_db, [&] {
        work = changed;
        saveRows(
            m_db, work, deleted, kInsertPriceSchedule, kUpdatePriceSchedule, kDeletePriceSchedule,
            QStringLiteral("roomschedid"), [](RoomSchedRow& r) -> int& { return r.roomschedid; },
            scheduleParams);
    });
    changed = work;
}

// Type names come from a single RoomTypes read; a room with no type, or whose type is not in the
// table, gets an empty name.
QList<RoomRow> TfrmDMHotel::Rooms() const
{
    QHash<int, QString> typeNames;
    for (const RoomTypeRow& t : RoomTypes())
        typeNames.insert(t.roomtypeid, t.name);
    QList<RoomRow> out;
    m_db.forEach(kRooms, {}, [&](const QSqlRecord& r) {
        RoomRow room;
        room.roomid = r.value(QStringLiteral("roomid")).toInt();
        room.code = TextOf(r.value(QStringLiteral("code")));
        room.roomtypeid = r.value(QStringLiteral("roomtypeid")).toInt();
        room.isclean = IsFlagSet(r.value(QStringLiteral("isclean")));
        room.roomtypename = typeNames.value(room.roomtypeid);
        out << room;
    });
    return out;
}

void TfrmDMHotel::SaveRooms(QList<RoomRow>& changed, const QList<int>& deleted) const
{
    QList<RoomRow> work = changed;
    RunInTransaction(m_db, [&] {
        work = changed;
        // A room that stays or reservations book stays.
        for (int key : deleted) {
            const Params room{{QStringLiteral("roomid"), key}};
            const QString stays = keyList(m_db, kStaysOfRoom, room);
            const QString reservations = keyList(m_db, kReservationsOfRoom, room);
            // Any line of a stay or a reservation with the room keeps it, whatever the header's
            // status.
            if (stays.isEmpty() && reservations.isEmpty()) continue;
            QStringList users;
            if (!stays.isEmpty()) users << Translate(15426, QStringLiteral("stays %1")).arg(stays);
            if (!reservations.isEmpty())
                users << Translate(15427, QStringLiteral("reservations %1")).arg(reservations);
            // For example "Room 101 cannot be deleted: it is booked by stays 12, 15; reservations
            // 7.", which rolls back the whole save.
            throw DbError(Translate(15428, QStringLiteral("Room %1 cannot be deleted: it is booked by %2."))
                              .arg(TextOf(m_db.scalar(kRoomCode, room)), users.join(QStringLiteral("; "))),
                          kDeleteRoom);
        }
        saveRows(
            m_db, work, deleted, kInsertRoom, kUpdateRoom, kDeleteRoom, QStringLiteral("roomid"),
            [](RoomRow& r) -> int& { return r.roomid; },
            [](const RoomRow& r) {
                // A room without a type binds a null roomtypeid; the key is added only for an
                // update.
                Params p{{QStringLiteral("code"), r.code},
                         {QStringLiteral("roomtypeid"), NullableKey(r.roomtypeid)}};
                if (r.roomid != 0) p.insert(QStringLiteral("roomid"), r.roomid);
                return p;
            });
    });
    changed = work;
}

// %1 takes the row count, raised to at least 1, and one arg call then fills %2 to %4 in a single
// pass, so the inserted text is not scanned again. kSearch already has its width in %1, so
// arg(codes) fills its %2, the lowest placeholder left.
QString TfrmDMHotel::HeaderPageSql(HeaderKind kind, bool search, int rows, bool planned)
{
    const bool stay = kind == HeaderKind::Stay;
    const QString codes = stay ? kStayRoomCodes : kStayResRoomCodes;
    return (stay ? kStayPage : kStayResPage)
        .arg(std::max(rows, 1))
        .arg(codes, search ? kSearch.arg(codes) : QString(),
             planned ? (stay ? kStayPlan : kStayResPlan) : QString());
}

QList<HeaderListRow> TfrmDMHotel::HeaderPage(HeaderKind kind, const QString& search, int before,
                                             int rows) const
{
    const QString text = search.trimmed();
    // A before of 0 or less reads the first page: every key is below the largest int.
    Params p{{QStringLiteral("before"), before > 0 ? before : std::numeric_limits<int>::max()}};
    // A blank search adds neither the search clause nor the t parameter.
    if (!text.isEmpty()) p.insert(QStringLiteral("t"), ContainsPattern(text));
    QList<HeaderListRow> out;
    const auto read = [&](bool planned) {
        // Clearing out means a planned read that failed partway leaves no rows in front of the
        // retry's.
        out.clear();
        m_db.forEach(HeaderPageSql(kind, !text.isEmpty(), rows, planned), p,
                     [&](const QSqlRecord& r) { out << headerOf(kind, r); });
    };
    try {
        read(true);
    } catch (const DbError& e) {
        // The plan names indexes this program adds at login; where one is missing (its creation
        // failed, or the client key was named otherwise) the page is read as the optimizer sees fit.
        if (e.isConnectionLost() || e.alreadyShown()) throw;
        // The retry binds the same parameters; only the plan clause is dropped.
        read(false);
    }
    return out;
}

QList<HeaderListRow> TfrmDMHotel::StayResList(const QString& search) const
{
    return allHeaders(*this, HeaderKind::Reservation, search);
}

QList<HeaderListRow> TfrmDMHotel::Stays(const QString& search) const
{
    return allHeaders(*this, HeaderKind::Stay, search);
}

// Reads one header with rdate and notes; no value when the key matches nothing. No room codes are
// read, so roomcode stays empty.
std::optional<HeaderListRow> TfrmDMHotel::Header(HeaderKind kind, int id) const
{
    const auto rows =
        m_db.rows(kind == HeaderKind::Stay ? kStayHeader : kStayResHeader, {{QStringLiteral("id"), id}});
    if (rows.isEmpty()) return std::nullopt;
    return headerOf(kind, rows.first());
}

QList<RoomLineRow> TfrmDMHotel::RoomLines(HeaderKind kind, int headerid) const
{
    QList<RoomLineRow> out;
    m_db.forEach(kind == HeaderKind::Stay ? kStayRooms : kStayResRooms,
                 {{QStringLiteral("headerid"), headerid}}, [&](const QSqlRecord& r) {
                     RoomLineRow l;
                     l.lineid = r.value(QStringLiteral("lineid")).toInt();
                     l.headerid = r.value(QStringLiteral("headerid")).toInt();
                     l.roomid = r.value(QStringLiteral("roomid")).toInt();
                     l.fromdate = TimeOf(r.value(QStringLiteral("fromdate")));
                     l.todate = TimeOf(r.value(QStringLiteral("todate")));
                     l.personsadults = r.value(QStringLiteral("personsadults")).toInt();
                     l.personschilds = r.value(QStringLiteral("personschilds")).toInt();
                     l.notes = TextOf(r.value(QStringLiteral("notes")));
                     // A null room reads as 0, and such a line gets an empty code.
                     l.roomcode = l.roomid == 0 ? QString() : TextOf(r.value(QStringLiteral("roomcode")));
                     out << l;
                 });
    // Sorted by key, since the query gives no order.
    std::sort(out.begin(), out.end(),
              [](const RoomLineRow& a, const RoomLineRow& b) { return a.lineid < b.lineid; });
    return out;
}

// One adult and no children; key 0 makes the save insert it.
RoomLineRow TfrmDMHotel::NewRoomLine(int headerid)
{
    RoomLineRow l;
    l.headerid = headerid;
    l.personsadults = 1;
    l.personschilds = 0;
    return l;
}

void TfrmDMHotel::SaveRoomLines(HeaderKind kind, QList<RoomLineRow>& changed, const QList<int>& deleted) const
{
    const bool stay = kind == HeaderKind::Stay;
    QList<RoomLineRow> work = changed;
    RunInTransaction(m_db, [&] {
        work = changed;
        saveRows(
            m_db, work, deleted, stay ? kInsertStayRoom : kInsertStayResRoom,
            stay ? kUpdateStayRoom : kUpdateStayResRoom, stay ? kDeleteStayRoom : kDeleteStayResRoom,
            QStringLiteral("lineid"), [](RoomLineRow& r) -> int& { return r.lineid; }, lineParams);
        // After the writes, each header a changed line belongs to is checked, so the check sees
        // the new periods, and a clash rolls back the whole save. Headers touched only by
        // deletions are not checked.
        QSet<int> headers;
        for (const RoomLineRow& r : std::as_const(work))
            headers.insert(r.headerid);
        for (int headerid : std::as_const(headers))
            checkRoomsFree(m_db, kind, headerid);
    });
    changed = work;
}

// Writes the header alone and returns its generated key, opening no transaction; it has no lines
// yet, so no room is checked. A stay bound to no reservation binds a null stayresid.
int TfrmDMHotel::InsertHeader(HeaderKind kind, const HeaderListRow& h) const
{
    if (kind == HeaderKind::Stay)
        return m_db.insertReturning(kInsertStay, {{QStringLiteral("cidate"), NullableTime(h.fromdate)},
                                                  {QStringLiteral("codate"), NullableTime(h.todate)},
                                                  {QStringLiteral("status"), h.status},
                                                  {QStringLiteral("clientid"), NullableKey(h.clientid)},
                                                  {QStringLiteral("stayresid"), NullableKey(h.stayresid)},
                                                  {QStringLiteral("notes"), h.notes}});
    return m_db.insertReturning(kInsertStayRes, {{QStringLiteral("clientid"), NullableKey(h.clientid)},
                                                 {QStringLiteral("rdate"), NullableTime(h.rdate)},
                                                 {QStringLiteral("fromdate"), NullableTime(h.fromdate)},
                                                 {QStringLiteral("todate"), NullableTime(h.todate)},
                                                 {QStringLiteral("status"), h.status},
                                                 {QStringLiteral("notes"), h.notes}});
}

// Returns whether exactly one header row was updated; when none was, nothing else is written.
bool TfrmDMHotel::UpdateHeader(HeaderKind kind, const HeaderListRow& h) const
{
    bool written = false;
    RunInTransaction(m_db, [&] {
        if (kind == HeaderKind::Stay) {
            // Read before the update; a null guest reads as 0, so giving a guest to a stay that
            // had none also moves its folio.
            const QVariant before = m_db.scalar(kStayClient, {{QStringLiteral("stayid"), h.id}});
            written = m_db.exec(kUpdateStay, {{QStringLiteral("cidate"), NullableTime(h.fromdate)},
                                              {QStringLiteral("codate"), NullableTime(h.todate)},
                                              {QStringLiteral("status"), h.status},
                                              {QStringLiteral("clientid"), NullableKey(h.clientid)},
                                              {QStringLiteral("stayresid"), NullableKey(h.stayresid)},
                                              {QStringLiteral("notes"), h.notes},
                                              {QStringLiteral("stayid"), h.id}})
                          .numRowsAffected() == 1;
            // A new guest takes over the stay's folio: its charges and account lines, and their sum
            // on the balance.
            if (written && before.toInt() != h.clientid) {
                MoveStayMovements(m_db, h.id, h.clientid);
                m_db.exec(kStayChargesClient,
                          {{QStringLiteral("clientid"), h.clientid}, {QStringLiteral("stayid"), h.id}});
            }
            // All lines take the stay's end, so shortening or extending the stay moves every
            // line's end; the room check follows because a later end may now overlap another
            // booking.
            if (written)
                m_db.exec(kStayLinesEnd, {{QStringLiteral("todate"), NullableTime(h.todate)},
                                          {QStringLiteral("stayid"), h.id}});
            if (written) checkRoomsFree(m_db, kind, h.id);
        } else {
            written = m_db.exec(kUpdateStayRes, {{QStringLiteral("clientid"), NullableKey(h.clientid)},
                                                 {QStringLiteral("rdate"), NullableTime(h.rdate)},
                                                 {QStringLiteral("fromdate"), NullableTime(h.fromdate)},
                                                 {QStringLiteral("todate"), NullableTime(h.todate)},
                                                 {QStringLiteral("status"), h.status},
                                                 {QStringLiteral("notes"), h.notes},
                                                 {QStringLiteral("stayresid"), h.id}})
                          .numRowsAffected() == 1;
            // As for a stay: the lines follow the reservation's end, then its rooms are checked.
            if (written)
                m_db.exec(kStayResLinesEnd, {{QStringLiteral("todate"), NullableTime(h.todate)},
                                             {QStringLiteral("stayresid"), h.id}});
            if (written) checkRoomsFree(m_db, kind, h.id);
        }
    });
    return written;
}

// The sum of the stay's account lines; no value when it has none, which tells a stay without lines
// from one whose lines sum to zero.
std::optional<double> TfrmDMHotel::StayBalance(int stayid) const
{
    const QVariant v = m_db.scalar(kStayBalance, {{QStringLiteral("stayid"), stayid}});
    if (v.isNull()) return std::nullopt;
    return v.toDouble();
}

} // namespace velmora
