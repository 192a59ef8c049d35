// The page file the embedded viewers show: "report.htm" in the Velmora folder of the user's
// application data.
#pragma once

#include <QString>

namespace velmora {

// The folder of the page file (created when missing), with a trailing separator.
QString ReportPageFolder();

// Writes html to folder + "report.htm" with CR LF line ends; returns the file's path, or an
// empty text when it could not be written.
QString WriteReportPage(const QString& html, const QString& folder = ReportPageFolder());

// Writes html to path with CR LF line ends; false when it could not be written.
bool SaveHtmlFile(const QString& html, const QString& path);

} // namespace velmora
