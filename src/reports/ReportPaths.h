// Which report a path of the report server names.
#pragma once

#include "reports/TReport.h"

#include <memory>

namespace velmora {

// The report of path ("/roomcal"; compared exactly, letter case included); the index page for
// any other path.
std::unique_ptr<TReport> ReportForPath(const QString& path, const Db& db, const ReportSettings& settings);

} // namespace velmora
