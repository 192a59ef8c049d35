// The reservation lines that cover the report date.
#pragma once

#include "reports/HotelLines.h"

namespace velmora {

class TReservationList : public THotelList
{
public:
    TReservationList(const Db& db, ReportSettings settings);
    void MakeBody() override;
    static const QString kSql;
};

} // namespace velmora
