// The receipt-printer simulator program for device tests: started on free ports with its control
// port, its printout read back, its state switched as a user of the demonstration would.
// Needs VELMORA_PRINTER_SIM (the program's path) defined by the test's build.
#pragma once

#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

namespace velmora::test {

struct PrinterSim
{
    QTemporaryDir dir;
    QProcess process;
    QString tcpPort, pty, controlPort;

    // False when the program did not come up within a few seconds.
    bool start(const QStringList& extraArgs = {})
    {
        const QString ready = dir.filePath(QStringLiteral("ready"));
        process.start(QStringLiteral(VELMORA_PRINTER_SIM),
                      QStringList{QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--pty"),
                                  QStringLiteral("--control-port"), QStringLiteral("0"),
                                  QStringLiteral("--ready"), ready, QStringLiteral("--out"), outPath()} +
                          extraArgs);
        if (!process.waitForStarted()) return false;
        for (int i = 0; i < 100 && !QFile::exists(ready); ++i)
            QTest::qWait(50);
        QFile f(ready);
        if (!f.open(QIODevice::ReadOnly)) return false;
        for (const QString& line : QString::fromUtf8(f.readAll()).split(u'\n')) {
            if (line.startsWith(QLatin1String("tcp "))) tcpPort = line.mid(4);
            if (line.startsWith(QLatin1String("pty "))) pty = line.mid(4);
            if (line.startsWith(QLatin1String("control "))) controlPort = line.mid(8);
        }
        return !tcpPort.isEmpty() && !pty.isEmpty() && !controlPort.isEmpty();
    }
    ~PrinterSim()
    {
        if (process.state() != QProcess::NotRunning) {
            process.terminate();
            process.waitForFinished();
        }
    }

    QString tcpAddress() const { return QStringLiteral("tcp:127.0.0.1:") + tcpPort; }
    QString outPath() const { return dir.filePath(QStringLiteral("out.txt")); }
    QString printout() const
    {
        QFile f(outPath());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    // Sends a control command ("off", "paper-out", "slow 500" ...); returns the answer line.
    QString command(const QString& line)
    {
        QTcpSocket s;
        s.connectToHost(QStringLiteral("127.0.0.1"), quint16(controlPort.toUInt()));
        if (!s.waitForConnected(3000)) return s.errorString();
        s.write((line + u'\n').toUtf8());
        while (!s.canReadLine())
            if (!s.waitForReadyRead(3000)) return QStringLiteral("no answer");
        return QString::fromUtf8(s.readLine()).trimmed();
    }
};

} // namespace velmora::test
