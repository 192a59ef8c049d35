#include "printing/ScriptEngine.h"

#include <QRegularExpression>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <lua.hpp>
#include <string>

// Lua reports errors with longjmp: a C function called by Lua holds no object with a destructor at
// the point where it raises one.

namespace velmora {

namespace {

constexpr char kChunkName[] = "=template";
constexpr int kHookEvery = 1000; // instructions between two calls of the count hook
constexpr std::size_t kClosingSlack = 64 * 1024;
constexpr std::size_t kMaxPatternLength = 256;

struct Run
{
    std::size_t used = 0;
    std::size_t limit = 0;
    qint64 instructionsLeft = 0; // the VM's instructions and the library's work both count here
    qint64 instructions = 0;
    qint64 milliseconds = 0;
    std::chrono::steady_clock::time_point deadline;
    std::size_t outputLimit = 0;
    std::string output;
    bool aborted = false;  // a limit was reached: nothing may catch the error any more
    bool limitHit = false; // a limit refused something, caught or not
    bool memoryError = false;
    int line = 0;       // where the error was raised, when known
    int memoryLine = 0; // where memory was last refused
    lua_State* L = nullptr;
};

// The allocator's data is the Run: reaching it needs no stack space.
Run& runOf(lua_State* L)
{
    void* ud = nullptr;
    lua_getallocf(L, &ud);
    return *static_cast<Run*>(ud);
}

int currentLine(lua_State* L, int fromLevel)
{
    lua_Debug ar;
    for (int level = fromLevel; lua_getstack(L, level, &ar); ++level) {
        if (lua_getinfo(L, "Sl", &ar) && ar.currentline > 0) return ar.currentline;
    }
    return 0;
}

void* allocate(void* ud, void* ptr, std::size_t osize, std::size_t nsize)
{
    Run* r = static_cast<Run*>(ud);
    const std::size_t old = ptr ? osize : 0;
    if (nsize == 0) {
        std::free(ptr);
        r->used -= old;
        return nullptr;
    }
    if (nsize > old && r->used - old + nsize > r->limit) {
        if (r->L) r->memoryLine = currentLine(r->L, 0);
        return nullptr;
    }
    void* p = std::realloc(ptr, nsize);
    if (p) r->used = r->used - old + nsize;
    return p;
}

[[noreturn]] void raiseAt(lua_State* L, const char* message)
{
    Run& r = runOf(L);
    const int line = currentLine(L, 0);
    if (r.line == 0) r.line = line;
    lua_pushstring(L, message);
    lua_error(L);
    std::abort(); // not reached
}

// Ends the run at a limit; nothing may catch it any more. The message names the limit.
[[noreturn]] void abortRun(lua_State* L, const char* what, qint64 limit, const char* unit)
{
    Run& r = runOf(L);
    r.aborted = r.limitHit = true;
    char message[128];
    std::snprintf(message, sizeof message, "%s (more than %lld %s)", what, static_cast<long long>(limit),
                  unit);
    raiseAt(L, message);
}

void checkLimits(lua_State* L)
{
    Run& r = runOf(L);
    if (r.aborted || r.instructionsLeft < 0)
        abortRun(L, "the script runs too long", r.instructions, "instructions");
    if (std::chrono::steady_clock::now() > r.deadline)
        abortRun(L, "the script runs too long", r.milliseconds, "ms");
}

void countHook(lua_State* L, lua_Debug*)
{
    runOf(L).instructionsLeft -= kHookEvery;
    checkLimits(L);
}

// Work done inside the library, where the count hook does not reach, is charged before it is done.
void charge(lua_State* L, double units)
{
    Run& r = runOf(L);
    r.instructionsLeft -= units > double(r.instructions) ? r.instructions + 1 : qint64(units);
    checkLimits(L);
}

int luaPuts(lua_State* L)
{
    Run& r = runOf(L);
    const int n = lua_gettop(L);
    for (int i = 1; i <= n; ++i) {
        std::size_t len = 0;
        const char* s = luaL_tolstring(L, i, &len);
        if (r.output.size() + len > r.outputLimit)
            abortRun(L, "the script writes too much", qint64(r.outputLimit), "bytes");
        r.output.append(s, len);
        lua_pop(L, 1);
    }
    return 0;
}

// pcall that cannot catch a reached limit.
int luaGuardedPcall(lua_State* L)
{
    luaL_checkany(L, 1);
    const int status = lua_pcall(L, lua_gettop(L) - 1, LUA_MULTRET, 0);
    Run& r = runOf(L);
    if (status == LUA_ERRMEM) r.aborted = r.memoryError = true;
    if (status != LUA_OK) {
        if (r.aborted) return lua_error(L);
        lua_pushboolean(L, 0);
        lua_insert(L, -2);
        return 2;
    }
    lua_pushboolean(L, 1);
    lua_insert(L, 1);
    return lua_gettop(L);
}

int luaReadOnly(lua_State* L)
{
    return luaL_error(L, "the values of the document are read-only");
}

// Pattern items that may match more than one way or more than one character ("*", "+", "-", "?",
// "%b" and a back reference "%1".."%9"); sets and other escapes are skipped.
int repeatingItems(const char* p, std::size_t len)
{
    int count = 0;
    for (std::size_t i = 0; i < len; ++i) {
        const char c = p[i];
        if (c == '%') {
            if (i + 1 < len && p[i + 1] == 'b') {
                ++count;
                i += 3;
            } else {
                if (i + 1 < len && p[i + 1] >= '1' && p[i + 1] <= '9') ++count;
                ++i;
            }
        } else if (c == '[') {
            ++i;
            if (i < len && p[i] == '^') ++i;
            // The first character of a set is taken as it is, even "]".
            do {
                if (i < len && p[i] == '%') ++i;
                ++i;
            } while (i < len && p[i] != ']');
        } else if (c == '*' || c == '+' || c == '-' || c == '?') {
            ++count;
        }
    }
    return count;
}

// string.find, match, gmatch and gsub. A search tries every start and backtracks over every
// repeating item, so its worst case grows as the subject length to the power of (items + 1);
// when that exceeds the instruction budget the search is refused instead of running unchecked
// inside the library. Every search is charged for reading the pattern at each start.
int luaGuardedPattern(lua_State* L)
{
    std::size_t subjectLen = 0;
    std::size_t patternLen = 0;
    luaL_checklstring(L, 1, &subjectLen);
    const char* pattern = luaL_checklstring(L, 2, &patternLen);
    const bool plainFind = lua_toboolean(L, lua_upvalueindex(2)) && lua_toboolean(L, 4);
    if (!plainFind) {
        Run& r = runOf(L);
        if (patternLen > kMaxPatternLength) {
            r.limitHit = true;
            return luaL_error(L, "the pattern is too long (more than %d characters)", int(kMaxPatternLength));
        }
        const int items = repeatingItems(pattern, patternLen);
        const double work = std::pow(double(subjectLen) + 1, items + 1);
        if (work > double(r.instructions)) {
            r.limitHit = true;
            return luaL_error(L, "the pattern is too complex for a text of this length");
        }
    }
    charge(L, (double(subjectLen) + 1) * (double(patternLen) + 1));
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
    return lua_gettop(L);
}

// string.rep and table.move loop inside the library once per element, even when nothing is
// allocated (an empty text, a range of absent values): the count is held to the budget.
int luaGuardedCount(lua_State* L)
{
    const int first = int(lua_tointeger(L, lua_upvalueindex(2)));
    const int last = int(lua_tointeger(L, lua_upvalueindex(3)));
    const lua_Integer from = first == last ? 1 : luaL_checkinteger(L, first);
    const lua_Integer to = luaL_checkinteger(L, last);
    const double count = double(to) - double(from) + 1;
    Run& r = runOf(L);
    if (count > double(r.instructions)) {
        r.limitHit = true;
        return luaL_error(L, "too many repetitions");
    }
    if (first == last) {
        // rep(s, n, sep): the text it builds is held to the memory left before it is built.
        std::size_t len = 0;
        std::size_t sepLen = 0;
        luaL_checklstring(L, 1, &len);
        luaL_optlstring(L, 3, "", &sepLen);
        const double bytes = count * double(len + sepLen);
        if (bytes > double(r.limit - std::min(r.limit, r.used))) {
            r.aborted = r.memoryError = r.limitHit = true;
            r.memoryLine = currentLine(L, 0);
            return luaL_error(L, "the script uses too much memory");
        }
        charge(L, count + bytes);
    } else {
        charge(L, count);
    }
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
    return lua_gettop(L);
}

// Any other library function: charged by the sizes of the texts and tables it is given and of the
// texts it gives back, which is what its work inside the library grows with.
double sizeOf(lua_State* L, int index)
{
    switch (lua_type(L, index)) {
    case LUA_TSTRING:
        return double(lua_rawlen(L, index));
    case LUA_TTABLE: {
        const double n = double(lua_rawlen(L, index));
        return n * (1 + std::log2(n + 1)); // sorting is the costliest work on a table
    }
    default:
        return 1;
    }
}

int luaCharged(lua_State* L)
{
    double units = 1;
    const int args = lua_gettop(L);
    for (int i = 1; i <= args; ++i)
        units += sizeOf(L, i);
    charge(L, units);
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, args, LUA_MULTRET);
    const int results = lua_gettop(L);
    double produced = results;
    for (int i = 1; i <= results; ++i)
        if (lua_type(L, i) == LUA_TSTRING) produced += double(lua_rawlen(L, i));
    charge(L, produced);
    return results;
}

// Wraps every function of a library that no more particular guard holds.
void chargeLibrary(lua_State* L, const char* library)
{
    lua_getglobal(L, library);
    lua_pushnil(L);
    while (lua_next(L, -2)) {
        // A function that already has a guard of its own holds the original as an upvalue.
        const bool guarded = lua_tocfunction(L, -1) == nullptr || lua_getupvalue(L, -1, 1) != nullptr;
        if (guarded && lua_tocfunction(L, -1) == nullptr) {
            lua_pop(L, 1);
        } else if (guarded) {
            lua_pop(L, 2); // the upvalue and the function
        } else {
            lua_pushvalue(L, -2); // the key
            lua_insert(L, -2);
            lua_pushcclosure(L, luaCharged, 1);
            lua_rawset(L, -4);
        }
    }
    lua_pop(L, 1);
}

// The collector runs finalizers with the hooks switched off, so a finalizer could loop beyond any
// budget: a metatable with "__gc" is refused.
int luaGuardedSetmetatable(lua_State* L)
{
    if (lua_type(L, 2) == LUA_TTABLE) {
        lua_pushliteral(L, "__gc");
        const int type = lua_rawget(L, 2);
        lua_pop(L, 1);
        if (type != LUA_TNIL) return luaL_error(L, "finalizers are not available");
    }
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
    return lua_gettop(L);
}

void wrap(lua_State* L, const char* library, const char* name, lua_CFunction guard,
          std::initializer_list<lua_Integer> extra)
{
    lua_getglobal(L, library);
    lua_getfield(L, -1, name);
    for (const lua_Integer x : extra)
        lua_pushinteger(L, x);
    lua_pushcclosure(L, guard, 1 + int(extra.size()));
    lua_setfield(L, -2, name);
    lua_pop(L, 1);
}

void removeField(lua_State* L, const char* table, const char* name)
{
    lua_getglobal(L, table);
    lua_pushnil(L);
    lua_setfield(L, -2, name);
    lua_pop(L, 1);
}

void openSandbox(lua_State* L)
{
    luaL_requiref(L, LUA_GNAME, luaopen_base, 1);
    luaL_requiref(L, LUA_STRLIBNAME, luaopen_string, 1);
    luaL_requiref(L, LUA_TABLIBNAME, luaopen_table, 1);
    luaL_requiref(L, LUA_MATHLIBNAME, luaopen_math, 1);
    luaL_requiref(L, LUA_UTF8LIBNAME, luaopen_utf8, 1);
    lua_pop(L, 5);
    for (const char* name : {"load", "loadstring", "dofile", "loadfile", "require", "collectgarbage",
                             "rawset", "rawget", "print", "xpcall"}) {
        lua_pushnil(L);
        lua_setglobal(L, name);
    }
    // The loaded-modules table would hand the libraries out again under their names.
    lua_pushnil(L);
    lua_setfield(L, LUA_REGISTRYINDEX, LUA_LOADED_TABLE);
    removeField(L, LUA_STRLIBNAME, "dump");
    lua_getglobal(L, "setmetatable");
    lua_pushcclosure(L, luaGuardedSetmetatable, 1);
    lua_setglobal(L, "setmetatable");
    lua_pushcfunction(L, luaGuardedPcall);
    lua_setglobal(L, "pcall");
    lua_pushcfunction(L, luaPuts);
    lua_setglobal(L, "puts");
    for (const char* name : {"find", "match", "gmatch", "gsub"}) {
        lua_getglobal(L, LUA_STRLIBNAME);
        lua_getfield(L, -1, name);
        lua_pushboolean(L, std::strcmp(name, "find") == 0);
        lua_pushcclosure(L, luaGuardedPattern, 2);
        lua_setfield(L, -2, name);
        lua_pop(L, 1);
    }
    wrap(L, LUA_STRLIBNAME, "rep", luaGuardedCount, {2, 2});  // rep(s, n): n times
    wrap(L, LUA_TABLIBNAME, "move", luaGuardedCount, {2, 3}); // move(a, f, e, ...): e - f + 1
    for (const char* library : {LUA_STRLIBNAME, LUA_TABLIBNAME, LUA_UTF8LIBNAME})
        chargeLibrary(L, library);
}

void pushValue(lua_State* L, const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
        lua_pushinteger(L, v.toLongLong());
        break;
    case QMetaType::Double:
    case QMetaType::Float: {
        // Whole amounts are integers, so that they print as "25" and not "25.0".
        const double x = v.toDouble();
        if (std::isfinite(x) && x == std::trunc(x) && std::fabs(x) < 9.0e15)
            lua_pushinteger(L, lua_Integer(x));
        else
            lua_pushnumber(L, x);
        break;
    }
    case QMetaType::Bool:
        lua_pushboolean(L, v.toBool());
        break;
    default: {
        const QByteArray text = v.toString().toUtf8();
        lua_pushlstring(L, text.constData(), std::size_t(text.size()));
    }
    }
}

// The document's values: a table that only the library holds, read through "tags" and as
// globals. Both metatables are protected, so a script can neither reach nor change it.
void installValues(lua_State* L, const QVariantHash& values)
{
    lua_createtable(L, 0, int(values.size()));
    for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
        const QByteArray key = it.key().toUtf8();
        lua_pushlstring(L, key.constData(), std::size_t(key.size()));
        pushValue(L, it.value());
        lua_rawset(L, -3);
    }
    const int valuesIndex = lua_gettop(L);
    auto pushMetatable = [&](bool readOnly) {
        lua_createtable(L, 0, 3);
        lua_pushvalue(L, valuesIndex);
        lua_setfield(L, -2, "__index");
        if (readOnly) {
            lua_pushcfunction(L, luaReadOnly);
            lua_setfield(L, -2, "__newindex");
        }
        lua_pushliteral(L, "locked");
        lua_setfield(L, -2, "__metatable");
    };
    lua_createtable(L, 0, 0);
    pushMetatable(true);
    lua_setmetatable(L, -2);
    lua_setglobal(L, "tags");
    lua_pushglobaltable(L);
    pushMetatable(false);
    lua_setmetatable(L, -2);
    lua_pop(L, 2);
}

int messageHandler(lua_State* L)
{
    Run& r = runOf(L);
    if (r.line == 0) r.line = currentLine(L, 1);
    return 1;
}

// "template:12: text" -> 12 and "text".
void splitMessage(const QString& raw, int& line, QString& message)
{
    static const QRegularExpression position(QStringLiteral("^template:(\\d+): "));
    const QRegularExpressionMatch m = position.match(raw);
    if (!m.hasMatch()) {
        message = raw;
        return;
    }
    if (line == 0) line = m.captured(1).toInt();
    message = raw.mid(m.capturedLength());
}

// The parser reports running out of nesting levels without a position: the line where the
// brackets first nest that deep, or the last line.
int deepestNestingLine(const QByteArray& code)
{
    constexpr int kDeep = 150;
    int depth = 0;
    int line = 1;
    for (const char ch : code) {
        if (ch == '\n') ++line;
        if (ch == '(' || ch == '{' || ch == '[') {
            if (++depth > kDeep) return line;
        } else if (ch == ')' || ch == '}' || ch == ']') {
            --depth;
        }
    }
    return line;
}

struct StateCloser
{
    lua_State* L;
    ~StateCloser() { lua_close(L); }
};

} // namespace

QString ScriptResult::error() const
{
    return ok ? QString() : QStringLiteral("line %1: %2").arg(line).arg(message);
}

QString ScriptStringLiteral(const QString& text)
{
    QString out;
    out.reserve(text.size() + 8);
    out += QLatin1Char('"');
    for (const QChar ch : text) {
        if (ch == QLatin1Char('\\'))
            out += QStringLiteral("\\\\");
        else if (ch == QLatin1Char('"'))
            out += QStringLiteral("\\\"");
        else if (ch == QLatin1Char('\r'))
            out += QStringLiteral("\\r");
        else if (ch == QLatin1Char('\n'))
            out += QStringLiteral("\\\n");
        else
            out += ch;
    }
    out += QLatin1Char('"');
    return out;
}

ScriptResult RunTemplateScript(const QString& program, const QVariantHash& values, const ScriptLimits& limits)
{
    ScriptResult result;
    Run run;
    run.limit = limits.memoryBytes;
    run.instructions = limits.instructions;
    run.instructionsLeft = limits.instructions;
    run.milliseconds = limits.milliseconds;
    run.deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limits.milliseconds);
    run.outputLimit = std::size_t(std::max<qint64>(0, limits.outputBytes));
    lua_State* L = lua_newstate(allocate, &run);
    if (!L) {
        result.ok = false;
        result.message = QStringLiteral("the script engine could not start");
        return result;
    }
    const StateCloser closer{L};

    // Setting up runs protected: the memory limit applies already.
    struct Setup
    {
        const QVariantHash* values;
    } setup{&values};
    lua_pushcfunction(L, [](lua_State* S) {
        const auto* s = static_cast<const Setup*>(lua_touserdata(S, 1));
        openSandbox(S);
        installValues(S, *s->values);
        return 0;
    });
    lua_pushlightuserdata(L, &setup);
    int status = lua_pcall(L, 1, 0, 0);
    QString raw;
    const QByteArray code = program.toUtf8();
    bool loaded = false;
    if (status == LUA_OK) {
        run.L = L;
        status = luaL_loadbufferx(L, code.constData(), std::size_t(code.size()), kChunkName, "t");
        if (status == LUA_OK) {
            loaded = true;
            lua_pushcfunction(L, messageHandler);
            lua_insert(L, -2);
            lua_sethook(L, countHook, LUA_MASKCOUNT, kHookEvery);
            status = lua_pcall(L, 0, 0, -2);
            lua_sethook(L, nullptr, 0, 0);
        }
        run.L = nullptr;
    }
    // Reading the outcome must not fail for lack of memory; the finalizers that lua_close runs
    // get the limit back and no instructions.
    run.limit = std::size_t(-1);
    if (status != LUA_OK) {
        result.ok = false;
        if (status == LUA_ERRMEM || run.memoryError) {
            run.limitHit = true;
            raw = QStringLiteral("the script uses too much memory (more than %1 bytes)")
                      .arg(limits.memoryBytes);
            run.line = run.memoryLine;
        } else if (lua_type(L, -1) == LUA_TSTRING) {
            raw = QString::fromUtf8(lua_tostring(L, -1));
        } else {
            raw = QStringLiteral("error object is a %1 value").arg(QString::fromUtf8(luaL_typename(L, -1)));
        }
        splitMessage(raw, run.line, result.message);
        if (run.line == 0 && !loaded) run.line = deepestNestingLine(code);
        result.line = run.line;
        result.limitReached = run.limitHit;
    }
    result.output = QString::fromUtf8(run.output.data(), qsizetype(run.output.size()));
    run.limit = run.used + kClosingSlack;
    run.aborted = true;
    run.instructionsLeft = -1;
    lua_sethook(L, countHook, LUA_MASKCOUNT, 1);
    return result;
}

} // namespace velmora
