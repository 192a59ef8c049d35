#include "StatementRecorder.h"

#include <QSqlDatabase>
#include <dlfcn.h>

// The executable defines the driver entry points that the operations call; each one notes the
// call and forwards to Qt's own definition found behind it. Only code linked into this program
// goes through here.

namespace velmora::bench {

namespace {
bool g_recording = false;
QList<RecordedStep> g_steps;

template <class Fn> Fn next(const char* mangled)
{
    void* f = dlsym(RTLD_NEXT, mangled);
    if (!f) qFatal("bench: %s not found in the Qt library", mangled);
    return reinterpret_cast<Fn>(f);
}
} // namespace

void StartRecording()
{
    g_steps.clear();
    g_recording = true;
}

QList<RecordedStep> StopRecording()
{
    g_recording = false;
    return std::exchange(g_steps, {});
}

} // namespace velmora::bench

using velmora::bench::g_recording;
using velmora::bench::g_steps;
using velmora::bench::RecordedStep;

bool QSqlQuery::exec()
{
    using Fn = bool (*)(QSqlQuery*);
    static const Fn real = velmora::bench::next<Fn>("_ZN9QSqlQuery4execEv");
    if (g_recording) g_steps << RecordedStep{RecordedStep::Kind::Statement, lastQuery(), boundValues()};
    return real(this);
}

bool QSqlDatabase::transaction()
{
    using Fn = bool (*)(QSqlDatabase*);
    static const Fn real = velmora::bench::next<Fn>("_ZN12QSqlDatabase11transactionEv");
    if (g_recording) g_steps << RecordedStep{RecordedStep::Kind::Begin, {}, {}};
    return real(this);
}

bool QSqlDatabase::commit()
{
    using Fn = bool (*)(QSqlDatabase*);
    static const Fn real = velmora::bench::next<Fn>("_ZN12QSqlDatabase6commitEv");
    if (g_recording) g_steps << RecordedStep{RecordedStep::Kind::Commit, {}, {}};
    return real(this);
}

bool QSqlDatabase::rollback()
{
    using Fn = bool (*)(QSqlDatabase*);
    static const Fn real = velmora::bench::next<Fn>("_ZN12QSqlDatabase8rollbackEv");
    if (g_recording) g_steps << RecordedStep{RecordedStep::Kind::Rollback, {}, {}};
    return real(this);
}
