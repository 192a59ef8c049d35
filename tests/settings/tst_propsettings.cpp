/*
 * Tests the property settings in three parts. SavePropSettings writes a TPropSettings into an
 * in-memory ini under the PropSettings section and returns the copy the program runs with. The tax
 * presets are checked by number and by country or state. The TfrmPropSettings dialog is driven
 * through its named child widgets. Each data-driven case pairs a _data slot that builds named rows
 * with a slot that fetches them by column. Each dialog test gets a TestDb, a running settings
 * object, a store and a ScriptedPrompter, then checks the store, the running object and what the
 * prompter recorded after OK or Cancel.
 */
#include "core/Money.h"
#include "settings/Prefs.h"
#include "settings/PropSettings.h"
#include "settings/ui/TfrmPropSettings.h"
#include "support/ScriptedPrompter.h"
#include "support/TestMain.h"
#include "support/WidgetFinder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>

using namespace velmora;
using velmora::test::child;
using velmora::test::ScriptedPrompter;
using velmora::test::TestDb;

namespace {

// Section name shared by every ini read and write below.
const QString kProp = QStringLiteral("PropSettings");

// Selects the entry whose item data equals key and emits activated by hand, since setCurrentIndex
// alone never emits that signal and the preset question checked in
// windowOffersThePresetOfAChosenCountry follows the user's choice; fails the test if no entry
// carries the key.
void choose(QComboBox* box, int key)
{
    const int index = box->findData(key);
    QVERIFY(index >= 0);
    box->setCurrentIndex(index);
    emit box->activated(index);
}

// Clears the field and then sends real key presses, so the field's input filter sees each
// character; the rate filter check in the window test relies on this.
void type(QLineEdit* field, const QString& text)
{
    field->clear();
    QTest::keyClicks(field, text);
}

} // namespace

class TstPropSettings : public QObject
{
    Q_OBJECT
private slots:
    // Rows show the rounding. With two decimals 8.125 stays 8.12 because the kept digit 2 is even,
    // while 8.375 goes to 8.38 because 7 is odd. At one decimal 7.25 gives 7.2, and with no
    // decimals 7.5 gives 8. The padded format " 0 " also shows the format is trimmed before use.
    void ratesAreRoundedToTheRateFormatAndZeroWhenSwitchedOff_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<double>("typed");
        QTest::addColumn<bool>("on");
        QTest::addColumn<double>("stored");
        QTest::newRow("8.125 to even") << "0.00" << 8.125 << true << 8.12;
        QTest::newRow("8.375 to even") << "0.00" << 8.375 << true << 8.38;
        QTest::newRow("one decimal") << "0.0" << 7.25 << true << 7.2;
        QTest::newRow("no decimals") << " 0 " << 7.5 << true << 8.0;
        // With all three switches off each rate is stored as 0 whatever was typed.
        QTest::newRow("switched off") << "0.00" << 8.125 << false << 0.0;
    }
    void ratesAreRoundedToTheRateFormatAndZeroWhenSwitchedOff()
    {
        QFETCH(QString, format);
        QFETCH(double, typed);
        QFETCH(bool, on);
        QFETCH(double, stored);
        TPropSettings s;
        s.TaxRateFormat = format;
        // All three switches share the row's flag, so one row checks tax 1, tax 3 and tips
        // together.
        s.CalcTax = s.CalcTax3 = s.CalcTips = on;
        s.TaxRate = s.TaxRate3 = s.TipsRate = typed;
        s.TaxName3 = QStringLiteral("City tax");
        TBrenloMemIniFile ini;
        // The returned copy is what the program runs with, while the ini holds what was written;
        // both must carry the same rounded rate.
        const TPropSettings saved = SavePropSettings(ini, s);
        // Reads with -1 as default so a missing key can not pass as a stored 0.
        for (const char* key : {"TaxRate", "TaxRate3", "TipsRate"})
            QCOMPARE(ini.readFloat(kProp, QString::fromLatin1(key), -1), stored);
        QCOMPARE(saved.TaxRate3, stored);
        QCOMPARE(saved.TaxName3, QStringLiteral("City tax")); // the name stays when the tax is off
        QCOMPARE(saved.TaxRateFormat, format.trimmed());
    }

    void savingTrimsSignsAndStoresNoPlaceAsMinusOne()
    {
        TPropSettings s;
        // Blanks around every text value below must be dropped when stored.
        s.CurrencySign = QStringLiteral("  EUR ");
        s.SecondCurrencySign = QStringLiteral(" $");
        s.CurrencyAlign = 0;
        s.CurrencyFormat = QStringLiteral(" #,##0.000 ");
        s.CurrencyDenominations = QStringLiteral(" 50;20;10 ");
        // A StateId of 0 and a CountryId of -1 both mean no place, and both are stored as -1.
        s.StateId = 0;
        s.CountryId = -1;
        s.ExemLimit2 = 10.0004; // to the money unit of the new format
        TBrenloMemIniFile ini;
        const TPropSettings saved = SavePropSettings(ini, s);
        QCOMPARE(ini.readString(kProp, QStringLiteral("CurrencySign"), {}), QStringLiteral("EUR"));
        // The sign text the program uses carries a leading blank, as checked here with
        // CurrencyAlign 0, while the stored sign has none.
        QCOMPARE(saved.CurrencySignText(), QStringLiteral(" EUR"));
        QCOMPARE(saved.SecondCurrencySignText(), QStringLiteral(" $"));
        QCOMPARE(saved.CurrencyFormat, QStringLiteral("#,##0.000"));
        // Three decimals in the format give a money unit of 0.001, so the factor is 1000. 10.0004
        // times 1000 is 10000.4, kept as 10000, which is the 10.0 read back below.
        QCOMPARE(saved.MoneyFactor(), 1000.0);
        QCOMPARE(saved.CurrencyDenominations, QStringLiteral("50;20;10"));
        QCOMPARE(ini.readInteger(kProp, QStringLiteral("StateId"), 0), -1);
        QCOMPARE(ini.readInteger(kProp, QStringLiteral("CountryId"), 0), -1);
        QCOMPARE(ini.readFloat(kProp, QStringLiteral("ExemLimit2"), -1), 10.0);
        QCOMPARE(saved.ExemLimit2, 0.0); // not in force while tax 2 is off
        s.CalcTax2 = true;
        // Saving again with tax 2 on returns the stored limit in the running copy as well.
        QCOMPARE(SavePropSettings(ini, s).ExemLimit2, 10.0);
        const MoneyFormat f = MoneyFormatOf(saved);
        // Formats with the three decimals of the saved format and puts the sign after the amount
        // with a blank between.
        QCOMPARE(FormatMoney(2.5, f), QStringLiteral("2.500 EUR"));
    }

    void titlesKeepTheValuesLoadedAtStart()
    {
        TBrenloMemIniFile ini;
        ini.writeString(kProp, QStringLiteral("Name"), QStringLiteral("Old Inn"));
        ini.writeString(kProp, QStringLiteral("LogoPath"), QStringLiteral("/old.png"));
        // Fills Globals from the ini, including the title fields that keep the name and logo as
        // they were at start.
        ReadAllSettings(ini);
        TPropSettings edited = Globals();
        edited.Name = QStringLiteral("New Inn");
        edited.LogoPath = QStringLiteral("/new.png");
        // Replaces only the TPropSettings part of Globals with the saved copy.
        static_cast<TPropSettings&>(Globals()) = SavePropSettings(ini, edited);
        QCOMPARE(Globals().Name, QStringLiteral("New Inn"));
        // The title fields still hold the values read at start, though the name and logo were
        // saved with new values.
        QCOMPARE(Globals().TitleName, QStringLiteral("Old Inn"));
        QCOMPARE(Globals().TitleLogoPath, QStringLiteral("/old.png"));
        // Reading the ini again shows the new name was written.
        QCOMPARE(LoadPropSettings(ini).Name, QStringLiteral("New Inn"));
    }

    // Each row lists what a preset must leave behind, starting from the configuration built in
    // presetsFillTheTaxes: tax 1 off, taxes 2 to 4 on with limits of 99 and formula 3, and tips on
    // and taxable as "Tips" with a limit of 5. Only preset 6 moves the tips rate off 15, to 10,
    // and ends with tips taxable.
    void presetsFillTheTaxes_data()
    {
        QTest::addColumn<int>("preset");
        QTest::addColumn<bool>("included");
        QTest::addColumn<QString>("tax1");
        QTest::addColumn<double>("rate1");
        QTest::addColumn<QStringList>("otherTaxes"); // names of taxes 2-4 switched on
        QTest::addColumn<double>("limit2");
        QTest::addColumn<int>("formula2");
        QTest::addColumn<double>("limit3");
        QTest::addColumn<bool>("tips"); // starting with the service charge on
        QTest::addColumn<QString>("tipsName");
        QTest::addColumn<bool>("tipsTaxable");
        QTest::addColumn<double>("tipsRate"); // starting from 15
        QTest::newRow("0") << 0 << true << "GST" << 10.0 << QStringList{} << 0.0 << 0 << 0.0 << false
                           << "Service Charge" << false << 15.0;
        QTest::newRow("1") << 1 << true << "VAT 0%" << 0.0
                           << QStringList{QStringLiteral("VAT 6%"), QStringLiteral("VAT 19%")} << 0.0 << 0
                           << 0.0 << false << "Tips" << false << 15.0;
        QTest::newRow("2") << 2 << true << "TVA" << 19.6 << QStringList{} << 0.0 << 0 << 0.0 << false
                           << "Tips" << false << 15.0;
        QTest::newRow("3") << 3 << false << "GST" << 7.0 << QStringList{QStringLiteral("QST")} << 0.0 << 1
                           << 0.0 << true << "Service Charge" << false << 15.0;
        QTest::newRow("4") << 4 << false << "GST" << 7.0
                           << QStringList{QStringLiteral("PST1"), QStringLiteral("PST2"),
                                          QStringLiteral("Liquor Tax")}
                           << 0.21 << 0 << 4.0 << true << "Service Charge" << false << 15.0;
        QTest::newRow("5") << 5 << false << "GST" << 7.0 << QStringList{QStringLiteral("Liquor Tax")} << 0.0
                           << 0 << 0.0 << true << "Service Charge" << false << 15.0;
        QTest::newRow("6") << 6 << false << "Tax" << 22.0 << QStringList{} << 0.0 << 0 << 0.0 << true
                           << "Service Charge" << true << 10.0;
        QTest::newRow("7") << 7 << true << "VAT" << 11.5 << QStringList{} << 0.0 << 0 << 0.0 << false
                           << "Tips" << false << 15.0;
    }
    void presetsFillTheTaxes()
    {
        QFETCH(int, preset);
        TPropSettings s;
        // A configuration the preset replaces: every tax on with other values.
        s.CalcTax = false;
        s.CalcTax2 = s.CalcTax3 = s.CalcTax4 = true;
        s.ExemLimit2 = s.ExemLimit3 = 99;
        s.TaxFormula2 = 3;
        s.CalcTips = true;
        s.TipsName = QStringLiteral("Tips");
        s.TipsAreTaxable = true;
        s.TipsExemLimit = 5;
        // Changes s in place.
        ApplyTaxPreset(preset, s);
        QTEST(s.TaxesAreIncluded, "included");
        QVERIFY(s.CalcTax);
        QTEST(s.TaxName, "tax1");
        QTEST(s.TaxRate, "rate1");
        // Collects the names of only those taxes 2 to 4 that the preset leaves on, in order, so
        // one list checks which are on and what they are called.
        QStringList others;
        if (s.CalcTax2) others << s.TaxName2;
        if (s.CalcTax3) others << s.TaxName3;
        if (s.CalcTax4) others << s.TaxName4;
        QTEST(others, "otherTaxes");
        // Limits and the formula are checked only for taxes left on; a preset that switches tax 2
        // or 3 off is not held to any value for them.
        if (s.CalcTax2) {
            QTEST(s.ExemLimit2, "limit2");
            QTEST(s.TaxFormula2, "formula2");
        }
        if (s.CalcTax3) QTEST(s.ExemLimit3, "limit3");
        QTEST(s.CalcTips, "tips");
        QTEST(s.TipsName, "tipsName");
        QTEST(s.TipsAreTaxable, "tipsTaxable");
        QTEST(s.TipsRate, "tipsRate");
        // The starting tips limit of 5 survives every preset but 1, which zeroes it.
        QCOMPARE(s.TipsExemLimit, preset == 1 ? 0.0 : 5.0);
    }

    void presetsByCountryAndState()
    {
        // Country and state keys map to preset numbers; keys without a preset give 0, checked here
        // as false.
        QCOMPARE(TaxPresetForCountry(147), 1);
        QCOMPARE(TaxPresetForCountry(148), 1);
        QCOMPARE(TaxPresetForState(53), 4);
        QVERIFY(!TaxPresetForCountry(39));
        QVERIFY(!TaxPresetForState(1));
    }

    void windowShowsTheDefaultsAndItsVisibilityRules()
    {
        TestDb t;
        ScriptedPrompter prompter;
        // Settings come from an empty ini, so the dialog shows the built-in defaults.
        TPropSettings running = LoadPropSettings(TBrenloMemIniFile());
        TBrenloMemIniFile store;
        TfrmPropSettings w(t.db(), running, store, prompter, false);
        w.show();
        QCOMPARE(child<QTabWidget>(w, "pgcProperty")->currentIndex(), 0);
        QCOMPARE(child<QLineEdit>(w, "edtTaxName3")->text(), QStringLiteral("PST"));
        QCOMPARE(child<QLineEdit>(w, "edtTaxName4")->text(), QStringLiteral("Liquor tax"));
        // No country is chosen by default, while the list is filled with more than 200 entries.
        QCOMPARE(child<QComboBox>(w, "cmbCountry")->currentIndex(), -1);
        QVERIFY(child<QComboBox>(w, "cmbCountry")->count() > 200);

        // The tax and tips controls sit on the second tab; each stays disabled or hidden until its
        // switch is checked.
        child<QTabWidget>(w, "pgcProperty")->setCurrentIndex(1);
        QVERIFY(!child<QLineEdit>(w, "edtTaxName")->isEnabled());
        QVERIFY(!child<QWidget>(w, "pnlTax3")->isVisible());
        QVERIFY(!child<QLineEdit>(w, "edtTipsName")->isEnabled());
        child<QCheckBox>(w, "chkCalcTax")->setChecked(true);
        child<QCheckBox>(w, "chkCalcTax3")->setChecked(true);
        child<QCheckBox>(w, "chkCalcTips")->setChecked(true);
        QVERIFY(child<QLineEdit>(w, "edtTaxName")->isEnabled());
        QVERIFY(child<QWidget>(w, "pnlTax3")->isVisible());
        QVERIFY(child<QLineEdit>(w, "edtTipsRate")->isEnabled());
        QVERIFY(child<QWidget>(w, "pnlTipsDetails")->isVisible());
        // Choosing the manual method, at index 1, hides the details panel again.
        child<QComboBox>(w, "cmbTipsCalcMethod")->setCurrentIndex(1); // manual
        QVERIFY(!child<QWidget>(w, "pnlTipsDetails")->isVisible());

        // Rates take digits and one decimal point only.
        QLineEdit* rate = child<QLineEdit>(w, "edtTaxRate");
        // The letter is dropped and so is the second point, leaving 7.51.
        type(rate, QStringLiteral("7a.5.1"));
        QCOMPARE(rate->text(), QStringLiteral("7.51"));
        w.reject();
        QVERIFY(!store.sectionExists(kProp)); // nothing stored on Cancel
    }

    void windowSavesTheNameAndRoundedTaxAndClearsTheCountry()
    {
        TestDb t;
        ScriptedPrompter prompter;
        TBrenloMemIniFile store;
        // A stored country of 77 must be selected when the dialog opens.
        store.writeInteger(kProp, QStringLiteral("CountryId"), 77);
        TPropSettings running = LoadPropSettings(store);
        TfrmPropSettings w(t.db(), running, store, prompter, false);
        w.show();
        QComboBox* country = child<QComboBox>(w, "cmbCountry");
        QCOMPARE(country->currentData().toInt(), 77);
        country->setFocus();
        // The Delete key clears the country choice, which is then stored as -1.
        QTest::keyClick(country, Qt::Key_Delete);
        QCOMPARE(country->currentIndex(), -1);
        type(child<QLineEdit>(w, "edtName"), QStringLiteral("Harbour Inn"));
        child<QCheckBox>(w, "chkCalcTax")->setChecked(true);
        // Rounded to 8.12 on OK, the same result as the first row of the data-driven rounding
        // test.
        type(child<QLineEdit>(w, "edtTaxRate"), QStringLiteral("8.125"));
        w.accept();
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QCOMPARE(store.readInteger(kProp, QStringLiteral("CountryId"), 0), -1);
        QCOMPARE(store.readFloat(kProp, QStringLiteral("TaxRate"), 0), 8.12);
        // running is changed in place on OK, not only the store.
        QCOMPARE(running.Name, QStringLiteral("Harbour Inn"));
        QCOMPARE(running.TaxRate, 8.12);
        // No question is asked, since the country was cleared rather than chosen.
        QVERIFY(prompter.shown.isEmpty());
    }

    void windowOffersThePresetOfAChosenCountry()
    {
        TestDb t;
        ScriptedPrompter prompter;
        TBrenloMemIniFile store;
        TPropSettings running = LoadPropSettings(store);
        TfrmPropSettings w(t.db(), running, store, prompter, false);
        QComboBox* country = child<QComboBox>(w, "cmbCountry");

        // No: only the denominations change.
        prompter.answerYesNo(false);
        // Choosing a country asks whether to apply its preset, with the country's name at the end
        // of the question.
        choose(country, 77);
        QCOMPARE(prompter.shown.size(), 1);
        QVERIFY(prompter.shown.first().endsWith(QStringLiteral(" France?")));
        QVERIFY(!child<QCheckBox>(w, "chkCalcTax")->isChecked());
        // Denominations follow the chosen country even when the preset is declined, built here
        // with "$" as the sign.
        QCOMPARE(child<QLineEdit>(w, "edtCurrencyDenominations")->text(),
                 DefaultCurrencyDenominations(77, QStringLiteral("$")));

        // Yes: the preset is in the fields, and is saved only with OK.
        prompter.answerYesNo(true);
        choose(country, 15);
        QCOMPARE(prompter.shown.size(), 3); // the question and the reminder
        QVERIFY(child<QCheckBox>(w, "chkCalcTax")->isChecked());
        QCOMPARE(child<QLineEdit>(w, "edtTaxName")->text(), QStringLiteral("GST"));
        // Until OK the preset lives only in the fields.
        QVERIFY(!store.sectionExists(kProp));
        w.accept();
        QCOMPARE(store.readString(kProp, QStringLiteral("TaxName"), {}), QStringLiteral("GST"));
        QCOMPARE(store.readFloat(kProp, QStringLiteral("TaxRate"), 0), 10.0);
        // The chosen country is saved along with the preset's tax.
        QCOMPARE(store.readInteger(kProp, QStringLiteral("CountryId"), 0), 15);
    }

    void windowRefusesABadNumberAndKeepsWhatWasTyped()
    {
        TestDb t;
        ScriptedPrompter prompter;
        TBrenloMemIniFile store;
        TPropSettings running = LoadPropSettings(store);
        TfrmPropSettings w(t.db(), running, store, prompter, false);
        w.show();
        type(child<QLineEdit>(w, "edtName"), QStringLiteral("Harbour Inn"));
        // Set directly rather than typed; a lone point is not a number, so OK must refuse it.
        child<QLineEdit>(w, "edtExemLimit2")->setText(QStringLiteral("."));
        w.accept();
        QCOMPARE(prompter.errors.size(), 1);
        QVERIFY(w.isVisible());
        // The dialog stays open and moves to the tab holding the bad field, index 1, keeping the
        // other typed values.
        QCOMPARE(child<QTabWidget>(w, "pgcProperty")->currentIndex(), 1);
        QCOMPARE(child<QLineEdit>(w, "edtName")->text(), QStringLiteral("Harbour Inn"));
        QVERIFY(!store.sectionExists(kProp));
    }
};

// Provides main for the test class; the moc include is needed because the Q_OBJECT class is
// declared in this .cpp.
VELMORA_TEST_MAIN(TstPropSettings)
#include "tst_propsettings.moc"
