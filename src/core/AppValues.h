// Process-wide values set during start-up and read everywhere.
#pragma once

#include <QString>

namespace velmora {

// Folder of the executable, with a trailing separator.
QString AppDir();
void SetAppDir(const QString& dir);

// The Velmora folder of the user's documents folder, with a trailing separator; created when
// missing. VELMORA_DATA_DIR overrides it (tests, several demo users on one machine).
QString DataDir();
// DataDir() + "default.cfg"
QString ConfigFile();

struct CurrentIds
{
    int workstationId = 0;
    int salesLocationId = 0;
    int stockLocationId = 1;
    int workerId = 0;
};

CurrentIds& Current();

} // namespace velmora
