// Two copies of a helper program, two workstations, run in lock step: each prints "ready" once
// it has read what it is about to change, and both are told "go" together, so that neither
// writes before the other has read.
#pragma once

#include <QByteArrayList>
#include <QString>
#include <QStringList>

namespace velmora::test {

struct LockstepOutcome
{
    QString error;         // empty when both got ready and ended with exit code 0
    QByteArrayList output; // each one's standard output after "ready", trimmed
    QString stderrText;    // what both wrote to standard error
};

LockstepOutcome RunTwoInLockstep(const QString& program, const QStringList& args, int timeoutMs = 60000);

} // namespace velmora::test
