// Sales of the day by item for closed and for open orders, then their totals together.
#pragma once

#include "reports/TReport.h"

namespace velmora {

class TSalesByItemByOrderStatus : public TReport
{
public:
    TSalesByItemByOrderStatus(const Db& db, ReportSettings settings);
    void MakeBody() override;
};

} // namespace velmora
