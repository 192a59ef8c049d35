// The small script language of template blocks ("<% ... %>" or "{% ... %}").
//
// Statements end with ";" or a line break: puts(expr, ...) writes text without adding a line
// break; name = expr; if (expr) { ... } else { ... }; while (expr) { ... }. Expressions have
// strings ("..." with \\ \" \n \r \t), numbers, variables, + (adds numbers, joins text),
// - * / %, comparisons, && || !, and the functions len, upper, lower, trim, str, num and
// fmt(number, decimals). Nothing in it reaches files, processes or the network; a run stops
// after a fixed number of steps or output characters.
#pragma once

#include <QString>

namespace velmora {

struct ScriptResult
{
    bool ok = true;
    QString output;
    QString error; // with the line number, when not ok
};

ScriptResult RunTemplateScript(const QString& program);

// The text as a literal of the language: "\" and the double quote escaped, line breaks kept.
QString ScriptStringLiteral(const QString& text);

} // namespace velmora
