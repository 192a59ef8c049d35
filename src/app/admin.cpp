// velmora-admin: makes, inspects and upgrades databases from the command line.
#include "core/AppValues.h"
#include "core/Db.h"
#include "db/CreateDatabase.h"
#include "db/StructureSteps.h"
#include "db/Upgrader.h"
#include "devices/DeviceConfig.h"
#include "inventory/StockEngine.h"
#include "printing/DemoConfig.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QTextStream>

using namespace velmora;

namespace {

int usage()
{
    QTextStream(stderr)
        << "usage: velmora-admin create PATH | demo PATH | version PATH | upgrade PATH | datadir\n"
           "       | democonfig [PRINTER-PORT]\n";
    return 2;
}

int fail(const QString& text)
{
    QTextStream(stderr) << text << '\n';
    return 1;
}

int withDatabase(const QString& path, const std::function<int(Db&)>& fn)
{
    const QString name = QStringLiteral("admin");
    int rc = 0;
    {
        const QString e = OpenConnection(name, path);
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

int main(int argc, char** argv)
{
    InstallStockEngineHooks();
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.isEmpty()) return usage();
    const QString cmd = args.first();
    if (cmd == QLatin1String("datadir")) {
        QString d = DataDir();
        d.chop(1);
        QTextStream(stdout) << d << '\n';
        return 0;
    }
    if (cmd == QLatin1String("democonfig")) {
        bool ok = true;
        const uint port = args.size() > 1 ? args.at(1).toUInt(&ok) : DemoPrinterPort;
        if (!ok || port == 0 || port > 65535) return usage();
        const DemoConfigResult r = WriteDemoConfig(DataDir(), quint16(port));
        QTextStream out(stdout);
        for (const QString& p : r.written)
            out << "Wrote " << p << '\n';
        for (const QString& p : r.kept)
            out << "Kept " << p << " as it is\n";
        // A kept device file may point the demonstration printer elsewhere: say so, change nothing.
        const QString devices = DataDir() + QStringLiteral("devices.cfg");
        if (r.kept.contains(devices)) {
            const QString now =
                DeviceConfig::fromFile(devices).service(DeviceKind::Printer, DemoPrinterName());
            if (!now.endsWith(QStringLiteral(":%1").arg(port)))
                out << "Note: printer " << DemoPrinterName() << " in " << devices << " is \"" << now
                    << "\", not the simulator on port " << port << '\n';
        }
        return r.ok() ? 0 : fail(r.error);
    }
    if (args.size() < 2) return usage();
    const QString path = QFileInfo(args.at(1)).absoluteFilePath();
    QTextStream out(stdout);
    if (cmd == QLatin1String("create") || cmd == QLatin1String("demo")) {
        if (QFileInfo::exists(path)) return fail(QStringLiteral("%1 already exists").arg(path));
        QElapsedTimer t;
        t.start();
        const QString e = CreateDatabase(path);
        if (!e.isEmpty()) return fail(QStringLiteral("Creating %1 failed:\n%2").arg(path, e));
        if (cmd == QLatin1String("demo")) {
            const int rc = withDatabase(path, [](Db& db) {
                const QString e = LoadDemoData(db);
                return e.isEmpty() ? 0 : fail(QStringLiteral("Loading the demonstration data failed:\n") + e);
            });
            if (rc) return rc;
        } else {
            // A new installation needs someone who can log in; the password is changed at once.
            const int rc = withDatabase(path, [](Db& db) {
                db.exec(QStringLiteral("insert into worker (fname, lname, login, pwd, isadmin) "
                                       "values ('System', 'Administrator', 'admin', 'admin', '1')"));
                return 0;
            });
            if (rc) return rc;
        }
        out << "Created " << path << " (version " << ExpectedDbVersion << ") in " << t.elapsed() << " ms\n";
        return 0;
    }
    if (cmd == QLatin1String("version")) {
        return withDatabase(path, [&](Db& db) {
            out << Upgrader(db).ReadDbVersion() << '\n';
            return 0;
        });
    }
    if (cmd == QLatin1String("upgrade")) {
        return withDatabase(path, [&](Db& db) {
            Upgrader up(db);
            const int from = up.ReadDbVersion();
            up.UpgradeDb(from, ExpectedDbVersion);
            const int reached = up.ReadDbVersion();
            out << "Upgraded from " << from << " to " << reached << '\n';
            QString errors = up.errors();
            if (reached == ExpectedDbVersion) errors += ApplyStructureSteps(db);
            if (!errors.isEmpty()) return fail(Upgrader::ErrorMessage(errors));
            return 0;
        });
    }
    return usage();
}
