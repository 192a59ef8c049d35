// The reservation lines that start on the report date, and the stay lines that end on it.
#pragma once

#include "reports/HotelLines.h"

namespace velmora {

class TArrivals : public THotelList
{
public:
    TArrivals(const Db& db, ReportSettings settings);
    void MakeBody() override;
    static const QString kSql;

protected:
    QString m_sql;
};

class TDepartures : public TArrivals
{
public:
    TDepartures(const Db& db, ReportSettings settings);
    static const QString kSql;
};

} // namespace velmora
