// Random template scripts, pieced together from fragments that reach for the limits, the sandbox's
// edges and the library's corners: every one ends, as output or as a script error, and none
// brings the process down (run it in the sanitizer build as well).
#include "printing/ScriptEngine.h"
#include "printing/TemplateEngine.h"
#include "support/TestMain.h"

#include <QRandomGenerator>

using namespace velmora;

namespace {

// Each fragment is one token, statement or library call. Pieces are joined at random, so most
// scripts do not parse. Some run forever (while true, the recursive f and g, the looping __gc),
// some grow memory or output (string.rep), some reach for os, io, require and debug, and some hit
// integer and float edges. The last three entries are raw byte sequences that pass through
// QString::fromUtf8.
const char* const kFragments[] = {"x = 1",
                                  "x = x + 1",
                                  "while true do",
                                  "for i = 1, 10 do",
                                  "end",
                                  "if total > 100 then",
                                  "else",
                                  "function f(a) return f(a) end",
                                  "function g(a) return 1 + g(a) end",
                                  "f(1)",
                                  "g(1)",
                                  "s = (s or 'a') .. (s or 'b')",
                                  "puts(x)",
                                  "puts(s)",
                                  "puts(tags.total, total)",
                                  "(",
                                  ")",
                                  "{",
                                  "}",
                                  "[",
                                  "]",
                                  "[[",
                                  "]]",
                                  "'",
                                  "\"",
                                  "\\",
                                  "--",
                                  "--[[",
                                  "=",
                                  "==",
                                  "..",
                                  "...",
                                  "#",
                                  "and",
                                  "or",
                                  "not",
                                  "nil",
                                  "true",
                                  "local",
                                  "return",
                                  "goto l",
                                  "::l::",
                                  "break",
                                  "tags.total = 0",
                                  "tags",
                                  "total",
                                  "tableno",
                                  "string.rep('ab', 100000)",
                                  "('x'):rep(math.maxinteger)",
                                  "string.find(s or '', '(.-)%1')",
                                  "string.gsub('abcabc', '%w', '%0%0')",
                                  "string.match(string.rep('a', 300), '.-.-b')",
                                  "string.format('%d', 3.5)",
                                  "string.format('%5.2f|%q', 1/3, 'a\\0')",
                                  "string.byte('abc', 1, -1)",
                                  "table.concat({1, 2, {}})",
                                  "table.sort({3, 1, 2}, function(a, b) return true end)",
                                  "table.move({1, 2, 3}, 1, 3, 2)",
                                  "table.unpack({}, 1, 1e7)",
                                  "select('#')",
                                  "math.huge",
                                  "math.mininteger // -1",
                                  "1 // 0",
                                  "0 / 0",
                                  "1e308 * 10",
                                  "-9223372036854775808",
                                  "0x7fffffffffffffff + 1",
                                  "utf8.char(0x10FFFF)",
                                  "utf8.len('\\xff')",
                                  "utf8.codepoint('abc', 1, -1)",
                                  "pcall(error)",
                                  "pcall(f, 1)",
                                  "pcall(pcall, error, {})",
                                  "error('e')",
                                  "error(setmetatable({}, {}))",
                                  "setmetatable({}, {__index = function(t, k) return t[k] end}).x",
                                  "setmetatable({}, {__gc = function() while true do end end})",
                                  "tostring(setmetatable({}, {__tostring = function() return {} end}))",
                                  "local a <close> = setmetatable({}, {__close = function() error('c') end})",
                                  "getmetatable('').__index.rep",
                                  "getmetatable(_G)",
                                  "setmetatable(_G, nil)",
                                  "rawequal(1, 1)",
                                  "rawlen({1})",
                                  "next({})",
                                  "ipairs(tags)",
                                  "load('x')",
                                  "require('os')",
                                  "io.write('x')",
                                  "os.exit()",
                                  "debug.sethook()",
                                  "collectgarbage()",
                                  "coroutine.wrap(f)()",
                                  "t = {} t[t] = t t.t = t puts(#t)",
                                  "puts(string.rep('-', 40))",
                                  "\xe2\x82\xac",
                                  "\xff\xfe",
                                  "\x01\x1b"};

// Builds a script of 1 to 20 fragments, since bounded(20) yields 0..19. A separator follows every
// fragment, so the script always ends in one. The result depends only on the generator's state, so
// a fixed seed gives the same sequence of scripts on every run.
QString randomScript(QRandomGenerator& random)
{
    // "; " and the two line ends give statements both Lua separators. Including both "\n" and
    // "\r\n" makes error line numbers count either kind of line end.
    static const char* const separators[] = {" ", "\n", "; ", "\r\n"};
    QString script;
    const int pieces = 1 + int(random.bounded(20));
    for (int i = 0; i < pieces; ++i) {
        // bounded(n) returns 0..n-1, so the index stays inside the table. fromUtf8 turns bytes
        // that are not valid UTF-8 into replacement characters rather than failing.
        script += QString::fromUtf8(kFragments[random.bounded(int(std::size(kFragments)))]);
        script += QLatin1String(separators[random.bounded(int(std::size(separators)))]);
    }
    return script;
}

} // namespace

class TstScriptFuzz : public QObject
{
    Q_OBJECT
private slots:
    // Runs 3000 scripts under tight limits. A run counts as clean when it either succeeds or fails
    // with a message, and its output never goes past the byte limit.
    void randomScriptsEndCleanly()
    {
        // The fixed seed makes a failing script reproducible; QVERIFY2 prints it in full.
        QRandomGenerator random(20261212);
        ScriptLimits limits;
        // The limits are small so runaway fragments stop quickly: 512 KiB of memory, 200000
        // instructions and 16 KiB of output. string.rep('ab', 100000) alone makes 200000 bytes.
        limits.memoryBytes = 512 * 1024;
        limits.instructions = 200'000;
        limits.outputBytes = 16 * 1024;
        // These names match the fragments total, tableno and tags.total. tableno carries markup,
        // so scripts that print it handle text with angle brackets.
        const QVariantHash values{{QStringLiteral("total"), 123.5},
                                  {QStringLiteral("tableno"), QStringLiteral("<b>7</b>")}};
        int failed = 0;
        for (int i = 0; i < 3000; ++i) {
            const QString script = randomScript(random);
            const ScriptResult r = RunTemplateScript(script, values, limits);
            // A script error must always come with a non-empty message, whatever limit or fault
            // stopped it.
            if (!r.ok) {
                ++failed;
                QVERIFY2(!r.message.isEmpty(), qPrintable(script));
            }
            // Output is measured in UTF-8 bytes, the same unit as outputBytes. The check runs for
            // failed scripts too, so partial output is also bounded.
            QVERIFY2(r.output.toUtf8().size() <= limits.outputBytes, qPrintable(script));
        }
        // Most random programs are not valid, but some must run to their end.
        QVERIFY(failed < 3000);
    }

    // The same through the template: random blocks between literal text and tags.
    void randomTemplatesEndCleanly()
    {
        // A second fixed seed; only 30 templates, because each one expands a whole bill.
        QRandomGenerator random(17);
        BillSnapshot s;
        // The table number holds the script-block marks. When the <tableno> tag expands, this
        // value must stay text and not open a block.
        s.order.tableNo = QStringLiteral("<%x%>");
        for (int i = 0; i < 30; ++i) {
            // Each template has literal text, a tag, a <% %> block with the random script, the
            // "--" item-block line, a <total> tag and a {% %} block. The random script may leave a
            // block unbalanced for the {% x %} that follows.
            const QString tmpl = QStringLiteral("Table <tableno>\r\n<% ") + randomScript(random) +
                                 QStringLiteral(" %>\r\n--\r\n<total>{% x %}");
            const TemplateOutput out = ExpandTemplate(tmpl, s, TemplateKind::Bill);
            // When a block fails, the expanded text must carry the visible error line, not just
            // the scriptError field.
            if (!out.scriptError.isEmpty())
                QVERIFY2(out.text.contains(QLatin1String("Script error: line ")), qPrintable(tmpl));
        }
    }
};

VELMORA_TEST_MAIN(TstScriptFuzz)
#include "tst_scriptfuzz.moc"
