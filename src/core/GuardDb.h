// The one way a window's slot (or the login) meets a database error: the error is traced and
// shown through the prompter, and the window stays as it was.
#pragma once

#include "core/Db.h"
#include "core/Prompter.h"

#include <functional>

namespace velmora {

// Runs work; a DbError it raises is traced and shown (unless the connection handling has
// already told the user) instead of leaving the slot. True when work ran to its end.
bool GuardDb(Prompter& prompter, const std::function<void()>& work);
bool GuardDb(const std::function<void()>& work);

// What GuardDb does with an error it caught; for the few places that catch it themselves.
void ReportDbError(Prompter& prompter, const DbError& error);

} // namespace velmora
