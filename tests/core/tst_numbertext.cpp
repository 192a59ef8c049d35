/*
 * Tests ParseNumber, which checks typed text against a NumberRule and returns ok, the value, or an
 * error that quotes the field label. Rows set the default locale before parsing, because the
 * locale's decimal separator is accepted alongside the point. cleanup puts the C locale back after
 * each test, so one test's locale never reaches the next. The last test shows that MoneyRule
 * follows the money format set at the time of the call.
 */
#include "core/Money.h"
#include "core/NumberText.h"

#include <QLocale>
#include <QTest>

using namespace velmora;

class TstNumberText : public QObject
{
    Q_OBJECT
private slots:
    // The locale is process-wide state, so it is reset here rather than left at the last row's
    // value.
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void typedTexts_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("error");
        // In es_ES both "250,75" and "250.75" give 250.75. In en_US a comma is refused, and the
        // message names the offending character rather than dropping it.
        QTest::newRow("money point") << "en_US"
                                     << "250.75" << 2 << true << 250.75 << "";
        QTest::newRow("locale comma") << "es_ES"
                                      << "250,75" << 2 << true << 250.75 << "";
        QTest::newRow("point in comma locale") << "es_ES"
                                               << "250.75" << 2 << true << 250.75 << "";
        QTest::newRow("comma is not dropped") << "en_US"
                                              << "250,75" << 2 << false << 0.0
                                              << "\"Limit\" is not a number: \",\" cannot stand in it.\n"
                                                 "Type digits and at most one decimal point.";
        QTest::newRow("exponent") << "en_US"
                                  << "1e3" << -1 << false << 0.0
                                  << "\"Limit\" is not a number: \"e\" cannot stand in it.\n"
                                     "Type digits and at most one decimal point.";
        QTest::newRow("two points") << "en_US"
                                    << "1.2.3" << -1 << false << 0.0
                                    << "\"Limit\" is not a number: \".\" cannot stand in it.\n"
                                       "Type digits and at most one decimal point.";
        // A lone "-" has no bad character, so only the short "not a number" message is given.
        QTest::newRow("sign only") << "en_US"
                                   << "-" << -1 << false << 0.0 << "\"Limit\" is not a number.";
        // With decimals 2, three digits after the point are refused; with decimals 0, any fraction
        // is refused.
        QTest::newRow("too many decimals")
            << "en_US"
            << "1.005" << 2 << false << 0.0 << "\"Limit\" takes at most 2 digits after the decimal point.";
        QTest::newRow("whole only") << "en_US"
                                    << "250.75" << 0 << false << 0.0 << "\"Limit\" takes a whole number.";
        QTest::newRow("below minimum") << "en_US"
                                       << "-5" << -1 << false << 0.0 << "\"Limit\" must be at least 0.";
        // Text that is only blank counts as empty. Blanks around digits are trimmed, so " 12 "
        // parses as 12.
        QTest::newRow("empty") << "en_US"
                               << " " << -1 << false << 0.0 << "Enter a number in \"Limit\".";
        QTest::newRow("blanks around") << "en_US"
                                       << " 12 " << 0 << true << 12.0 << "";
    }
    void typedTexts()
    {
        QFETCH(QString, locale);
        QFETCH(QString, text);
        QFETCH(int, decimals);
        QFETCH(bool, ok);
        QFETCH(double, value);
        QFETCH(QString, error);
        QLocale::setDefault(QLocale(locale));
        NumberRule rule;
        rule.decimals = decimals;
        rule.min = 0;
        // The label is passed as "Limit:" but appears in the messages as "Limit", without the
        // colon.
        const ParsedNumber n = ParseNumber(text, QStringLiteral("Limit:"), rule);
        QCOMPARE(n.ok, ok);
        QCOMPARE(n.error, error);
        if (ok) QCOMPARE(n.value, value);
    }

    // MoneyRule reads its decimals from the current money format when it is called. "0.000"
    // accepts 1.125; "0" refuses 1.5. The default format is restored at the end because this is
    // shared state.
    void moneyFollowsTheCurrencyFormat()
    {
        MoneyFormat f;
        f.currencyFormat = QStringLiteral("0.000");
        SetCurrentMoneyFormat(f);
        QVERIFY(ParseNumber(QStringLiteral("1.125"), QStringLiteral("Price"), MoneyRule()).ok);
        f.currencyFormat = QStringLiteral("0");
        SetCurrentMoneyFormat(f);
        QVERIFY(!ParseNumber(QStringLiteral("1.5"), QStringLiteral("Price"), MoneyRule()).ok);
        SetCurrentMoneyFormat(MoneyFormat{});
    }
};

QTEST_GUILESS_MAIN(TstNumberText)
#include "tst_numbertext.moc"
