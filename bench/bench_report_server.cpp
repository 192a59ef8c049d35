// The report server under load beside nginx: wrk fetches the index page and the room calendar
// from the server on loopback, then the same pages saved as files from nginx. Prints requests per
// second and the mean latency of each. The server renders every page from the database, as it
// does for a browser; nginx only sends a file, so its figure is the ceiling of the machine.
#include "core/Clock.h"
#include "core/Prompter.h"
#include "db/CreateDatabase.h"
#include "reports/ReportPaths.h"
#include "reports/ReportSettings.h"
#include "reports/TIntServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <cstdio>

using namespace velmora;

namespace {
// Runs a program to its end while this thread's event loop keeps serving.
QString runToEnd(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    // Polling in slices of at most 10 ms, rather than blocking in waitForFinished, lets the report
    // server started on this thread accept and answer wrk's connections; a blocking wait would
    // leave wrk with no replies.
    while (p.state() != QProcess::NotRunning)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // Standard output is read only after the program has exited; standard error is never read.
    return QString::fromUtf8(p.readAllStandardOutput());
}

// One wrk run: the rate as a number, and the latency kept as wrk's own text with its unit, so it
// prints exactly as wrk wrote it.
struct Figure
{
    double requestsPerSecond = 0;
    QString latency;
};

// One thread, 8 connections, for the given seconds. When wrk fails or its output has no match,
// captured(1) is empty, so the row shows a rate of 0 and a blank latency.
Figure wrk(const QString& url, int seconds)
{
    const QString out = runToEnd(QStringLiteral("wrk"), {QStringLiteral("-t1"), QStringLiteral("-c8"),
                                                         QStringLiteral("-d%1s").arg(seconds), url});
    Figure f;
    f.requestsPerSecond =
        QRegularExpression(QStringLiteral("Requests/sec:\\s+([0-9.]+)")).match(out).captured(1).toDouble();
    // Takes the first figure after the word Latency in wrk's output.
    f.latency = QRegularExpression(QStringLiteral("Latency\\s+(\\S+)")).match(out).captured(1);
    return f;
}

// Port 0 lets the system pick an unused port; the probe closes when it goes out of scope, so nginx
// can bind that port.
quint16 freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// Writes the text as UTF-8, replacing any old content; when the file cannot be opened nothing is
// written and no error is reported.
void writeFile(const QString& path, const QString& text)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly)) f.write(text.toUtf8());
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The first argument is the run length of each of the four wrk runs, at least 1 s: a
    // non-numeric or zero argument gives atoi 0, which becomes 1. With no argument each run lasts
    // 5 s.
    const int seconds = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    // Each tool is accepted if it is on PATH or in /usr/sbin; otherwise the bench stops at once.
    for (const char* tool : {"wrk", "nginx"})
        if (QStandardPaths::findExecutable(QString::fromUtf8(tool)).isEmpty() &&
            !QFile::exists(QStringLiteral("/usr/sbin/") + QString::fromUtf8(tool)))
            qFatal("bench: %s is not installed (scripts/deps.sh installs it)", tool);
    QTemporaryDir dir;
    // An existing FIREBIRD_LOCK is kept; otherwise the embedded engine's lock files go into the
    // temporary directory.
    if (qEnvironmentVariableIsEmpty("FIREBIRD_LOCK")) qputenv("FIREBIRD_LOCK", QFile::encodeName(dir.path()));
    const QString path = dir.filePath(QStringLiteral("reports.fdb"));
    CreateOptions o;
    o.asyncWrites = true;
    QString error = CreateDatabase(path, o);
    // Each step runs only while no earlier step has failed, so error holds the first failure.
    if (error.isEmpty()) error = OpenConnection(QStringLiteral("co"), path, o);
    Db db;
    SilentPrompter prompter;
    SetAppPrompter(&prompter);
    if (error.isEmpty()) error = LoadDemoData(db);
    if (!error.isEmpty()) qFatal("bench: %s", qPrintable(error));

    // A full house this month: every room has a guest for four nights in each week.
    const QDate first(QDate::currentDate().year(), QDate::currentDate().month(), 1);
    {
        // Every insert below is made in one transaction, committed once at the end.
        Transaction tx(db);
        // A single client owns every generated stay.
        const int client =
            db.insertReturning(QStringLiteral("insert into Client (fname, lname) values ('Bench', 'Guest') "
                                              "returning clientid"));
        const QList<QSqlRecord> rooms = db.rows(QStringLiteral("select roomid from Room"));
        for (const QSqlRecord& r : rooms)
            for (int week = 0; week < 5; ++week) {
                // Five stays per room, arriving on days 1, 8, 15, 22 and 29 at 14:00 and leaving
                // four days later at 11:00; in a 30-day month the last stay runs from the 29th to
                // the 3rd of the next month.
                const int stay = db.insertReturning(
                    QStringLiteral("insert into Stay (clientid, status) values (:c, 0) returning stayid"),
                    {{QStringLiteral("c"), client}});
                db.exec(
                    QStringLiteral(
                        "insert into StayRoom (stayid, roomid, fromdate, todate) values (:s, :r, :f, :t)"),
                    {{QStringLiteral("s"), stay},
                     {QStringLiteral("r"), r.value(0)},
                     {QStringLiteral("f"), QDateTime(first.addDays(week * 7), QTime(14, 0))},
                     {QStringLiteral("t"), QDateTime(first.addDays(week * 7 + 4), QTime(11, 0))}});
            }
        tx.commit();
    }

    ReportSettings settings;
    SystemClock clock;
    TIntServer server(db, settings, clock);
    // Port 0 lets the system choose the port, read back later through Port().
    if (!server.Start(QHostAddress::LocalHost, 0)) qFatal("bench: %s", qPrintable(server.ErrorString()));

    // The same pages, saved for nginx.
    const QString www = dir.filePath(QStringLiteral("www"));
    QDir().mkpath(www);
    for (const char* page : {"/", "/roomcal"}) {
        // Each page is rendered once with today's date, so nginx serves a fixed copy while the
        // report server renders on every request.
        auto report = ReportForPath(QString::fromUtf8(page), db, settings);
        report->reportDate = QDate::currentDate();
        // "/" is saved as index.html, which nginx's index directive serves for "/"; "/roomcal" is
        // saved as a file with no extension, sent as HTML through default_type.
        writeFile(www + (QLatin1String(page) == QLatin1String("/") ? QStringLiteral("/index.html")
                                                                   : QString::fromUtf8(page)),
                  report->Render());
    }
    const quint16 nginxPort = freePort();
    const QString conf = dir.filePath(QStringLiteral("nginx.conf"));
    // daemon off keeps nginx in the foreground as the child of this QProcess, so terminate stops
    // it; pid, logs and temp paths all sit in the temporary directory, which is removed on exit.
    writeFile(conf,
              QStringLiteral(
                  "daemon off; worker_processes 1; pid %1/nginx.pid; error_log %1/error.log; user root;\n"
                  "events { worker_connections 256; }\n"
                  "http { access_log off; default_type text/html; client_body_temp_path %1;\n"
                  "  proxy_temp_path %1; fastcgi_temp_path %1; uwsgi_temp_path %1; scgi_temp_path %1;\n"
                  "  server { listen 127.0.0.1:%2; root %3; index index.html; } }\n")
                  .arg(dir.path())
                  .arg(nginxPort)
                  .arg(www));
    QProcess nginx;
    nginx.start(QStandardPaths::findExecutable(QStringLiteral("nginx")).isEmpty()
                    ? QStringLiteral("/usr/sbin/nginx")
                    : QStandardPaths::findExecutable(QStringLiteral("nginx")),
                {QStringLiteral("-c"), conf, QStringLiteral("-p"), dir.path()});
    // Waits up to 3 s for nginx to accept a connection; if it never does, the runs go ahead and
    // the nginx rows show 0.
    QElapsedTimer wait;
    wait.start();
    while (wait.elapsed() < 3000) {
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, nginxPort);
        if (probe.waitForConnected(100)) break;
    }

    const QString velmora = QStringLiteral("http://127.0.0.1:%1").arg(server.Port());
    const QString files = QStringLiteral("http://127.0.0.1:%1").arg(nginxPort);
    // The header widths match the row format: a 44-character label, then 14 and 12 columns.
    std::printf("\n%-44s %14s %12s\n", "report pages over loopback (wrk -t1 -c8)", "requests/s", "latency");
    const auto row = [](const char* what, const Figure& f) {
        std::printf("%-44s %14.0f %12s\n", what, f.requestsPerSecond, qPrintable(f.latency));
    };
    // The four runs go one after another, so the bench takes about four times the given seconds.
    row("index page, Velmora report server", wrk(velmora + QStringLiteral("/"), seconds));
    row("index page, nginx (saved file)", wrk(files + QStringLiteral("/"), seconds));
    row("room calendar, Velmora report server", wrk(velmora + QStringLiteral("/roomcal"), seconds));
    row("room calendar, nginx (saved file)", wrk(files + QStringLiteral("/roomcal"), seconds));
    nginx.terminate();
    nginx.waitForFinished(3000);
    server.Stop();
    return 0;
}
