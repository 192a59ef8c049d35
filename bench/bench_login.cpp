// What a log-in by password alone costs with many workers: every worker's slow hash is checked
// until one matches, so the figure grows with the staff. Prints the median of several runs for
// the first worker, the last worker and a wrong password, and one hash check alone.
#include "core/Prompter.h"
#include "db/CreateDatabase.h"
#include "security/Password.h"
#include "security/WorkerLogin.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

using namespace velmora;

namespace {
// Runs the work runs times, timing each run in milliseconds from the timer's nanoseconds, then
// sorts the times and takes the element at index size/2. For an even count this is the upper of
// the two middle values: with 4 runs it is the third smallest. main makes runs at least 1, so the
// list is never empty.
double medianMs(int runs, const std::function<void()>& work)
{
    QList<double> ms;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        work();
        ms << t.nsecsElapsed() / 1e6;
    }
    std::sort(ms.begin(), ms.end());
    return ms.at(ms.size() / 2);
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The first argument sets the staff size. atoi gives 0 for text that is not a number, and
    // std::max then makes it 1. Without an argument the staff is 50.
    const int workers = argc > 1 ? std::max(1, atoi(argv[1])) : 50;
    const int runs = argc > 2 ? std::max(1, atoi(argv[2])) : 5;
    QTemporaryDir dir;
    // The engine's lock files go into the temporary folder unless FIREBIRD_LOCK is already set.
    // The folder is removed when dir goes out of scope.
    if (qEnvironmentVariableIsEmpty("FIREBIRD_LOCK")) qputenv("FIREBIRD_LOCK", QFile::encodeName(dir.path()));
    const QString path = dir.filePath(QStringLiteral("login.fdb"));
    CreateOptions o;
    o.asyncWrites = true;
    // Each step runs only if the one before it left no error. Any error text stops the benchmark
    // before anything is timed.
    QString error = CreateDatabase(path, o);
    if (error.isEmpty()) error = OpenConnection(QStringLiteral("co"), path, o);
    if (!error.isEmpty()) qFatal("bench: %s", qPrintable(error));
    Db db;
    SilentPrompter prompter;
    SetAppPrompter(&prompter);
    {
        // The whole staff is replaced in one transaction: w1..wN with passwords pw1..pwN. The slow
        // hashing happens here, outside the timings.
        Transaction tx(db);
        db.exec(QStringLiteral("delete from Worker"));
        for (int i = 1; i <= workers; ++i)
            db.exec(QStringLiteral("insert into Worker (login, pwd, isadmin) values (:login, :pwd, '0')"),
                    {{QStringLiteral("login"), QStringLiteral("w%1").arg(i)},
                     {QStringLiteral("pwd"), HashPassword(QStringLiteral("pw%1").arg(i))}});
        tx.commit();
    }
    // Asks the identification to match the password alone, with no user name, and keeps only the
    // outcome.
    auto login = [&db, &prompter](const QString& password) {
        IdentifyRequest r;
        r.passwordOnly = true;
        r.password = password;
        return IdentifyWorker(db, r, prompter).outcome;
    };
    // If the last worker were refused, the figures below would time a refusal rather than a
    // log-in.
    if (login(QStringLiteral("pw%1").arg(workers)) != IdentifyOutcome::LoggedIn)
        qFatal("bench: last worker refused");
    const QString stored = HashPassword(QStringLiteral("x"));
    // One bare hash check on a single stored hash, as the unit to compare the log-in figures with.
    const double one = medianMs(runs, [&] { CheckPassword(stored, QStringLiteral("x")); });
    const double first = medianMs(runs, [&] { login(QStringLiteral("pw1")); });
    const double last = medianMs(runs, [&] { login(QStringLiteral("pw%1").arg(workers)); });
    const double wrong = medianMs(runs, [&] { login(QStringLiteral("nobody")); });
    std::printf("\n%-58s %9s %10s\n", "log-in by password only (median of runs)", "workers", "ms");
    std::printf("%-58s %9d %10.1f\n", "one password hash check", 1, one);
    std::printf("%-58s %9d %10.1f\n", "the first worker's password", workers, first);
    std::printf("%-58s %9d %10.1f\n", "the last worker's password", workers, last);
    std::printf("%-58s %9d %10.1f\n", "a wrong password", workers, wrong);
    // database() with open set to false fetches the existing "co" connection without opening it
    // again, so that it can be closed.
    QSqlDatabase::database(QStringLiteral("co"), false).close();
    return 0;
}
