/*
 * Tests the script machinery that the upgrades use: SplitScript turning SQL text into separate
 * statements, and Upgrader::ScriptBlock cutting one version's block out of a script file or out of
 * the program's own script. The splitting cases are data-driven. The block test writes a small
 * file with CRLF line ends to the test temp directory and looks blocks up in it by version.
 */
#include "db/ScriptRunner.h"
#include "db/Upgrader.h"
#include "support/TestMain.h"

#include <QFile>

using namespace velmora;

class TstScript : public QObject
{
    Q_OBJECT
private slots:
    void splitting_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QStringList>("statements");
        // Each statement comes back without its terminator and without the newline after it.
        QTest::newRow("plain") << "create table a (x int);\ncreate table b (y int);\n"
                               << QStringList{QStringLiteral("create table a (x int)"),
                                              QStringLiteral("create table b (y int)")};
        // Lines that start with --, even when indented, produce no statement.
        QTest::newRow("comments skipped") << "-- a note\ncreate table a (x int);\n  -- indented note\n"
                                          << QStringList{QStringLiteral("create table a (x int)")};
        // SET TERM switches the terminator to ^ so the semicolons inside the trigger body stay
        // part of one statement, and the second SET TERM switches back before the grant.
        QTest::newRow("set term around a trigger")
            << "SET TERM ^ ;\nCREATE TRIGGER T FOR A BEFORE INSERT AS\nBEGIN\n  new.x = 1;\nEND^\nSET TERM ; "
               "^\ngrant select on a to b;\n"
            << QStringList{
                   QStringLiteral("CREATE TRIGGER T FOR A BEFORE INSERT AS\nBEGIN\n  new.x = 1;\nEND"),
                   QStringLiteral("grant select on a to b")};
        // CRLF line ends become LF inside the returned statement.
        QTest::newRow("crlf and multi-line") << "insert into a\r\nvalues (1);\r\n"
                                             << QStringList{QStringLiteral("insert into a\nvalues (1)")};
        // A final statement with no terminator is still returned.
        QTest::newRow("last without terminator")
            << "select 1 from rdb$database" << QStringList{QStringLiteral("select 1 from rdb$database")};
    }
    void splitting()
    {
        QFETCH(QString, script);
        QFETCH(QStringList, statements);
        QCOMPARE(SplitScript(script), statements);
    }

    void blockLookupNeedsTheWholeMarker()
    {
        const QString path = test::TestTmpDir() + QStringLiteral("/blocks.sql");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The blocks are out of order, and the last one has no version_end, so it runs to the end
        // of the file.
        f.write("-- version_begin: 65\r\nB65;\r\n-- version_end\r\n-- version_begin: 63\r\nB63;\r\n-- "
                "version_end\r\n"
                "-- version_begin: 64\r\nB64 to the end;\r\n");
        f.close();
        // Asking for 6 must not match the marker for 65: the version number has to match in full.
        QVERIFY(Upgrader::ScriptBlock(path, 6).isEmpty());
        QCOMPARE(Upgrader::ScriptBlock(path, 63), QStringLiteral("B63;\r\n"));
        QCOMPARE(Upgrader::ScriptBlock(path, 64), QStringLiteral("B64 to the end;\r\n"));
        // A version with no marker gives an empty block.
        QVERIFY(Upgrader::ScriptBlock(path, 66).isEmpty());
    }

    void programScriptHasEveryBlock()
    {
        // Every version from 63 to 90 has a block with at least one statement, except 78, whose
        // block splits to nothing, and 82, which is not checked here.
        for (int v = 63; v <= 90; ++v) {
            if (v == 78 || v == 82) continue;
            QVERIFY2(!SplitScript(Upgrader::ScriptBlock(v)).isEmpty(), qPrintable(QString::number(v)));
        }
        QVERIFY(SplitScript(Upgrader::ScriptBlock(78)).isEmpty());
    }
};

VELMORA_TEST_MAIN(TstScript)
#include "tst_script.moc"
