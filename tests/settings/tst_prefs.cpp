/*
 * Tests loading and saving settings through the in-memory ini file. ReadAllSettings fills the
 * objects returned by Prefs() and Globals() from the "Main" and "PropSettings" sections, and
 * WriteAllSettings writes them back. Helper functions derive barcode lengths, currency
 * denominations, money rounding and currency text, and handle bill configs, form placement, grid
 * layout and the autostart entry. Prefs() and Globals() return references whose state outlives a
 * test, so each test that inspects them loads a store with ReadAllSettings first instead of
 * relying on what another test left.
 */
#include "core/Money.h"
#include "settings/Autostart.h"
#include "settings/FormPlacement.h"
#include "settings/Prefs.h"
#include "support/TestMain.h"

#include <QFile>
#include <QTemporaryDir>

using namespace velmora;

namespace {
// Section names that the settings are read from and written to.
const QString kMain = QStringLiteral("Main");
const QString kProp = QStringLiteral("PropSettings");
} // namespace

class TstPrefs : public QObject
{
    Q_OBJECT
private slots:
    void emptyStoreGivesTheDefaults()
    {
        TBrenloMemIniFile ini;
        // Reading an empty store must leave every value at its default.
        ReadAllSettings(ini);
        const TPrefs& p = Prefs();
        const TGlobals& g = Globals();
        QVERIFY(p.UseTables && p.ShowHelpButtons && !p.UseWebServer && p.GroupSameItems);
        QCOMPARE(p.OrderNoFormat, QStringLiteral("0"));
        QCOMPARE(p.InvQtyFormat, QStringLiteral("0.000"));
        QCOMPARE(p.CallerIDComSpeed, 9600);
        QCOMPARE(p.CurrToPointsRate, 10);
        QCOMPARE(p.OrdersOpenNormalFillColor, clWindow);
        QCOMPARE(p.OrderFlaggedItemsColor, clBtnFace);
        QVERIFY(!p.OrdersOpenNormalFont);
        // The defaults are a barcode length of 13 and a position length of 6; the 18-digit switch
        // tested below gives 18 and 11, five more each.
        QCOMPARE(p.BarcodeLength(), 13);
        QCOMPARE(p.BarcodePosLength(), 6);
        QVERIFY(g.Takepayment && g.ShowChart && !g.UseTouchScreen);
        QCOMPARE(g.ItemIconWidth, 65);
        QCOMPARE(g.ThemeName, QStringLiteral("Brenlo"));
        QCOMPARE(g.OrderItemCatsViewsType, 2);
        QCOMPARE(g.CountryId, -1);
        QCOMPARE(g.TaxRate, 0.0); // CalcTax is off
        QCOMPARE(g.CurrencySign, QStringLiteral("$"));
        QCOMPARE(g.BillConfig.CharsCount, 38);
        QCOMPARE(g.CashDrawer.CommandFormat, QStringLiteral("hex"));
        // With CountryId -1 and sign "$", the default list is the one the "other" row below
        // expects, running from 100 down to 0.01.
        QCOMPARE(g.CurrencyDenominations, QStringLiteral("100;50;20;10;5;2;1;0.5;0.25;0.1;0.05;0.01"));
    }

    void eighteenDigitBarcodes()
    {
        TPrefs p;
        p.Is18DigitsBarcode = true;
        QCOMPARE(p.BarcodeLength(), 18);
        QCOMPARE(p.BarcodePosLength(), 11);
    }

    void taxAndTipsRatesFollowTheirSwitches()
    {
        TBrenloMemIniFile ini;
        // Every rate is written as 8.25, but only rates whose switch is on survive the read.
        for (const char* k : {"TaxRate", "TaxRate2", "TaxRate3", "TaxRate4", "TipsRate"})
            ini.writeFloat(kProp, QString::fromLatin1(k), 8.25);
        ini.writeInteger(kProp, QStringLiteral("TaxFormula2"), 2);
        ini.writeBool(kProp, QStringLiteral("CalcTax3"), true);
        ini.writeBool(kProp, QStringLiteral("CalcTips"), true);
        ini.writeInteger(kProp, QStringLiteral("TipsCalcMethod"), 1);
        ReadAllSettings(ini);
        const TGlobals& g = Globals();
        // CalcTax and CalcTax2 are off, so TaxRate and TaxRate2 read as 0 and TaxFormula2 drops
        // from 2 to 0; CalcTax3 and CalcTips are on, so TaxRate3 and TipsRate keep 8.25.
        QCOMPARE(g.TaxRate, 0.0);
        QCOMPARE(g.TaxRate2, 0.0);
        QCOMPARE(g.TaxFormula2, 0);
        QCOMPARE(g.TaxRate3, 8.25);
        QCOMPARE(g.TaxRate4, 0.0);
        QCOMPARE(g.TipsRate, 8.25);
        QCOMPARE(g.TipsCalcMethod, 1);
    }

    void defaultDenominations_data()
    {
        QTest::addColumn<int>("country");
        QTest::addColumn<QString>("sign");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        // Each row gives a country id and a currency sign, with the first and last entries
        // expected in the ';'-separated list.
        QTest::newRow("15") << 15 << "$"
                            << "100"
                            << "0.05";
        QTest::newRow("103") << 103 << "$"
                             << "100000"
                             << "25";
        QTest::newRow("124") << 124 << "$"
                             << "1000"
                             << "0.01";
        QTest::newRow("202 like 124") << 202 << "$"
                                      << "1000"
                                      << "0.01";
        QTest::newRow("117") << 117 << "$"
                             << "20"
                             << "0.005";
        // For country 7 the sign decides, and "eur" in lower case matches as well.
        QTest::newRow("euro sign") << 7 << "\u20ac"
                                   << "500"
                                   << "0.01";
        QTest::newRow("eur lower case") << 7 << "eur"
                                        << "500"
                                        << "0.01";
        // A country with its own list keeps that list even with the sign "EUR".
        QTest::newRow("listed country wins over euro") << 221 << "EUR"
                                                       << "100"
                                                       << "0.01";
        QTest::newRow("other") << -1 << "$"
                               << "100"
                               << "0.01";
    }
    void defaultDenominations()
    {
        QFETCH(int, country);
        QFETCH(QString, sign);
        QFETCH(QString, first);
        QFETCH(QString, last);
        const QStringList d = DefaultCurrencyDenominations(country, sign).split(QLatin1Char(';'));
        QCOMPARE(d.first(), first);
        QCOMPARE(d.last(), last);
        // For 202 the whole list must equal country 124's, not only its ends.
        if (country == 202)
            QCOMPARE(DefaultCurrencyDenominations(202, sign), DefaultCurrencyDenominations(124, sign));
    }

    void storedDenominationsWin()
    {
        TBrenloMemIniFile ini;
        ini.writeInteger(kProp, QStringLiteral("CountryId"), 15);
        ini.writeString(kProp, QStringLiteral("CurrencyDenominations"), QStringLiteral("50;10"));
        ReadAllSettings(ini);
        // A stored list wins over the country default, which would start at 100.
        QCOMPARE(Globals().CurrencyDenominations, QStringLiteral("50;10"));
    }

    void moneyFormatComesFromTheSettings_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<double>("factor");
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("rounded");
        // The factor is 10 to the number of digits after the dot: "0.00" gives 100, "0" gives 1
        // and "#,##0.000" gives 1000. Ties go to the even digit: 2.125 becomes 2.12, 2.135 becomes
        // 2.14, 2.5 becomes 2.0 and 1.0005 becomes 1.000.
        QTest::newRow("0.00 ties to even") << "0.00" << 100.0 << 2.125 << 2.12;
        QTest::newRow("0.00 up") << "0.00" << 100.0 << 2.135 << 2.14;
        QTest::newRow("no dot") << "0" << 1.0 << 2.5 << 2.0;
        QTest::newRow("three places") << "#,##0.000" << 1000.0 << 1.0005 << 1.0;
    }
    void moneyFormatComesFromTheSettings()
    {
        QFETCH(QString, format);
        QFETCH(double, factor);
        QFETCH(double, value);
        QFETCH(double, rounded);
        TBrenloMemIniFile ini;
        ini.writeString(kProp, QStringLiteral("CurrencyFormat"), format);
        ReadAllSettings(ini);
        // The free MoneyFactor() and Globals().MoneyFactor() must agree.
        QCOMPARE(MoneyFactor(), factor);
        QCOMPARE(Globals().MoneyFactor(), factor);
        QCOMPARE(RoundMoney(value), rounded);
    }

    void currencySignBlanksFollowTheAlignment()
    {
        TBrenloMemIniFile ini;
        ini.writeString(kProp, QStringLiteral("CurrencySign"), QStringLiteral("EUR"));
        ini.writeString(kProp, QStringLiteral("SecondCurrencySign"), QStringLiteral("USD"));
        ini.writeInteger(kProp, QStringLiteral("CurrencyAlign"), 0);
        ReadAllSettings(ini);
        // Alignment 0 puts the sign after the amount, so its text carries a leading blank and 3.5
        // formats as "3.50 EUR"; alignment 1 gives "EUR " with a trailing blank.
        QCOMPARE(Globals().CurrencySignText(), QStringLiteral(" EUR"));
        QCOMPARE(Globals().SecondCurrencySignText(), QStringLiteral(" USD"));
        QCOMPARE(FormatMoney(3.5), QStringLiteral("3.50 EUR"));
        // Set on the global directly; CurrencySignText reads the alignment on each call, so no
        // reread is needed.
        Globals().CurrencyAlign = 1;
        QCOMPARE(Globals().CurrencySignText(), QStringLiteral("EUR "));
        // The stored sign stays bare, so saving the property values never adds blanks.
        QCOMPARE(Globals().CurrencySign, QStringLiteral("EUR"));
    }

    void everyPrefsKeySurvivesWriteAndRead()
    {
        TBrenloMemIniFile ini;
        ReadAllSettings(ini);
        TPrefs& p = Prefs();
        // The values changed here cover a bool, an int, a float, a string, a colour, a font, a
        // pair list and several globals.
        p.UseTables = false;
        p.WindowAfterCloseOrder = 3;
        p.TotalRoundAmount = 0.05;
        p.EmailFromName = QStringLiteral("Hotel");
        p.OrdersOpenSelFillColor = 0x00FF00;
        TFontSettings f;
        f.name = QStringLiteral("Arial");
        f.size = 14;
        f.styles = QStringLiteral("b");
        p.KitchenBarItemsFont = f;
        p.TurnoverDiscount = {{1000, 5}, {5000, 10}};
        Globals().FullScreen = true;
        Globals().Takepayment = false;
        Globals().CashDrawer.ComPort = QStringLiteral("COM3");
        // Name is a value the write skips, so it must not appear after the reread.
        Globals().Name = QStringLiteral("not written at exit");
        WriteAllSettings(ini);
        // The turnover list is written flat as amount and discount pairs: {1000, 5}, {5000, 10}
        // gives "1000;5;5000;10".
        QCOMPARE(ini.readString(kMain, QStringLiteral("TurnoverDiscount"), {}),
                 QStringLiteral("1000;5;5000;10"));
        QVERIFY(!ini.valueExists(kProp, QStringLiteral("Name")));
        // WriteAllSettings writes no bill config section.
        QVERIFY(!ini.sectionExists(QStringLiteral("frmBillConfig")));

        // Copied before rereading, because ReadAllSettings replaces Prefs() and the font and list
        // comparisons need the values that were written.
        const TPrefs written = p;
        ReadAllSettings(ini);
        QCOMPARE(Prefs().UseTables, false);
        QCOMPARE(Prefs().WindowAfterCloseOrder, 3);
        QCOMPARE(Prefs().TotalRoundAmount, 0.05);
        QCOMPARE(Prefs().EmailFromName, QStringLiteral("Hotel"));
        QCOMPARE(Prefs().OrdersOpenSelFillColor, 0x00FF00);
        QCOMPARE(Prefs().KitchenBarItemsFont, written.KitchenBarItemsFont);
        QCOMPARE(Prefs().TurnoverDiscount, written.TurnoverDiscount);
        QCOMPARE(Globals().FullScreen, true);
        QCOMPARE(Globals().Takepayment, false);
        QCOMPARE(Globals().CashDrawer.ComPort, QStringLiteral("COM3"));
        // Name reads back empty because it was never written.
        QCOMPARE(Globals().Name, QString());

        TBrenloMemIniFile again;
        WriteAllSettings(again);
        // Writing the reread state into a new store gives the same text, so a read and write cycle
        // changes nothing.
        QCOMPARE(again.text(), ini.text());
    }

    void valuesByKeyName()
    {
        TBrenloMemIniFile ini;
        ini.writeBool(kProp, QStringLiteral("CalcTax2"), true);
        ini.writeInteger(kMain, QStringLiteral("DefaultCAccountLimit"), 250);
        ReadAllSettings(ini);
        // Key lookup ignores case, so "calctax2" finds CalcTax2.
        QCOMPARE(PrefsValue(QStringLiteral("calctax2")).toBool(), true);
        QCOMPARE(PrefsValue(QStringLiteral("CalcTax")).toBool(), false);
        QCOMPARE(PrefsValue(QStringLiteral("DefaultCAccountLimit")).toInt(), 250);
        // ThemeName belongs to the globals, so PrefsValue covers them too; an unknown key gives an
        // invalid QVariant.
        QCOMPARE(PrefsValue(QStringLiteral("ThemeName")).toString(), QStringLiteral("Brenlo"));
        QVERIFY(!PrefsValue(QStringLiteral("NoSuchKey")).isValid());
    }

    void billConfigSectionsRoundTrip()
    {
        TBrenloMemIniFile ini;
        TBillConfig kitchen;
        kitchen.PrintOnlyNewItems = false;
        kitchen.MarginTop = 2.5;
        kitchen.PoleCommandGroup = QStringLiteral("DSP800");
        // One write stores the whole config, while reading is split into readPole and readPrinter;
        // the test calls both to get all three fields back.
        kitchen.write(ini, QStringLiteral("Kitchen1"));
        TBillConfig back;
        back.readPole(ini, QStringLiteral("Kitchen1"));
        back.readPrinter(ini, QStringLiteral("Kitchen1"));
        QCOMPARE(back.PrintOnlyNewItems, false);
        QCOMPARE(back.MarginTop, 2.5);
        QCOMPARE(back.PoleCommandGroup, QStringLiteral("DSP800"));
    }

    void formPlacementAndGridLayout()
    {
        TBrenloMemIniFile ini;
        // A missing section gives a zero placement.
        QCOMPARE(ReadFormPlacement(ini, QStringLiteral("frmOrders")).Left, 0);
        WriteFormPlacement(ini, QStringLiteral("frmOrders"), {10, 20, 300, 200, 2});
        // The section is found whatever the case of the form name.
        const TFormPlacement p = ReadFormPlacement(ini, QStringLiteral("FRMORDERS"));
        QCOMPARE(p.Width, 300);
        QCOMPARE(p.WindState, 2);

        const QList<int> design{50, 80, 120};
        TGridLayout g = ReadGridLayout(ini, QStringLiteral("Orders"), QStringLiteral("grdOrders"), design);
        // With nothing stored, the design widths are used and the sort is ascending.
        QCOMPARE(g.columnWidths, design);
        QVERIFY(!g.descending);
        // Blanks and upper case are tolerated, so " DESC " reads as descending.
        ini.writeString(QStringLiteral("Orders"), QStringLiteral("grdOrders.SortOrder"),
                        QStringLiteral(" DESC "));
        // Column indexes start at 0, so ColumnWidth.1 replaces the second design width, 80, with
        // 99.
        ini.writeInteger(QStringLiteral("Orders"), QStringLiteral("grdOrders.ColumnWidth.1"), 99);
        g = ReadGridLayout(ini, QStringLiteral("Orders"), QStringLiteral("grdOrders"), design);
        QVERIFY(g.descending);
        QCOMPARE(g.columnWidths, (QList<int>{50, 99, 120}));
        g.sortField = QStringLiteral("orderno");
        g.descending = false;
        // Ascending is written as "asc", and the sort field reads back as written.
        WriteGridLayout(ini, QStringLiteral("Orders"), QStringLiteral("grdOrders"), g);
        QCOMPARE(ini.readString(QStringLiteral("Orders"), QStringLiteral("grdOrders.SortOrder"), {}),
                 QStringLiteral("asc"));
        QCOMPARE(ReadGridLayout(ini, QStringLiteral("Orders"), QStringLiteral("grdOrders"), design).sortField,
                 QStringLiteral("orderno"));
    }

    void autostartEntry()
    {
        QTemporaryDir home(test::TestTmpDir() + QStringLiteral("/xdgXXXXXX"));
        qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
        // The entry file lives in the autostart folder under XDG_CONFIG_HOME.
        QVERIFY(AutostartEntryFile().startsWith(home.path() + QStringLiteral("/autostart/")));
        QVERIFY(!IsAutostartEnabled());
        QVERIFY(SetAutostart(true, QStringLiteral("/opt/my hotel/velmora")));
        QVERIFY(IsAutostartEnabled());
        QFile f(AutostartEntryFile());
        QVERIFY(f.open(QIODevice::ReadOnly));
        // A path containing a blank is quoted on the Exec line.
        QVERIFY(f.readAll().contains("Exec=\"/opt/my hotel/velmora\"\n"));
        f.close();
        QVERIFY(SetAutostart(false, {}));
        QVERIFY(!IsAutostartEnabled());
        QVERIFY(SetAutostart(false, {})); // nothing to remove is no failure

        // A file where the folder should be: the entry cannot be written and says why.
        QFile blocker(home.path() + QStringLiteral("/blocked"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        qputenv("XDG_CONFIG_HOME", blocker.fileName().toUtf8());
        QString error;
        // The optional third argument receives the reason when the entry cannot be written.
        QVERIFY(!SetAutostart(true, QStringLiteral("/usr/bin/velmora"), &error));
        QVERIFY(!error.isEmpty());
        // Unset so that later code in the process does not use the temporary or blocked folder.
        qunsetenv("XDG_CONFIG_HOME");
    }
};

VELMORA_TEST_MAIN(TstPrefs)
#include "tst_prefs.moc"
