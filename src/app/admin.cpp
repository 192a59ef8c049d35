// velmora-admin: makes, inspects and upgrades databases from the command line.
#include "core/AppValues.h"
#include "core/DataModule.h"
#include "core/Db.h"
#include "core/FirebirdDriver.h"
#include "core/IndexCheck.h"
#include "core/Prompter.h"
#include "core/RecordRules.h"
#include "db/CreateDatabase.h"
#include "db/ProgramUser.h"
#include "db/StockBalance.h"
#include "db/StructureSteps.h"
#include "db/Upgrader.h"
#include "devices/DeviceConfig.h"
#include "inventory/StockEngine.h"
#include "printing/DemoConfig.h"
#include "security/Workers.h"
#include "settings/Prefs.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QTextStream>
#include <QThread>

using namespace velmora;

namespace {

// Exit code 2 marks a bad command line, while fail returns 1 for an operation that failed.
int usage()
{
    QTextStream(stderr)
        << "usage: velmora-admin create DB | demo DB | version DB | upgrade DB | adduser DB PASSWORD [USER]\n"
           "       | rebuildstock DB | check DB | repair DB | datadir | democonfig [PRINTER-PORT "
           "[KITCHEN-PORT]]\n"
           "check validates the whole database and names what is wrong; repair mends it and rebuilds\n"
           "the indexes that fail (nobody else may be using the database).\n"
           "DB is a database file (opened by the embedded engine) or a connection descriptor\n"
           "\"path;host;port;user;password\" for a database on a server.\n";
    return 2;
}

int fail(const QString& text)
{
    QTextStream(stderr) << text << '\n';
    return 1;
}

// A database file, or a database on a server named by a connection descriptor.
struct Target
{
    QString path;
    CreateOptions options;
    // Only a connection descriptor sets a host; a plain file path leaves it empty.
    bool onServer() const { return !options.host.isEmpty(); }
};

Target parseTarget(const QString& argument)
{
    Target t;
    // Any semicolon makes the argument a descriptor. A plain path is made absolute against the
    // current directory. The user and password replace the CreateOptions defaults only when the
    // descriptor gives them.
    if (!argument.contains(QLatin1Char(';'))) {
        t.path = QFileInfo(argument).absoluteFilePath();
        return t;
    }
    const ConnectionDescriptor d = ConnectionDescriptor::parse(argument);
    t.path = d.database;
    t.options.host = d.host;
    t.options.port = d.port;
    if (!d.user.isEmpty()) t.options.user = d.user;
    if (!d.password.isEmpty()) t.options.password = d.password;
    return t;
}

// Check and repair hand this copy of the target to the validation and index-repair calls.
ServiceTarget serviceTarget(const Target& t)
{
    ServiceTarget s;
    s.database = t.path;
    s.host = t.options.host;
    s.port = t.options.port;
    s.user = t.options.user;
    s.password = t.options.password;
    return s;
}

// The validation of every table, as the engine words it, and whether it found anything.
bool printTableReport(QTextStream& out, const ValidationReport& r)
{
    // Returns false both when the validation could not run and when it found faults, and the
    // callers turn either into exit code 1.
    if (!r.ran()) {
        out << "The validation of the tables did not run: " << r.error << '\n';
        return false;
    }
    for (const IndexFault& f : r.faults)
        out << "Index " << f.index << " of " << f.table << ":\n  " << f.lines.join(QStringLiteral("\n  "))
            << '\n';
    for (const QString& e : r.otherErrors)
        out << e << '\n';
    out << (r.clean() ? "Every table and index is sound\n" : "") << Qt::flush;
    return r.clean();
}

// Opens a connection named "admin", runs fn on it, and turns a DbError into exit code 1. The inner
// block destroys the Db before QSqlDatabase::removeDatabase, because Qt expects no QSqlDatabase
// object of that connection to remain when it is removed.
int withDatabase(const Target& target, const std::function<int(Db&)>& fn)
{
    const QString name = QStringLiteral("admin");
    const QString& path = target.path;
    int rc = 0;
    {
        const QString e = OpenConnection(name, path, target.options);
        if (!e.isEmpty()) return fail(QStringLiteral("Cannot open %1: %2").arg(path, e));
        Db db(name);
        try {
            rc = fn(db);
        } catch (const DbError& e) {
            rc = fail(QString::fromUtf8(e.what()));
        }
        db.handle().close();
    }
    QSqlDatabase::removeDatabase(name);
    return rc;
}

} // namespace

// datadir and democonfig need no database argument, so they are handled before the check for one.
static int run(const QStringList& args)
{
    if (args.isEmpty()) return usage();
    const QString cmd = args.first();
    if (cmd == QLatin1String("datadir")) {
        QString d = DataDir();
        // DataDir ends with a separator, since file names are appended to it directly; the
        // separator is dropped for printing.
        d.chop(1);
        QTextStream(stdout) << d << '\n';
        return 0;
    }
    if (cmd == QLatin1String("democonfig")) {
        bool ok = true;
        bool kitchenOk = true;
        // An omitted port falls back to the demonstration default. A non-number, 0 or anything
        // above 65535 gives the usage text, so "democonfig 70000" exits with 2.
        const uint port = args.size() > 1 ? args.at(1).toUInt(&ok) : DemoPrinterPort;
        const uint kitchenPort = args.size() > 2 ? args.at(2).toUInt(&kitchenOk) : DemoKitchenPort;
        if (!ok || !kitchenOk || port == 0 || port > 65535 || kitchenPort == 0 || kitchenPort > 65535)
            return usage();
        const DemoConfigResult r = WriteDemoConfig(DataDir(), quint16(port), quint16(kitchenPort));
        QTextStream out(stdout);
        for (const QString& p : r.written)
            out << "Wrote " << p << '\n';
        for (const QString& p : r.kept)
            out << "Kept " << p << " as it is\n";
        // A kept device file may point the demonstration printer elsewhere: say so, change nothing.
        const QString devices = DataDir() + QStringLiteral("devices.cfg");
        if (r.kept.contains(devices)) {
            const DeviceConfig kept = DeviceConfig::fromFile(devices);
            for (const auto& [name, p] :
                 {std::pair{DemoPrinterName(), port}, {DemoKitchenPrinterName(), kitchenPort}}) {
                const QString now = kept.service(DeviceKind::Printer, name);
                const QString at = QStringLiteral(":%1").arg(p);
                // The printer counts as the simulator when its service ends with ":port" or
                // contains ":port ". For port 4000, "host:4000" and "host:4000 x" match, while
                // "host:40001" does not.
                if (!now.endsWith(at) && !now.contains(at + QLatin1Char(' ')))
                    out << "Note: printer " << name << " in " << devices << " is \"" << now
                        << "\", not the simulator on port " << p << '\n';
            }
        }
        // The notes above never change the exit code; only the result of writing the files does.
        return r.ok() ? 0 : fail(r.error);
    }
    if (args.size() < 2) return usage();
    const Target target = parseTarget(args.at(1));
    const QString path = target.path;
    QTextStream out(stdout);
    if (cmd == QLatin1String("create") || cmd == QLatin1String("demo")) {
        // Only a local file is refused when it exists; a database on a server is not checked here.
        if (!target.onServer() && QFileInfo::exists(path))
            return fail(QStringLiteral("%1 already exists").arg(path));
        // The reported time covers creating the database and loading the demonstration data or the
        // first administrator.
        QElapsedTimer t;
        t.start();
        const QString e = CreateDatabase(path, target.options);
        if (!e.isEmpty()) return fail(QStringLiteral("Creating %1 failed:\n%2").arg(path, e));
        if (cmd == QLatin1String("demo")) {
            const int rc = withDatabase(target, [](Db& db) {
                const QString e = LoadDemoData(db);
                return e.isEmpty() ? 0 : fail(QStringLiteral("Loading the demonstration data failed:\n") + e);
            });
            if (rc) return rc;
        } else {
            // A new installation needs someone who can log in; the password is changed at once.
            // The administrator is saved as the workers window saves a worker (hashed password).
            const int rc = withDatabase(target, [](Db& db) {
                SilentPrompter refusals;
                RegisterCoreRecordRules({});
                const bool saved = CreateFirstAdministrator(db, refusals);
                // The SilentPrompter collects the refusals instead of showing them, and they
                // become the error text.
                return saved ? 0 : fail(refusals.shown.join(QLatin1Char('\n')));
            });
            if (rc) return rc;
        }
        out << "Created " << path << " (version " << ExpectedDbVersion << ") in " << t.elapsed() << " ms\n";
        return 0;
    }
    if (cmd == QLatin1String("version")) {
        return withDatabase(target, [&](Db& db) {
            out << Upgrader(db).ReadDbVersion() << '\n';
            return 0;
        });
    }
    if (cmd == QLatin1String("upgrade")) {
        return withDatabase(target, [&](Db& db) {
            Upgrader up(db);
            const int from = up.ReadDbVersion();
            // The version is read again after upgrading to report how far the steps got. The
            // structure steps run only when the expected version was reached, and their errors are
            // added to the upgrade's errors.
            up.UpgradeDb(from, ExpectedDbVersion);
            const int reached = up.ReadDbVersion();
            out << "Upgraded from " << from << " to " << reached << '\n';
            QString errors = up.errors();
            if (reached == ExpectedDbVersion) errors += ApplyStructureSteps(db);
            if (!errors.isEmpty()) return fail(Upgrader::ErrorMessage(errors));
            return 0;
        });
    }
    if (cmd == QLatin1String("rebuildstock")) {
        return withDatabase(target, [&](Db& db) {
            // The structure steps run first; when they report errors, the command stops before any
            // balance is counted or rebuilt.
            const QString errors = ApplyStructureSteps(db);
            if (!errors.isEmpty()) return fail(Upgrader::ErrorMessage(errors));
            // The differences are counted before the rebuild, while the balances still differ from
            // the journal.
            const qsizetype apart = StockBalanceGaps(db).size();
            const int balances = RebuildStockBalance(db);
            out << "Rebuilt " << balances << " stock balances from the stock journal (" << apart
                << " differed from it)\n";
            return 0;
        });
    }
    if (cmd == QLatin1String("check") || cmd == QLatin1String("repair")) {
        const ServiceTarget services = serviceTarget(target);
        // Returns false when the validation did not run or when its summary mentions "errors"; an
        // empty summary prints as "nothing found".
        const auto whole = [&](WholeFileValidation how, const char* what) {
            QString error;
            const QString summary = ValidateWholeFile(services, how, error);
            if (!error.isEmpty()) {
                out << "The validation of " << path << " did not run: " << error << '\n';
                return false;
            }
            out << what
                << (summary.isEmpty() ? QStringLiteral("nothing found") : QStringLiteral("\n") + summary)
                << '\n';
            return !summary.contains(QLatin1String("errors"));
        };
        if (cmd == QLatin1String("check")) {
            // Both validations run even when the first one fails, and the exit code is 1 if either
            // found something.
            const bool fileSound = whole(WholeFileValidation::Check, "The whole file: ");
            const bool tablesSound = printTableReport(out, ValidateTables(services));
            return fileSound && tablesSound ? 0 : 1;
        }
        // Mended first, then the indexes that still fail are built again, and a last validation
        // frees the pages the old indexes left behind.
        if (!whole(WholeFileValidation::Mend, "Mended the whole file: ")) out << "Mending went on\n";
        // The index repair sets rc; the two validations after it can only raise rc to 1, never
        // clear it.
        int rc = withDatabase(target, [&](Db& db) {
            const IndexRepair r = RepairIndexes(db, services, {});
            for (const QString& rebuilt : r.rebuilt)
                out << "Rebuilt " << rebuilt << '\n';
            for (const QString& failed : r.failed)
                out << "Could not rebuild " << failed << '\n';
            return r.failed.isEmpty() ? 0 : 1;
        });
        if (!whole(WholeFileValidation::Fix, "After the repair, the whole file: ")) rc = 1;
        if (!printTableReport(out, ValidateTables(services))) rc = 1;
        return rc;
    }
    if (cmd == QLatin1String("adduser")) {
        if (args.size() < 3) return usage();
        // The password is the second argument after the command; the user name is optional and
        // defaults to ProgramUserName.
        const QString user = args.value(3, ProgramUserName);
        return withDatabase(target, [&](Db& db) {
            const QString e = AddProgramUser(db, args.at(2), user);
            if (!e.isEmpty())
                return fail(QStringLiteral("Adding the user %1 failed: %2").arg(user.toUpper(), e));
            out << "The user " << user.toUpper() << " logs in with the program's rights only\n";
            return 0;
        });
    }
    return usage();
}

int main(int argc, char** argv)
{
    // The stock hooks are installed before anything can read stock settings. The lambda loads the
    // settings only when the engine asks for them.
    InstallStockEngineHooks([] { return LoadStockSettings(Prefs(), Current()); });
    QCoreApplication app(argc, argv);
    // The exit code of the command is kept and returned after the engine has been shut down.
    const int rc = run(app.arguments().mid(1));
    // The embedded engine lets go of the database a service used on a thread of its own, after the
    // service has ended; it is given the time for that before it is stopped and unloaded.
    QThread::msleep(500);
    ShutDownFirebird();
    return rc;
}
