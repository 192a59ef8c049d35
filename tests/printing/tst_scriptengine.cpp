#include "printing/ScriptEngine.h"
#include "support/TestMain.h"

using namespace velmora;

class TstScriptEngine : public QObject
{
    Q_OBJECT
private slots:
    void programs_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("output");
        QTest::newRow("escapes") << "puts(\"a\\\\b\\\"c\\nd\\te\")"
                                 << "a\\b\"c\nd\te";
        QTest::newRow("literal line breaks kept") << "puts(\"x\ny\")"
                                                  << "x\ny";
        QTest::newRow("variables and joining") << "n = 2; t = \"x\" + n * 3; puts(t, \"|\", len(t))"
                                               << "x6|2";
        QTest::newRow("numbers print plainly") << "puts(7 / 2, \" \", 10 % 4, \" \", -3)"
                                               << "3.5 2 -3";
        QTest::newRow("if else chain")
            << "x = 5\nif (x < 3) { puts(\"a\") } else if (x == 5) { puts(\"b\") } else { puts(\"c\") }"
            << "b";
        QTest::newRow("while") << "i = 0; while (i < 3) { puts(i); i = i + 1 }"
                               << "012";
        QTest::newRow("text functions")
            << "puts(upper(\"ab\"), lower(\"CD\"), trim(\"  e \"), fmt(2.5, 2), num(\"4\") + 1)"
            << "ABcde2.505";
        QTest::newRow("comparison of text") << "if (\"b\" > \"a\" && !(\"\" )) { puts(\"ok\") }"
                                            << "ok";
        QTest::newRow("comment") << "// nothing\nputs(\"z\") // tail"
                                 << "z";
    }
    void programs()
    {
        QFETCH(QString, program);
        QFETCH(QString, output);
        const ScriptResult r = RunTemplateScript(program);
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(r.output, output);
    }

    void errors_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("error");
        QTest::newRow("unknown statement") << "puts(\"a\")\nsystem(\"ls\")"
                                           << "line 2: unknown statement system";
        QTest::newRow("unknown function") << "puts(open(\"/etc/passwd\"))"
                                          << "line 1: unknown function open";
        QTest::newRow("unterminated") << "puts(\"abc"
                                      << "line 1: unterminated string";
        QTest::newRow("division by zero") << "puts(1 / 0)"
                                          << "line 1: division by zero";
        QTest::newRow("endless loop stops") << "while (1) { x = 1 }"
                                            << "line 1: the script runs too long";
        QTest::newRow("endless output stops") << "s = \"xxxxxxxxxxxxxxxx\"; while (1) { puts(s) }"
                                              << "line 1: the script writes too much";
    }
    void errors()
    {
        QFETCH(QString, program);
        QFETCH(QString, error);
        const ScriptResult r = RunTemplateScript(program);
        QVERIFY(!r.ok);
        QCOMPARE(r.error, error);
    }

    void literalRoundTrip()
    {
        const QString text = QStringLiteral("C:\\dir \"quoted\" <% %> {% %}\r\nnext");
        const ScriptResult r =
            RunTemplateScript(QStringLiteral("puts(") + ScriptStringLiteral(text) + QStringLiteral(")"));
        QVERIFY(r.ok);
        QCOMPARE(r.output, text);
    }
};

VELMORA_TEST_MAIN(TstScriptEngine)
#include "tst_scriptengine.moc"
