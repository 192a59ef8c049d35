// The Notification Printers window: rows added, edited and deleted as a user would.
#include "printing/NotificationPrinters.h"
#include "printing/ui/TfrmNPrinters.h"
#include "support/ScriptedPrompter.h"
#include "support/TestDb.h"
#include "support/TestMain.h"
#include "support/WidgetFinder.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>

using namespace velmora;
using velmora::test::child;
using velmora::test::click;
using velmora::test::ScriptedPrompter;
using velmora::test::TestDb;

namespace {
// Selects what the field holds before typing, so the new text replaces the old text instead of
// being appended to it.
void type(QLineEdit* field, const QString& text)
{
    field->selectAll();
    QTest::keyClicks(field, text);
}
} // namespace

// Drives the window through its named child widgets, clicking and typing as a user would. After
// each step it reads the database back through ListNPrinters.
class TstNPrintersWindow : public QObject
{
    Q_OBJECT
private slots:
    // A save that went through says so in the main window's status bar.
    void saveIsConfirmedInTheMainWindowsStatusBar()
    {
        TestDb t;
        ScriptedPrompter prompter;
        QMainWindow main;
        // The window is given a main window as its parent because the confirmation is looked for
        // in that main window's status bar. Once set as the central widget, the main window owns
        // it and deletes it.
        auto* w = new TfrmNPrinters(t.db(), prompter, &main);
        main.setCentralWidget(w);
        main.show();
        click(w, "btnAdd");
        type(child<QLineEdit>(w, "edtLdn"), QStringLiteral("Kitchen"));
        click(w, "btnSave");
        QCOMPARE(main.statusBar()->currentMessage(), QStringLiteral("Saved."));
    }

    void addEditAndDeleteRows()
    {
        TestDb t;
        ScriptedPrompter prompter;
        // Without a parent there is no main window, so the window can live on the stack.
        TfrmNPrinters w(t.db(), prompter);
        w.show();
        QCOMPARE(child<QTableView>(&w, "grdNPrinters")->model()->rowCount(), 0);

        click(&w, "btnAdd");
        // Connection index 1 hides the Choose button, and index 0 shows it again further down.
        child<QComboBox>(&w, "cmbConnection")->setCurrentIndex(1);
        QVERIFY(!child<QPushButton>(&w, "btnChoose")
                     ->isVisible()); // devices are not picked from the print system
        type(child<QLineEdit>(&w, "edtLdn"), QStringLiteral("Kitchen"));
        type(child<QLineEdit>(&w, "edtLocation"), QStringLiteral("Hot kitchen"));
        click(&w, "btnSave");
        QList<NPrinterRow> rows = ListNPrinters(t.db());
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().ldn, QString(QStringLiteral("Kitchen")));
        QCOMPARE(rows.first().cntype, 1);
        QCOMPARE(rows.first().locname, QString(QStringLiteral("Hot kitchen")));
        // A save takes the window back out of edit mode.
        QVERIFY(!w.editing());

        // Enter in a field saves the edit; Escape drops one.
        click(&w, "btnEdit");
        child<QComboBox>(&w, "cmbConnection")->setCurrentIndex(0);
        QVERIFY(child<QPushButton>(&w, "btnChoose")->isVisible());
        type(child<QLineEdit>(&w, "edtLocation"), QStringLiteral("Bar"));
        // Return in the field saves both the new location and the connection type chosen just
        // above.
        QTest::keyClick(child<QLineEdit>(&w, "edtLocation"), Qt::Key_Return);
        QCOMPARE(ListNPrinters(t.db()).first().locname, QString(QStringLiteral("Bar")));
        QCOMPARE(ListNPrinters(t.db()).first().cntype, 0);
        click(&w, "btnEdit");
        type(child<QLineEdit>(&w, "edtLocation"), QStringLiteral("Lost"));
        // Escape puts the saved value back into the field and writes nothing to the table.
        QTest::keyClick(child<QLineEdit>(&w, "edtLocation"), Qt::Key_Escape);
        QCOMPARE(child<QLineEdit>(&w, "edtLocation")->text(), QString(QStringLiteral("Bar")));
        QCOMPARE(ListNPrinters(t.db()).first().locname, QString(QStringLiteral("Bar")));

        // A printer a category prints to stays, and the window names the category.
        t.db().exec(
            QStringLiteral("insert into ItemCat (itemcatid, name, nprinterid) values (1, 'Grill', :p)"),
            {{QStringLiteral("p"), rows.first().nprinterid}});
        // The category row points at the printer saved above, so Delete is refused with an error
        // that names the category, and the row stays.
        click(&w, "btnDelete");
        QCOMPARE(prompter.errors, QStringList{QStringLiteral("This printer prints the tickets of these "
                                                             "categories: Grill. Choose another printer for "
                                                             "them first.")});
        QCOMPARE(ListNPrinters(t.db()).size(), 1);
        // Detaching the category and clearing the recorded prompts lets the second Delete show
        // that it asks no question.
        t.db().exec(QStringLiteral("update ItemCat set nprinterid=null"));
        prompter.shown.clear();

        // Otherwise Delete asks nothing.
        click(&w, "btnDelete");
        QVERIFY(ListNPrinters(t.db()).isEmpty());
        // The grid empties along with the table.
        QCOMPARE(child<QTableView>(&w, "grdNPrinters")->model()->rowCount(), 0);
        QVERIFY(prompter.shown.isEmpty());
    }
};

VELMORA_TEST_MAIN(TstNPrintersWindow)
#include "tst_nprinterswindow.moc"
