// The version check of the login: upgrade an older database after consent, refuse a newer one,
// then add this program's structure where it is missing (StructureSteps).
#pragma once

#include "core/Db.h"

namespace velmora {

bool CheckDatabaseVersion(const Db& db);

} // namespace velmora
