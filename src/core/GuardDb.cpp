/*
 * Catches any DbError raised by a unit of work, traces it, and shows it through a prompter unless
 * it was already shown; the one-argument form uses AppPrompter().
 */
#include "core/GuardDb.h"

#include "core/Trace.h"

namespace velmora {

void ReportDbError(Prompter& prompter, const DbError& error)
{
    TraceMark(QStringLiteral("db error: ") + error.message());
    if (!error.alreadyShown()) prompter.error(error.message());
}

bool GuardDb(Prompter& prompter, const std::function<void()>& work)
{
    try {
        work();
        return true;
    } catch (const DbError& e) {
        ReportDbError(prompter, e);
        return false;
    }
}

bool GuardDb(const std::function<void()>& work)
{
    return GuardDb(AppPrompter(), work);
}

} // namespace velmora
