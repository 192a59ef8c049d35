/*
 * Checks that drawer command text turns into bytes, or is refused, under each format name. Each
 * row gives the text, the format name, whether parsing should succeed and the bytes expected.
 * commandBytes resolves the format name first and parses only when that name is known, so an
 * unknown format counts as a refused command.
 */
#include "printing/DrawerCommand.h"
#include "support/TestMain.h"

using namespace velmora;

class TstDrawerCommand : public QObject
{
    Q_OBJECT
private slots:
    void commandBytes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("format");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QByteArray>("bytes");
        // The same five bytes are expected whether the pieces are written in decimal or in hex, so
        // the first three rows share one result.
        const QByteArray kick = QByteArray::fromHex("1b700019fa");
        QTest::newRow("dec kick") << "27;112;0;25;250"
                                  << "dec" << true << kick;
        QTest::newRow("hex with commas") << "1B,70,00,19,FA"
                                         << "hex" << true << kick;
        QTest::newRow("hex lower case") << "1b;70;0;19;fa"
                                        << "HEX" << true << kick;
        // When the text holds a comma, the comma is the separator, so the semicolon stays inside a
        // piece and makes that piece invalid.
        QTest::newRow("comma wins over semicolon") << "27,112;0"
                                                   << "dec" << false << QByteArray();
        // Blanks around each piece are dropped before its number is read.
        QTest::newRow("blanks around pieces") << " 27 ; 112 "
                                              << "dec" << true << QByteArray("\x1bp");
        QTest::newRow("hex letter G") << "1G"
                                      << "hex" << false << QByteArray();
        QTest::newRow("hex letters in dec") << "1B"
                                            << "dec" << false << QByteArray();
        QTest::newRow("dec above a byte") << "27;256"
                                          << "dec" << false << QByteArray();
        QTest::newRow("hex above a byte") << "1FF"
                                          << "hex" << false << QByteArray();
        QTest::newRow("negative") << "-1"
                                  << "dec" << false << QByteArray();
        // Every piece must hold a number, so an empty piece between separators or after the last
        // one fails the whole command.
        QTest::newRow("empty piece") << "27;;112"
                                     << "dec" << false << QByteArray();
        QTest::newRow("trailing separator") << "27;112;"
                                            << "dec" << false << QByteArray();
        QTest::newRow("empty text") << ""
                                    << "hex" << false << QByteArray();
        // In ansi format the text is not split. Each character becomes one byte, and a character
        // above 0xFF cannot, so the whole command is refused.
        QTest::newRow("ansi text as it is") << "p;0"
                                            << "ansi" << true << QByteArray("p;0");
        QTest::newRow("ansi latin-1") << QString(QChar(0xE9)) << "ansi" << true << QByteArray("\xe9");
        QTest::newRow("ansi beyond a byte") << QString(QChar(0x20AC)) << "ansi" << false << QByteArray();
        QTest::newRow("unknown format") << "27"
                                        << "oct" << false << QByteArray();
    }
    void commandBytes()
    {
        QFETCH(QString, text);
        QFETCH(QString, format);
        QFETCH(bool, valid);
        QFETCH(QByteArray, bytes);
        const auto f = ParseDrawerCommandFormat(format);
        // An unrecognised format name gives no value, and that counts as a failed parse rather
        // than being passed on.
        const auto parsed = f ? ParseDrawerCommand(text, *f) : std::nullopt;
        QCOMPARE(parsed.has_value(), valid);
        // Bytes are compared only for valid rows, because dereferencing an empty optional is not
        // allowed.
        if (valid) QCOMPARE(*parsed, bytes);
    }
};

VELMORA_TEST_MAIN(TstDrawerCommand)
#include "tst_drawercommand.moc"
