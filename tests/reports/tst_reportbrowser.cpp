// A real browser against the report server: headless Chromium posts the date form, keeps the
// cookie the answer sets, and renders the room calendar of that month.
#include "ReportFixture.h"
#include "reports/TIntServer.h"
#include "support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

using namespace velmora;
using namespace velmora::test;

namespace {
// The report server, noting the cookies browsers send.
class RecordingServer : public TIntServer
{
public:
    using TIntServer::TIntServer;
    // One entry per handled request, in arrival order. A request without a cookie adds an empty
    // entry.
    QList<QByteArray> cookies;

protected:
    // The cookie is recorded before the page is built, so every handled request leaves an entry.
    void HandleRequest(const TWebRequest& request, TWebResponse& response) override
    {
        cookies << request.cookie;
        TIntServer::HandleRequest(request, response);
    }
};

// The first of three browser names found on the PATH. It returns an empty string when none is
// found, and the test then skips.
QString chromium()
{
    for (const char* name : {"chromium", "chromium-browser", "google-chrome"}) {
        const QString path = QStandardPaths::findExecutable(QString::fromUtf8(name));
        if (!path.isEmpty()) return path;
    }
    return {};
}

// Runs the browser on url with profile and returns the document it ends on. The server answers
// from this event loop, so the wait keeps it turning.
QString dumpDom(const QString& profile, const QString& url)
{
    // --virtual-time-budget lets the page's script run so the form is submitted. --dump-dom prints
    // the document the browser ends on. The profile directory keeps cookies between calls.
    QProcess p;
    p.start(chromium(),
            {QStringLiteral("--headless"), QStringLiteral("--no-sandbox"), QStringLiteral("--disable-gpu"),
             QStringLiteral("--no-first-run"), QStringLiteral("--disable-dev-shm-usage"),
             QStringLiteral("--user-data-dir=") + profile, QStringLiteral("--virtual-time-budget=3000"),
             QStringLiteral("--dump-dom"), url});
    QElapsedTimer timer;
    timer.start();
    while (p.state() != QProcess::NotRunning && timer.elapsed() < 60000)
        QTest::qWait(20);
    // A browser still running after 60 s is killed. Whatever it printed is still returned.
    if (p.state() != QProcess::NotRunning) p.kill();
    p.waitForFinished(5000);
    return QString::fromUtf8(p.readAllStandardOutput());
}
} // namespace

class TstReportBrowser : public QObject
{
    Q_OBJECT
private slots:
    // Posts a date through a real form, then opens the calendar with no form at all. The calendar
    // can only show that month if the browser sent back the cookie set by the first answer.
    void browserPostsTheDateAndFollowsTheCookie()
    {
        if (chromium().isEmpty()) QSKIP("no Chromium on this machine");
        TestDb t;
        ReportFixture f(t.db());
        // Eve holds a reservation for room 301 across the year's end and a stay in room 302
        // earlier in December. Both show in the December calendar.
        const int eve = f.client(QStringLiteral("Eve"), QStringLiteral("Stone"));
        const int room = f.room(QStringLiteral("301"));
        f.reservedRoom(f.reservation(eve), room, At(2026, 12, 31), At(2027, 1, 2));
        f.stayRoom(f.stay(eve), f.room(QStringLiteral("302")), At(2026, 12, 20, 15), At(2026, 12, 24, 10));

        ReportSettings settings;
        settings.shortDateFormat = QStringLiteral("dd/MM/yyyy");
        // The clock reads the real current time. December can therefore only come from the posted
        // date or its cookie.
        FixedClock clock(QDateTime::currentDateTime());
        RecordingServer server(t.db(), settings, clock);
        QVERIFY(server.Start(QHostAddress::LocalHost, 0));
        const QString base = QStringLiteral("http://127.0.0.1:%1/").arg(server.Port());

        const QString dir = TestTmpDir() + QStringLiteral("/browser");
        // A fresh directory, so no cookie from an earlier run is in the profile.
        QDir(dir).removeRecursively();
        QDir().mkpath(dir);
        QFile start(dir + QStringLiteral("/start.html"));
        QVERIFY(start.open(QIODevice::WriteOnly));
        // The start page submits its form as soon as it loads, posting ForDate to the reservation
        // list.
        start.write(
            QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>start</title></head>"
                           "<body><form method=\"post\" action=\"%1reslist\"><input name=\"ForDate\" "
                           "value=\"31/12/2026\"></form><script>document.forms[0].submit()</script>"
                           "</body></html>")
                .arg(base)
                .toUtf8());
        start.close();
        const QString profile = dir + QStringLiteral("/profile");

        const QString list = dumpDom(profile, QUrl::fromLocalFile(start.fileName()).toString());
        QVERIFY2(list.contains(QStringLiteral("<h1>Reservation List</h1>")), qPrintable(list.left(500)));
        QVERIFY(list.contains(QStringLiteral("<td>301</td><td>Eve Stone</td>")));

        // The same profile, so the cookie from the first answer goes along with this GET.
        const QString calendar = dumpDom(profile, base + QStringLiteral("roomcal"));
        QVERIFY2(calendar.contains(QStringLiteral("Month: December 2026")), qPrintable(calendar.left(500)));
        QVERIFY(calendar.contains(QStringLiteral("<td class=\"occupied\">Eve Stone</td>")));
        QVERIFY(calendar.contains(QStringLiteral("<td class=\"reserved\">Eve Stone</td>")));
        // The last request carries the date in plain slashes.
        QVERIFY(server.cookies.last().contains("ForDate=31/12/2026"));
    }
};

VELMORA_TEST_MAIN(TstReportBrowser)
#include "tst_reportbrowser.moc"
