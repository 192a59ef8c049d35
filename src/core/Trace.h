// Trace markers: fixed points in the code that tests can observe. No effect in production.
#pragma once

#include <QString>
#include <functional>

namespace velmora {

using TraceSink = std::function<void(const QString&)>;

void TraceMark(const QString& marker);
// Installs a sink that receives every marker (tests); pass {} to remove it.
void SetTraceSink(TraceSink sink);

} // namespace velmora
