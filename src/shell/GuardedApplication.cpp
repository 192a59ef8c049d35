/*
 * Runs every event through QApplication::notify inside a try block, so an exception leaving a
 * handler is traced and shown instead of ending the process. ReportUnexpected sorts the error by
 * its type.
 */
#include "shell/GuardedApplication.h"

#include "core/Db.h"
#include "core/GuardDb.h"
#include "core/Prompter.h"
#include "core/Trace.h"
#include "core/Translation.h"

namespace velmora {

GuardedApplication::GuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool GuardedApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ReportUnexpected(std::current_exception());
        // Returning false tells Qt the event was not handled.
        return false;
    }
}

void GuardedApplication::ReportUnexpected(std::exception_ptr error)
{
    try {
        // Rethrowing lets the catch clauses sort the error. DbError is caught first, so database
        // failures get ReportDbError's report.
        std::rethrow_exception(error);
    } catch (const DbError& e) {
        ReportDbError(AppPrompter(), e);
    } catch (const std::exception& e) {
        const QString what = QString::fromLocal8Bit(e.what());
        TraceMark(QStringLiteral("unexpected error: ") + what);
        AppPrompter().error(Translate(9970, QStringLiteral("An unexpected error occurred:")) +
                            QLatin1Char(' ') + what);
    } catch (...) {
        TraceMark(QStringLiteral("unexpected error"));
        AppPrompter().error(Translate(9971, QStringLiteral("An unexpected error occurred.")));
    }
}

} // namespace velmora
