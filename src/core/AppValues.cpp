/*
 * Holds the process-wide folders and ids. The executable folder is cached in a function-local
 * static, filled lazily from the running application or set outright, while the data folder and
 * config path are worked out afresh on every call. Current() hands out one shared CurrentIds that
 * start-up fills and the rest of the program reads.
 */
#include "core/AppValues.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace velmora {

namespace {
QString& appDir()
{
    static QString d;
    return d;
}

QString withSlash(QString d)
{
    if (!d.endsWith(QLatin1Char('/'))) d += QLatin1Char('/');
    return d;
}
} // namespace

QString AppDir()
{
    // Without an application object the folder stays empty, and the next call tries again.
    if (appDir().isEmpty() && QCoreApplication::instance())
        appDir() = withSlash(QCoreApplication::applicationDirPath());
    return appDir();
}

void SetAppDir(const QString& dir)
{
    appDir() = withSlash(dir);
}

QString DataDir()
{
    QString dir = qEnvironmentVariable("VELMORA_DATA_DIR");
    if (dir.isEmpty()) {
        QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        if (docs.isEmpty()) docs = QDir::homePath();
        dir = docs + QStringLiteral("/Velmora");
    }
    // The folder holds the settings and their passwords: a new one is its user's alone.
    if (!QFileInfo::exists(dir) && QDir().mkpath(dir))
        QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser |
                                       QFile::WriteUser | QFile::ExeUser);
    return withSlash(dir);
}

QString ConfigFile()
{
    return DataDir() + QStringLiteral("default.cfg");
}

CurrentIds& Current()
{
    static CurrentIds ids;
    return ids;
}

} // namespace velmora
