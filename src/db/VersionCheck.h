// The version check of the login: upgrade an older database after consent, refuse a newer one,
// then add this program's structure where it is missing (StructureSteps).
#pragma once

#include "core/Db.h"

namespace velmora {

class Prompter;

// The upgrade question, the refusal and any collected upgrade errors go through prompter.
bool CheckDatabaseVersion(const Db& db, Prompter& prompter);

} // namespace velmora
