// The text of a client-library status vector, for the few places that call the client library
// directly (creating a database file, reading a plan).
#pragma once

#include <QString>
#include <ibase.h>

namespace velmora {

inline QString FbStatusText(const ISC_STATUS* status)
{
    QString out;
    char buf[512];
    const ISC_STATUS* s = status;
    while (fb_interpret(buf, sizeof buf, &s)) {
        if (!out.isEmpty()) out += QLatin1Char('\n');
        out += QString::fromLocal8Bit(buf);
    }
    return out;
}

} // namespace velmora
