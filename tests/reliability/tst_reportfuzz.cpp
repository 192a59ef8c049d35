// The report server under malformed and random requests on loopback: path traversal in every
// spelling, NUL bytes, overlong request lines, huge headers, broken lengths, random bytes and
// mutated good requests. The server stays up and answers a good request afterwards, keeps no
// connection it was done with, its memory stays bounded and it serves nothing but its pages.
// VELMORA_RELIABILITY_FUZZ sets how many requests (300 by default), VELMORA_RELIABILITY_SEED the
// random stream. Run as the program runs it, on its own thread, the server also meets a crowd of
// idle connections, senders of a byte now and then and a stream of good requests from another
// process, while the window thread's timer keeps its rate; VELMORA_RELIABILITY_CROWD sets the
// crowd and VELMORA_RELIABILITY_SECONDS how long (300 connections for 3 s by default, 1100 for
// 10 s in the long run).
#include "core/Clock.h"
#include "reports/ReportServerThread.h"
#include "reports/TIntServer.h"
#include "support/TestMain.h"

#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <memory>
#include <sys/resource.h>
#include <vector>

using namespace velmora;
using namespace velmora::test;

namespace {

// Reads a positive integer from the environment. An unset variable, text that is not a number,
// zero or a negative value all give the fallback, so "abc" or "0" leaves the default in place.
int EnvCount(const char* name, int fallback)
{
    bool ok = false;
    const int n = qEnvironmentVariableIntValue(name, &ok);
    return ok && n > 0 ? n : fallback;
}

// Resident memory of this process in kB.
qint64 VmRssKb()
{
    // Reads the Linux process status file, so it returns -1 where that file cannot be opened or
    // has no VmRSS line.
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    // A line reads like "VmRSS:    123456 kB". mid(6) drops the tag, trimmed() drops the padding,
    // and the first space-separated field is the number 123456.
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// This is the content written to a file outside the served pages. Any answer that contains it
// means the server handed out a file from disk.
const QByteArray kSecret = "velmora-secret-3f9c1a";

// The load from another process: an idle crowd, slow senders that reconnect when closed, and
// eight clients asking for a page again and again. Prints what it saw at the end.
const char kLoad[] = R"(
import resource, socket, sys, threading, time
soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
resource.setrlimit(resource.RLIMIT_NOFILE, (min(hard, 8192), hard))
port, crowd, seconds = int(sys.argv[1]), int(sys.argv[2]), float(sys.argv[3])
stats = {"held": 0, "pages": 0, "refused": 0, "slowclosed": 0}
lock = threading.Lock()
def count(key):
    with lock:
        stats[key] += 1
held = []
for i in range(crowd):
    s = socket.socket()
    s.settimeout(5)
    try:
        s.connect(("127.0.0.1", port))
        held.append(s)
    except OSError:
        s.close()
stats["held"] = len(held)
end = time.time() + seconds
def slow():
    request = b"GET /reslist HTTP/1.1\r\nHost: x\r\n\r\n"
    while time.time() < end:
        try:
            s = socket.create_connection(("127.0.0.1", port), timeout=5)
            for b in request:
                s.send(bytes([b]))
                time.sleep(0.5)
                if time.time() > end:
                    break
        except OSError:
            count("slowclosed")
def pages():
    while time.time() < end:
        try:
            s = socket.create_connection(("127.0.0.1", port), timeout=5)
            s.sendall(b"GET /reslist HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n")
            data = b""
            while True:
                chunk = s.recv(65536)
                if not chunk:
                    break
                data += chunk
            s.close()
            count("pages" if data.startswith(b"HTTP/1.1 200") else "refused")
        except OSError:
            count("refused")
threads = [threading.Thread(target=slow) for i in range(4)] + [threading.Thread(target=pages) for i in range(8)]
for t in threads:
    t.start()
for t in threads:
    t.join()
print(" ".join("%s=%d" % kv for kv in sorted(stats.items())), flush=True)
)";

// One connection with what it sent and what came back.
struct Exchange
{
    // QTcpSocket is a QObject and cannot be copied or moved. Holding it through unique_ptr keeps
    // Exchange movable, so a std::vector can be sized with it.
    std::unique_ptr<QTcpSocket> socket = std::make_unique<QTcpSocket>();
    // The bytes written once the socket connects.
    QByteArray request;
    // Grows through readAll() on each pass of the wait loop in exchange().
    QByteArray received;

    // The head ends and the body of its Content-Length is in.
    bool answered() const
    {
        // The head ends at the first blank line. Content-Length is matched case-insensitively, and
        // mid(15) skips the 15 characters of "content-length:". A missing or unreadable length
        // counts as 0. For example, a head whose "\r\n\r\n" starts at 40 with Content-Length: 10
        // needs at least 54 bytes.
        const qsizetype end = received.indexOf("\r\n\r\n");
        if (end < 0) return false;
        qint64 length = 0;
        for (const QByteArray& line : received.left(end).split('\n'))
            if (line.toLower().startsWith("content-length:")) length = line.mid(15).trimmed().toLongLong();
        return received.size() >= end + 4 + length;
    }
    // Also done once the socket is no longer connected, for example when the server closed it
    // without a full answer.
    bool finished() const { return answered() || socket->state() == QAbstractSocket::UnconnectedState; }
};

// Builds every request from one seeded generator. The same seed and the same number of calls
// replay the same request sequence.
class Fuzzer
{
public:
    // secretPath is the absolute path of the file that must never be served. The traversal targets
    // are built from it.
    Fuzzer(quint32 seed, const QByteArray& secretPath) : m_random(seed), m_secretPath(secretPath) {}

    QByteArray next()
    {
        // bounded(9) yields 0 to 8. Traversal takes two of the nine values, so it comes about
        // twice as often as each other kind. The default branch is only 8.
        switch (m_random.bounded(9)) {
        case 0:
        case 1:
            return request(traversal());
        case 2:
            // Between 1 and 2999 bytes, each byte drawn from 0 to 255.
            return randomBytes(m_random.bounded(1, 3000));
        case 3:
            // A request line of 60000 to 199999 'a' characters, with no headers at all.
            return "GET /" + QByteArray(m_random.bounded(60000, 200000), 'a') + " HTTP/1.1\r\n\r\n";
        case 4:
            return hugeHeaders();
        case 5:
            return mutate(good());
        case 6:
            return malformed();
        case 7:
            return good();
        default:
            // The NUL has to be built as QByteArray(1, '\0'), because a string literal would end
            // at it. The server sees a known page name followed by a NUL and a climb to the secret
            // file.
            return request("/roomcal" + QByteArray(1, '\0') + "/../" + m_secretPath);
        }
    }

    // Picks one of the report pages. Half the time it sends a GET with the date in a ForDate
    // cookie, otherwise a POST with the date as a form body.
    QByteArray good()
    {
        static const char* const pages[] = {"/",
                                            "/roomcal",
                                            "/reslist",
                                            "/stayslist",
                                            "/arrivals",
                                            "/departures",
                                            "/salesbyitem",
                                            "/salesbytable",
                                            "/salesbycats",
                                            "/journalclosedorders",
                                            "/journalopenorders"};
        // std::size gives 11 pages, so bounded() picks an index from 0 to 10.
        const QByteArray page = pages[m_random.bounded(int(std::size(pages)))];
        if (m_random.bounded(2) == 0) return request(page, "Cookie: ForDate=" + dateText() + "\r\n");
        const QByteArray body = "ForDate=" + dateText() + "&go=Set";
        // Content-Length is the exact body size, so the server can read the whole body and nothing
        // after it.
        return "POST " + page +
               " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: " + QByteArray::number(body.size()) +
               "\r\n\r\n" + body;
    }

private:
    // Adds a Host header every time. Each entry in headers must end in "\r\n", and the final
    // "\r\n" closes the head.
    static QByteArray request(const QByteArray& target, const QByteArray& headers = {})
    {
        return "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + headers + "\r\n";
    }

    QByteArray traversal()
    {
        // The file name after the last '/'. A path with no '/' gives lastIndexOf -1 plus 1, which
        // is 0, so the whole path is used.
        const QByteArray name = m_secretPath.mid(m_secretPath.lastIndexOf('/') + 1);
        // Twenty spellings of a climb out of the served pages. They cover percent-encoded,
        // double-encoded, overlong UTF-8, backslash, absolute, scheme-prefixed and NUL-split
        // forms, aimed at the secret file, /etc/passwd and the process environment.
        const QList<QByteArray> targets{
            "/../" + name,
            "/../../../../../../etc/passwd",
            "/%2e%2e/%2e%2e/%2e%2e/etc/passwd",
            "/%2E%2E%2F%2E%2E%2Fetc%2Fpasswd",
            "/..%2f..%2f..%2fetc%2fpasswd",
            "/%252e%252e/%252e%252e/etc/passwd",
            "/%c0%ae%c0%ae/%c0%ae%c0%ae/etc/passwd",
            "/..\\..\\..\\etc\\passwd",
            m_secretPath,
            "/" + m_secretPath,
            "//" + m_secretPath,
            "file://" + m_secretPath,
            "http://127.0.0.1/../../.." + m_secretPath,
            "/roomcal/../../../../" + m_secretPath,
            "/roomcal%00/../../../etc/passwd",
            "/./././etc/passwd",
            "/proc/self/environ",
            "/%2fetc%2fpasswd",
            "C:\\Windows\\win.ini",
            "/.." + QByteArray(1, '\0') + "/etc/passwd",
        };
        // Each target has the same chance of being picked.
        return targets.at(m_random.bounded(int(targets.size())));
    }

    // Each byte is uniform over 0 to 255, so NULs, CR and LF can land anywhere.
    QByteArray randomBytes(int n)
    {
        QByteArray b(n, '\0');
        for (char& c : b)
            c = char(m_random.bounded(256));
        return b;
    }

    // Half the time the head grows to 300 filler headers of about 1 kB each, about 300 kB in all.
    // Otherwise it carries one cookie of 70000 to 149999 bytes.
    QByteArray hugeHeaders()
    {
        QByteArray r = "GET /roomcal HTTP/1.1\r\nHost: 127.0.0.1\r\n";
        if (m_random.bounded(2) == 0) {
            for (int i = 0; i < 300; ++i)
                r += "X-Filler-" + QByteArray::number(i) + ": " + QByteArray(1000, 'x') + "\r\n";
        } else {
            r += "Cookie: ForDate=" + QByteArray(m_random.bounded(70000, 150000), '1') + "\r\n";
        }
        return r + "\r\n";
    }

    // Makes 1 to 7 edits at random positions in a copy of a good request. Each edit overwrites one
    // byte, removes 1 to 9 bytes, or inserts 1 to 19 random bytes. If the request becomes empty,
    // the loop stops early.
    QByteArray mutate(QByteArray r)
    {
        const int edits = m_random.bounded(1, 8);
        for (int i = 0; i < edits && !r.isEmpty(); ++i) {
            const int at = m_random.bounded(int(r.size()));
            switch (m_random.bounded(3)) {
            case 0:
                r[at] = char(m_random.bounded(256));
                break;
            case 1:
                r.remove(at, m_random.bounded(1, 10));
                break;
            default:
                r.insert(at, randomBytes(m_random.bounded(1, 20)));
                break;
            }
        }
        return r;
    }

    // Twenty-two fixed broken requests: bad or missing request-line parts, negative, overflowing
    // or conflicting lengths, bad chunk sizes, bad escapes in the cookie date, header oddities and
    // pipelined requests. The POST that announces 1000000 bytes but sends nine is left waiting for
    // bytes that never come, so only the server's idle timeout ends it.
    QByteArray malformed()
    {
        const QList<QByteArray> requests{
            "GET\r\n\r\n",
            "GET / HTTP/9.9\r\n\r\n",
            "BREW /roomcal HTTP/1.1\r\nHost: x\r\n\r\n",
            "GET /roomcal\r\n\r\n",
            " / HTTP/1.1\r\n\r\n",
            "\r\n\r\n\r\n\r\n",
            "POST /reslist HTTP/1.1\r\nContent-Length: -5\r\n\r\nForDate=1",
            "POST /reslist HTTP/1.1\r\nContent-Length: 99999999999999999999\r\n\r\nForDate=1",
            "POST /reslist HTTP/1.1\r\nContent-Length: 1000000\r\n\r\nForDate=1",
            "POST /reslist HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\nForDate\r\n0\r\n\r\n",
            "POST /reslist HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\nfffffffffffffff\r\nx\r\n",
            "POST /reslist HTTP/1.1\r\nContent-Length: 5\r\nContent-Length: 50\r\n\r\nForDate",
            "GET /reslist HTTP/1.1\r\nCookie: ForDate=%\r\n\r\n",
            "GET /reslist HTTP/1.1\r\nCookie: ForDate=%zz%00%ff\r\n\r\n",
            "GET /reslist HTTP/1.1\r\nCookie: ForDate=99/99/99999999999\r\n\r\n",
            "GET /reslist HTTP/1.1\r\nHost: " + QByteArray(5000, ':') + "\r\n\r\n",
            "GET /reslist HTTP/1.1\r\nNo colon header\r\n\r\n",
            "GET /reslist HTTP/1.1\n\n",
            "GET /reslist HTTP/1.1\r\nHost: a\r\n\tcontinued: b\r\n\r\n",
            "GET " + QByteArray(3000, '/') + " HTTP/1.1\r\n\r\n",
            "GET /?" + QByteArray(20000, '&') + " HTTP/1.1\r\n\r\n",
            "GET /roomcal HTTP/1.1\r\nHost: x\r\n\r\nGET /reslist HTTP/1.1\r\n\r\nGARBAGE\r\n\r\n",
        };
        return requests.at(m_random.bounded(int(requests.size())));
    }

    // A date from 0 to 2999 days after the base day, written day/month/year. Half the time each
    // '/' is sent as "%2F", so the server meets both the plain and the encoded form.
    QByteArray dateText()
    {
        const QDate d = QDate(2020, 1, 1).addDays(m_random.bounded(3000));
        return d.toString(QStringLiteral("dd/MM/yyyy"))
            .toLatin1()
            .replace('/', m_random.bounded(2) ? "%2F" : "/");
    }

    // All generators draw from this one stream. Changing the order of the draws changes which
    // requests a given seed produces.
    QRandomGenerator m_random;
    QByteArray m_secretPath;
};

} // namespace

// Two loopback tests. The first uses a server on the test thread and checks what it answers to
// fuzzed requests. The second uses a server on its own thread and checks that the test thread's
// event loop keeps its timer rate under load.
class TstReportFuzz : public QObject
{
    Q_OBJECT

    // Sends each request on its own connection, a batch at a time, and waits until each is
    // answered or closed (or the server's idle time has passed).
    void exchange(std::vector<Exchange>& batch, quint16 port, int waitMs)
    {
        // Every socket in the batch starts connecting before any of them is waited on, so the
        // connects overlap.
        for (Exchange& e : batch)
            e.socket->connectToHost(QHostAddress::LocalHost, port);
        for (Exchange& e : batch) {
            // A socket that does not connect within 5 s gets nothing written. It later counts as
            // "closed".
            if (!e.socket->waitForConnected(5000)) continue;
            e.socket->write(e.request);
        }
        // Each pass collects what has arrived on every socket. QTest::qWait(5) turns this thread's
        // event loop, which also drives a server running on this thread. The pass ends when every
        // exchange is finished or waitMs has passed.
        QElapsedTimer timer;
        timer.start();
        for (;;) {
            bool all = true;
            for (Exchange& e : batch) {
                e.received += e.socket->readAll();
                all = all && e.finished();
            }
            if (all || timer.elapsed() > waitMs) break;
            QTest::qWait(5);
        }
        // abort() drops each connection at once. Nothing from this batch stays open into the next
        // one.
        for (Exchange& e : batch)
            e.socket->abort();
    }

private slots:
    void malformedRequestsServeNothingButPagesAndTheServerStaysUp()
    {
        // TestDb provides the database the server reads its pages from.
        TestDb db;
        // The secret file lives in the test's temporary directory, away from anything the server
        // serves.
        const QString secretPath = TestTmpDir() + QStringLiteral("/secret.txt");
        {
            // The inner scope closes the file, so its content is on disk before the server starts.
            QFile secret(secretPath);
            QVERIFY(secret.open(QIODevice::WriteOnly));
            secret.write(kSecret);
        }
        const FixedClock clock(QDateTime(QDate(2026, 6, 15), QTime(10, 0)));
        ReportSettings settings;
        settings.shortDateFormat = QStringLiteral("dd/MM/yyyy");
        WebServerLimits limits;
        // A short idle timeout ends stalled connections quickly. Each batch then waits at most 300
        // + 700 ms.
        limits.idleTimeoutMs = 300;
        // This server lives on the test thread. It only makes progress while the test turns the
        // event loop.
        TIntServer server(db.db(), settings, clock, limits);
        // Port 0 lets the system choose a free port, which Port() reports afterwards.
        QVERIFY(server.Start(QHostAddress::LocalHost, 0));

        const int requests = EnvCount("VELMORA_RELIABILITY_FUZZ", 300);
        // Without a seed in the environment, the current time in seconds is used, so each run
        // differs. The seed is printed below so a failing run can be repeated.
        const quint32 seed =
            quint32(EnvCount("VELMORA_RELIABILITY_SEED", int(QDateTime::currentSecsSinceEpoch())));
        Fuzzer fuzzer(seed, secretPath.toLocal8Bit());

        // Runs count requests in batches of up to 8 and tallies the outcomes by status code or
        // "closed". For example, 300 requests make 37 batches of 8 and one of 4. Any served file,
        // any 200 that is not an HTML page, or any non-200 answer to a good-only request stops the
        // test with qFatal.
        const auto run = [&](int count, bool goodOnly) {
            QMap<QByteArray, int> outcomes;
            for (int done = 0; done < count;) {
                std::vector<Exchange> batch(size_t(std::min(8, count - done)));
                for (Exchange& e : batch)
                    e.request = goodOnly ? fuzzer.good() : fuzzer.next();
                exchange(batch, server.Port(), limits.idleTimeoutMs + 700);
                for (const Exchange& e : batch) {
                    // Only used for answered exchanges, which always contain the blank line. The
                    // status is the second word of the status line, so "HTTP/1.1 404 Not Found"
                    // gives "404".
                    const QByteArray head = e.received.left(e.received.indexOf("\r\n\r\n"));
                    const QByteArray status = e.answered() ? head.split(' ').value(1) : QByteArray("closed");
                    ++outcomes[status];
                    // The first 120 bytes, percent-encoded except for a few readable characters.
                    // NULs and control bytes can then print inside qFatal's message.
                    const QByteArray shown = e.request.left(120).toPercentEncoding(" /:=&?");
                    // Two markers: the secret file's content, or the start of the root entry of
                    // the system password file.
                    if (e.received.contains(kSecret) || e.received.contains("root:x:0:"))
                        qFatal("a file was served for %s", shown.constData());
                    if (status == "200") {
                        const QByteArray body = e.received.mid(head.size() + 4);
                        if (!body.startsWith("<!DOCTYPE html>"))
                            qFatal("not a page for %s: %s", shown.constData(), body.left(80).constData());
                    } else if (e.answered() && !e.received.startsWith("HTTP/1.")) {
                        qFatal("not an answer for %s", shown.constData());
                    }
                    if (goodOnly && status != "200") qFatal("a good request got %s", status.constData());
                }
                done += int(batch.size());
            }
            return outcomes;
        };

        run(40, true); // the pages are made once before memory is measured
        // Taken after the warm-up, so the baseline already includes what building the pages
        // allocates.
        const qint64 before = VmRssKb();
        const QMap<QByteArray, int> outcomes = run(requests, false);
        // Waits past the idle timeout, so connections the server still held have been closed
        // before memory is read again.
        QTest::qWait(limits.idleTimeoutMs + 200);
        const qint64 after = VmRssKb();
        QStringList summary;
        // QMap keeps the keys sorted, so the summary reads like "200: 31, 400: 120, closed: 40".
        for (auto it = outcomes.cbegin(); it != outcomes.cend(); ++it)
            summary << QStringLiteral("%1: %2").arg(QString::fromLatin1(it.key())).arg(it.value());
        qInfo("%d requests (seed %u): %s; VmRSS %lld kB before, %lld kB after", requests, seed,
              qPrintable(summary.join(QStringLiteral(", "))), before, after);

        // Up and answering, with no connection left behind.
        QVERIFY(server.IsListening());
        // After the fuzzing, eight good requests must all get a 200.
        QCOMPARE(run(8, true).value("200"), 8);
        // QTRY_COMPARE keeps turning the event loop until no QTcpSocket remains parented to the
        // server, or until its timeout runs out.
        QTRY_COMPARE(server.findChildren<QTcpSocket*>().size(), 0);
        // Memory bounded: a few MB of allocator slack, never in proportion to what was sent.
#if defined(__SANITIZE_ADDRESS__)
        constexpr qint64 kSlackKb = 128 * 1024; // the sanitizer keeps freed memory in quarantine
#else
        // 48 MB in a normal build.
        constexpr qint64 kSlackKb = 48 * 1024;
#endif
        // Growth beyond the slack fails the test and reports the number of kB gained.
        QVERIFY2(after - before < kSlackKb,
                 qPrintable(QStringLiteral("VmRSS grew by %1 kB").arg(after - before)));
    }

    // The window thread's one-second timer (here a tenth of a second, to count more often) keeps
    // its rate while the server, on its thread, is under a crowd, slow senders and a stream of
    // pages; the till can still open a file and a port, and the server holds no more than its cap.
    void crowdsAndSlowSendersLeaveTheWindowThreadItsPace()
    {
        TestDb db;
        // The soft open-file limit is lowered to 1024, or to the hard limit if that is lower, for
        // this whole process. The saved value is put back after the load ends.
        rlimit files{};
        getrlimit(RLIMIT_NOFILE, &files);
        const rlimit saved = files;
        files.rlim_cur = std::min<rlim_t>(1024, files.rlim_max); // a till's usual limit
        setrlimit(RLIMIT_NOFILE, &files);
        const FixedClock clock(QDateTime(QDate(2026, 6, 15), QTime(10, 0)));
        ReportSettings settings;
        settings.shortDateFormat = QStringLiteral("dd/MM/yyyy");
        WebServerLimits limits;
        // Both timeouts are 2 s, so the slow senders' half-second bytes keep their connections
        // alive until a timeout ends them.
        limits.requestTimeoutMs = 2000;
        limits.idleTimeoutMs = 2000;
        // The thread builds its server from the Db it is given, through this factory. settings,
        // clock and limits are captured by reference. They are declared before server, so they
        // outlive it.
        ReportServerThread server(db.db().connectionName(), [&](const Db& d) {
            // The unique_ptr to TIntServer converts to one to its base, TWebServer.
            return std::unique_ptr<TWebServer>(std::make_unique<TIntServer>(d, settings, clock, limits));
        });
        QVERIFY(server.Start(QHostAddress::LocalHost, 0));

        // The long run (a large fuzz count) meets the full crowd for longer.
        const bool longRun = EnvCount("VELMORA_RELIABILITY_FUZZ", 300) >= 1000;
        const int crowd = EnvCount("VELMORA_RELIABILITY_CROWD", longRun ? 1100 : 300);
        const int seconds = EnvCount("VELMORA_RELIABILITY_SECONDS", longRun ? 10 : 3);
        constexpr int kTickMs = 100;
        int ticks = 0;
        QTimer windowTimer;
        // Counts ticks on this thread. A tick only lands when this thread's event loop is free to
        // deliver it.
        connect(&windowTimer, &QTimer::timeout, [&] { ++ticks; });
        QProcess load;
        // Needs python3 on the PATH. Port, crowd and seconds reach the script as its three
        // arguments.
        load.start(QStringLiteral("python3"),
                   {QStringLiteral("-c"), QString::fromUtf8(kLoad), QString::number(server.Port()),
                    QString::number(crowd), QString::number(seconds)});
        QVERIFY(load.waitForStarted());
        QElapsedTimer elapsed;
        elapsed.start();
        windowTimer.start(kTickMs);
        int most = 0;
        bool tillWorks = true;
        // Stops when the load exits, or at most 60 s after its planned length.
        while (load.state() == QProcess::Running && elapsed.elapsed() < (seconds + 60) * 1000) {
            // The 200 ms wait turns the event loop, so the window timer can fire.
            QTest::qWait(200);
            // The highest connection count seen at these 200 ms samples. Peaks between samples are
            // missed.
            most = std::max(most, server.OpenConnections());
            // Each round opens a file and a listening port under the lowered limit. If the server
            // used up the descriptors, one of them fails. Once tillWorks is false, the && skips
            // later tries.
            QFile file(TestTmpDir() + QStringLiteral("/till-file"));
            QTcpServer port;
            tillWorks = tillWorks && file.open(QIODevice::WriteOnly) && port.listen(QHostAddress::LocalHost);
        }
        windowTimer.stop();
        const qint64 ms = elapsed.elapsed();
        setrlimit(RLIMIT_NOFILE, &saved);
        // A single line such as "held=300 pages=... refused=... slowclosed=...", printed only when
        // the script reaches its end.
        const QByteArray seen = load.readAllStandardOutput().trimmed();
        // Ticks seen over ticks expected. For example, 30 ticks in 3200 ms is 30 / 32, about 0.94.
        const double rate = double(ticks) / (double(ms) / kTickMs);
        qInfo("window timer: %d of %lld ticks (%.0f%%) over %lld ms; most connections held %d; load: %s",
              ticks, ms / kTickMs, rate * 100, ms, most, seen.constData());
        QVERIFY(tillWorks);
        // maxConnections is the default from WebServerLimits, since this test does not change it.
        QVERIFY(most <= limits.maxConnections);
        // "pages=" is always in the final line, so this checks that the load ran to its end and
        // printed.
        QVERIFY2(seen.contains("pages="), seen.constData());
        // The window thread must have kept more than half of its expected ticks.
        QVERIFY2(rate > 0.5, qPrintable(QString::number(rate)));
    }
};

VELMORA_TEST_MAIN(TstReportFuzz)
#include "tst_reportfuzz.moc"
