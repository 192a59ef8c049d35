/*
 * Drives the bill configuration, template list and template chooser windows through their named
 * child widgets, then checks what they write to the template file, the settings, the globals and
 * the database. All tests share one temporary data directory set up in initTestCase. Before each
 * test, init deletes the bill template file and resets the global bill configuration, so nothing
 * one test saves is seen by the next. Devices are simulators registered in a device configuration,
 * and each test's ScriptedPrompter records the messages and errors shown and gives scripted yes/no
 * answers. The invoice tests build an order with insertOrder and expand it through BuildInvoice;
 * for the built-in layout they also render a PDF and read its text back with pdftotext.
 */
#include "core/AppValues.h"
#include "devices/DeviceConfig.h"
#include "devices/SimDevices.h"
#include "printing/BillDevices.h"
#include "printing/Invoice.h"
#include "printing/TemplateEngine.h"
#include "printing/TemplateStore.h"
#include "printing/ui/DocumentRender.h"
#include "printing/ui/TfrmBillConfig.h"
#include "printing/ui/TfrmChooseTemplate.h"
#include "printing/ui/TfrmTempates.h"
#include "support/ScriptedPrompter.h"
#include "support/TestMain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>

using namespace velmora;
using velmora::test::ScriptedPrompter;
using velmora::test::TestDb;

namespace {

// Returns the whole file decoded as UTF-8, or an empty string when it cannot be opened, so a
// missing file makes the comparison fail instead of ending the test.
QString readText(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Collects the tab labels, in order, from the first QTabWidget found under the widget; the widget
// must contain one.
QStringList tabTitles(QWidget* w)
{
    auto* tabs = w->findChild<QTabWidget*>();
    QStringList out;
    for (int i = 0; i < tabs->count(); ++i)
        out << tabs->tabText(i);
    return out;
}

// An order of two lines (one with a modifier) for client 1, paid in cash.
int insertOrder(Db& db, int ordertype)
{
    // Category, items, modifier and client get fixed ids of 1 or 2 so the order, its lines and the
    // modifier can name them directly.
    db.exec(QStringLiteral("insert into ItemCat (itemcatid, name) values (1, 'Food')"));
    db.exec(QStringLiteral("insert into Item (itemid, name, itemcatid, price, applytax) values (1, 'Grilled "
                           "salmon', 1, 18, '1')"));
    db.exec(QStringLiteral(
        "insert into Item (itemid, name, itemcatid, price) values (2, 'Espresso & cream', 1, 2.5)"));
    db.exec(QStringLiteral("insert into Modifier (modifierid, name, price) values (1, 'Extra lemon', 0.5)"));
    db.exec(QStringLiteral("insert into Client (clientid, fname, lname, company, street1, zip, city) "
                           "values (1, 'Ola', 'Nordmann', 'Fjord AS', 'Harbour 1', '5003', 'Bergen')"));
    // The stored money is what the lines add up to: subtotal 23.5 = 18 (salmon) + 0.5 (lemon) + 2
    // × 2.5 (espresso), tax 1.53 is 6.5% of 23.5 = 1.5275 rounded to cents, and total 25.03 = 23.5
    // + 1.53. The order type is bound as a parameter, so one order serves both the invoice test
    // (1) and the quote test (0).
    const int orderId = db.insertReturning(
        QStringLiteral(
            "insert into SOrder (orderno, ordertype, persons, sdate, status, clientid, subtotal, discount, "
            "disc_perc, disctypeid, tax, tax_perc, taxabletotal, tips, tips_perc, total, address) values "
            "(17, :ordertype, 2, '2024-03-05 18:45:00', 0, 1, 23.5, 0, 0, 0, 1.53, 6.5, 23.5, 0, 0, 25.03, "
            "'Deliver to the terrace') returning orderid"),
        {{QStringLiteral("ordertype"), ordertype}});
    // The salmon line's returned id is needed to hang the modifier on it; the espresso line below
    // gets no modifier.
    const int line = db.insertReturning(
        QStringLiteral(
            "insert into MenuItem (orderid, itemid, qty, price) values (:o, 1, 1, 18) returning menuitemid"),
        {{QStringLiteral("o"), orderId}});
    db.exec(QStringLiteral("insert into MenuMod (menuitemid, modifierid, price, qty) values (:m, 1, 0.5, 1)"),
            {{QStringLiteral("m"), line}});
    // Quantity 2 at 2.5 gives the $ 5.00 line amount that the PDF test looks for.
    db.exec(QStringLiteral("insert into MenuItem (orderid, itemid, qty, price) values (:o, 2, 2, 2.5)"),
            {{QStringLiteral("o"), orderId}});
    return orderId;
}

// The property of the window tests' settings.
InvoiceSettings hotelInvoice()
{
    // Name and city match what initTestCase puts in Globals, so invoices carry the same property
    // as the bill windows.
    InvoiceSettings s;
    s.bill.property.Name = QStringLiteral("Hotel Velmora");
    s.bill.property.City = QStringLiteral("Portville");
    return s;
}

} // namespace

// Qt Test runs initTestCase once, then init before each private slot, in declaration order. m_data
// lives as long as this object, so the directory exported in initTestCase stays valid for every
// test.
class TstTemplateWindows : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_data;

private slots:
    void initTestCase()
    {
        QVERIFY(m_data.isValid());
        // The data directory variable is pointed at the temporary directory before any test
        // touches template files.
        qputenv("VELMORA_DATA_DIR", QDir(m_data.path()).absolutePath().toUtf8());
        Globals().Name = QStringLiteral("Hotel Velmora");
        Globals().City = QStringLiteral("Portville");
        // The expected amounts such as "$ 25.03" throughout assume this default money format.
        SetCurrentMoneyFormat(MoneyFormat{});
    }

    void init()
    {
        // Removing the saved template and resetting the bill configuration is what lets later
        // tests assert that the file is absent and BillPrinterName is empty after an unsaved test
        // print.
        QFile::remove(BillTemplateFile(DataDir()));
        Globals().BillConfig = TBillConfig();
    }

    void missingTemplateFileGivesTheDefault()
    {
        // init has just removed the file, so loading must fall back to the built-in default.
        QCOMPARE(LoadBillTemplate(DataDir()), DefaultBillTemplate());
    }

    void billConfigurationSavesTemplateAndKeys()
    {
        TestDb t;
        ScriptedPrompter prompter;
        // Printer id 0 opens the bill configuration with six tabs; opening it for a notification
        // printer's id gives only four.
        TfrmBillConfig w(0, t.db());
        QCOMPARE(w.windowTitle(), QStringLiteral("Bill Configuration"));
        QCOMPARE(tabTitles(&w),
                 (QStringList{QStringLiteral("Template"), QStringLiteral("Preview (read-only)"),
                              QStringLiteral("Printer"), QStringLiteral("Cash Drawer and Pole"),
                              QStringLiteral("Parameters"), QStringLiteral("Advanced")}));
        auto* memo = w.findChild<QPlainTextEdit*>(QStringLiteral("memTemplate"));
        // The editor starts with the default bill template, compared with CRLF breaks turned into
        // LF.
        QCOMPARE(memo->toPlainText(),
                 DefaultBillTemplate().replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        memo->setPlainText(QStringLiteral("<propertyname>\n--\nTotal <total>\n"));
        w.findChild<QCheckBox*>(QStringLiteral("chkShowPrice"))->setChecked(true);
        w.findChild<QSpinBox*>(QStringLiteral("spnCharsCount"))->setValue(42);
        w.findChild<QLineEdit*>(QStringLiteral("edtBillPrinterName"))->setText(QStringLiteral("Receipt"));
        // Saving through the button must accept the dialog and store three things: the template
        // text unchanged, the two options under the frmBillConfig section, and the printer name in
        // Globals. No message may be shown.
        QTest::mouseClick(w.findChild<QPushButton*>(QStringLiteral("btnSave")), Qt::LeftButton);
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QCOMPARE(readText(BillTemplateFile(DataDir())),
                 QStringLiteral("<propertyname>\n--\nTotal <total>\n"));
        QCOMPARE(Settings().readBool(QStringLiteral("frmBillConfig"), QStringLiteral("ShowPrice"), false),
                 true);
        QCOMPARE(Settings().readInteger(QStringLiteral("frmBillConfig"), QStringLiteral("CharsCount"), 0),
                 42);
        QCOMPARE(Globals().BillConfig.BillPrinterName, QStringLiteral("Receipt"));
        QVERIFY(prompter.shown.isEmpty());

        // Reopened, the window shows what was saved, and the preview shows the sample order.
        TfrmBillConfig again(0, t.db());
        // A second window reads the saved options back.
        QVERIFY(again.findChild<QCheckBox*>(QStringLiteral("chkShowPrice"))->isChecked());
        // The preview is refreshed explicitly before memPreview is read.
        again.refreshPreview();
        const QString preview = again.findChild<QPlainTextEdit*>(QStringLiteral("memPreview"))->toPlainText();
        // The preview keeps <propertylogo> as a literal line, then the property name from Globals,
        // then the sample order's text. Only the start, a Total line and the final amount are
        // pinned.
        QVERIFY2(preview.startsWith(QStringLiteral("<propertylogo>\nHotel Velmora\nDrinks ")),
                 qPrintable(preview));
        QVERIFY2(preview.contains(QStringLiteral("\nTotal ")) &&
                     preview.trimmed().endsWith(QStringLiteral(" $ 26.50")),
                 qPrintable(preview));
    }

    // The test bill goes to the printer and drawer typed in the window, without saving them.
    void testBillPrintsTheSampleWithTheUnsavedSettings()
    {
        DeviceConfig devices;
        // Both devices are registered as simulators under the names typed below, so the test print
        // and the drawer opening end up in AppSimulators state the test can read.
        devices.setValue(QStringLiteral("POSPrinter"), QStringLiteral("Receipt"),
                         QStringLiteral("simulator"));
        devices.setValue(QStringLiteral("CashDrawer"), QStringLiteral("Drawer"), QStringLiteral("simulator"));
        SetAppDeviceConfig(devices);
        // Clearing the simulators makes drawerOpenings count from zero for this test.
        AppSimulators().clear();
        TestDb t;
        ScriptedPrompter prompter;
        TfrmBillConfig w(0, t.db());
        w.findChild<QPlainTextEdit*>(QStringLiteral("memTemplate"))
            ->setPlainText(QStringLiteral("<propertyname>\n--\nTotal <total>"));
        w.findChild<QComboBox*>(QStringLiteral("cmbPrinterType"))->setCurrentIndex(1);
        w.findChild<QLineEdit*>(QStringLiteral("edtBillPrinterName"))->setText(QStringLiteral("Receipt"));
        w.findChild<QCheckBox*>(QStringLiteral("chkUseCashDrawer"))->setChecked(true);
        w.findChild<QLineEdit*>(QStringLiteral("edtCashDrawerLDN"))->setText(QStringLiteral("Drawer"));
        // Drawer mode index 0 opens the drawer on a test print, as the count of 1 below shows.
        w.findChild<QComboBox*>(QStringLiteral("cmbCashDrawerMode"))->setCurrentIndex(0);
        // The test print uses the values typed into the controls, since Globals().BillConfig was
        // reset by init and never saved.
        QTest::mouseClick(w.findChild<QPushButton*>(QStringLiteral("btTestPrint")), Qt::LeftButton);

        const auto printer = AppSimulators().state(DeviceKind::Printer, QStringLiteral("Receipt"));
        const auto drawer = AppSimulators().state(DeviceKind::CashDrawer, QStringLiteral("Drawer"));
        // The printer receives CRLF line breaks and no logo line, so these checks work on the raw
        // printed text.
        QVERIFY2(printer->printed.startsWith(QStringLiteral("Hotel Velmora\r\n")),
                 qPrintable(printer->printed));
        // The modifier is printed indented by three spaces under the line it belongs to.
        for (const char* text : {"Espresso", "Grilled salmon", "   Extra lemon", "$ 26.50"})
            QVERIFY2(printer->printed.contains(QLatin1String(text)), qPrintable(printer->printed));
        // The preview shows exactly what printed.
        w.refreshPreview();
        // Prefixing the logo line and turning CRLF into LF makes the printed text equal the
        // preview exactly.
        QCOMPARE(QStringLiteral("<propertylogo>\n") +
                     QString(printer->printed).replace(QStringLiteral("\r\n"), QStringLiteral("\n")),
                 w.findChild<QPlainTextEdit*>(QStringLiteral("memPreview"))->toPlainText());
        QCOMPARE(drawer->drawerOpenings, 1);
        QVERIFY(prompter.shown.isEmpty());
        // Nothing was saved: the global printer name is still the empty one init set, and no
        // template file exists.
        QVERIFY(Globals().BillConfig.BillPrinterName.isEmpty());
        QVERIFY(!QFile::exists(BillTemplateFile(DataDir())));

        // With "on pressing Close Order" the test bill leaves the drawer shut; "Open" opens it
        // with the typed name even while the drawer is not in use.
        w.findChild<QComboBox*>(QStringLiteral("cmbCashDrawerMode"))->setCurrentIndex(2);
        QTest::mouseClick(w.findChild<QPushButton*>(QStringLiteral("btTestPrint")), Qt::LeftButton);
        // Mode index 2 keeps the count at 1 for a second test print.
        QCOMPARE(drawer->drawerOpenings, 1);
        w.findChild<QCheckBox*>(QStringLiteral("chkUseCashDrawer"))->setChecked(false);
        // btnOpenDrawer opens the drawer by its typed name even with chkUseCashDrawer off, raising
        // the count to 2.
        QTest::mouseClick(w.findChild<QPushButton*>(QStringLiteral("btnOpenDrawer")), Qt::LeftButton);
        QCOMPARE(drawer->drawerOpenings, 2);
        QVERIFY(prompter.shown.isEmpty());
        // Devices are released and the configuration emptied, so later tests do not find these
        // simulators.
        ReleaseBillDevices();
        SetAppDeviceConfig(DeviceConfig());
    }

    void notificationPrinterKeepsItsOwnTemplateAndParams()
    {
        TestDb t;
        // The notification printer row with id 3 must exist before the window is opened with that
        // id.
        t.db().exec(QStringLiteral(
            "insert into NPrinter (nprinterid, ldn, locname) values (3, 'Kitchen', 'kitchen')"));
        TfrmBillConfig w(3, t.db());
        QCOMPARE(w.windowTitle(), QStringLiteral("Notification Printer Configuration"));
        QCOMPARE(tabTitles(&w),
                 (QStringList{QStringLiteral("Template"), QStringLiteral("Preview (read-only)"),
                              QStringLiteral("Parameters"), QStringLiteral("Advanced")}));
        // findChild returns null here because the fiscal printer option is not built for a
        // notification printer.
        QVERIFY(!w.findChild<QCheckBox*>(QStringLiteral("chkIsFiscalPrinter")));
        auto* memo = w.findChild<QPlainTextEdit*>(QStringLiteral("memTemplate"));
        // A notification printer's template starts from the ticket default, not the bill default.
        QCOMPARE(memo->toPlainText(),
                 DefaultTicketTemplate().replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        memo->setPlainText(QStringLiteral("Kitchen <tableno>\n--"));
        w.findChild<QCheckBox*>(QStringLiteral("chkPrintOnlyNewItems"))->setChecked(false);
        // save() is called directly rather than through the button, and must report success.
        QVERIFY(w.save());

        // Template and params are stored on the printer's own row. The params hold key=value
        // entries with only the notification keys, and PrintOnlyNewItems=0 parses back to false.
        // The bill template file is left untouched.
        const NotificationPrinter p = LoadNotificationPrinter(t.db(), 3);
        QCOMPARE(p.templ, QStringLiteral("Kitchen <tableno>\n--"));
        QVERIFY(p.params.contains(QStringLiteral("PrintOnlyNewItems=0")));
        QVERIFY(!p.params.contains(QStringLiteral("IsFiscalPrinter")));
        QVERIFY(!p.params.contains(QStringLiteral("UseCashDrawer")));
        QCOMPARE(NotificationParamsFrom(p.params).PrintOnlyNewItems, false);
        QVERIFY(!QFile::exists(BillTemplateFile(DataDir())));
    }

    void templatesWindowEditsRows()
    {
        TestDb t;
        ScriptedPrompter prompter;
        // An id of 0 is passed in; choosingATemplate takes InsertTemplate's return value as the
        // stored id.
        InsertTemplate(t.db(), TemplateRow{0, QStringLiteral("Plain invoice"), QStringLiteral("<total>"),
                                           TemplateType::Invoice});
        TfrmTempates w(t.db());
        QString previewed;
        // The viewer is replaced so that btnPreview hands the body to this lambda instead of
        // opening a window.
        w.setViewer([&](QWidget*, const QString&, const QString& body) { previewed = body; });
        auto* list = w.findChild<QTableView*>(QStringLiteral("lstTemplates"));
        QCOMPARE(list->model()->rowCount(), 1);

        // New adds an empty row at the end and selects it, which is row 1 here.
        QTest::mouseClick(w.findChild<QPushButton*>(QStringLiteral("btnNew")), Qt::LeftButton);
        QCOMPARE(list->model()->rowCount(), 2);
        QCOMPARE(list->currentIndex().row(), 1);
        w.findChild<QLineEdit*>(QStringLiteral("edtName"))->setText(QStringLiteral("Guest form"));
        w.findChild<QPlainTextEdit*>(QStringLiteral("memBody"))
            ->setPlainText(QStringLiteral("Dear {$clientfirstname}"));
        w.findChild<QComboBox*>(QStringLiteral("cmbType"))->setCurrentIndex(int(TemplateType::ClientForm));
        list->setCurrentIndex(list->model()->index(0, 0)); // leaving the row stores it
        // Listing by the ClientForm type finds only the new row, proving that name, body and type
        // were all stored.
        const QList<TemplateRow> forms = ListTemplates(t.db(), TemplateType::ClientForm);
        QCOMPARE(forms.size(), 1);
        QCOMPARE(forms.first().name, QStringLiteral("Guest form"));
        QCOMPARE(forms.first().body, QStringLiteral("Dear {$clientfirstname}"));

        // After moving to row 0, Preview passes that row's body unexpanded.
        QTest::mouseClick(w.findChild<QPushButton*>(QStringLiteral("btnPreview")), Qt::LeftButton);
        QCOMPARE(previewed, QStringLiteral("<total>"));

        // The prompter answers the delete question. No keeps both rows; yes deletes the current
        // row, leaving one row in both the database and the list.
        prompter.answerYesNo(false);
        QTest::mouseClick(w.findChild<QPushButton*>(QStringLiteral("btnDelete")), Qt::LeftButton);
        QCOMPARE(ListTemplates(t.db()).size(), 2);
        prompter.answerYesNo(true);
        QTest::mouseClick(w.findChild<QPushButton*>(QStringLiteral("btnDelete")), Qt::LeftButton);
        QCOMPARE(ListTemplates(t.db()).size(), 1);
        QCOMPARE(prompter.shown.last(), QStringLiteral("Are you sure you want to delete this template?"));
        QCOMPARE(list->model()->rowCount(), 1);
    }

    void templatesEditsSurviveBeingHiddenInTheWorkArea()
    {
        TestDb t;
        ScriptedPrompter prompter;
        InsertTemplate(
            t.db(), TemplateRow{0, QStringLiteral("Z report"), QStringLiteral("old"), TemplateType::Invoice});
        TfrmTempates w(t.db());
        w.show();
        // The body is edited, but the row is never left.
        w.findChild<QPlainTextEdit*>(QStringLiteral("memBody"))->setPlainText(QStringLiteral("new body"));
        w.hide(); // another window took the work area, or the program is ending
        // Hiding alone must have stored the edit.
        QCOMPARE(ListTemplates(t.db()).first().body, QStringLiteral("new body"));
    }

    void templatesEscapeDropsTheEditAndNameIsLimited()
    {
        TestDb t;
        ScriptedPrompter prompter;
        InsertTemplate(
            t.db(), TemplateRow{0, QStringLiteral("Z report"), QStringLiteral("old"), TemplateType::Invoice});
        TfrmTempates w(t.db());
        w.show();
        auto* name = w.findChild<QLineEdit*>(QStringLiteral("edtName"));
        QCOMPARE(name->maxLength(), 255); // Template.name
        name->setText(QStringLiteral("typed by mistake"));
        // Escape reverts the field to the stored name, so the hide that follows stores nothing
        // typed by mistake.
        QTest::keyClick(&w, Qt::Key_Escape);
        QCOMPARE(name->text(), QStringLiteral("Z report"));
        w.hide();
        QCOMPARE(ListTemplates(t.db()).first().name, QStringLiteral("Z report"));
    }

    void choosingATemplate()
    {
        TestDb t;
        ScriptedPrompter prompter;
        int asked = 0;
        // The picker counts its calls and answers index 1, the second row. The checks run inside
        // an immediately called lambda because QCOMPARE returns from the enclosing function on
        // failure, which needs a void function.
        const TemplatePicker picker = [&](const QString& caption, const QList<TemplateRow>& rows,
                                          int pre) -> std::optional<int> {
            ++asked;
            [&] {
                QCOMPARE(caption, QStringLiteral("Choose Quote Template"));
                QCOMPARE(rows.size(), 2);
                QCOMPARE(pre, rows[1].id);
            }();
            return 1;
        };
        // With no quote templates and the fifth argument false, nothing is returned and nothing is
        // shown; with it true, the single not-found error is recorded.
        QVERIFY(!ChooseTemplate(t.db(), TemplateType::Quote, QStringLiteral("Choose Quote Template"), 0,
                                false, prompter, picker));
        QVERIFY(prompter.shown.isEmpty());
        QVERIFY(!ChooseTemplate(t.db(), TemplateType::Quote, QStringLiteral("Choose Quote Template"), 0, true,
                                prompter, picker));
        QCOMPARE(
            prompter.errors,
            QStringList{QStringLiteral(
                "Templates of this type not found. Add a template using menu Configuration - Templates...")});

        const int first = InsertTemplate(
            t.db(), TemplateRow{0, QStringLiteral("A"), QStringLiteral("a"), TemplateType::Quote});
        // A single template is returned without calling the picker.
        auto one = ChooseTemplate(t.db(), TemplateType::Quote, QStringLiteral("Choose Quote Template"), 0,
                                  true, prompter, picker);
        QVERIFY(one && one->id == first && one->body == QStringLiteral("a"));
        QCOMPARE(asked, 0);
        const int second = InsertTemplate(
            t.db(), TemplateRow{0, QStringLiteral("B"), QStringLiteral("b"), TemplateType::Quote});
        // With two templates, the picker is called once and receives the preselected id passed as
        // the fourth argument. Its answer of index 1 picks the second template.
        auto two = ChooseTemplate(t.db(), TemplateType::Quote, QStringLiteral("Choose Quote Template"),
                                  second, true, prompter, picker);
        QVERIFY(two && two->id == second && two->body == QStringLiteral("b"));
        QCOMPARE(asked, 1);
    }

    void chooseTemplateWindow()
    {
        const QList<TemplateRow> rows = {TemplateRow{4, QStringLiteral("A"), {}, TemplateType::Invoice},
                                         TemplateRow{9, QStringLiteral("B"), {}, TemplateType::Invoice}};
        // The window title is fixed whatever the caption, and the preselected id 9 maps to its
        // index 1.
        TfrmChooseTemplate w(QStringLiteral("Choose Invoice Template"), rows, 9, false);
        QCOMPARE(w.windowTitle(), QStringLiteral("Choose Template"));
        QCOMPARE(w.chosenIndex(), 1);
        // With the last argument false, a template button only changes the choice, and btnChoose
        // accepts it.
        QTest::mouseClick(w.findChild<QPushButton*>(QStringLiteral("btnTemplate0")), Qt::LeftButton);
        QCOMPARE(w.result(), 0); // a click only marks
        QTest::mouseClick(w.findChild<QPushButton*>(QStringLiteral("btnChoose")), Qt::LeftButton);
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QCOMPARE(w.chosenIndex(), 0);

        // With the last argument true, clicking a template button accepts at once with that index.
        TfrmChooseTemplate touch(QStringLiteral("Choose Invoice Template"), rows, 4, true);
        QTest::mouseClick(touch.findChild<QPushButton*>(QStringLiteral("btnTemplate1")), Qt::LeftButton);
        QCOMPARE(touch.result(), int(QDialog::Accepted));
        QCOMPARE(touch.chosenIndex(), 1);
    }

    void builtInInvoiceRendersToPdf()
    {
        TestDb t;
        ScriptedPrompter prompter;
        const int orderId = insertOrder(t.db(), 1);
        InvoiceSettings settings = hotelInvoice();
        settings.document.customSummary = QStringLiteral("Thank you <for> your visit");
        // Order type 1 with no template setting gives the built-in invoice. Its HTML escapes &, <
        // and > coming from item names and the custom summary.
        const std::optional<InvoiceResult> r = BuildInvoice(t.db(), orderId, 0, settings, prompter, {});
        QVERIFY(r && r->builtIn && r->isInvoice);
        QVERIFY(r->html.contains(QStringLiteral("Espresso &amp; cream")));
        QVERIFY(r->html.contains(QStringLiteral("Thank you &lt;for&gt; your visit")));

        const QString pdf = QDir(m_data.path()).filePath(QStringLiteral("invoice.pdf"));
        // The footer is rendered along with the body. pdftotext -layout then writes the PDF's text
        // to stdout and is given up to 30 seconds.
        QVERIFY(RenderHtmlToPdf(r->html, r->footer, pdf));
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        QVERIFY2(p.waitForFinished(30000), "pdftotext did not finish");
        const QString text = QString::fromUtf8(p.readAllStandardOutput());
        // The amounts come from insertOrder: lines of $ 18.00, $ 0.50 and $ 5.00, subtotal $
        // 23.50, tax $ 1.53 and total $ 25.03. The summary appears unescaped in the extracted
        // text.
        for (const char* expected : {"Hotel Velmora",
                                     "Invoice",
                                     "Order No",
                                     "17",
                                     "Client Information",
                                     "Fjord AS",
                                     "Ola Nordmann",
                                     "Bergen",
                                     "Grilled salmon",
                                     "Extra lemon",
                                     "Espresso & cream",
                                     "$ 18.00",
                                     "$ 0.50",
                                     "$ 5.00",
                                     "Subtotal",
                                     "$ 23.50",
                                     "Sales tax",
                                     "$ 1.53",
                                     "Total",
                                     "$ 25.03",
                                     "Deliver to the terrace",
                                     "Thank you <for> your visit",
                                     "Document produced with Orvella",
                                     "Page 1"})
            QVERIFY2(text.contains(QString::fromUtf8(expected)), expected);
        QVERIFY(!text.contains(QStringLiteral("Service charge"))); // tips rate 0: no tips line
    }

    void quoteTemplateIsChosenAndExpanded()
    {
        TestDb t;
        ScriptedPrompter prompter;
        const int orderId = insertOrder(t.db(), 0);
        InvoiceSettings settings = hotelInvoice();
        // With templates required and none of the Quote type, building fails with exactly one
        // error.
        settings.UseInvoiceTemplate = true;
        settings.AutoPrintInvoice = true;
        QVERIFY(!BuildInvoice(t.db(), orderId, 0, settings, prompter, {}));
        QCOMPARE(prompter.errors.size(), 1);
        // Order type 0 makes BuildInvoice look for a Quote template.
        InsertTemplate(
            t.db(), TemplateRow{0, QStringLiteral("Q"),
                                QStringLiteral(
                                    "<h1>Quote {$orderno}</h1>{$clientcompany}<table><items></items></table>"
                                    "[<payment>]<% puts(\"ok\") %>"),
                                TemplateType::Quote});
        // The template is expanded: {$...} fields take order and client values, and
        // <items></items> becomes one table row per line and per modifier. <payment> expands to
        // nothing for this order, which has no payment rows, and <% %> runs a script whose output
        // is inlined. autoPrint follows AutoPrintInvoice.
        const std::optional<InvoiceResult> r = BuildInvoice(t.db(), orderId, 0, settings, prompter, {});
        QVERIFY(r && !r->builtIn && !r->isInvoice && r->autoPrint);
        QVERIFY2(
            r->html.startsWith(QStringLiteral("<h1>Quote 17</h1>Fjord AS<table><tr><td>Grilled salmon</td>")),
            qPrintable(r->html));
        QVERIFY(r->html.contains(
            QStringLiteral("<tr><td>Extra lemon</td><td>1</td><td>$ 0.50</td><td>$ 0.50</td></tr>")));
        QVERIFY(r->html.endsWith(QStringLiteral("</table>[]ok")));
    }
};

VELMORA_TEST_MAIN(TstTemplateWindows)
#include "tst_templatewindows.moc"
