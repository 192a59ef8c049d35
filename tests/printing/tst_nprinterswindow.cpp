// The Notification Printers window: rows added, edited and deleted as a user would.
#include "printing/NotificationPrinters.h"
#include "printing/ui/TfrmNPrinters.h"
#include "support/ScriptedPrompter.h"
#include "support/TestDb.h"
#include "support/TestMain.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

using namespace velmora;
using velmora::test::ScriptedPrompter;
using velmora::test::TestDb;

namespace {
template <class W> W* find(QWidget& w, const char* name)
{
    W* child = w.findChild<W*>(QString::fromLatin1(name));
    if (!child) qWarning("no widget %s", name);
    return child;
}

void click(QWidget& w, const char* name)
{
    QTest::mouseClick(find<QPushButton>(w, name), Qt::LeftButton);
}

void type(QLineEdit* field, const QString& text)
{
    field->selectAll();
    QTest::keyClicks(field, text);
}
} // namespace

class TstNPrintersWindow : public QObject
{
    Q_OBJECT
private slots:
    void addEditAndDeleteRows()
    {
        TestDb t;
        ScriptedPrompter prompter;
        TfrmNPrinters w(t.db(), prompter);
        w.show();
        QCOMPARE(find<QTableWidget>(w, "grdNPrinters")->rowCount(), 0);

        click(w, "btnAdd");
        find<QComboBox>(w, "cmbConnection")->setCurrentIndex(1);
        QVERIFY(
            !find<QPushButton>(w, "btnChoose")->isVisible()); // devices are not picked from the print system
        type(find<QLineEdit>(w, "edtLdn"), "Kitchen");
        type(find<QLineEdit>(w, "edtLocation"), "Hot kitchen");
        click(w, "btnSave");
        QList<NPrinterRow> rows = ListNPrinters(t.db());
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().ldn, QString("Kitchen"));
        QCOMPARE(rows.first().cntype, 1);
        QCOMPARE(rows.first().locname, QString("Hot kitchen"));
        QVERIFY(!w.editing());

        // Enter in a field saves the edit; Escape drops one.
        click(w, "btnEdit");
        find<QComboBox>(w, "cmbConnection")->setCurrentIndex(0);
        QVERIFY(find<QPushButton>(w, "btnChoose")->isVisible());
        type(find<QLineEdit>(w, "edtLocation"), "Bar");
        QTest::keyClick(find<QLineEdit>(w, "edtLocation"), Qt::Key_Return);
        QCOMPARE(ListNPrinters(t.db()).first().locname, QString("Bar"));
        QCOMPARE(ListNPrinters(t.db()).first().cntype, 0);
        click(w, "btnEdit");
        type(find<QLineEdit>(w, "edtLocation"), "Lost");
        QTest::keyClick(find<QLineEdit>(w, "edtLocation"), Qt::Key_Escape);
        QCOMPARE(find<QLineEdit>(w, "edtLocation")->text(), QString("Bar"));
        QCOMPARE(ListNPrinters(t.db()).first().locname, QString("Bar"));

        // Delete asks nothing.
        click(w, "btnDelete");
        QVERIFY(ListNPrinters(t.db()).isEmpty());
        QCOMPARE(find<QTableWidget>(w, "grdNPrinters")->rowCount(), 0);
        QVERIFY(prompter.shown.isEmpty());
    }
};

VELMORA_TEST_MAIN(TstNPrintersWindow)
#include "tst_nprinterswindow.moc"
