/*
 * Builds three pick lists and returns the key of the chosen row, or none when the dialog gives
 * none. Each function fills two parallel lists, where row i of `rows` is shown and `keys[i]` is
 * returned for it, and hands them to TfrmPickRow. The room and guest choosers first check the
 * front-desk hooks: when a hook is set, its result is returned and no list is read. Otherwise
 * every room or client is read from the database in the statement's order.
 */
#include "hotel/ui/FrontDeskChoosers.h"

#include "core/Translation.h"
#include "hotel/HotelValues.h"
#include "hotel/ui/TfrmPickRow.h"

#include <QTableWidget>

namespace velmora {

namespace {
// The left join keeps rooms whose room type row is missing, so they can still be picked.
const QString kRooms =
    QStringLiteral("select Room.roomid, Room.code, RoomType.name from Room left join RoomType on "
                   "RoomType.roomtypeid=Room.roomtypeid order by Room.code");
const QString kClients =
    QStringLiteral("select clientid, fname, lname, company, city from Client order by lname, fname");
} // namespace

std::optional<int> ShowChooseStay(const QList<OpenStay>& stays, QWidget* parent)
{
    QList<QStringList> rows;
    QList<int> keys;
    for (const OpenStay& s : stays) {
        rows << QStringList{QString::number(s.stayid), s.rooms};
        keys << s.stayid;
    }
    TfrmPickRow dialog(
        Translate(15152, QStringLiteral("Choose Stay")), QStringLiteral("frmChooseStay"),
        {Translate(15153, QStringLiteral("Stay Code")), Translate(15154, QStringLiteral("Rooms"))}, rows,
        keys, parent);
    return dialog.choose();
}

std::optional<int> ChooseRoomForLine(const Db& db, const QDateTime& from, const QDateTime& to,
                                     QWidget* parent)
{
    // `from` and `to` reach only the hook. The plain list shows every room, whatever its bookings
    // in that period.
    if (AppFrontDeskHooks().chooseAvailableRoom) return AppFrontDeskHooks().chooseAvailableRoom(from, to);
    QList<QStringList> rows;
    QList<int> keys;
    db.forEach(kRooms, {}, [&](const QSqlRecord& r) {
        rows << QStringList{TextOf(r.value(1)), TextOf(r.value(2))};
        keys << r.value(0).toInt();
    });
    TfrmPickRow dialog(
        Translate(15155, QStringLiteral("Choose Room")), QStringLiteral("frmChooseRoom"),
        {Translate(15031, QStringLiteral("Code")), Translate(15032, QStringLiteral("Room Type"))}, rows, keys,
        parent);
    return dialog.choose();
}

std::optional<int> ChooseGuestFor(const Db& db, HeaderKind kind, int headerid, int current, QWidget* parent)
{
    if (AppFrontDeskHooks().chooseGuest) return AppFrontDeskHooks().chooseGuest(kind, headerid, current);
    QList<QStringList> rows;
    QList<int> keys;
    // A value of -1 means the current guest was not found, so no row is preselected and the dialog
    // opens with its own default selection.
    int select = -1;
    db.forEach(kClients, {}, [&](const QSqlRecord& r) {
        // The index is taken before this row is appended, so it equals the row's position. For
        // example, the third client read gets index 2.
        if (r.value(0).toInt() == current) select = int(keys.size());
        // The trim removes the joining space when a name part is empty. For example, an empty
        // first name and "Smith" give " Smith", which becomes "Smith".
        rows << QStringList{(TextOf(r.value(1)) + QLatin1Char(' ') + TextOf(r.value(2))).trimmed(),
                            TextOf(r.value(3)), TextOf(r.value(4))};
        keys << r.value(0).toInt();
    });
    TfrmPickRow dialog(Translate(15156, QStringLiteral("Choose Guest")), QStringLiteral("frmChooseGuest"),
                       {Translate(15157, QStringLiteral("Client")),
                        Translate(15158, QStringLiteral("Company")),
                        Translate(15159, QStringLiteral("City"))},
                       rows, keys, parent);
    if (select >= 0) dialog.grid()->selectRow(select);
    return dialog.choose();
}

} // namespace velmora
