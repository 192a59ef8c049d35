// The text of a client-library status vector, for the places that call the client library
// directly (the driver, creating a database file, reading a plan).
#pragma once

#include <QString>
#include <ibase.h>

namespace velmora {

// Empty when the call did not fail; the messages are joined by separator.
inline QString FbStatusText(const ISC_STATUS* status, const QString& separator = QStringLiteral("\n"))
{
    QString out;
    char buf[512];
    const ISC_STATUS* s = status;
    while (fb_interpret(buf, sizeof buf, &s)) {
        if (!out.isEmpty()) out += separator;
        out += QString::fromLocal8Bit(buf);
    }
    return out;
}

} // namespace velmora
