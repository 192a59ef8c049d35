// Sales of the day's closed orders by menu category.
#pragma once

#include "reports/TReport.h"

namespace velmora {

class TSalesByCategories : public TReport
{
public:
    TSalesByCategories(const Db& db, ReportSettings settings);
    void MakeBody() override;
    static const QString kSql; // "%s" stands for the day filter
};

} // namespace velmora
