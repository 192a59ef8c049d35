// Script blocks of templates ("<% ... %>" or "{% ... %}") run on embedded Lua 5.4 in a sandbox.
//
// A script has the base, string, table, math and utf8 libraries, without anything that reaches
// files, processes, other code or the collector: no load, loadstring, dofile, loadfile, require,
// io, os, debug, collectgarbage, rawset, rawget, print, xpcall or string.dump. puts(...) writes its
// arguments to the output without adding a line break. The values of the document are read-only:
// tags.total (or just total) and the like; numbers are numbers. Every run has its own state and
// stops with an error when it uses more memory, instructions, output or time than its limits
// allow. Work done inside the libraries counts against the instruction budget by the sizes of what
// a call is given and gives back; a pattern longer than 256 characters, or a pattern search whose
// worst case would outlast the instruction budget, is refused, and so are finalizers ("__gc"),
// which the collector runs beyond the reach of the budget.
#pragma once

#include <QString>
#include <QVariant>
#include <cstddef>

namespace velmora {

struct ScriptLimits
{
    std::size_t memoryBytes = 16 * 1024 * 1024;
    qint64 instructions = 20'000'000;
    qint64 outputBytes = 1024 * 1024;
    qint64 milliseconds = 2000; // wall-clock time of the whole run
};

struct ScriptResult
{
    bool ok = true;
    QString output;
    int line = 0;              // line of the program where it failed; 0 when not known
    QString message;           // why it failed, without the line
    bool limitReached = false; // it failed at one of its limits (the message names it)
    // "line N: message", when not ok
    QString error() const;
};

// values: tag name (lower case) to a number (double or int) or a text.
ScriptResult RunTemplateScript(const QString& program, const QVariantHash& values = {},
                               const ScriptLimits& limits = {});

// The text as a string literal of the program: "\" written as "\\" and the double quote as "\"".
// A line break, which a quoted string of the language cannot hold as it is, is written as a
// backslash before it (a carriage return as "\r"), so every line of the text stays a line of the
// program.
QString ScriptStringLiteral(const QString& text);

} // namespace velmora
