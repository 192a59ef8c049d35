/*
 * Drives the TfrmCashDrawerOpts dialog through its child widgets, found by object name. The tests
 * check that it shows the drawer's settings, enables the widgets that belong to the chosen
 * connection method, refuses a bad command on OK and writes valid choices back into the drawer.
 */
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
        // The OK button lives in the dialog's button box named "buttons". Clicking it runs the
        // dialog's checks before it accepts.
        auto* buttons = w.findChild<QDialogButtonBox*>(QStringLiteral("buttons"));
        QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
    }

private slots:
    void showsTheDrawerAndEnablesTheFieldsOfTheMethod()
    {
        TPOSCashDrawer drawer;
        drawer.ConMethod = QStringLiteral("winprinter");
        drawer.CommandFormat = QStringLiteral("ansi");
        drawer.ComPort = QStringLiteral("COM4");
        ScriptedPrompter prompter;
        TfrmCashDrawerOpts w(drawer, QString(), prompter);
        w.show();
        QCOMPARE(w.windowTitle(), QStringLiteral("Cash Drawer Options"));
        QVERIFY(w.findChild<QRadioButton*>(QStringLiteral("rbPrinter"))->isChecked());
        // The drawer's own command text is shown as semicolon-separated decimals, and the format
        // box shows ANSI.
        QCOMPARE(w.findChild<QLineEdit*>(QStringLiteral("edCommand"))->text(),
                 QStringLiteral("27;112;0;25;250"));
        QCOMPARE(w.findChild<QComboBox*>(QStringLiteral("cbFormat"))->currentText(), QStringLiteral("ANSI"));
        // The port box keeps the port name as item data, while its text adds the device path in
        // parentheses.
        QCOMPARE(w.findChild<QComboBox*>(QStringLiteral("cbComPort"))->currentData().toString(),
                 QStringLiteral("COM4"));
        QVERIFY(w.findChild<QComboBox*>(QStringLiteral("cbComPort"))
                    ->currentText()
                    .startsWith(QStringLiteral("COM4 (/dev/")));
        // The port box is disabled for the printer method and enabled once "com" is chosen.
        // Choosing OPOS disables the command field.
        QVERIFY(!w.findChild<QComboBox*>(QStringLiteral("cbComPort"))->isEnabled());
        w.findChild<QRadioButton*>(QStringLiteral("rbCom"))->click();
        QVERIFY(w.findChild<QComboBox*>(QStringLiteral("cbComPort"))->isEnabled());
        w.findChild<QRadioButton*>(QStringLiteral("rbOpos"))->click();
        QVERIFY(!w.findChild<QLineEdit*>(QStringLiteral("edCommand"))->isEnabled());
    }

    void okRefusesAMalformedCommandAndKeepsTheDrawer()
    {
        TPOSCashDrawer drawer;
        drawer.ConMethod = QStringLiteral("com");
        ScriptedPrompter prompter;
        TfrmCashDrawerOpts w(drawer, QString(), prompter);
        w.show();
        auto* command = w.findChild<QLineEdit*>(QStringLiteral("edCommand"));
        command->clear();
        QTest::keyClicks(command, QStringLiteral("1G"));
        w.findChild<QComboBox*>(QStringLiteral("cbFormat"))->setCurrentIndex(1); // Hexadecimal
        pressOk(w);
        QCOMPARE(prompter.errors, QStringList{QStringLiteral("Please verify command syntax")});
        // After a refused OK the dialog stays open, and the drawer keeps its previous command
        // text.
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
        QCOMPARE(prompter.errors,
                 QStringList{QStringLiteral("Error in Cash Drawer setup. Please correct Params.")});
        // The combination below is valid: a hex command over a serial port.
        w.findChild<QRadioButton*>(QStringLiteral("rbCom"))->click();
        auto* command = w.findChild<QLineEdit*>(QStringLiteral("edCommand"));
        command->clear();
        QTest::keyClicks(command, QStringLiteral("1B,70,00,19,FA"));
        w.findChild<QComboBox*>(QStringLiteral("cbFormat"))->setCurrentIndex(1);
        // Index 2 of the port box is COM3, as the assertion below shows.
        w.findChild<QComboBox*>(QStringLiteral("cbComPort"))->setCurrentIndex(2);
        pressOk(w);
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QCOMPARE(drawer.ConMethod, QStringLiteral("com"));
        QCOMPARE(drawer.CommandFormat, QStringLiteral("hex"));
        QCOMPARE(drawer.ComPort, QStringLiteral("COM3"));
        // Accepting also stores the command text in the global cash drawer settings, not only in
        // the drawer.
        QCOMPARE(Globals().CashDrawer.CommandText, QStringLiteral("1B,70,00,19,FA"));
    }
};

VELMORA_TEST_MAIN(TstCashDrawerOpts)
#include "tst_cashdraweropts.moc"
