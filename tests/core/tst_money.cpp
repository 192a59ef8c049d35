/*
 * Data-driven tests for the money helpers: the decimal factor taken from a format, rounding and
 * truncation to that factor, rounding to a step, formatted amounts with a currency sign, quantity
 * text, flag parsing and date-format conversion. Each _data slot fills a table whose rows QTest
 * runs one by one through the slot of the same name, read back with QFETCH.
 */
#include "core/DateFormat.h"
#include "core/Flags.h"
#include "core/Money.h"
#include "support/TestMain.h"

using namespace velmora;

class TstMoney : public QObject
{
    Q_OBJECT
private slots:
    // The factor is 10 to the power of the digits after the dot, and grouping commas don't count.
    // "0.000" gives 1000, while "0." and "0" give 1 because no digits follow a dot.
    void moneyFactor_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<double>("factor");
        QTest::newRow("two decimals") << "0.00" << 100.0;
        QTest::newRow("grouped") << "#,##0.00" << 100.0;
        QTest::newRow("no dot") << "0" << 1.0;
        QTest::newRow("three") << "0.000" << 1000.0;
        QTest::newRow("dot last") << "0." << 1.0;
    }
    void moneyFactor()
    {
        QFETCH(QString, format);
        QFETCH(double, factor);
        QCOMPARE(MoneyFactor(format), factor);
    }

    void rounding_data()
    {
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("factor");
        QTest::addColumn<double>("round");
        QTest::addColumn<double>("trunc");
        // 10.125 × 100 = 1012.5, which rounds half to even to 1012, giving 10.12. 10.135 goes to
        // 1014, giving 10.14, while truncation keeps 10.13. Truncation goes toward zero, so -1.239
        // becomes -1.23.
        QTest::newRow("half to even down") << 10.125 << 100.0 << 10.12 << 10.12;
        QTest::newRow("half to even up") << 10.135 << 100.0 << 10.14 << 10.13;
        // In binary, 0.29 × 100 comes out just under 29; this row requires truncation to still
        // return 0.29 rather than 0.28.
        QTest::newRow("0.29 survives") << 0.29 << 100.0 << 0.29 << 0.29;
        QTest::newRow("negative half") << -2.5 << 1.0 << -2.0 << -2.0;
        QTest::newRow("negative trunc toward zero") << -1.239 << 100.0 << -1.24 << -1.23;
        QTest::newRow("whole factor") << 7.5 << 1.0 << 8.0 << 7.0;
        // The double nearest 1.005 lies just below it, so both rounding and truncation give 1.00.
        QTest::newRow("1.005 binary") << 1.005 << 100.0 << 1.0 << 1.0;
        // 123456789.5 hundredths is treated as a tie and goes to the even 123456790, which is
        // 1234567.90; truncation keeps .89. With .894 there is no tie.
        QTest::newRow("large") << 1234567.895 << 100.0 << 1234567.9 << 1234567.89;
        QTest::newRow("large not a tie") << 1234567.894 << 100.0 << 1234567.89 << 1234567.89;
    }
    void rounding()
    {
        QFETCH(double, x);
        QFETCH(double, factor);
        QFETCH(double, round);
        QFETCH(double, trunc);
        QCOMPARE(RoundMoney(x, factor), round);
        QCOMPARE(TruncMoney(x, factor), trunc);
    }

    // Down takes the multiple of step at or below x: 10.12 becomes 10.10. Nearest sends 10.13 to
    // 10.15. At 10.125 there are 202.5 steps, and the tie goes to the even 202, which is 10.10.
    void roundToStep_data()
    {
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("step");
        QTest::addColumn<bool>("down");
        QTest::addColumn<double>("expected");
        QTest::newRow("10.10 down stays") << 10.10 << 0.05 << true << 10.10;
        QTest::newRow("10.12 down") << 10.12 << 0.05 << true << 10.10;
        QTest::newRow("10.13 nearest") << 10.13 << 0.05 << false << 10.15;
        QTest::newRow("10.125 nearest tie") << 10.125 << 0.05 << false << 10.10;
    }
    void roundToStep()
    {
        QFETCH(double, x);
        QFETCH(double, step);
        QFETCH(bool, down);
        QFETCH(double, expected);
        QCOMPARE(RoundToStep(x, step, down), expected);
    }

    void formatting_data()
    {
        QTest::addColumn<double>("x");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("sign");
        QTest::addColumn<int>("align");
        QTest::addColumn<QString>("text");
        // With align 1 the sign comes first, followed by a space; with align 0 it comes after the
        // number. A minus sign sits after a leading currency sign. An empty sign leaves only the
        // number.
        QTest::newRow("before") << 12.5 << "0.00"
                                << "$" << 1 << "$ 12.50";
        QTest::newRow("after") << 12.5 << "0.00"
                               << "EUR" << 0 << "12.50 EUR";
        QTest::newRow("grouped negative") << -1234567.891 << "#,##0.00"
                                          << "$" << 1 << "$ -1,234,567.89";
        QTest::newRow("no sign") << 3.0 << "0"
                                 << "" << 1 << "3";
    }
    void formatting()
    {
        QFETCH(double, x);
        QFETCH(QString, format);
        QFETCH(QString, sign);
        QFETCH(int, align);
        QFETCH(QString, text);
        QCOMPARE(FormatMoney(x, MoneyFormat{format, sign, align}), text);
    }

    // Whole quantities print with no decimals and others with three. With format "0.00", 0.1 + 0.2
    // prints "0.30" instead of its binary tail.
    void quantityText()
    {
        QCOMPARE(QtyText(3.0), QStringLiteral("3"));
        QCOMPARE(QtyText(2.5), QStringLiteral("2.500"));
        QCOMPARE(QtyText(-1.0), QStringLiteral("-1"));
        QCOMPARE(QtyText(0.1 + 0.2, QStringLiteral("0.00")), QStringLiteral("0.30"));
    }

    // Only "1", after trailing blanks are dropped, counts as set; "11", "T" and a null QVariant
    // all read as unset.
    void flags()
    {
        QVERIFY(IsFlagSet(QStringLiteral("1")));
        QVERIFY(IsFlagSet(QStringLiteral("1   "))); // CHAR columns come back padded
        QVERIFY(!IsFlagSet(QStringLiteral("0")));
        QVERIFY(!IsFlagSet(QStringLiteral("11")));
        QVERIFY(!IsFlagSet(QStringLiteral("T")));
        QVERIFY(!IsFlagSet(QVariant()));
        QCOMPARE(FlagText(true), QStringLiteral("1"));
    }

    // "nn" becomes minutes "mm". Otherwise "mm" becomes month "MM", except directly after an hour,
    // where it stays minutes. "am/pm" becomes "AP".
    void delphiDateFormats_data()
    {
        QTest::addColumn<QString>("delphi");
        QTest::addColumn<QString>("qt");
        QTest::newRow("date") << "mm/dd/yyyy"
                              << "MM/dd/yyyy";
        QTest::newRow("time nn") << "hh:nn:ss"
                                 << "hh:mm:ss";
        QTest::newRow("minutes after hour") << "hh:mm"
                                            << "hh:mm";
        QTest::newRow("ampm") << "h:nn am/pm"
                              << "h:mm AP";
        QTest::newRow("both") << "dd.mm.yyyy hh:nn"
                              << "dd.MM.yyyy hh:mm";
    }
    void delphiDateFormats()
    {
        QFETCH(QString, delphi);
        QFETCH(QString, qt);
        QCOMPARE(DelphiToQtFormat(delphi), qt);
    }
};

VELMORA_TEST_MAIN(TstMoney)
#include "tst_money.moc"
