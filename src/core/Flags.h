// CHAR(1) flags: only the exact text "1" (padding trimmed) is true.
#pragma once

#include <QString>
#include <QVariant>

namespace velmora {

inline bool IsFlagSet(const QVariant& v)
{
    return !v.isNull() && v.toString().trimmed() == QLatin1String("1");
}

inline QString FlagText(bool b)
{
    return b ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace velmora
