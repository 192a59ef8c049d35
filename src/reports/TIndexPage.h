// The list of the reports the server offers; every path it does not know leads here.
#pragma once

#include "reports/TReport.h"

namespace velmora {

class TIndexPage : public TReport
{
public:
    TIndexPage(const Db& db, ReportSettings settings);
    void MakeBody() override;
};

// Titles that follow the language of the workstation.
QString SalesByTableTitle();
QString SalesByCategoriesTitle();
QString JournalTitle();

} // namespace velmora
