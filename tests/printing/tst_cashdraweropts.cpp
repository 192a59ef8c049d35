#include "printing/TPOSCashDrawer.h"
#include "printing/ui/TfrmCashDrawerOpts.h"
#include "settings/Prefs.h"
#include "support/ScriptedPrompter.h"
#include "support/TestMain.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace velmora;
using velmora::test::ScriptedPrompter;

class TstCashDrawerOpts : public QObject
{
    Q_OBJECT

    static void pressOk(QDialog& w)
    {
        auto* buttons = w.findChild<QDialogButtonBox*>("buttons");
        QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
    }

private slots:
    void showsTheDrawerAndEnablesTheFieldsOfTheMethod()
    {
        TPOSCashDrawer drawer;
        drawer.ConMethod = "winprinter";
        drawer.CommandFormat = "ansi";
        drawer.ComPort = "COM4";
        ScriptedPrompter prompter;
        TfrmCashDrawerOpts w(drawer, QString(), prompter);
        w.show();
        QCOMPARE(w.windowTitle(), QStringLiteral("Cash Drawer Options"));
        QVERIFY(w.findChild<QRadioButton*>("rbPrinter")->isChecked());
        QCOMPARE(w.findChild<QLineEdit*>("edCommand")->text(), QStringLiteral("27;112;0;25;250"));
        QCOMPARE(w.findChild<QComboBox*>("cbFormat")->currentText(), QStringLiteral("ANSI"));
        QCOMPARE(w.findChild<QComboBox*>("cbComPort")->currentData().toString(), QStringLiteral("COM4"));
        QVERIFY(
            w.findChild<QComboBox*>("cbComPort")->currentText().startsWith(QStringLiteral("COM4 (/dev/")));
        QVERIFY(!w.findChild<QComboBox*>("cbComPort")->isEnabled());
        w.findChild<QRadioButton*>("rbCom")->click();
        QVERIFY(w.findChild<QComboBox*>("cbComPort")->isEnabled());
        w.findChild<QRadioButton*>("rbOpos")->click();
        QVERIFY(!w.findChild<QLineEdit*>("edCommand")->isEnabled());
    }

    void okRefusesAMalformedCommandAndKeepsTheDrawer()
    {
        TPOSCashDrawer drawer;
        drawer.ConMethod = "com";
        ScriptedPrompter prompter;
        TfrmCashDrawerOpts w(drawer, QString(), prompter);
        w.show();
        auto* command = w.findChild<QLineEdit*>("edCommand");
        command->clear();
        QTest::keyClicks(command, "1G");
        w.findChild<QComboBox*>("cbFormat")->setCurrentIndex(1); // Hexadecimal
        pressOk(w);
        QCOMPARE(prompter.errors, QStringList{"Please verify command syntax"});
        QVERIFY(w.isVisible());
        QCOMPARE(drawer.CommandText, QStringLiteral("27;112;0;25;250"));
    }

    void okStoresValidChoices()
    {
        TPOSCashDrawer drawer;
        ScriptedPrompter prompter;
        TfrmCashDrawerOpts w(drawer, QString(), prompter);
        w.show();
        // OPOS without a device name in the bill configuration is not a working setup.
        pressOk(w);
        QCOMPARE(prompter.errors, QStringList{"Error in Cash Drawer setup. Please correct Params."});
        w.findChild<QRadioButton*>("rbCom")->click();
        auto* command = w.findChild<QLineEdit*>("edCommand");
        command->clear();
        QTest::keyClicks(command, "1B,70,00,19,FA");
        w.findChild<QComboBox*>("cbFormat")->setCurrentIndex(1);
        w.findChild<QComboBox*>("cbComPort")->setCurrentIndex(2);
        pressOk(w);
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QCOMPARE(drawer.ConMethod, QStringLiteral("com"));
        QCOMPARE(drawer.CommandFormat, QStringLiteral("hex"));
        QCOMPARE(drawer.ComPort, QStringLiteral("COM3"));
        QCOMPARE(Globals().CashDrawer.CommandText, QStringLiteral("1B,70,00,19,FA"));
    }
};

VELMORA_TEST_MAIN(TstCashDrawerOpts)
#include "tst_cashdraweropts.moc"
