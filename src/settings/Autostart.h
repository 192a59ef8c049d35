// Starting the program with the desktop session: an XDG autostart entry
// ($XDG_CONFIG_HOME/autostart, else ~/.config/autostart) naming the program file.
#pragma once

#include <QString>

namespace velmora {

QString AutostartEntryFile();
bool IsAutostartEnabled();
// Writes the entry that runs programPath, or removes it. False with a reason when that failed.
bool SetAutostart(bool enabled, const QString& programPath, QString* error = nullptr);

} // namespace velmora
