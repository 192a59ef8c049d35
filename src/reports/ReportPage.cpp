/*
 * Writes report pages to disk in a per-user data folder with CR LF line ends.
 */
#include "reports/ReportPage.h"

#include <QDir>
#include <QSaveFile>
#include <QStandardPaths>

namespace velmora {

QString ReportPageFolder()
{
    const QString folder =
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Velmora/");
    QDir().mkpath(folder);
    return folder;
}

bool SaveHtmlFile(const QString& html, const QString& path)
{
    QString text = html;
    // Line ends are first reduced to LF, so text that already has CR LF does not become CR CR LF.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves an earlier page in place.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    file.write(text.toUtf8());
    return file.commit();
}

QString WriteReportPage(const QString& html, const QString& folder)
{
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(QStringLiteral("report.htm"));
    return SaveHtmlFile(html, path) ? path : QString();
}

} // namespace velmora
