/*
 * Drives the preferences dialog through its widgets. The tests check that each page shows its
 * controls and that OK copies edited values into TPrefs, TGlobals and the in-memory ini store.
 * They also check that Cancel or refused input leaves all three untouched, and that an autostart
 * failure is reported while the rest of the settings still apply. Every test builds
 * TfrmPreferences over fresh prefs, globals and store objects, finds controls by object name
 * through child() and presses buttons through click(), so renaming a widget breaks these tests.
 * XDG_CONFIG_HOME points at a temporary directory for the whole run so autostart entries land
 * there, and cleanup switches autostart off after each test so no entry carries into the next.
 */
#include "core/AppValues.h"
#include "settings/Autostart.h"
#include "settings/ui/TfrmPreferences.h"
#include "support/ScriptedPrompter.h"
#include "support/TestMain.h"
#include "support/WidgetFinder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTemporaryDir>

using namespace velmora;
using velmora::test::child;
using velmora::test::click;
using velmora::test::ScriptedPrompter;

namespace {
// QTableWidget::setItem takes ownership of the new item and replaces whatever stood in that cell.
void setCell(QTableWidget* grid, int row, int column, const QString& text)
{
    grid->setItem(row, column, new QTableWidgetItem(text));
}
} // namespace

class TstPreferencesWindow : public QObject
{
    Q_OBJECT
    QTemporaryDir m_home{test::TestTmpDir() + QStringLiteral("/homeXXXXXX")};

private slots:
    // Runs before any test, so every autostart entry this class writes goes under m_home rather
    // than the real user configuration.
    void initTestCase() { qputenv("XDG_CONFIG_HOME", m_home.path().toUtf8()); }
    // Runs after each test, failed ones included, so an entry written by one test cannot make
    // IsAutostartEnabled true in another.
    void cleanup() { SetAutostart(false, {}); }

    void everyPageShowsItsFields_data()
    {
        // Each row pairs a page caption with a sample of object names that must appear on that
        // page, not with every control the page holds.
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QStringList>("fields");
        QTest::newRow("General") << "General"
                                 << QStringList{QStringLiteral("chkUseTouchScreen"),
                                                QStringLiteral("chkShowHelpButtons"),
                                                QStringLiteral("chkAutostart")};
        QTest::newRow("Order") << "Order"
                               << QStringList{QStringLiteral("chkCloseOrderAfterPrint"),
                                              QStringLiteral("chkTakepayment"),
                                              QStringLiteral("cmbWindowAfterCloseOrder")};
        QTest::newRow("Order Buttons")
            << "Order Buttons"
            << QStringList{QStringLiteral("chkShowChooseDiscount"), QStringLiteral("chkAwaysNewOrder")};
        QTest::newRow("Order Details")
            << "Order Details"
            << QStringList{QStringLiteral("edtOrderNoFormat"), QStringLiteral("edtTotalRoundAmount"),
                           QStringLiteral("cmbTotalRoundMethod")};
        QTest::newRow("Item Buttons")
            << "Item Buttons"
            << QStringList{QStringLiteral("chkShowItemBtnsLeft"), QStringLiteral("chkCPAllowNegativePrices")};
        QTest::newRow("Orders") << "Orders"
                                << QStringList{QStringLiteral("chkShowDeleteOrder"),
                                               QStringLiteral("chkShowDailyTotals")};
        QTest::newRow("Clients") << "Clients"
                                 << QStringList{QStringLiteral("edtDefaultCAccountLimit"),
                                                QStringLiteral("edtClientTypeOrderNoFormat")};
        QTest::newRow("Take Payment") << "Take Payment"
                                      << QStringList{QStringLiteral("chkShowOpenCashDrawer"),
                                                     QStringLiteral("chkAutoChooseDefPmntMethod")};
        QTest::newRow("Fonts") << "Fonts"
                               << QStringList{QStringLiteral("lstFontTargets"), QStringLiteral("pnlSample"),
                                              QStringLiteral("btnFont"), QStringLiteral("btnFillColor")};
        QTest::newRow("Shifts") << "Shifts"
                                << QStringList{QStringLiteral("chkTillStartServer"),
                                               QStringLiteral("cmbZOutPrintMode"),
                                               QStringLiteral("chkLoginByPasswordOnly")};
        QTest::newRow("End of Day") << "End of Day"
                                    << QStringList{QStringLiteral("chkShowBackupDataOption"),
                                                   QStringLiteral("chkShowUploadSalesDataOption")};
        QTest::newRow("Menu Items") << "Menu Items"
                                    << QStringList{QStringLiteral("spnItemIconWidth"),
                                                   QStringLiteral("chkUseSalesLocations")};
        QTest::newRow("Advanced") << "Advanced"
                                  << QStringList{QStringLiteral("edtKitchenBarNewItemsSound"),
                                                 QStringLiteral("btnBrowseSound"),
                                                 QStringLiteral("edtFTPFileName")};
        QTest::newRow("Inventory") << "Inventory"
                                   << QStringList{QStringLiteral("cmbInvMethod"),
                                                  QStringLiteral("edtInvQtyFormat"),
                                                  QStringLiteral("chkUnlimitedPropagation")};
        QTest::newRow("Email") << "Email"
                               << QStringList{QStringLiteral("edtSMTPServer"),
                                              QStringLiteral("chkEmailDoAuth"),
                                              QStringLiteral("edtEmailPassword")};
        QTest::newRow("Barcode Reader")
            << "Barcode Reader"
            << QStringList{QStringLiteral("edtBarcodeReaderLDN"), QStringLiteral("chkIs18DigitsBarcode")};
        QTest::newRow("MSR") << "MSR"
                             << QStringList{QStringLiteral("chkUseMSR"), QStringLiteral("edtMSRLDN")};
        QTest::newRow("Caller ID") << "Caller ID"
                                   << QStringList{QStringLiteral("cmbCallerIDComPort"),
                                                  QStringLiteral("cmbCallerIDComSpeed"),
                                                  QStringLiteral("cmbCallerIDInitCmd")};
        QTest::newRow("Credit Cards")
            << "Credit Cards"
            << QStringList{QStringLiteral("cmbCCGateway"), QStringLiteral("edtCCAPILoginID"),
                           QStringLiteral("chkCCIsTestMode")};
        QTest::newRow("Reports") << "Reports"
                                 << QStringList{QStringLiteral("chkShowChart"),
                                                QStringLiteral("spnMidnightMinutes")};
        QTest::newRow("Items Custom Fields")
            << "Items Custom Fields"
            << QStringList{QStringLiteral("edtItemCField1Name"), QStringLiteral("edtItemCField9Name")};
        QTest::newRow("Gift Cards") << "Gift Cards" << QStringList{QStringLiteral("chkUseGiftCards")};
        QTest::newRow("Loyalty Programs")
            << "Loyalty Programs"
            << QStringList{QStringLiteral("grdTurnover"), QStringLiteral("btnTurnoverAdd"),
                           QStringLiteral("spnCurrToPointsRate")};
        QTest::newRow("Accounting") << "Accounting"
                                    << QStringList{QStringLiteral("cmbAccExportType"),
                                                   QStringLiteral("edtAccountCOGS"),
                                                   QStringLiteral("edtTax4VendorName")};
    }
    void everyPageShowsItsFields()
    {
        QFETCH(QString, caption);
        QFETCH(QStringList, fields);
        TPrefs prefs;
        TGlobals globals;
        TBrenloMemIniFile store;
        TfrmPreferences w(prefs, globals, store);
        w.show();
        // pageCaptions() lists the captions in page order, so the index found here is the one
        // showPage takes; -1 means the caption is missing and fails the next check.
        const int index = int(w.pageCaptions().indexOf(caption));
        QVERIFY(index >= 0);
        w.showPage(index);
        auto* stack = child<QStackedWidget>(w, "pages");
        // Each page sits inside a QScrollArea, so the search starts at its inner widget and a
        // field placed on another page is not found.
        auto* page = qobject_cast<QScrollArea*>(stack->currentWidget())->widget();
        for (const QString& name : fields) {
            QWidget* field = page->findChild<QWidget*>(name);
            QVERIFY2(field, qPrintable(name));
            // Fails when the field or any parent below the window is hidden; the field name is the
            // failure message, so the failing one is named.
            QVERIFY2(field->isVisibleTo(&w), qPrintable(name));
        }
    }

    void okCopiesEveryKindOfControlIntoPrefsAndStore()
    {
        ScriptedPrompter p;
        TPrefs prefs;
        prefs.WindowAfterCloseOrder = 3; // not offered: kept unless another is chosen
        TGlobals globals;
        TBrenloMemIniFile store;
        TfrmPreferences w(prefs, globals, store);
        // The program path the autostart entry will run once chkAutostart is checked and applied.
        w.setProgramPath(QStringLiteral("/opt/velmora/velmora"));
        int applied = 0;
        // OK must emit applied exactly once.
        connect(&w, &TfrmPreferences::applied, this, [&] { ++applied; });

        child<QCheckBox>(w, "chkUseTouchScreen")->setChecked(true);
        child<QCheckBox>(w, "chkGroupSameItems")->setChecked(false);
        child<QCheckBox>(w, "chkTakepayment")->setChecked(false);
        child<QLineEdit>(w, "edtTotalRoundAmount")->setText(QStringLiteral("0.05"));
        child<QLineEdit>(w, "edtDefaultCAccountLimit")->setText(QStringLiteral("250"));
        // The inventory method is stored as the combo index itself: 2 in, 2 out.
        child<QComboBox>(w, "cmbInvMethod")->setCurrentIndex(2);
        // Index 1 of the device list is stored as a text key in prefs.CallerIDDevice, not as a
        // number.
        child<QComboBox>(w, "cmbCallerIDDevice")->setCurrentIndex(1);
        // The speed is picked by its text and read back as the integer 19200.
        child<QComboBox>(w, "cmbCallerIDComSpeed")->setCurrentText(QStringLiteral("19200"));
        child<QSpinBox>(w, "spnItemIconWidth")->setValue(80);
        child<QLineEdit>(w, "edtItemCField9Name")->setText(QStringLiteral("Allergens"));
        child<QCheckBox>(w, "chkAutostart")->setChecked(true);
        // OK applies and accepts in one step; the checks below show where each control lands, some
        // in globals and some in prefs.
        click(w, "btnOK");

        QCOMPARE(w.result(), int(QDialog::Accepted));
        QCOMPARE(applied, 1);
        // A clean apply shows no prompt at all.
        QVERIFY(p.shown.isEmpty());
        QVERIFY(globals.UseTouchScreen);
        QVERIFY(!prefs.GroupSameItems);
        QVERIFY(!globals.Takepayment);
        QCOMPARE(prefs.TotalRoundAmount, 0.05);
        QCOMPARE(prefs.DefaultCAccountLimit, 250);
        QCOMPARE(prefs.InvMethod, 2);
        QCOMPARE(prefs.CallerIDDevice, QStringLiteral("whozzcalling"));
        QCOMPARE(prefs.CallerIDComSpeed, 19200);
        QCOMPARE(prefs.WindowAfterCloseOrder, 3);
        QCOMPARE(globals.ItemIconWidth, 80);
        QCOMPARE(prefs.ItemCField9Name, QStringLiteral("Allergens"));
        QVERIFY(IsAutostartEnabled());

        // Read with a default of true, so getting false proves that OK wrote the key;
        // GroupSameItems goes under "Main" and Takepayment under "PropSettings".
        QCOMPARE(store.readBool(QStringLiteral("Main"), QStringLiteral("GroupSameItems"), true), false);
        QCOMPARE(store.readBool(QStringLiteral("PropSettings"), QStringLiteral("Takepayment"), true), false);
        QCOMPARE(store.readString(QStringLiteral("Main"), QStringLiteral("ItemCField9Name"), {}),
                 QStringLiteral("Allergens"));
    }

    void cancelLeavesEverythingUnchanged()
    {
        TPrefs prefs;
        TGlobals globals;
        TBrenloMemIniFile store;
        TfrmPreferences w(prefs, globals, store);
        child<QCheckBox>(w, "chkGroupSameItems")->setChecked(false);
        child<QCheckBox>(w, "chkAutostart")->setChecked(true);
        child<QLineEdit>(w, "edtSMTPServer")->setText(QStringLiteral("mail.example"));
        // Cancel must neither apply the edits nor touch autostart, even though chkAutostart was
        // checked.
        click(w, "btnCancel");
        QCOMPARE(w.result(), int(QDialog::Rejected));
        QVERIFY(prefs.GroupSameItems);
        QVERIFY(prefs.SMTPServer.isEmpty());
        // No section at all means Cancel wrote nothing to the store.
        QVERIFY(store.sections().isEmpty());
        QVERIFY(!IsAutostartEnabled());
    }

    void badNumberIsRefusedBeforeAnythingChanges()
    {
        ScriptedPrompter p;
        TPrefs prefs;
        TGlobals globals;
        TBrenloMemIniFile store;
        TfrmPreferences w(prefs, globals, store);
        child<QCheckBox>(w, "chkGroupSameItems")->setChecked(false);
        // The first character that cannot stand in a number is "f", and the error quotes it
        // together with the field's caption.
        child<QLineEdit>(w, "edtTotalRoundAmount")->setText(QStringLiteral("five cents"));
        // apply() is called directly; it returns false and shows one error, with no dialog result
        // involved.
        QVERIFY(!w.apply());
        QCOMPARE(p.errors,
                 QStringList{QStringLiteral("\"Round order total to\" is not a number: \"f\" cannot "
                                            "stand in it.\nType digits and at most one decimal point.")});
        // The checkbox edit made before the bad number is not copied either, so all input is
        // checked before any value is written.
        QVERIFY(prefs.GroupSameItems);
        QVERIFY(store.sections().isEmpty());
    }

    void autostartFailureIsReportedAndTheRestApplied()
    {
        ScriptedPrompter p;
        // A plain file to serve as XDG_CONFIG_HOME, so the autostart folder cannot be created
        // under it.
        QFile blocker(m_home.path() + QStringLiteral("/blocker"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        qputenv("XDG_CONFIG_HOME", blocker.fileName().toUtf8());
        TPrefs prefs;
        TGlobals globals;
        TBrenloMemIniFile store;
        TfrmPreferences w(prefs, globals, store);
        child<QCheckBox>(w, "chkAutostart")->setChecked(true);
        child<QCheckBox>(w, "chkGroupSameItems")->setChecked(false);
        const bool ok = w.apply();
        // Restored before any check, because a failing QVERIFY returns from the test and would
        // leave the variable pointing at the file.
        qputenv("XDG_CONFIG_HOME", m_home.path().toUtf8());
        // apply() still succeeds: the autostart error is shown once and the other settings are
        // applied.
        QVERIFY(ok);
        QVERIFY(!prefs.GroupSameItems);
        QCOMPARE(p.errors.size(), 1);
        QVERIFY(p.errors.first().startsWith(QStringLiteral("The autostart entry could not be changed:")));
    }

    // Help is offered only where a page is installed: never a dead button.
    void helpFollowsShowHelpButtonsAndTheInstalledPage_data()
    {
        // setting is ShowHelpButtons, installed picks an app folder with or without the help page,
        // and shown is the expected visibility of btnHelp.
        QTest::addColumn<bool>("setting");
        QTest::addColumn<bool>("installed");
        QTest::addColumn<bool>("shown");
        QTest::newRow("shipped page") << true << true << true;
        QTest::newRow("setting off") << false << true << false;
        QTest::newRow("no page") << true << false << false;
    }
    void helpFollowsShowHelpButtonsAndTheInstalledPage()
    {
        QFETCH(bool, setting);
        QFETCH(bool, installed);
        QFETCH(bool, shown);
        // The app folder is global, so it is saved here and put back at the end.
        const QString appDir = AppDir();
        // The resources folder holds the help page; the temporary home holds none.
        SetAppDir(installed ? QStringLiteral(VELMORA_RESOURCES_DIR) : m_home.path());
        TPrefs prefs;
        TGlobals globals;
        TBrenloMemIniFile store;
        prefs.ShowHelpButtons = setting;
        TfrmPreferences w(prefs, globals, store);
        // isVisible() is false for every widget of a window that was never shown, so the window
        // must be shown before the help button can count as visible.
        w.show();
        QCOMPARE(child<QPushButton>(w, "btnHelp")->isVisible(), shown);
        SetAppDir(appDir);
    }

    void turnoverGridRowsBecomePairs()
    {
        TPrefs prefs;
        // One stored pair appears as one grid row.
        prefs.TurnoverDiscount = {{1000, 5}};
        TGlobals globals;
        TBrenloMemIniFile store;
        TfrmPreferences w(prefs, globals, store);
        auto* grid = child<QTableWidget>(w, "grdTurnover");
        QCOMPARE(grid->rowCount(), 1);
        click(w, "btnTurnoverAdd");
        click(w, "btnTurnoverAdd");
        // Each click on btnTurnoverAdd appends one empty row: 1 + 2 = 3.
        QCOMPARE(grid->rowCount(), 3);
        setCell(grid, 1, 0, QStringLiteral("5000"));
        setCell(grid, 1, 1, QStringLiteral("10"));
        setCell(grid, 2, 0, QStringLiteral("9000")); // discount missing: not a pair
        // Rows missing either cell are dropped on apply and complete rows keep their order, so the
        // result is the stored pair followed by 5000 with 10.
        QVERIFY(w.apply());
        QCOMPARE(prefs.TurnoverDiscount, (TTurnoverList{{1000, 5}, {5000, 10}}));
    }

    void deletingTheOnlyTurnoverRowClearsIt()
    {
        TPrefs prefs;
        prefs.TurnoverDiscount = {{1000, 5}, {2000, 7}};
        TGlobals globals;
        TBrenloMemIniFile store;
        TfrmPreferences w(prefs, globals, store);
        auto* grid = child<QTableWidget>(w, "grdTurnover");
        // Selecting row 0 makes btnTurnoverDelete remove the 1000 row, leaving the 2000 row on
        // top.
        grid->setCurrentCell(0, 0);
        click(w, "btnTurnoverDelete");
        QCOMPARE(grid->rowCount(), 1);
        QCOMPARE(grid->item(0, 0)->text(), QStringLiteral("2000"));
        click(w, "btnTurnoverDelete");
        // Deleting the last remaining row clears its cells instead of removing it, so the grid
        // keeps one empty row.
        QCOMPARE(grid->rowCount(), 1);
        QVERIFY(grid->item(0, 0)->text().isEmpty());
        QVERIFY(w.apply());
        // An empty row is not a pair, so apply stores an empty list.
        QVERIFY(prefs.TurnoverDiscount.isEmpty());
    }

    void choicesShowAndHideTheirFields()
    {
        TPrefs prefs;
        TGlobals globals;
        TBrenloMemIniFile store;
        TfrmPreferences w(prefs, globals, store);
        w.show();
        // The window is shown and the page made current so that isVisible reflects what the device
        // choice does to the field.
        w.showPage(int(w.pageCaptions().indexOf(QStringLiteral("Caller ID"))));
        auto* init = child<QComboBox>(w, "cmbCallerIDInitCmd");
        QVERIFY(init->isVisible());
        // Choosing device index 1 hides the init command combo.
        child<QComboBox>(w, "cmbCallerIDDevice")->setCurrentIndex(1);
        QVERIFY(!init->isVisible());

        w.showPage(int(w.pageCaptions().indexOf(QStringLiteral("Credit Cards"))));
        auto* sub = child<QStackedWidget>(w, "pgGatewaySettings");
        // Gateway index 0 shows the pgGatewayXml sub-page; index 1 switches the stack to the next
        // one.
        QCOMPARE(sub->currentWidget()->objectName(), QStringLiteral("pgGatewayXml"));
        child<QComboBox>(w, "cmbCCGateway")->setCurrentIndex(1);
        QCOMPARE(sub->currentWidget()->objectName(), QStringLiteral("pgGatewayNETePay"));
    }

    // A typed character is never dropped in silence: 250.75 must not become 25075.
    void theAccountLimitRefusesWhatItCannotHold_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("refusal");
        // "250.75" is refused as not whole and "1a2" names its first bad character. "-3" gets the
        // range message, so a minus sign passes the character check and is caught by the 0 to
        // 999999999 bounds.
        QTest::newRow("fraction") << "250.75"
                                  << "\"Default account limit\" takes a whole number.";
        QTest::newRow("letters") << "1a2"
                                 << "\"Default account limit\" is not a number: \"a\" cannot stand in "
                                    "it.\nType digits and at most one decimal point.";
        QTest::newRow("negative") << "-3"
                                  << "\"Default account limit\" must be between 0 and 999999999.";
    }
    void theAccountLimitRefusesWhatItCannotHold()
    {
        QFETCH(QString, typed);
        QFETCH(QString, refusal);
        ScriptedPrompter p;
        TPrefs prefs;
        prefs.DefaultCAccountLimit = 100;
        TGlobals globals;
        TBrenloMemIniFile store;
        TfrmPreferences w(prefs, globals, store);
        auto* limit = child<QLineEdit>(w, "edtDefaultCAccountLimit");
        limit->clear();
        // keyClicks sends real key events, so a validator or input mask on the field would show up
        // here as text that differs from typed.
        QTest::keyClicks(limit, typed);
        QCOMPARE(limit->text(), typed);
        QVERIFY(!w.apply());
        QCOMPARE(p.errors, QStringList{refusal});
        // Every refusal keeps the earlier limit of 100 in prefs.
        QCOMPARE(prefs.DefaultCAccountLimit, 100);
    }

    void soundFileIsChosenThroughThePrompter()
    {
        ScriptedPrompter p;
        // Scripts the file dialog's answer; btnBrowseSound puts it into the sound field, and apply
        // copies it into globals.
        p.answerOpenFile(QStringLiteral("/sounds/bell.wav"));
        TPrefs prefs;
        TGlobals globals;
        TBrenloMemIniFile store;
        TfrmPreferences w(prefs, globals, store);
        click(w, "btnBrowseSound");
        QVERIFY(w.apply());
        QCOMPARE(globals.KitchenBarNewItemsSound, QStringLiteral("/sounds/bell.wav"));
    }

    void fontsPageSetsFontsAndFillColours()
    {
        TPrefs prefs;
        TGlobals globals;
        TBrenloMemIniFile store;
        TfrmPreferences w(prefs, globals, store);
        QFont chosen(QStringLiteral("DejaVu Sans"), 15);
        chosen.setBold(true);
        // Replacing chooseFont and chooseColor keeps the test from opening modal dialogs; each one
        // returns a fixed choice.
        w.chooseFont = [&](const QFont&) { return std::optional<QFont>(chosen); };
        w.chooseColor = [](const QColor&) { return std::optional<QColor>(QColor(0x11, 0x22, 0x33)); };
        auto* list = child<QListWidget>(w, "lstFontTargets");
        // Nine font targets are listed.
        QCOMPARE(list->count(), 9);

        list->setCurrentRow(1); // selected open order: font and fill colour
        // Row 1 takes both a font and a fill colour, so the fill button is enabled.
        QVERIFY(child<QPushButton>(w, "btnFillColor")->isEnabled());
        click(w, "btnFont");
        click(w, "btnFillColor");
        // The sample label shows the chosen 15 point size at once, before apply.
        QCOMPARE(child<QLabel>(w, "pnlSample")->font().pointSize(), 15);

        list->setCurrentRow(4); // ordered items list: no fill colour
        // Row 4 takes a font only, so the fill button is disabled.
        QVERIFY(!child<QPushButton>(w, "btnFillColor")->isEnabled());

        QVERIFY(w.apply());
        QVERIFY(prefs.OrdersOpenSelFont);
        QCOMPARE(prefs.OrdersOpenSelFont->size, 15);
        // Bold is stored as the style letter "b".
        QCOMPARE(prefs.OrdersOpenSelFont->styles, QStringLiteral("b"));
        // QColor(0x11, 0x22, 0x33) is stored with red in the lowest byte and blue in the highest,
        // giving 0x332211.
        QCOMPARE(prefs.OrdersOpenSelFillColor, qint32(0x332211));
        // No font was chosen for row 4, so it stays unset.
        QVERIFY(!prefs.OrderOrderedItemsFont);
        // The normal fill colour was not touched and keeps its clWindow default.
        QCOMPARE(prefs.OrdersOpenNormalFillColor, clWindow);
    }
};

VELMORA_TEST_MAIN(TstPreferencesWindow)
#include "tst_preferenceswindow.moc"
