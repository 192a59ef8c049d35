// Sales of the day's closed orders by restaurant table.
#pragma once

#include "reports/TReport.h"

namespace velmora {

class TSalesByTable : public TReport
{
public:
    TSalesByTable(const Db& db, ReportSettings settings);
    void MakeBody() override;
    static const QString kSql; // "%s" stands for the day filter
};

// The table of the sales by table and by category: name, orders, subtotal and total per row.
void AddSalesSummary(TReport& report, const QList<QSqlRecord>& rows, const char* nameColumn,
                     const char* subtotalColumn, const ReportSettings& settings);

} // namespace velmora
