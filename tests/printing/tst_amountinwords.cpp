/*
 * Table-driven tests that compare EnglishAmountInWords and SpanishAmountInWords against exact
 * strings, trailing blanks included. Each `_data` slot fills a row table, and its matching slot
 * fetches the columns and makes one comparison per row. The rows cover scale words, teens and
 * tens, cents, rounding, negative amounts, and the three-decimal fraction used for the dinar
 * country id.
 */
#include "printing/AmountInWords.h"
#include "support/TestMain.h"

using namespace velmora;

class TstAmountInWords : public QObject
{
    Q_OBJECT
private slots:
    // A country of -1 stands for no particular country. Those rows show a two-digit fraction after
    // a comma, and the fraction is left out when it is zero.
    void english_data()
    {
        QTest::addColumn<double>("amount");
        QTest::addColumn<int>("country");
        QTest::addColumn<QString>("words");
        // The pieces keep their own blanks: a scale word follows two blanks, and the empty
        // currency word leaves two blanks before the fraction.
        QTest::newRow("1234.5") << 1234.5 << -1 << "One  thousand two  hundred thirty-four  , 50";
        QTest::newRow("thirty is the tens word and a blank") << 30.0 << -1 << "Thirty  ";
        QTest::newRow("twenty-one") << 21.0 << -1 << "Twenty-one  ";
        QTest::newRow("teens") << 17.0 << -1 << "Seventeen  ";
        QTest::newRow("whole integer part is spelled")
            << 12345.0 << -1 << "Twelve  thousand three  hundred forty-five  ";
        QTest::newRow("millions") << 2000001.0 << -1 << "Two  million one  ";
        QTest::newRow("one cent") << 3.01 << -1 << "Three  , 1";
        QTest::newRow("ten cents keep their zero") << 1.10 << -1 << "One  , 10";
        // 0.29 × 100 is a little under 29 in binary floating point, so plain truncation would give
        // 28. The expected text needs the cents rounded.
        QTest::newRow("0.29 is not 28") << 0.29 << -1 << " , 29";
        // 2.999 rounds to 3.00, which carries into the whole part and leaves no fraction to print.
        QTest::newRow("rounds to the next unit") << 2.999 << -1 << "Three  ";
        // With DinarCountryId the currency word is "dinars" and the fraction has three digits: 1.5
        // becomes 500 fils.
        QTest::newRow("dinars count fils") << 1.5 << DinarCountryId << "One  dinars, 500";
        QTest::newRow("dinars three decimals") << 7.125 << DinarCountryId << "Seven  dinars, 125";
        // A negative amount starts with "Minus", and the number that follows it is written in
        // lower case.
        QTest::newRow("refund") << -5.0 << -1 << "Minus five  ";
    }
    void english()
    {
        QFETCH(double, amount);
        QFETCH(int, country);
        QFETCH(QString, words);
        QCOMPARE(EnglishAmountInWords(amount, country), words);
    }

    // The Spanish form writes whole units in words with no currency word. Cents appear as digits,
    // as "con N centavos" after a whole part or as "N centavos" alone when the whole part is zero.
    void spanish_data()
    {
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("words");
        QTest::newRow("cien") << 100.0 << "Cien ";
        // The row names make the short forms explicit: exactly 100 is "Cien", but 101 is "Ciento
        // un", and 21 is the single word "Veintiun".
        QTest::newRow("ciento uno") << 101.0 << "Ciento un ";
        QTest::newRow("veinti") << 21.0 << "Veintiun ";
        QTest::newRow("treinta y") << 35.0 << "Treinta y cinco ";
        QTest::newRow("treinta") << 30.0 << "Treinta ";
        QTest::newRow("mil") << 1234.5 << "Mil doscientos treinta y cuatro con 50 centavos";
        QTest::newRow("dos mil") << 2000.0 << "Dos mil ";
        QTest::newRow("whole integer part is spelled") << 12345.0 << "Doce mil trescientos cuarenta y cinco ";
        QTest::newRow("cien mil") << 100000.0 << "Cien mil ";
        QTest::newRow("millon") << 1000000.0 << "Un millon ";
        QTest::newRow("only centavos, no con") << 0.75 << "75 centavos";
        QTest::newRow("one centavo") << 4.01 << "Cuatro con 1 centavos";
    }
    void spanish()
    {
        QFETCH(double, amount);
        QFETCH(QString, words);
        QCOMPARE(SpanishAmountInWords(amount), words);
    }
};

VELMORA_TEST_MAIN(TstAmountInWords)
#include "tst_amountinwords.moc"
