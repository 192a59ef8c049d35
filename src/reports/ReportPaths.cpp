/*
 * Maps a request path of the report server to a new report object built over the given database
 * and settings. A static table pairs each exact path with a factory. A path that is not in the
 * table yields the index page, so the caller always gets a report.
 */
#include "reports/ReportPaths.h"

#include "reports/TArrivals.h"
#include "reports/TIndexPage.h"
#include "reports/TJournal.h"
#include "reports/TReservationList.h"
#include "reports/TRoomCalendar.h"
#include "reports/TSalesByCategories.h"
#include "reports/TSalesByItem.h"
#include "reports/TSalesByItemByOrderStatus.h"
#include "reports/TSalesByTable.h"
#include "reports/TStaysList.h"

#include <map>

namespace velmora {

namespace {
// Each instantiation yields a plain function pointer, so the table needs no captured state.
template <class R> std::unique_ptr<TReport> make(const Db& db, const ReportSettings& settings)
{
    return std::make_unique<R>(db, settings);
}

using Maker = std::unique_ptr<TReport> (*)(const Db&, const ReportSettings&);

const std::map<QString, Maker>& reports()
{
    // Built once, on first use; the initialization of a function-local static is thread-safe in
    // C++11 and later.
    static const std::map<QString, Maker> table{
        {QStringLiteral("/roomcal"), &make<TRoomCalendar>},
        {QStringLiteral("/reslist"), &make<TReservationList>},
        {QStringLiteral("/stayslist"), &make<TStaysList>},
        {QStringLiteral("/arrivals"), &make<TArrivals>},
        {QStringLiteral("/departures"), &make<TDepartures>},
        {QStringLiteral("/salesbyitem"), &make<TSalesByItem>},
        {QStringLiteral("/salesbyitembyorderstatus"), &make<TSalesByItemByOrderStatus>},
        {QStringLiteral("/salesbytable"), &make<TSalesByTable>},
        {QStringLiteral("/salesbycats"), &make<TSalesByCategories>},
        {QStringLiteral("/journalclosedorders"), &make<TJournal>},
        {QStringLiteral("/journalopenorders"), &make<TJournalOpenOrders>},
    };
    return table;
}
} // namespace

std::unique_ptr<TReport> ReportForPath(const QString& path, const Db& db, const ReportSettings& settings)
{
    const auto it = reports().find(path);
    // The lookup is exact, so "/RoomCal" or "/roomcal/" falls back to the index page.
    return it != reports().end() ? it->second(db, settings) : make<TIndexPage>(db, settings);
}

} // namespace velmora
