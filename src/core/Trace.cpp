/*
 * Forwards each marker to one process-wide sink held in a function-local static, and does nothing
 * while no sink is set.
 */
#include "core/Trace.h"

namespace velmora {

namespace {
TraceSink& sink()
{
    static TraceSink s;
    return s;
}
} // namespace

void TraceMark(const QString& marker)
{
    if (sink()) sink()(marker);
}

void SetTraceSink(TraceSink s)
{
    sink() = std::move(s);
}

} // namespace velmora
