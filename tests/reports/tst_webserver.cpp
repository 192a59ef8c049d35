// The report server over loopback: requests whose heads and bodies arrive in pieces, the date
// cookie, unknown paths, several requests on one connection, and the limits that keep a
// misbehaving client from holding the server.
#include "ReportFixture.h"
#include "reports/ReportServerThread.h"
#include "reports/TIntServer.h"
#include "reports/WebForm.h"
#include "security/Password.h"
#include "security/WorkerLogin.h"
#include "support/TestMain.h"

#include <QProcess>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryFile>
#include <QTimer>
#include <sys/resource.h>

using namespace velmora;
using namespace velmora::test;

namespace {
// Only the short date format is set. The expected date fields and cookies use dd/MM/yyyy.
ReportSettings settings()
{
    ReportSettings s;
    s.shortDateFormat = QStringLiteral("dd/MM/yyyy");
    return s;
}

// One response: the head up to the blank line, and a body of Content-Length bytes. closed is set
// only when the connection ended before a whole response arrived.
struct Reply
{
    QByteArray head;
    QByteArray body;
    bool closed = false;
    // A reply without a head is one that never completed.
    bool complete() const { return !head.isEmpty(); }
    QByteArray header(const QByteArray& name) const
    {
        // Header names match in any letter case. Each line still ends in \r, which trimmed()
        // removes together with the space after the colon. An absent header gives an empty result.
        for (const QByteArray& line : head.split('\n'))
            if (line.toLower().startsWith(name.toLower() + ':')) return line.mid(name.size() + 1).trimmed();
        return {};
    }
    // Takes the second space-separated word of the status line, so "HTTP/1.1 413 ..." gives 413.
    // It gives 0 when there is none.
    int status() const { return head.split(' ').value(1).toInt(); }
};

// A browser's side of one connection, driven from the test's event loop.
class Client
{
public:
    explicit Client(quint16 port)
    {
        m_socket.connectToHost(QHostAddress::LocalHost, port);
        // QTRY_VERIFY spins the event loop until the socket connects, and fails the test after its
        // default timeout.
        QTRY_VERIFY(m_socket.state() == QAbstractSocket::ConnectedState);
    }
    void send(const QByteArray& piece)
    {
        m_socket.write(piece);
        m_socket.flush();
        // The pause lets each piece reach the server on its own, so the server really receives the
        // request in parts.
        QTest::qWait(30);
    }
    // Waits for one whole response (or for the server to close the connection).
    Reply reply(int timeoutMs = 5000)
    {
        QElapsedTimer timer;
        timer.start();
        for (;;) {
            m_buffer += m_socket.readAll();
            const qsizetype end = m_buffer.indexOf("\r\n\r\n");
            if (end >= 0) {
                Reply r;
                r.head = m_buffer.left(end);
                // A missing Content-Length gives 0, so a reply without a body completes at its
                // head.
                const qsizetype length = r.header("Content-Length").toLongLong();
                if (m_buffer.size() >= end + 4 + length) {
                    r.body = m_buffer.mid(end + 4, length);
                    // Only this response's bytes are removed, so the next reply() on the same
                    // connection starts at the following response.
                    m_buffer.remove(0, end + 4 + length);
                    return r;
                }
            }
            // The buffer is checked before the socket state, so a response the server sent just
            // before closing is still returned.
            if (m_socket.state() == QAbstractSocket::UnconnectedState || timer.elapsed() > timeoutMs) {
                Reply r;
                r.closed = m_socket.state() == QAbstractSocket::UnconnectedState;
                return r;
            }
            QTest::qWait(10);
        }
    }
    bool closedWithin(int ms)
    {
        QElapsedTimer timer;
        timer.start();
        while (m_socket.state() != QAbstractSocket::UnconnectedState && timer.elapsed() < ms)
            QTest::qWait(10);
        return m_socket.state() == QAbstractSocket::UnconnectedState;
    }
    // Drains the socket into the buffer and returns the count of unconsumed bytes. 0 means the
    // server has sent nothing past the last reply read.
    qint64 pendingBytes()
    {
        m_buffer += m_socket.readAll();
        return m_buffer.size();
    }

private:
    QTcpSocket m_socket;
    QByteArray m_buffer;
};

QByteArray get(const QByteArray& path, const QByteArray& cookie = {}, const QByteArray& login = {})
{
    // Cookie and Authorization lines are added only when given. The login, as "name:password", is
    // base64-encoded for Basic authorization.
    QByteArray r = "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    if (!cookie.isEmpty()) r += "Cookie: " + cookie + "\r\n";
    if (!login.isEmpty()) r += "Authorization: Basic " + login.toBase64() + "\r\n";
    return r + "\r\n";
}

// Another process that opens many connections and holds them without a word, as an attacker's
// would; it may open more files than the till.
class IdleCrowd
{
public:
    IdleCrowd(quint16 port, int count)
    {
        // python3 runs the script with -c, and the port and count become sys.argv[1] and [2]. The
        // script raises its own open-file limit to hold more sockets, keeps each connect that
        // succeeds within 5 seconds, prints the count and then blocks reading stdin.
        static const char script[] = R"(
import resource, socket, sys
soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
resource.setrlimit(resource.RLIMIT_NOFILE, (min(hard, 8192), hard))
held = []
for i in range(int(sys.argv[2])):
    s = socket.socket()
    s.settimeout(5)
    try:
        s.connect(("127.0.0.1", int(sys.argv[1])))
        held.append(s)
    except OSError:
        s.close()
print(len(held), flush=True)
sys.stdin.read()
)";
        m_process.start(QStringLiteral("python3"), {QStringLiteral("-c"), QString::fromUtf8(script),
                                                    QString::number(port), QString::number(count)});
        m_process.waitForStarted();
    }
    // Connections made, once all were tried.
    int waitConnected()
    {
        // Polls until the script's line arrives. If python3 ends without printing, the empty line
        // parses as 0.
        while (!m_process.canReadLine() && m_process.state() == QProcess::Running)
            QTest::qWait(20);
        return m_process.readLine().trimmed().toInt();
    }
    ~IdleCrowd()
    {
        // Closing stdin ends the script's read, so it exits and the sockets it held are closed.
        m_process.closeWriteChannel();
        m_process.waitForFinished(5000);
    }

private:
    QProcess m_process;
};

// Holds this process to the number of open files a till has by default, and gives it back after.
struct FileLimit
{
    // The limit in force before, restored by the destructor.
    rlimit saved{};
    explicit FileLimit(rlim_t soft)
    {
        getrlimit(RLIMIT_NOFILE, &saved);
        rlimit lower = saved;
        // The soft limit may not exceed the hard one, hence the min; only the soft limit is
        // changed.
        lower.rlim_cur = std::min(soft, saved.rlim_max);
        setrlimit(RLIMIT_NOFILE, &lower);
    }
    ~FileLimit() { setrlimit(RLIMIT_NOFILE, &saved); }
};
} // namespace

class TstWebServer : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> m_db;
    // A fixed clock makes "today" 15 June 2026 for every cookie and date check.
    std::unique_ptr<FixedClock> m_clock;
    std::unique_ptr<TIntServer> m_server;

    // Port 0 lets the system pick a free port, and Port() then reports the one chosen.
    void start(WebServerLimits limits = {})
    {
        m_server = std::make_unique<TIntServer>(m_db->db(), settings(), *m_clock, limits);
        QVERIFY(m_server->Start(QHostAddress::LocalHost, 0));
        QVERIFY(m_server->Port() != 0);
    }

private slots:
    // Runs before each test. It builds a fresh database in which Eve Stone has reserved room 301
    // from 31 Dec 2026 to 2 Jan 2027, and a clock fixed at 10:00 on 15 June 2026.
    void init()
    {
        m_db = std::make_unique<TestDb>();
        ReportFixture f(m_db->db());
        const int res = f.reservation(f.client(QStringLiteral("Eve"), QStringLiteral("Stone")));
        f.reservedRoom(res, f.room(QStringLiteral("301")), At(2026, 12, 31), At(2027, 1, 2));
        m_clock = std::make_unique<FixedClock>(QDateTime(QDate(2026, 6, 15), QTime(10, 0)));
    }
    void cleanup()
    {
        // The server was built on this database, so it is destroyed first.
        m_server.reset();
        m_db.reset();
    }

    // Each page takes the settings in force when it is asked for.
    void pagesFollowASettingsChangeAtOnce()
    {
        ReportSettings now = settings();
        // The settings source reads now by reference each time it is called, so changing now
        // between requests changes the next page.
        m_server =
            std::make_unique<TIntServer>(m_db->db(), ReportSettingsSource([&now] { return now; }), *m_clock);
        QVERIFY(m_server->Start(QHostAddress::LocalHost, 0));
        for (const auto& [locale, month] : {std::pair{QLocale::English, QStringLiteral("June 2026")},
                                            std::pair{QLocale::Spanish, QStringLiteral("junio 2026")}}) {
            // The month name follows the locale; the month itself, June, comes from the clock.
            now.locale = QLocale(locale);
            Client c(m_server->Port());
            c.send(get("/roomcal"));
            const Reply r = c.reply();
            QVERIFY2(QString::fromUtf8(r.body).contains(QStringLiteral("<p>Month: ") + month),
                     r.body.left(400).constData());
        }
    }

    void pathsChooseTheReport_data()
    {
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<QString>("expected");
        // An unknown path and a wrongly cased one both give the index. A query string is dropped.
        // In the escaped path, %63 decodes to c, giving /roomcal.
        QTest::newRow("root") << QByteArray("/") << QStringLiteral("<h1>Velmora</h1>");
        QTest::newRow("unknown") << QByteArray("/nothing") << QStringLiteral("<h1>Velmora</h1>");
        QTest::newRow("letter case counts") << QByteArray("/RoomCal") << QStringLiteral("<h1>Velmora</h1>");
        QTest::newRow("query ignored")
            << QByteArray("/roomcal?x=1") << QStringLiteral("<p>Month: June 2026</p>");
        QTest::newRow("escaped path")
            << QByteArray("/room%63al") << QStringLiteral("<p>Month: June 2026</p>");
    }
    void pathsChooseTheReport()
    {
        QFETCH(QByteArray, path);
        QFETCH(QString, expected);
        start();
        Client c(m_server->Port());
        c.send(get(path));
        const Reply r = c.reply();
        QCOMPARE(r.status(), 200);
        QVERIFY(r.header("Content-Type").contains("charset=utf-8"));
        QVERIFY2(QString::fromUtf8(r.body).contains(expected), r.body.left(400).constData());
        // No cookie came: today's date is kept for half an hour.
        QCOMPARE(r.header("Set-Cookie"), QByteArray("ForDate=15/06/2026; expires=") +
                                             CookieExpiry(m_clock->now().addSecs(1800)).toLatin1());
    }

    void postInPiecesIsAnsweredOnceWhole()
    {
        start();
        Client c(m_server->Port());
        const QByteArray body = "ForDate=31%2F12%2F2026&go=Set";
        // The head breaks inside the name Content-Type, and the body breaks after its first 10
        // bytes.
        c.send("POST /reslist HTTP/1.1\r\nHost: 127.0.0.1:8000\r\nContent-Ty");
        c.send("pe: application/x-www-form-urlencoded\r\nContent-Length: " + QByteArray::number(body.size()) +
               "\r\n\r\n" + body.left(10));
        QTest::qWait(100);
        // Nothing may come back while the body is still short of Content-Length.
        QCOMPARE(c.pendingBytes(), 0);
        c.send(body.mid(10));
        const Reply r = c.reply();
        QCOMPARE(r.status(), 200);
        // The posted date, with each %2F decoded to /, is 31/12/2026, the day Eve's reservation
        // begins. It is stored in the cookie.
        QVERIFY(r.header("Set-Cookie").startsWith("ForDate=31/12/2026; expires="));
        const QString page = QString::fromUtf8(r.body);
        QVERIFY(page.contains(QStringLiteral("<td>301</td><td>Eve Stone</td>")));
        QVERIFY(page.contains(QStringLiteral("value=\"31/12/2026\"")));
        // The server sent nothing past the declared body.
        QCOMPARE(c.pendingBytes(), 0);

        // The browser sends the cookie back with the next page, on the same connection.
        c.send(get("/arrivals", "other=1; ForDate=31/12/2026"));
        // The ForDate cookie, found among other cookies, sets the day for arrivals, and Eve's
        // reservation starts that day.
        const QString arrivals = QString::fromUtf8(c.reply().body);
        QVERIFY(arrivals.contains(QStringLiteral("<h1>Arrivals</h1>")));
        QVERIFY(arrivals.contains(QStringLiteral("<td>301</td><td>Eve Stone</td>")));
    }

    void unreadableDatesFallBackToTodayWithoutCookie_data()
    {
        QTest::addColumn<QByteArray>("request");
        // "%4" is an escape cut short. "ForDate=soon" fills exactly the 12 declared bytes.
        QTest::newRow("broken escape in cookie") << get("/reslist", "ForDate=%4");
        QTest::newRow("posted text not a date")
            << QByteArray("POST /reslist HTTP/1.1\r\nHost: x\r\nContent-Length: 12\r\n\r\nForDate=soon");
    }
    void unreadableDatesFallBackToTodayWithoutCookie()
    {
        QFETCH(QByteArray, request);
        start();
        Client c(m_server->Port());
        c.send(request);
        const Reply r = c.reply();
        QCOMPARE(r.status(), 200);
        // Neither broken date sets a cookie, and the page falls back to the clock's day.
        QCOMPARE(r.header("Set-Cookie"), QByteArray());
        QVERIFY(QString::fromUtf8(r.body).contains(QStringLiteral("value=\"15/06/2026\"")));
    }

    void oversizedRequestIsRefusedAndClosed()
    {
        WebServerLimits limits;
        // The declared 100000 bytes exceed the 2000-byte limit. The server must answer 413 and
        // close instead of reading on.
        limits.maxRequestBytes = 2000;
        start(limits);
        Client c(m_server->Port());
        c.send("POST /reslist HTTP/1.1\r\nHost: x\r\nContent-Length: 100000\r\n\r\n");
        c.send(QByteArray(4000, 'a'));
        const Reply r = c.reply();
        QCOMPARE(r.status(), 413);
        QVERIFY(c.closedWithin(2000));
        // The server still answers others.
        Client next(m_server->Port());
        next.send(get("/"));
        QCOMPARE(next.reply().status(), 200);
    }

    void silentAndHalfRequestsTimeOut()
    {
        WebServerLimits limits;
        // The idle timeout covers the client that never sends; the request timeout covers the one
        // whose head stays unfinished.
        limits.idleTimeoutMs = 200;
        limits.requestTimeoutMs = 200;
        start(limits);
        Client silent(m_server->Port());
        Client half(m_server->Port());
        half.send("GET / HTTP/1.1\r\nHo");
        QVERIFY(silent.closedWithin(3000));
        QVERIFY(half.closedWithin(3000));
    }

    void databaseErrorAnswers500AndCloses()
    {
        start();
        // Closing the database connections makes the report's query fail.
        m_db->closeAll();
        Client c(m_server->Port());
        c.send(get("/reslist"));
        const Reply r = c.reply();
        QCOMPARE(r.status(), 500);
        QCOMPARE(r.header("Connection"), QByteArray("close"));
        QVERIFY(c.closedWithin(2000));
    }

    // Run as the program runs it, on its own thread: a crowd of idle connections and a sender of a
    // byte now and then hold neither the window thread nor the process's files.
    void crowdsAndSlowSendersLeaveTheTillWorking()
    {
        // The crowd asks for 1100 connections, more than this 1024-file limit. The later checks
        // need the server to have left this process files to spare.
        const FileLimit files(1024);
        WebServerLimits limits;
        limits.requestTimeoutMs = 1000;
        // The thread calls this factory with a Db and runs the returned server itself. limits and
        // the clock are captured by reference from this test's scope.
        ReportServerThread server(m_db->db().connectionName(), [&](const Db& db) {
            return std::unique_ptr<TWebServer>(
                std::make_unique<TIntServer>(db, settings(), *m_clock, limits));
        });
        QVERIFY2(server.Start(QHostAddress::LocalHost, 0), qPrintable(server.ErrorString()));

        int ticks = 0;
        QTimer windowTimer;
        // Counts ticks of the test thread's event loop every 50 ms, standing in for the window's
        // work.
        connect(&windowTimer, &QTimer::timeout, [&] { ++ticks; });
        windowTimer.start(50);

        QTcpSocket slow;
        slow.connectToHost(QHostAddress::LocalHost, server.Port());
        QVERIFY(slow.waitForConnected(5000));
        // The slow client is connected and counted before the crowd arrives.
        QTRY_COMPARE(server.OpenConnections(), 1);
        auto crowd = std::make_unique<IdleCrowd>(server.Port(), 1100);
        // The request is 256 bytes. At one byte every 100 ms it would take 25.6 seconds, far past
        // the 1000 ms request timeout.
        const QByteArray request =
            "GET /reslist HTTP/1.1\r\nHost: 127.0.0.1\r\nUser-Agent: " + QByteArray(200, 'x') + "\r\n\r\n";
        QTimer drip;
        int sent = 0;
        connect(&drip, &QTimer::timeout, [&] {
            if (sent < request.size()) slow.write(request.mid(sent++, 1));
        });
        drip.start(100);
        // waitConnected spins the event loop, so the drip and window timers keep firing while the
        // crowd connects.
        QVERIFY(crowd->waitConnected() > 0);

        // However many connections the crowd made, the server holds at most 64.
        QVERIFY(server.OpenConnections() <= 64);
        // Opening a file and a listening socket shows this process still has file descriptors
        // left.
        QTemporaryFile file;
        QVERIFY2(file.open(), qPrintable(file.errorString()));
        QTcpServer port;
        QVERIFY2(port.listen(QHostAddress::LocalHost), qPrintable(port.errorString()));
        // Still sending when its time is up: closed all the same.
        QTRY_VERIFY_WITH_TIMEOUT(slow.state() == QAbstractSocket::UnconnectedState, 5000);
        // The slow client was closed before its whole request was sent.
        QVERIFY(sent < request.size());
        // The window thread went on with its work all the while.
        QVERIFY2(ticks > 10, qPrintable(QString::number(ticks)));

        // The crowd gone, its connections are let go and a browser is served again.
        crowd.reset();
        QTRY_VERIFY_WITH_TIMEOUT(server.OpenConnections() == 0, 5000);
        Client browser(server.Port());
        browser.send(get("/"));
        QCOMPARE(browser.reply().status(), 200);
    }

    void pagesAskForALoginBeyondThisComputer_data()
    {
        QTest::addColumn<QByteArray>("login");
        QTest::addColumn<int>("status");
        QTest::newRow("no login") << QByteArray() << 401;
        QTest::newRow("wrong password") << QByteArray("boss:nope") << 401;
        QTest::newRow("unknown worker") << QByteArray("nobody:x") << 401;
        // "old" is an administrator and the password matches the stored text, but a password
        // stored unhashed is refused.
        QTest::newRow("plain stored password") << QByteArray("old:old") << 401;
        QTest::newRow("worker without the right") << QByteArray("waiter:1111") << 401;
        QTest::newRow("worker with the right") << QByteArray("manager:2222") << 200;
        QTest::newRow("administrator") << QByteArray("boss:3333") << 200;
    }
    void pagesAskForALoginBeyondThisComputer()
    {
        QFETCH(QByteArray, login);
        QFETCH(int, status);
        const Db& db = m_db->db();
        // Roles W and M differ only in paramvalues. The expected statuses show that M lets its
        // worker see reports and W does not.
        const int waiters = db.insertReturning(QStringLiteral(
            "insert into secrole (name, paramvalues) values ('W', '11;12') returning secroleid"));
        const int managers = db.insertReturning(QStringLiteral(
            "insert into secrole (name, paramvalues) values ('M', '2;11') returning secroleid"));
        // A role of 0 is stored as NULL.
        const auto worker = [&](const char* name, const QString& pwd, const char* admin, int role) {
            db.exec(
                QStringLiteral("insert into worker (login, pwd, isadmin, secroleid) values (:l, :p, :a, :r)"),
                {{QStringLiteral("l"), QString::fromUtf8(name)},
                 {QStringLiteral("p"), pwd},
                 {QStringLiteral("a"), QString::fromUtf8(admin)},
                 {QStringLiteral("r"), role ? QVariant(role) : QVariant()}});
        };
        worker("waiter", HashPassword(QStringLiteral("1111")), "0", waiters);
        worker("manager", HashPassword(QStringLiteral("2222")), "0", managers);
        // The administrator has no role and is still let in.
        worker("boss", HashPassword(QStringLiteral("3333")), "1", 0);
        worker("old", QStringLiteral("old"), "1", 0);
        start();
        // With this access the server asks every request for a login, so the "no login" row gets
        // 401. WorkerMayViewReports decides which logged-in workers pass.
        m_server->SetAccess({true, WorkerMayViewReports});
        Client c(m_server->Port());
        c.send(get("/reslist", "ForDate=31/12/2026", login));
        const Reply r = c.reply();
        QCOMPARE(r.status(), status);
        const QString page = QString::fromUtf8(r.body);
        // A refused request gets a Basic challenge, none of the report's data and no date cookie.
        if (status == 401) {
            QVERIFY(r.header("WWW-Authenticate").startsWith("Basic "));
            QVERIFY(!page.contains(QLatin1String("Eve")));
            QVERIFY(!page.contains(QLatin1String("301")));
            QCOMPARE(r.header("Set-Cookie"), QByteArray());
        } else {
            QVERIFY(page.contains(QStringLiteral("Eve Stone")));
        }
    }

    void bindSettingChoosesWhereTheServerListens_data()
    {
        QTest::addColumn<QString>("bind");
        QTest::addColumn<QString>("address"); // empty: not an address
        QTest::addColumn<bool>("asksLogin");
        // An empty setting gives loopback and "*" gives any address. Surrounding spaces are
        // trimmed, ::1 is kept, and a host name gives a null address.
        QTest::newRow("unset") << QString() << QStringLiteral("127.0.0.1") << false;
        QTest::newRow("every address") << QStringLiteral("*") << QStringLiteral("0.0.0.0") << true;
        QTest::newRow("hotel network")
            << QStringLiteral(" 192.168.1.20 ") << QStringLiteral("192.168.1.20") << true;
        QTest::newRow("loopback v6") << QStringLiteral("::1") << QStringLiteral("::1") << false;
        QTest::newRow("not an address") << QStringLiteral("front-desk") << QString() << false;
    }
    void bindSettingChoosesWhereTheServerListens()
    {
        QFETCH(QString, bind);
        QFETCH(QString, address);
        QFETCH(bool, asksLogin);
        const QHostAddress a = ReportServerAddress(bind);
        if (address.isEmpty()) {
            QVERIFY(a.isNull());
            return;
        }
        // For "*" the address text is compared with itself, and the next line checks that it
        // equals QHostAddress::Any.
        QCOMPARE(a.toString(), address == QLatin1String("0.0.0.0") ? a.toString() : address);
        QVERIFY(address != QLatin1String("0.0.0.0") || a == QHostAddress(QHostAddress::Any));
        // Only the addresses reaching beyond this computer make the server ask for a login.
        QCOMPARE(ListensBeyondThisComputer(a), asksLogin);
    }

    void stoppedServerRefusesConnections()
    {
        start();
        const quint16 port = m_server->Port();
        m_server->Stop();
        QVERIFY(!m_server->IsListening());
        QTcpSocket s;
        s.connectToHost(QHostAddress::LocalHost, port);
        // Once stopped, the old port must refuse a connection for a full second.
        QVERIFY(!s.waitForConnected(1000));
    }
};

VELMORA_TEST_MAIN(TstWebServer)
#include "tst_webserver.moc"
