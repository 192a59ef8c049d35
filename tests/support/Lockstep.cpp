/*
 * Starts two copies of one program with the same arguments, waits until each prints "ready", then
 * releases both with "go" and gathers their results. The first failure ends the run with a message
 * in error.
 */
#include "support/Lockstep.h"

#include <QProcess>

namespace velmora::test {

LockstepOutcome RunTwoInLockstep(const QString& program, const QStringList& args, int timeoutMs)
{
    LockstepOutcome r;
    QProcess two[2];
    for (QProcess& p : two)
        p.start(program, args);
    for (QProcess& p : two) {
        // A partial line does not count, so waiting repeats until a whole line is buffered; a
        // timeout reports what the process wrote to standard error.
        while (!p.canReadLine()) {
            if (!p.waitForReadyRead(timeoutMs)) {
                r.error = QStringLiteral("not ready: ") + QString::fromUtf8(p.readAllStandardError());
                return r;
            }
        }
        const QByteArray line = p.readLine().trimmed();
        if (line != "ready") {
            r.error =
                QStringLiteral("not ready: ") + QString::fromUtf8(line + '\n' + p.readAllStandardError());
            return r;
        }
    }
    // QProcess writes from its buffer only while waiting: send both before waiting on either.
    for (QProcess& p : two)
        p.write("go\n");
    for (QProcess& p : two)
        p.waitForBytesWritten(10000);
    for (QProcess& p : two) {
        const bool ended = p.waitForFinished(timeoutMs);
        r.stderrText += QString::fromUtf8(p.readAllStandardError());
        // A timeout, crash or nonzero exit code fails the run, and the second process is then not
        // examined.
        if (!ended || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
            r.error = QStringLiteral("failed: ") + r.stderrText;
            return r;
        }
        r.output << p.readAllStandardOutput().trimmed();
    }
    return r;
}

} // namespace velmora::test
