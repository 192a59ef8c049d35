#include "hotel/TfrmDMHotel.h"

#include "core/Flags.h"
#include "hotel/HotelCodes.h"
#include "hotel/HotelValues.h"
#include "orders/ItemLookup.h"

#include <QHash>
#include <algorithm>

namespace velmora {

namespace {
QString S(const char* s)
{
    return QString::fromLatin1(s);
}

const char* const kDayColumns[7] = {"dmonday", "dtuesday",  "dwednesday", "dthursday",
                                    "dfriday", "dsaturday", "dsunday"};

// Room types.
const QString kRoomTypes = S("select * from RoomType order by roomtypeid");
const QString kInsertRoomType =
    S("insert into RoomType (name, personsadult, priceday, rcperiodid, applytax1, applytax2, applytax3, "
      "applytax4) values (:name, :personsadult, :priceday, :rcperiodid, :applytax1, :applytax2, :applytax3, "
      ":applytax4) returning roomtypeid");
const QString kUpdateRoomType = S(
    "update RoomType set name=:name, personsadult=:personsadult, priceday=:priceday, rcperiodid=:rcperiodid, "
    "applytax1=:applytax1, applytax2=:applytax2, applytax3=:applytax3, applytax4=:applytax4 "
    "where roomtypeid=:roomtypeid");
const QString kDeleteRoomType = S("delete from RoomType where roomtypeid=:roomtypeid");

// Rate schedules.
const QString kPriceSchedules =
    S("select * from RoomSched where roomtypeid=:roomtypeid order by roomschedid");
const QString kInsertPriceSchedule =
    S("insert into RoomSched (roomtypeid, fromdate, todate, priceday, dmonday, dtuesday, dwednesday, "
      "dthursday, dfriday, dsaturday, dsunday) values (:roomtypeid, :fromdate, :todate, :priceday, :dmonday, "
      ":dtuesday, :dwednesday, :dthursday, :dfriday, :dsaturday, :dsunday) returning roomschedid");
const QString kUpdatePriceSchedule =
    S("update RoomSched set roomtypeid=:roomtypeid, fromdate=:fromdate, todate=:todate, priceday=:priceday, "
      "dmonday=:dmonday, dtuesday=:dtuesday, dwednesday=:dwednesday, dthursday=:dthursday, dfriday=:dfriday, "
      "dsaturday=:dsaturday, dsunday=:dsunday where roomschedid=:roomschedid");
const QString kDeletePriceSchedule = S("delete from RoomSched where roomschedid=:roomschedid");

// Rooms.
const QString kRooms = S("select * from Room order by code");
const QString kInsertRoom =
    S("insert into Room (code, roomtypeid) values (:code, :roomtypeid) returning roomid");
const QString kUpdateRoom = S("update Room set code=:code, roomtypeid=:roomtypeid where roomid=:roomid");
const QString kDeleteRoom = S("delete from Room where roomid=:roomid");

// The lists. The room codes of a header are cut to 100 characters before the cast, so a header
// with many rooms is listed instead of failing with a truncation error.
const QString kStayResList = S(
    "select StayRes.stayresid, StayRes.clientid, StayRes.status, StayRes.cdate, StayRes.rdate, "
    "StayRes.fromdate, StayRes.todate, StayRes.notes, Client.fname as clientfname, Client.lname as "
    "clientlname, Roomcodes.roomcode from StayRes left join Client on StayRes.clientid=Client.clientid left "
    "join (select cast(substring(list(Room.code) from 1 for 100) as varchar(100)) as roomcode, "
    "StayResRoom.stayresid as stayresid from StayResRoom inner join Room on StayResRoom.roomid=Room.roomid "
    "group by StayResRoom.stayresid) as roomcodes on StayRes.stayresid=roomcodes.stayresid %1 "
    "order by StayRes.stayresid");
const QString kStayList = S(
    "select Stay.stayid, Stay.clientid, Stay.sdate, Stay.edate, Stay.cidate, Stay.codate, Stay.status, "
    "Stay.notes, Stay.stayresid, Client.fname as clientfname, Client.lname as clientlname, "
    "Roomcodes.roomcode from Stay left join Client on Stay.clientid=Client.clientid left join (select "
    "cast(substring(list(Room.code) from 1 for 100) as varchar(100)) as roomcode, StayRoom.stayid as stayid "
    "from StayRoom inner join Room on StayRoom.roomid=Room.roomid group by StayRoom.stayid) as roomcodes on "
    "Stay.stayid=roomcodes.stayid %1 order by Stay.stayid");
const QString kAllStayRes = S("WHERE StayRes.stayresid>0");
const QString kAllStays = S("WHERE Stay.stayid>0");
const QString kSearch = S("WHERE  ( lower(Client.fname) like cast(:t as varchar(%1)) escape '\\' or "
                          "lower(Client.lname) like cast(:t as varchar(%1)) escape '\\' or "
                          "lower(Roomcodes.roomcode) like cast(:t as varchar(%1)) escape '\\')")
                            .arg(ContainsPatternWidth);

const QString kStayResHeader =
    S("select StayRes.stayresid, StayRes.clientid, StayRes.status, StayRes.rdate, StayRes.fromdate, "
      "StayRes.todate, StayRes.notes, Client.fname as clientfname, Client.lname as clientlname from StayRes "
      "left join Client on StayRes.clientid=Client.clientid where StayRes.stayresid=:id");
const QString kStayHeader =
    S("select Stay.stayid, Stay.clientid, Stay.status, Stay.cidate, Stay.codate, Stay.notes, Stay.stayresid, "
      "Client.fname as clientfname, Client.lname as clientlname from Stay left join Client on "
      "Stay.clientid=Client.clientid where Stay.stayid=:id");

const QString kInsertStayRes =
    S("insert into StayRes (clientid, rdate, fromdate, todate, status, notes) values (:clientid, :rdate, "
      ":fromdate, :todate, :status, :notes) returning stayresid");
const QString kUpdateStayRes =
    S("update StayRes set clientid=:clientid, rdate=:rdate, fromdate=:fromdate, todate=:todate, "
      "status=:status, notes=:notes where stayresid=:stayresid and status=:status");
const QString kInsertStay =
    S("insert into Stay (cidate, codate, status, clientid, stayresid, notes) values (:cidate, :codate, "
      ":status, :clientid, :stayresid, :notes) returning stayid");
const QString kUpdateStay =
    S("update Stay set cidate=:cidate, codate=:codate, status=:status, clientid=:clientid, "
      "stayresid=:stayresid, notes=:notes where stayid=:stayid and status=:status");
const QString kStayResLinesEnd = S("update StayResRoom set todate=:todate where stayresid=:stayresid");
const QString kStayLinesEnd = S("update StayRoom set todate=:todate where stayid=:stayid");

// Room lines.
const QString kStayResRooms = S("select StayResRoom.*, StayResRoom.stayresroomid as lineid, "
                                "StayResRoom.stayresid as headerid, Room.code as roomcode from StayResRoom "
                                "left join Room on Room.roomid=StayResRoom.roomid "
                                "where StayResRoom.stayresid=:headerid");
const QString kStayRooms =
    S("select StayRoom.*, StayRoom.stayroomid as lineid, StayRoom.stayid as headerid, "
      "Room.code as roomcode from StayRoom left join Room on Room.roomid=StayRoom.roomid "
      "where StayRoom.stayid=:headerid");
const QString kInsertStayResRoom =
    S("insert into StayResRoom (stayresid, roomid, fromdate, todate, personsadults, personschilds, notes) "
      "values (:headerid, :roomid, :fromdate, :todate, :personsadults, :personschilds, :notes) "
      "returning stayresroomid");
const QString kUpdateStayResRoom =
    S("update StayResRoom set stayresid=:headerid, roomid=:roomid, fromdate=:fromdate, todate=:todate, "
      "personsadults=:personsadults, personschilds=:personschilds, notes=:notes where stayresroomid=:lineid");
const QString kDeleteStayResRoom = S("delete from StayResRoom where stayresroomid=:lineid");
const QString kInsertStayRoom =
    S("insert into StayRoom (stayid, roomid, fromdate, todate, personsadults, personschilds, notes) "
      "values (:headerid, :roomid, :fromdate, :todate, :personsadults, :personschilds, :notes) "
      "returning stayroomid");
const QString kUpdateStayRoom =
    S("update StayRoom set stayid=:headerid, roomid=:roomid, fromdate=:fromdate, todate=:todate, "
      "personsadults=:personsadults, personschilds=:personschilds, notes=:notes where stayroomid=:lineid");
const QString kDeleteStayRoom = S("delete from StayRoom where stayroomid=:lineid");

const QString kStayBalance = S("select sum(amount) as balancedue from ClientAccount where stayid=:stayid");

Params roomTypeParams(const RoomTypeRow& r)
{
    Params p{{S("name"), r.name},
             {S("personsadult"), r.personsadult},
             {S("priceday"), r.priceday},
             {S("rcperiodid"), r.rcperiodid}};
    for (int k = 0; k < 4; ++k)
        p.insert(S("applytax%1").arg(k + 1), FlagText(r.applytax[k]));
    if (r.roomtypeid != 0) p.insert(S("roomtypeid"), r.roomtypeid);
    return p;
}

Params scheduleParams(const RoomSchedRow& r)
{
    Params p{{S("roomtypeid"), r.roomtypeid},
             {S("fromdate"), NullableTime(r.fromdate)},
             {S("todate"), NullableTime(r.todate)},
             {S("priceday"), r.priceday}};
    for (int i = 0; i < 7; ++i)
        p.insert(S(kDayColumns[i]), FlagText(r.days[i]));
    if (r.roomschedid != 0) p.insert(S("roomschedid"), r.roomschedid);
    return p;
}

Params lineParams(const RoomLineRow& r)
{
    Params p{{S("headerid"), r.headerid},
             {S("roomid"), NullableKey(r.roomid)},
             {S("fromdate"), NullableTime(r.fromdate)},
             {S("todate"), NullableTime(r.todate)},
             {S("personsadults"), r.personsadults},
             {S("personschilds"), r.personschilds},
             {S("notes"), r.notes}};
    if (r.lineid != 0) p.insert(S("lineid"), r.lineid);
    return p;
}

HeaderListRow headerOf(HeaderKind kind, const QSqlRecord& r)
{
    const bool stay = kind == HeaderKind::Stay;
    HeaderListRow h;
    h.id = r.value(stay ? S("stayid") : S("stayresid")).toInt();
    h.clientid = r.value(S("clientid")).toInt();
    h.status = r.value(S("status")).toInt();
    h.fromdate = TimeOf(r.value(stay ? S("cidate") : S("fromdate")));
    h.todate = TimeOf(r.value(stay ? S("codate") : S("todate")));
    if (!stay) h.rdate = TimeOf(r.value(S("rdate")));
    if (stay) h.stayresid = r.value(S("stayresid")).toInt();
    h.notes = TextOf(r.value(S("notes")));
    h.clientfname = TextOf(r.value(S("clientfname")));
    h.clientlname = TextOf(r.value(S("clientlname")));
    if (r.indexOf(S("roomcode")) >= 0) h.roomcode = TextOf(r.value(S("roomcode")));
    return h;
}

QList<HeaderListRow> headerList(const Db& db, HeaderKind kind, const QString& search)
{
    const bool stay = kind == HeaderKind::Stay;
    const QString text = search.trimmed();
    const QString where = text.isEmpty() ? (stay ? kAllStays : kAllStayRes) : kSearch;
    Params p;
    if (!text.isEmpty()) p.insert(S("t"), ContainsPattern(text));
    QList<HeaderListRow> out;
    db.forEach((stay ? kStayList : kStayResList).arg(where), p,
               [&](const QSqlRecord& r) { out << headerOf(kind, r); });
    return out;
}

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
} // namespace

QString HeaderListRow::clientfullname() const
{
    return (clientfname.trimmed() + QLatin1Char(' ') + clientlname.trimmed()).trimmed();
}

QList<RoomTypeRow> TfrmDMHotel::RoomTypes() const
{
    QList<RoomTypeRow> out;
    m_db.forEach(kRoomTypes, {}, [&](const QSqlRecord& r) {
        RoomTypeRow t;
        t.roomtypeid = r.value(S("roomtypeid")).toInt();
        t.name = TextOf(r.value(S("name")));
        t.personsadult = r.value(S("personsadult")).toInt();
        t.priceday = r.value(S("priceday")).toDouble();
        for (int k = 0; k < 4; ++k)
            t.applytax[k] = IsFlagSet(r.value(S("applytax%1").arg(k + 1)));
        t.rcperiodid = r.value(S("rcperiodid")).toInt();
        out << t;
    });
    return out;
}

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
    QList<RoomTypeRow> work = changed;
    RunInTransaction(m_db, [&] {
        work = changed;
        saveRows(
            m_db, work, deleted, kInsertRoomType, kUpdateRoomType, kDeleteRoomType, S("roomtypeid"),
            [](RoomTypeRow& r) -> int& { return r.roomtypeid; }, roomTypeParams);
    });
    changed = work;
}

QList<RoomSchedRow> TfrmDMHotel::PriceSchedules(int roomtypeid) const
{
    QList<RoomSchedRow> out;
    m_db.forEach(kPriceSchedules, {{S("roomtypeid"), roomtypeid}}, [&](const QSqlRecord& r) {
        RoomSchedRow s;
        s.roomschedid = r.value(S("roomschedid")).toInt();
        s.roomtypeid = r.value(S("roomtypeid")).toInt();
        s.fromdate = TimeOf(r.value(S("fromdate")));
        s.todate = TimeOf(r.value(S("todate")));
        s.priceday = r.value(S("priceday")).toDouble();
        for (int i = 0; i < 7; ++i)
            s.days[i] = IsFlagSet(r.value(S(kDayColumns[i])));
        out << s;
    });
    return out;
}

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
            S("roomschedid"), [](RoomSchedRow& r) -> int& { return r.roomschedid; }, scheduleParams);
    });
    changed = work;
}

QList<RoomRow> TfrmDMHotel::Rooms() const
{
    QHash<int, QString> typeNames;
    for (const RoomTypeRow& t : RoomTypes())
        typeNames.insert(t.roomtypeid, t.name);
    QList<RoomRow> out;
    m_db.forEach(kRooms, {}, [&](const QSqlRecord& r) {
        RoomRow room;
        room.roomid = r.value(S("roomid")).toInt();
        room.code = TextOf(r.value(S("code")));
        room.roomtypeid = r.value(S("roomtypeid")).toInt();
        room.isclean = IsFlagSet(r.value(S("isclean")));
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
        saveRows(
            m_db, work, deleted, kInsertRoom, kUpdateRoom, kDeleteRoom, S("roomid"),
            [](RoomRow& r) -> int& { return r.roomid; },
            [](const RoomRow& r) {
                Params p{{S("code"), r.code}, {S("roomtypeid"), NullableKey(r.roomtypeid)}};
                if (r.roomid != 0) p.insert(S("roomid"), r.roomid);
                return p;
            });
    });
    changed = work;
}

QList<HeaderListRow> TfrmDMHotel::StayResList(const QString& search) const
{
    return headerList(m_db, HeaderKind::Reservation, search);
}

QList<HeaderListRow> TfrmDMHotel::Stays(const QString& search) const
{
    return headerList(m_db, HeaderKind::Stay, search);
}

std::optional<HeaderListRow> TfrmDMHotel::Header(HeaderKind kind, int id) const
{
    const auto rows = m_db.rows(kind == HeaderKind::Stay ? kStayHeader : kStayResHeader, {{S("id"), id}});
    if (rows.isEmpty()) return std::nullopt;
    return headerOf(kind, rows.first());
}

QList<RoomLineRow> TfrmDMHotel::RoomLines(HeaderKind kind, int headerid) const
{
    QList<RoomLineRow> out;
    m_db.forEach(kind == HeaderKind::Stay ? kStayRooms : kStayResRooms, {{S("headerid"), headerid}},
                 [&](const QSqlRecord& r) {
                     RoomLineRow l;
                     l.lineid = r.value(S("lineid")).toInt();
                     l.headerid = r.value(S("headerid")).toInt();
                     l.roomid = r.value(S("roomid")).toInt();
                     l.fromdate = TimeOf(r.value(S("fromdate")));
                     l.todate = TimeOf(r.value(S("todate")));
                     l.personsadults = r.value(S("personsadults")).toInt();
                     l.personschilds = r.value(S("personschilds")).toInt();
                     l.notes = TextOf(r.value(S("notes")));
                     l.roomcode = l.roomid == 0 ? QString() : TextOf(r.value(S("roomcode")));
                     out << l;
                 });
    std::sort(out.begin(), out.end(),
              [](const RoomLineRow& a, const RoomLineRow& b) { return a.lineid < b.lineid; });
    return out;
}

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
            S("lineid"), [](RoomLineRow& r) -> int& { return r.lineid; }, lineParams);
    });
    changed = work;
}

int TfrmDMHotel::InsertHeader(HeaderKind kind, const HeaderListRow& h) const
{
    if (kind == HeaderKind::Stay)
        return m_db.insertReturning(kInsertStay, {{S("cidate"), NullableTime(h.fromdate)},
                                                  {S("codate"), NullableTime(h.todate)},
                                                  {S("status"), h.status},
                                                  {S("clientid"), NullableKey(h.clientid)},
                                                  {S("stayresid"), NullableKey(h.stayresid)},
                                                  {S("notes"), h.notes}});
    return m_db.insertReturning(kInsertStayRes, {{S("clientid"), NullableKey(h.clientid)},
                                                 {S("rdate"), NullableTime(h.rdate)},
                                                 {S("fromdate"), NullableTime(h.fromdate)},
                                                 {S("todate"), NullableTime(h.todate)},
                                                 {S("status"), h.status},
                                                 {S("notes"), h.notes}});
}

bool TfrmDMHotel::UpdateHeader(HeaderKind kind, const HeaderListRow& h) const
{
    bool written = false;
    RunInTransaction(m_db, [&] {
        if (kind == HeaderKind::Stay) {
            written = m_db.exec(kUpdateStay, {{S("cidate"), NullableTime(h.fromdate)},
                                              {S("codate"), NullableTime(h.todate)},
                                              {S("status"), h.status},
                                              {S("clientid"), NullableKey(h.clientid)},
                                              {S("stayresid"), NullableKey(h.stayresid)},
                                              {S("notes"), h.notes},
                                              {S("stayid"), h.id}})
                          .numRowsAffected() == 1;
            if (written)
                m_db.exec(kStayLinesEnd, {{S("todate"), NullableTime(h.todate)}, {S("stayid"), h.id}});
        } else {
            written = m_db.exec(kUpdateStayRes, {{S("clientid"), NullableKey(h.clientid)},
                                                 {S("rdate"), NullableTime(h.rdate)},
                                                 {S("fromdate"), NullableTime(h.fromdate)},
                                                 {S("todate"), NullableTime(h.todate)},
                                                 {S("status"), h.status},
                                                 {S("notes"), h.notes},
                                                 {S("stayresid"), h.id}})
                          .numRowsAffected() == 1;
            if (written)
                m_db.exec(kStayResLinesEnd, {{S("todate"), NullableTime(h.todate)}, {S("stayresid"), h.id}});
        }
    });
    return written;
}

std::optional<double> TfrmDMHotel::StayBalance(int stayid) const
{
    const QVariant v = m_db.scalar(kStayBalance, {{S("stayid"), stayid}});
    if (v.isNull()) return std::nullopt;
    return v.toDouble();
}

} // namespace velmora
