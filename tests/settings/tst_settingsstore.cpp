/*
 * Tests an in-memory INI store. Section and key names are matched ignoring case, but they keep
 * their first spelling and their insertion order. The tests also check a text round trip, typed
 * reads that fall back to the given default, float writes that ignore the locale, font records
 * that are validated and normalised, and a turnover/discount list with its lookup rule. Each test
 * fills a fresh TBrenloMemIniFile through setText or writeString and reads it back through the
 * typed readers. Each data-driven test pairs a _data function that defines rows with a body that
 * fetches them through QFETCH.
 */
#include "settings/BrenloMemIniFile.h"
#include "support/TestMain.h"

#include <QLocale>

using namespace velmora;

class TstSettingsStore : public QObject
{
    Q_OBJECT
private slots:
    // The read of ALPHA in MAIN finds alpha in Main, and the value keeps its spaces, so values are
    // not trimmed on either side.
    void namesIgnoreCaseAndOrderIsKept()
    {
        TBrenloMemIniFile ini;
        // CRLF line endings and a blank line between sections must both parse.
        ini.setText(QStringLiteral("[Main]\r\nZeta=1\r\nalpha= two \r\n\r\n[Other]\r\nx=3\r\n"));
        QCOMPARE(ini.readString(QStringLiteral("MAIN"), QStringLiteral("ALPHA"), {}),
                 QStringLiteral(" two "));
        // Writing zeta under another case updates the existing Zeta in place, so Main still has
        // two keys spelled as first read.
        ini.writeString(QStringLiteral("main"), QStringLiteral("zeta"), QStringLiteral("9"));
        // A new section goes after the existing ones, which is why New is listed last.
        ini.writeString(QStringLiteral("New"), QStringLiteral("k"), QStringLiteral("v"));
        QCOMPARE(ini.sections(),
                 (QStringList{QStringLiteral("Main"), QStringLiteral("Other"), QStringLiteral("New")}));
        QCOMPARE(ini.keys(QStringLiteral("Main")),
                 (QStringList{QStringLiteral("Zeta"), QStringLiteral("alpha")}));
        QCOMPARE(ini.readInteger(QStringLiteral("Main"), QStringLiteral("Zeta"), 0), 9);

        TBrenloMemIniFile again;
        // Feeding the produced text back in must yield identical text, so the written form is
        // stable.
        again.setText(ini.text());
        QCOMPARE(again.text(), ini.text());
    }

    void valueWithEqualsSignAndLineBreakSurvive()
    {
        TBrenloMemIniFile ini;
        // After the round trip the line break has become a space and there is still one key, and
        // the reader splits only at the first '=', so "a=b" stays part of the value.
        ini.writeString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("a=b\nc"));
        TBrenloMemIniFile again;
        again.setText(ini.text());
        QCOMPARE(again.readString(QStringLiteral("S"), QStringLiteral("k"), {}), QStringLiteral("a=b c"));
        QCOMPARE(again.keys(QStringLiteral("S")).size(), 1);
    }

    void typedReads_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("asInteger");
        QTest::addColumn<bool>("asBool");
        QTest::addColumn<double>("asFloat");
        // defaults: integer 7, boolean true, float 2.5
        QTest::newRow("decimal") << "42" << 42 << true << 42.0;
        QTest::newRow("zero") << "0" << 0 << false << 0.0;
        QTest::newRow("negative") << "-3" << -3 << true << -3.0;
        // The "$" and "0x" prefixes are read as hexadecimal only by readInteger. readFloat rejects
        // them and returns its default of 2.5.
        QTest::newRow("dollar hex") << "$1F" << 31 << true << 2.5;
        QTest::newRow("0x hex") << "0x10" << 16 << true << 2.5;
        // The unsigned bit pattern does not fit an int, yet readInteger returns it as
        // int(0xFF000005), which is a negative 32-bit value.
        QTest::newRow("system colour") << "$FF000005" << int(0xFF000005) << true << 2.5;
        // Only the zero row reads false. The others expect true, which is also the default passed
        // in, so these rows do not tell parsing from fallback.
        QTest::newRow("true is not a number") << "true" << 7 << true << 2.5;
        QTest::newRow("empty") << "" << 7 << true << 2.5;
        QTest::newRow("fraction") << "1.25" << 7 << true << 1.25;
        // readFloat accepts a comma as a thousands separator, while readInteger rejects both the
        // comma and the fraction.
        QTest::newRow("thousands") << "1,234.5" << 7 << true << 1234.5;
        QTest::newRow("garbage") << "12abc" << 7 << true << 2.5;
        // The value overflows int, so readInteger gives the default 7, while readFloat parses it
        // in full.
        QTest::newRow("too big") << "99999999999" << 7 << true << 99999999999.0;
        QTest::newRow("bare prefix") << "$" << 7 << true << 2.5;
    }
    void typedReads()
    {
        QFETCH(QString, text);
        QFETCH(int, asInteger);
        QFETCH(bool, asBool);
        QFETCH(double, asFloat);
        TBrenloMemIniFile ini;
        ini.writeString(QStringLiteral("S"), QStringLiteral("k"), text);
        // The defaults 7, true and 2.5 here must match the defaults assumed by the data rows.
        QCOMPARE(ini.readInteger(QStringLiteral("S"), QStringLiteral("k"), 7), asInteger);
        QCOMPARE(ini.readBool(QStringLiteral("S"), QStringLiteral("k"), true), asBool);
        QCOMPARE(ini.readFloat(QStringLiteral("S"), QStringLiteral("k"), 2.5), asFloat);
    }

    void missingKeysGiveDefaults()
    {
        TBrenloMemIniFile ini;
        QCOMPARE(ini.readString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("d")),
                 QStringLiteral("d"));
        QCOMPARE(ini.readInteger(QStringLiteral("S"), QStringLiteral("k"), -1), -1);
        QCOMPARE(ini.readBool(QStringLiteral("S"), QStringLiteral("k"), false), false);
        QCOMPARE(ini.readColor(QStringLiteral("S"), QStringLiteral("k"), qint32(0xFF00000F)),
                 qint32(0xFF00000F));
        QVERIFY(!ini.readFont(QStringLiteral("S"), QStringLiteral("k")));
    }

    // The German locale uses a comma as its decimal separator, so this checks that writeFloat
    // writes a dot and no grouping whatever the default locale is.
    void floatsUseADotUnderACommaLocale()
    {
        const QLocale before;
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        TBrenloMemIniFile ini;
        ini.writeFloat(QStringLiteral("S"), QStringLiteral("f"), 1234.5);
        ini.writeFloat(QStringLiteral("S"), QStringLiteral("g"), 0.1);
        const QString f = ini.readString(QStringLiteral("S"), QStringLiteral("f"), {});
        const double back = ini.readFloat(QStringLiteral("S"), QStringLiteral("g"), 0);
        // The locale is restored before the QCOMPAREs, because a failing QCOMPARE returns at once
        // and would leave the German default in place for later tests.
        QLocale::setDefault(before);
        QCOMPARE(f, QStringLiteral("1234.5"));
        QCOMPARE(back, 0.1);
    }

    void booleansAndColoursWriteAsIntegers()
    {
        TBrenloMemIniFile ini;
        ini.writeBool(QStringLiteral("S"), QStringLiteral("b"), true);
        ini.writeColor(QStringLiteral("S"), QStringLiteral("c"), qint32(0xFF000005));
        // A boolean is written as the integer text "1", not as a word.
        QCOMPARE(ini.readString(QStringLiteral("S"), QStringLiteral("b"), {}), QStringLiteral("1"));
        QCOMPARE(ini.readColor(QStringLiteral("S"), QStringLiteral("c"), 0), qint32(0xFF000005));
    }

    void fontText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("normalised");
        // A font is six semicolon-separated fields. The fifth field, the size, must be numeric,
        // and the sixth field holds style letters.
        QTest::newRow("bold italic") << "1;255;Arial;2;12;bi" << true << "1;255;Arial;2;12;bi";
        QTest::newRow("no styles") << "0;0;DejaVu Sans;0;9;" << true << "0;0;DejaVu Sans;0;9;";
        // The style letters are rewritten in a fixed order, so "sub" comes back as "bus".
        QTest::newRow("styles reordered") << "1;0;Arial;0;10;sub" << true << "1;0;Arial;0;10;bus";
        QTest::newRow("five fields") << "1;0;Arial;0;10" << false << "";
        QTest::newRow("size not a number") << "1;0;Arial;0;big;b" << false << "";
    }
    void fontText()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(QString, normalised);
        TBrenloMemIniFile ini;
        ini.writeString(QStringLiteral("Main"), QStringLiteral("F"), text);
        const auto font = ini.readFont(QStringLiteral("Main"), QStringLiteral("F"));
        QCOMPARE(bool(font), valid);
        // Text is compared only for valid fonts, because an invalid one reads as an empty
        // optional.
        if (font) QCOMPARE(font->toText(), normalised);
    }

    void unsetFontRemovesTheKey()
    {
        TBrenloMemIniFile ini;
        TFontSettings f;
        f.name = QStringLiteral("Arial");
        ini.writeFont(QStringLiteral("Main"), QStringLiteral("F"), f);
        QVERIFY(ini.valueExists(QStringLiteral("Main"), QStringLiteral("F")));
        // Writing std::nullopt deletes the key instead of storing an empty value.
        ini.writeFont(QStringLiteral("Main"), QStringLiteral("F"), std::nullopt);
        QVERIFY(!ini.valueExists(QStringLiteral("Main"), QStringLiteral("F")));
    }

    void turnoverPairs_data()
    {
        QTest::addColumn<QString>("text");
        // The expected pairs are flattened as turnover, discount, turnover, discount and so on.
        QTest::addColumn<QList<double>>("flat");
        QTest::newRow("two pairs") << "1000;5;5000;10" << QList<double>{1000, 5, 5000, 10};
        // A missing last discount and an empty field both become 0, and empty text gives an empty
        // list.
        QTest::newRow("odd field count") << "1000;5;5000" << QList<double>{1000, 5, 5000, 0};
        QTest::newRow("empty field") << "1000;;2000;7.5" << QList<double>{1000, 0, 2000, 7.5};
        QTest::newRow("empty") << "" << QList<double>{};
    }
    void turnoverPairs()
    {
        QFETCH(QString, text);
        QFETCH(QList<double>, flat);
        QList<double> got;
        for (const TTurnoverPair& p : ParseTurnoverDiscount(text))
            got << p.turnover << p.discount;
        QCOMPARE(got, flat);
        // Formatting a parsed list and parsing it again must give the same pairs.
        QCOMPARE(ParseTurnoverDiscount(TurnoverDiscountText(ParseTurnoverDiscount(text))),
                 ParseTurnoverDiscount(text));
    }

    void turnoverDiscountIsTheLastPairStrictlyBelow()
    {
        // The pairs are deliberately not in ascending turnover order.
        const TTurnoverList list = ParseTurnoverDiscount(QStringLiteral("1000;5;5000;10;2000;7"));
        // A turnover of 1000 is not strictly above the 1000 threshold, so no pair matches and the
        // result is 0.
        QCOMPARE(TurnoverDiscountFor(list, 1000), 0.0); // strictly below
        QCOMPARE(TurnoverDiscountFor(list, 1000.01), 5.0);
        // 6000 exceeds 1000, 5000 and 2000. The last of these in list order is 2000;7, so the
        // result is 7, not 10.
        QCOMPARE(TurnoverDiscountFor(list, 6000), 7.0); // list order, not size order
        QCOMPARE(TurnoverDiscountFor({}, 6000), 0.0);
    }
};

VELMORA_TEST_MAIN(TstSettingsStore)
#include "tst_settingsstore.moc"
