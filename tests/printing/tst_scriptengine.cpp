/*
 * Runs short scripts through RunTemplateScript and checks three things: the text they write with
 * puts, the errors they raise, and the line each error names. Values passed in can be read both as
 * globals and through the tags table, and ScriptStringLiteral must turn any text into a literal
 * that prints back unchanged. The sandbox rows expect whole libraries, loaders, raw access,
 * finalizers and writes to the values to be refused. The limit rows set memory, instruction,
 * output and time limits through ScriptLimits, and each limit must end the run, even from inside
 * pcall or a library call.
 */
#include "printing/ScriptEngine.h"
#include "support/TestMain.h"

#include <limits>

using namespace velmora;

class TstScriptEngine : public QObject
{
    Q_OBJECT
private slots:
    void programs_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("output");
        // puts writes its arguments one after another with no separator, converting numbers: "a",
        // 1, "b" gives a1b.
        QTest::newRow("puts joins its arguments") << "puts(\"a\", 1, \"b\")"
                                                  << "a1b";
        QTest::newRow("no line break added") << "puts(\"x\") puts(\"y\")"
                                             << "xy";
        // total is the number 123.5 from the values passed in, so it compares as greater than 100.
        QTest::newRow("numbers compare as numbers")
            << "if total > 100 then puts(\"big\") else puts(\"small\") end"
            << "big";
        // tableno T7 and couverts 2 from the values: T7, a slash, then 2 + 1 give T7/3.
        QTest::newRow("tags table") << "puts(tags.tableno, \"/\", tags.couverts + 1)"
                                    << "T7/3";
        // Each call adds one piece: AB, floor of 2.7 is 2, the length 2 of "xy", code point 8364
        // as €, three dashes, and 123.5 formatted as 123.50.
        QTest::newRow("libraries")
            << "puts(string.upper(\"ab\"), math.floor(2.7), #table.concat({\"x\", \"y\"}),"
               " utf8.char(8364), (\"-\"):rep(3), string.format(\"%.2f\", total))"
            << u"AB22€---123.50"_qs;
        // pcall catches the error, so the script goes on and prints false.
        QTest::newRow("a caught error carries on") << "local ok = pcall(error, \"x\") puts(tostring(ok))"
                                                   << "false";
        // Assigning the global changes only the global; tags.total keeps 123.5, so the output is 1
        // followed by 123.5.
        QTest::newRow("a global may shadow a value") << "total = 1 puts(total, tags.total)"
                                                     << "1123.5";
        QTest::newRow("a simple pattern search") << "puts((string.gsub(\"a,b,c\", \",\", \";\")))"
                                                 << "a;b;c";
    }
    void programs()
    {
        QFETCH(QString, program);
        QFETCH(QString, output);
        // Every row gets the same three values; rows that do not read them are not affected.
        const QVariantHash values{{QStringLiteral("total"), 123.5},
                                  {QStringLiteral("tableno"), QStringLiteral("T7")},
                                  {QStringLiteral("couverts"), 2}};
        const ScriptResult r = RunTemplateScript(program, values);
        QVERIFY2(r.ok, qPrintable(r.error()));
        QCOMPARE(r.output, output);
    }

    void literalRoundTrip()
    {
        // The text mixes backslashes, quotes, long-bracket and template markers, comment dashes,
        // CR and LF line ends, and control and non-ASCII characters.
        const QString text = QStringLiteral("C:\\dir \"quoted\" ]] [[ <% %> --x\r\nnext\nlast\r\x1b\xe9");
        const QString literal = ScriptStringLiteral(text);
        // The literal spans exactly as many lines as the text does.
        QCOMPARE(literal.count(QLatin1Char('\n')), text.count(QLatin1Char('\n')));
        const ScriptResult r = RunTemplateScript(QStringLiteral("puts(") + literal + QStringLiteral(")"));
        QVERIFY2(r.ok, qPrintable(r.error()));
        QCOMPARE(r.output, text);
    }

    // Everything outside the base, string, table, math and utf8 libraries is out of reach, and so is
    // every way back to code, files, the collector or the document's values.
    void sandboxRefuses_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("error");
        // For example, io gives "attempt to index a nil value (global 'io')" and require gives
        // "attempt to call a nil value (global 'require')".
        const QString nilGlobal = QStringLiteral("attempt to %1 a nil value (global '%2')");
        for (const char* lib : {"io", "os", "debug", "package", "coroutine"})
            QTest::newRow(lib) << QStringLiteral("%1.x()").arg(QLatin1String(lib))
                               << nilGlobal.arg(QStringLiteral("index"), QLatin1String(lib));
        for (const char* fn : {"require", "load", "loadstring", "dofile", "loadfile", "collectgarbage",
                               "rawset", "rawget", "xpcall", "print"})
            QTest::newRow(fn) << QStringLiteral("%1(\"x\")").arg(QLatin1String(fn))
                              << nilGlobal.arg(QStringLiteral("call"), QLatin1String(fn));
        // The string library is there but has no dump, so the error names the field.
        QTest::newRow("string.dump") << "string.dump(puts)"
                                     << "attempt to call a nil value (field 'dump')";
        // Writing to tags is refused with the engine's own message.
        QTest::newRow("values are read-only") << "tags.total = 0"
                                              << "the values of the document are read-only";
        // The globals table's metatable is protected, so it cannot be replaced.
        QTest::newRow("values table stays hidden") << "setmetatable(_G, {})"
                                                   << "cannot change a protected metatable";
    }
    void sandboxRefuses()
    {
        QFETCH(QString, program);
        QFETCH(QString, error);
        const ScriptResult r = RunTemplateScript(program, {{QStringLiteral("total"), 5}});
        QVERIFY(!r.ok);
        QCOMPARE(r.error(), QStringLiteral("line 1: ") + error);
    }

    // Each limit ends the run with an error on the right line, and pcall cannot hold it off.
    void limitsEndTheRun_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("error");
        QTest::newRow("runaway memory") << "local s = \"x\"\nwhile true do s = s .. s end"
                                        << "line 2: the script uses too much memory";
        // One rep call asks for about 3 MB at once: a million x's plus 999,999 copies of "yy".
        // That is over the 2 MiB limit.
        QTest::newRow("one huge allocation") << "puts(\"a\")\nlocal s = (\"x\"):rep(1000000, \"yy\")"
                                             << "line 2: the script uses too much memory";
        QTest::newRow("endless loop") << "puts(1)\nwhile true do end"
                                      << "line 2: the script runs too long";
        QTest::newRow("endless loop inside pcall")
            << "while true do\n pcall(function() while true do end end)\nend"
            << "line 2: the script runs too long";
        QTest::newRow("memory inside pcall")
            << "local t = {}\npcall(function() while true do t[#t + 1] = {} end end)"
            << "line 2: the script uses too much memory";
        // Each puts writes 16 bytes, so the 64 KiB limit is reached after 4096 calls.
        QTest::newRow("endless output") << "while true do\nputs(\"xxxxxxxxxxxxxxxx\")\nend"
                                        << "line 2: the script writes too much";
        // Deep recursion is counted as memory, on the line that holds the function.
        QTest::newRow("endless recursion") << "local function f() return 1 + f() end\nf()"
                                           << "line 1: the script uses too much memory";
        // Repeating the empty text needs no memory, but the count of repetitions is still refused.
        QTest::newRow("empty text repeated forever") << "puts(\"a\")\nputs((\"\"):rep(math.maxinteger))"
                                                     << "line 2: too many repetitions";
        QTest::newRow("moving a huge range") << "table.move({}, 1, math.maxinteger - 1, 2)"
                                             << "line 1: too many repetitions";
        // With 5000 a's and no b, each lazy .- backtracks through the text, so the search is
        // refused instead of run.
        QTest::newRow("backtracking pattern")
            << "local s = (\"a\"):rep(5000)\nputs(s:find(\".-.-.-.-b\"))"
            << "line 2: the pattern is too complex for a text of this length";
        // Plain runtime errors and error() messages also get the line of the failing statement.
        QTest::newRow("runtime error") << "local x\n\nputs(x.y)"
                                       << "line 3: attempt to index a nil value (local 'x')";
        QTest::newRow("error without position") << "puts(1)\nerror(\"plain\", 0)"
                                                << "line 2: plain";
        // An error value that is not text is reported by its type.
        QTest::newRow("error object") << "error({})"
                                      << "line 1: error object is a table value";
    }
    void limitsEndTheRun()
    {
        QFETCH(QString, program);
        QFETCH(QString, error);
        ScriptLimits limits;
        // Small limits keep each row short: 2 MiB of memory, 2,000,000 instructions and 64 KiB of
        // output. Only the start of the error is compared, since the full text can add the limit's
        // value.
        limits.memoryBytes = 2 * 1024 * 1024;
        limits.instructions = 2'000'000;
        limits.outputBytes = 64 * 1024;
        const ScriptResult r = RunTemplateScript(program, {}, limits);
        QVERIFY(!r.ok);
        QVERIFY2(r.error().startsWith(error), qPrintable(r.error()));
    }

    // Work inside the libraries counts against the limits: each of these ran for minutes or hours
    // when only the instructions of the script itself were counted.
    void libraryWorkIsHeldToTheLimits_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<qint64>("milliseconds");
        QTest::addColumn<QString>("error");
        // 200,000 a's, used by every row except the last three.
        const QString longText = QStringLiteral("local s = (\"a\"):rep(200000)\n");
        // Limits left unset keep their defaults, which the messages show: 20,000,000 instructions,
        // 16,777,216 bytes and 256 pattern characters.
        const QString instructions =
            QStringLiteral("the script runs too long (more than 20000000 instructions)");
        // Twenty optional a's, then twenty a's and a b, make the matcher backtrack many times at
        // every start position.
        QTest::newRow("optional items backtrack")
            << longText + QStringLiteral("puts(s:match((\"a?\"):rep(20) .. (\"a\"):rep(20) .. \"b\"))")
            << qint64(2000) << QStringLiteral("line 2: the pattern is too complex for a text of this length");
        QTest::newRow("pattern too long")
            << longText + QStringLiteral("puts(s:match((\"a\"):rep(300)))") << qint64(2000)
            << QStringLiteral("line 2: the pattern is too long (more than 256 characters)");
        // Each call alone ends; together they are stopped by the instruction count, which work
        // inside the library adds to.
        QTest::newRow("a hundred long finds")
            << longText + QStringLiteral("for i = 1, 100 do s:find((\"a\"):rep(100) .. \"b\") end")
            << qint64(2000) << QStringLiteral("line 2: ") + instructions;
        QTest::newRow("millions of short finds")
            << longText + QStringLiteral("for i = 1, 4000000 do s:find(\"ab\") end") << qint64(2000)
            << QStringLiteral("line 2: ") + instructions;
        QTest::newRow("gsub over and over")
            << longText + QStringLiteral("for i = 1, 4000000 do s:gsub(\"b\", \"c\") end") << qint64(2000)
            << QStringLiteral("line 2: ") + instructions;
        QTest::newRow("upper over and over")
            << longText + QStringLiteral("for i = 1, 4000000 do s = s:upper() end") << qint64(2000)
            << QStringLiteral("line 2: ") + instructions;
        QTest::newRow("sorting over and over")
            << QStringLiteral("local t = {}\nfor i = 1, 100000 do t[i] = -i end\n"
                              "for i = 1, 4000000 do table.sort(t) end")
            << qint64(2000) << QStringLiteral("line 3: ") + instructions;
        // Repeating 2 bytes 10,000,000 times needs 20,000,000 bytes, more than the 16,777,216
        // default.
        QTest::newRow("rep beyond the memory")
            << QStringLiteral("puts(1)\nlocal s = (\"xx\"):rep(10000000)") << qint64(2000)
            << QStringLiteral("line 2: the script uses too much memory (more than 16777216 bytes)");
        // With 200 ms and an endless loop, only the wall clock can end this run.
        QTest::newRow("wall clock") << QStringLiteral("puts(1)\nwhile true do end") << qint64(200)
                                    << QStringLiteral("line 2: the script runs too long (more than 200 ms)");
    }
    void libraryWorkIsHeldToTheLimits()
    {
        QFETCH(QString, program);
        QFETCH(qint64, milliseconds);
        QFETCH(QString, error);
        ScriptLimits limits;
        limits.milliseconds = milliseconds;
        // The clock case has instructions enough to run on until the clock stops it.
        if (milliseconds < 2000) limits.instructions = std::numeric_limits<qint64>::max() / 2;
        const ScriptResult r = RunTemplateScript(program, {}, limits);
        QVERIFY(!r.ok);
        QCOMPARE(r.error(), error);
        // limitReached tells a limit apart from an ordinary script error.
        QVERIFY(r.limitReached);
    }

    void deepNestingIsASyntaxError()
    {
        const ScriptResult r =
            RunTemplateScript(QStringLiteral("puts(1)\nx = ") + QString(10000, QLatin1Char('(')) +
                              QStringLiteral("1") + QString(10000, QLatin1Char(')')));
        QVERIFY(!r.ok);
        QCOMPARE(r.line, 2);
        QVERIFY2(r.message.contains(QLatin1String("levels")) || r.message.contains(QLatin1String("overflow")),
                 qPrintable(r.error()));
    }

    void aSyntaxErrorNamesItsLine()
    {
        const ScriptResult r = RunTemplateScript(QStringLiteral("puts(1)\nputs(2)\nif then"));
        QVERIFY(!r.ok);
        QCOMPARE(r.line, 3);
        QVERIFY2(r.message.contains(QLatin1String("near 'then'")), qPrintable(r.message));
    }

    void aFinalizerIsRefused()
    {
        const ScriptResult r = RunTemplateScript(
            QStringLiteral("setmetatable({}, {__gc = function() while true do end end}) puts(\"done\")"));
        QVERIFY(!r.ok);
        QCOMPARE(r.error(), QStringLiteral("line 1: finalizers are not available"));
    }
};

VELMORA_TEST_MAIN(TstScriptEngine)
#include "tst_scriptengine.moc"
