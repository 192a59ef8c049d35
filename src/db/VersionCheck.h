// The version check of the login: upgrade an older database after consent, refuse a newer one.
#pragma once

#include "core/Db.h"

namespace velmora {

bool CheckDatabaseVersion(const Db& db);

} // namespace velmora
