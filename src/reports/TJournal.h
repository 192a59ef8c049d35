// The item lines of the day's closed orders, or of the open orders started that day.
#pragma once

#include "reports/TReport.h"

namespace velmora {

class TJournal : public TReport
{
public:
    TJournal(const Db& db, ReportSettings settings);
    void MakeBody() override;
    static const QString kSql; // "%s" stands for the day filter
};

class TJournalOpenOrders : public TJournal
{
public:
    TJournalOpenOrders(const Db& db, ReportSettings settings);
    void MakeDateFilter() override;
};

} // namespace velmora
