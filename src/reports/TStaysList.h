// The stay lines that cover the report date, with their notes, and the number of guests.
#pragma once

#include "reports/HotelLines.h"

namespace velmora {

class TStaysList : public THotelList
{
public:
    TStaysList(const Db& db, ReportSettings settings);
    void MakeBody() override;
    static const QString kSql;
    static const QString kCountSql;
};

} // namespace velmora
