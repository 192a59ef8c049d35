#include "core/SingleInstance.h"
#include "support/TestMain.h"

#include <QFile>
#include <QLocalServer>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <QSignalSpy>

using namespace velmora;

class TstSingleInstance : public QObject
{
    Q_OBJECT
private slots:
    void secondStartActivatesTheFirst()
    {
        const QString exe = QStringLiteral("/opt/velmora/test-%1/velmora").arg(QCoreApplication::applicationPid());
        SingleInstanceGuard first;
        int activated = 0;
        first.setActivateHandler([&] { ++activated; });
        QVERIFY(!first.CheckPreviousInstance(exe));

        SingleInstanceGuard second;
        QVERIFY(second.CheckPreviousInstance(exe));
        QTRY_COMPARE(activated, 1);
    }

    void deadSocketOfACrashedCopyDoesNotLockOut()
    {
        const QString exe = QStringLiteral("/opt/velmora/crashed-%1/velmora").arg(QCoreApplication::applicationPid());
        {
            // A crashed copy leaves its socket file behind with nobody listening.
            QLocalServer probe;
            QVERIFY(probe.listen(SingleInstanceGuard::SocketName(exe)));
            const QByteArray path = QFile::encodeName(probe.fullServerName());
            probe.close();
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un addr{};
            addr.sun_family = AF_UNIX;
            qstrncpy(addr.sun_path, path.constData(), sizeof addr.sun_path);
            QCOMPARE(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
            ::close(fd);
            QVERIFY(QFile::exists(QFile::decodeName(path)));
        }
        SingleInstanceGuard guard;
        QVERIFY(!guard.CheckPreviousInstance(exe));
    }

    void socketNameIgnoresBackslashes()
    {
        QCOMPARE(SingleInstanceGuard::SocketName(QStringLiteral("C:\\a\\b")),
                 SingleInstanceGuard::SocketName(QStringLiteral("C:ab")));
    }
};

VELMORA_TEST_MAIN(TstSingleInstance)
#include "tst_singleinstance.moc"
