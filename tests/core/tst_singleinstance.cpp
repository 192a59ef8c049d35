/*
 * Exercises SingleInstanceGuard on one machine. A second guard for the same executable path finds
 * the first and triggers its activate handler. A socket file and lock file left by a dead process
 * do not block a new start. Twenty real races between two instance_probe processes each end with
 * exactly one "first" and one "second". Each test builds its executable path from this process's
 * pid, and the race also uses the round number, so socket and lock names never meet those of
 * another run or round.
 */
#include "core/SingleInstance.h"
#include "support/TestMain.h"

#include <QFile>
#include <QLocalServer>
#include <QProcess>
#include <QSignalSpy>
#include <QSysInfo>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace velmora;

class TstSingleInstance : public QObject
{
    Q_OBJECT
private slots:
    void secondStartActivatesTheFirst()
    {
        const QString exe =
            QStringLiteral("/opt/velmora/test-%1/velmora").arg(QCoreApplication::applicationPid());
        SingleInstanceGuard first;
        int activated = 0;
        first.setActivateHandler([&] { ++activated; });
        // False means no earlier instance was found, so this guard now holds the claim that the
        // second guard must discover.
        QVERIFY(!first.CheckPreviousInstance(exe));

        SingleInstanceGuard second;
        QVERIFY(second.CheckPreviousInstance(exe));
        // The activation request arrives asynchronously, so QTRY_COMPARE keeps the event loop
        // running until the handler has counted it once.
        QTRY_COMPARE(activated, 1);
    }

    void deadSocketOfACrashedCopyDoesNotLockOut()
    {
        const QString exe =
            QStringLiteral("/opt/velmora/crashed-%1/velmora").arg(QCoreApplication::applicationPid());
        {
            // A crashed copy leaves its socket file behind with nobody listening.
            QLocalServer probe;
            // Listening under the guard's own socket name yields the full path the guard will
            // check. Closing removes that file again, which is why it is recreated by hand below.
            QVERIFY(probe.listen(SingleInstanceGuard::SocketName(exe)));
            const QByteArray path = QFile::encodeName(probe.fullServerName());
            probe.close();
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un addr{};
            addr.sun_family = AF_UNIX;
            qstrncpy(addr.sun_path, path.constData(), sizeof addr.sun_path);
            // bind alone creates the socket file. The descriptor is closed without listen, leaving
            // a file that accepts no connection, as a crashed copy would.
            QCOMPARE(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
            ::close(fd);
            QVERIFY(QFile::exists(QFile::decodeName(path)));
        }
        {
            // ... and its claim, held by a process that is gone.
            QProcess gone;
            gone.start(QStringLiteral("true"));
            QVERIFY(gone.waitForStarted());
            // The pid is read while the process is alive. After waitForFinished it names a process
            // that has exited.
            const qint64 pid = gone.processId();
            QVERIFY(gone.waitForFinished());
            QFile lock(SingleInstanceGuard::LockFilePath(exe));
            QVERIFY(lock.open(QIODevice::WriteOnly));
            // The lock holds three newline-ended lines: the dead pid, a name, and this machine's
            // host name. The guard must recognise it as a claim whose owner is gone.
            lock.write(QByteArray::number(pid) + "\nvelmora\n" + QSysInfo::machineHostName().toUtf8() + "\n");
        }
        SingleInstanceGuard guard;
        // False despite both leftovers: the guard took over instead of reporting an earlier
        // instance.
        QVERIFY(!guard.CheckPreviousInstance(exe));
    }

    // Two copies started together: the lock decides, exactly one keeps running and the other
    // asks it to come forward.
    void twoStartsAtTheSameInstantLeaveOneRunning()
    {
        const QString probe = QCoreApplication::applicationDirPath() + QStringLiteral("/instance_probe");
        for (int round = 0; round < 20; ++round) {
            const QString exe = QStringLiteral("/opt/velmora/race-%1-%2/velmora")
                                    .arg(QCoreApplication::applicationPid())
                                    .arg(round);
            QProcess a, b;
            a.start(probe, {exe});
            b.start(probe, {exe});
            QVERIFY(a.waitForStarted() && b.waitForStarted());
            QVERIFY(a.waitForReadyRead(10000) && b.waitForReadyRead(10000));
            const QByteArray lineA = a.readLine().trimmed(), lineB = b.readLine().trimmed();
            // Counting both roles across the two lines catches the case where both processes
            // report the same role.
            QCOMPARE(QList<QByteArray>({lineA, lineB}).count("first"), 1);
            QCOMPARE(QList<QByteArray>({lineA, lineB}).count("second"), 1);
            QProcess& first = lineA == "first" ? a : b;
            QProcess& second = lineA == "first" ? b : a;
            QVERIFY(second.waitForFinished(10000));
            QCOMPARE(second.exitCode(), 0);
            QCOMPARE(first.state(), QProcess::Running);
            // The "activated" line may already be buffered behind the first line read earlier, so
            // the test waits only when no full line is there yet.
            if (!first.canReadLine()) QVERIFY(first.waitForReadyRead(10000));
            QCOMPARE(first.readLine().trimmed(), QByteArray("activated"));
            // After its input is closed, the first probe must finish within ten seconds with exit
            // code 0.
            first.closeWriteChannel();
            QVERIFY(first.waitForFinished(10000));
            QCOMPARE(first.exitCode(), 0);
        }
    }

    void socketNameIgnoresBackslashes()
    {
        // "C:\\a\\b" and "C:ab" must give the same name, so backslashes are dropped rather than
        // replaced by another character.
        QCOMPARE(SingleInstanceGuard::SocketName(QStringLiteral("C:\\a\\b")),
                 SingleInstanceGuard::SocketName(QStringLiteral("C:ab")));
    }
};

VELMORA_TEST_MAIN(TstSingleInstance)
#include "tst_singleinstance.moc"
