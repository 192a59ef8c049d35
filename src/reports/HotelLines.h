// The table of room lines shared by the reservation list, the arrivals, the departures and the
// stays list.
#pragma once

#include "reports/TReport.h"

namespace velmora {

// Header of the lists without notes, and their row.
QString RoomLinesHeader();
QString RoomLinesRow();

class THotelList : public TReport
{
public:
    using TReport::TReport;

protected:
    // The date form, then the rows of sql for the report date (parameter ForDate) as a table, or
    // "No data".
    void addRoomLines(const QString& sql);
    void fillRoomLine(TTemplateEngine& row, const QSqlRecord& r) const;
    Params forDate() const;
};

} // namespace velmora
