// Sales of the day by item: closed orders by the day they closed, or open orders by the day they
// started; a table with a grand total.
#pragma once

#include "reports/TReport.h"

namespace velmora {

// The condition that narrows a day's orders to the open ones.
QString OpenOrdersCondition();

class TSalesByItem : public TReport
{
public:
    TSalesByItem(const Db& db, ReportSettings settings);
    void MakeBody() override;
    static const QString kSql; // "%s" stands for the day filter
};

class TSalesByItemOpenOrders : public TSalesByItem
{
public:
    TSalesByItemOpenOrders(const Db& db, ReportSettings settings);
    void MakeDateFilter() override;
};

// The item lines of the orders the filter "%s" selects, one row each with its order's figures and
// the total of its modifiers ("ModTotal", null without modifiers), as a derived table L. The lines
// are reached from the day's orders, never from the items.
QString DayLinesSql();

// The statement with the filter in place of its "%s".
QString WithFilter(const QString& sql, const QString& whereClause);

} // namespace velmora
