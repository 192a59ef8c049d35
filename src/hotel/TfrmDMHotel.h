// The hotel data module: the record sets through which the room type, room, reservation and
// stay windows read and write the hotel tables. It keeps no state beyond the connection; each
// window holds the rows it shows and hands its pending changes back here to be written in one
// transaction.
#pragma once

#include "core/Db.h"
#include "hotel/HotelRows.h"
#include "orders/Totals.h"

#include <QList>
#include <optional>

namespace velmora {

// Which header a room line or a list row belongs to.
enum class HeaderKind { Reservation, Stay };

// The refusal of a write that would book a room twice: the room, and the other booking's period
// and header.
QString RoomBookedText(const QString& roomcode, const QDateTime& from, const QDateTime& to, HeaderKind by,
                       int id);

class TfrmDMHotel
{
public:
    explicit TfrmDMHotel(Db& db) : m_db(db) {}
    Db& db() const { return m_db; }

    // Room types in key order.
    QList<RoomTypeRow> RoomTypes() const;
    // A new room type: each tax applies when that tax is switched on; charged at check-out.
    static RoomTypeRow NewRoomType(const TotalsSettings& s);
    // Writes the new and changed rows (giving new ones their keys) and deletes the rows of the
    // deleted keys (their rate schedules go with them), in one transaction. A type that rooms
    // have is not deleted: the error names the rooms.
    void SaveRoomTypes(QList<RoomTypeRow>& changed, const QList<int>& deleted) const;

    // The rate schedule of a room type in key order.
    QList<RoomSchedRow> PriceSchedules(int roomtypeid) const;
    // A new schedule row of the room type: every weekday, at the room type's price.
    static RoomSchedRow NewPriceSchedule(const RoomTypeRow& roomType);
    void SavePriceSchedules(QList<RoomSchedRow>& changed, const QList<int>& deleted) const;

    // Rooms by code, with their room type's name.
    QList<RoomRow> Rooms() const;
    // As SaveRoomTypes; a room that stay or reservation lines book is not deleted: the error
    // names them.
    void SaveRooms(QList<RoomRow>& changed, const QList<int>& deleted) const;

    // One page of the reservation list or of the stay list, newest first: at most `rows` headers
    // with a key below `before` (0: from the newest), each with its guest and room codes (but
    // not its notes or booking date). An empty search lists every header; otherwise the headers
    // whose guest's first or last name or room codes contain the text, in any case, matched
    // literally. The next page starts below the last key of this one.
    QList<HeaderListRow> HeaderPage(HeaderKind kind, const QString& search, int before, int rows) const;
    // Its statement (":before", and ":t" with a search); planned: along the descending key index.
    static QString HeaderPageSql(HeaderKind kind, bool search, int rows, bool planned = true);
    // The whole reservation list and stay list of a search, in key order, read page by page.
    QList<HeaderListRow> StayResList(const QString& search = {}) const;
    QList<HeaderListRow> Stays(const QString& search = {}) const;
    // One header (without its room codes); none when it is gone.
    std::optional<HeaderListRow> Header(HeaderKind kind, int id) const;

    // The room lines of a header in key order.
    QList<RoomLineRow> RoomLines(HeaderKind kind, int headerid) const;
    // A new line of the header: one adult, no child.
    static RoomLineRow NewRoomLine(int headerid);
    // Writes the lines in one transaction. A line of an active header that would hold a room
    // another checked-in stay's or active reservation's line holds in an overlapping period is
    // refused (RoomBookedText), checked under a lock on the room.
    void SaveRoomLines(HeaderKind kind, QList<RoomLineRow>& changed, const QList<int>& deleted) const;

    // Writes a new header and returns its key.
    int InsertHeader(HeaderKind kind, const HeaderListRow& header) const;
    // Writes a header; every room line of it then ends where the header ends (a reservation's
    // todate, a stay's check-out date). Only while the header still has the status it was read
    // with: false (and nothing written) when another workstation checked it in, out or cancelled
    // it meanwhile. Lines moved onto another booking's nights are refused as by SaveRoomLines.
    bool UpdateHeader(HeaderKind kind, const HeaderListRow& header) const;

    // The sum of the stay's account lines; none when it has none.
    std::optional<double> StayBalance(int stayid) const;

private:
    Db& m_db;
};

} // namespace velmora
