/*
 * Keeps an XDG autostart desktop entry for the program in the user's config directory. Enabled
 * means the file can be read and has no Hidden=true line. SetAutostart either deletes the file or
 * writes a fresh entry through QSaveFile, so a failed write leaves the previous file in place.
 */
#include "settings/Autostart.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace velmora {

namespace {
QString configHome()
{
    const QString xdg = qEnvironmentVariable("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is ignored, as the XDG base directory rules require.
    if (!xdg.isEmpty() && QDir::isAbsolutePath(xdg)) return xdg;
    return QDir::homePath() + QStringLiteral("/.config");
}

// Desktop entry quoting: the path in double quotes, with ", `, $ and \ escaped.
QString quoted(const QString& path)
{
    QString q;
    for (QChar c : path) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            q += QLatin1Char('\\');
        q += c;
    }
    // For /opt/a$b the result is "/opt/a\$b", wrapped in double quotes.
    return QLatin1Char('"') + q + QLatin1Char('"');
}
} // namespace

QString AutostartEntryFile()
{
    return configHome() + QStringLiteral("/autostart/velmora.desktop");
}

bool IsAutostartEnabled()
{
    QFile f(AutostartEntryFile());
    // A missing or unreadable file counts as disabled.
    if (!f.open(QIODevice::ReadOnly)) return false;
    const QString text = QString::fromUtf8(f.readAll());
    // The match is case-sensitive and needs a preceding newline, so a Hidden=true on the very
    // first line does not count.
    return !text.contains(QStringLiteral("\nHidden=true"));
}

bool SetAutostart(bool enabled, const QString& programPath, QString* error)
{
    const QString path = AutostartEntryFile();
    if (!enabled) {
        // Succeeds when there was nothing to remove.
        if (!QFileInfo::exists(path) || QFile::remove(path)) return true;
        if (error) *error = QStringLiteral("cannot remove %1").arg(path);
        return false;
    }
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        if (error) *error = QStringLiteral("cannot create %1").arg(QFileInfo(path).absolutePath());
        return false;
    }
    const QString text = QStringLiteral("[Desktop Entry]\nType=Application\nName=Velmora\nExec=%1\n"
                                        "Terminal=false\nX-GNOME-Autostart-enabled=true\n")
                             .arg(quoted(programPath));
    QSaveFile f(path);
    // commit replaces the file only when open and write both succeeded; on failure the old entry
    // stays.
    if (!f.open(QIODevice::WriteOnly) || f.write(text.toUtf8()) < 0 || !f.commit()) {
        if (error) *error = QStringLiteral("%1: %2").arg(path, f.errorString());
        return false;
    }
    return true;
}

} // namespace velmora
