/*
 * Qt Test cases for the payment-method catalogue: the name shown for each media code, the SQL
 * filter that PayMethodQuery builds from five flags, and the TfrmPayMethods window driven against
 * a PaymentFixture database. Window tests build a fresh fixture, construct the window on its
 * database, show it, and then press buttons by object name through the WidgetFinder helpers.
 * Results are checked both in the widgets and by reloading rows with LoadPayOptions. Confirmations
 * and errors go through the fixture's prompter, whose queued answers must be set before the click
 * that asks.
 */
#include "PaymentFixture.h"
#include "payments/MediaType.h"
#include "payments/PayMethods.h"
#include "payments/ui/TfrmPayMethods.h"
#include "support/TestMain.h"
#include "support/WidgetFinder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

using namespace velmora;
using velmora::test::child;
using velmora::test::click;
using velmora::test::PaymentFixture;

class TstPayMethods : public QObject
{
    Q_OBJECT
private slots:
    // Codes 0 to 5 each have their own name, and any code outside that range, such as 6 or -1, is
    // expected to fall back to "Card".
    void mediaTypeNames_data()
    {
        QTest::addColumn<int>("mediatype");
        QTest::addColumn<QString>("name");
        QTest::newRow("0") << 0 << QStringLiteral("Card");
        QTest::newRow("1") << 1 << QStringLiteral("Cash");
        QTest::newRow("2") << 2 << QStringLiteral("Check");
        QTest::newRow("3") << 3 << QStringLiteral("Account");
        QTest::newRow("4") << 4 << QStringLiteral("Gift Card");
        QTest::newRow("5") << 5 << QStringLiteral("Loyalty Points");
        QTest::newRow("6 reads as card") << 6 << QStringLiteral("Card");
        QTest::newRow("-1 reads as card") << -1 << QStringLiteral("Card");
    }
    void mediaTypeNames()
    {
        QFETCH(int, mediatype);
        QFETCH(QString, name);
        QCOMPARE(MediaTypeName(mediatype), name);
    }

    // The expected SQL is compared as exact text, so any change to clause order, spacing or the
    // trailing order by fails here. When conditions appear, they are emitted in the order 3, 5, 4,
    // and the all-permissive case has no where clause at all.
    void methodQueryConditions()
    {
        QCOMPARE(PayMethodQuery({true, false, true, true, true}),
                 QStringLiteral("select * from PayOption order by payoptionid"));
        QCOMPARE(PayMethodQuery({false, false, true, true, false}),
                 QStringLiteral(
                     "select * from PayOption where mediatype<>3 and mediatype<>5 and mediatype<>4 order by "
                     "payoptionid"));
        QCOMPARE(PayMethodQuery({true, true, true, false, true}),
                 QStringLiteral(
                     "select * from PayOption where mediatype<>3 and mediatype<>5 order by payoptionid"));
    }

    // This walks one method through add, a rejected save, a valid save, edit and a two-step
    // delete, checking the list and the stored row after each step.
    void windowAddsEditsAndDeletes()
    {
        PaymentFixture f;
        TfrmPayMethods w(f.db());
        w.show();
        QCOMPARE(w.windowTitle(), QStringLiteral("Payment Methods"));
        auto* list = child<QListWidget>(w, "lstPayMethods");
        const int before = list->count();
        QCOMPARE(before, 3); // Cash, Gift Card, Loyalty Points of the upgrade
        auto* media = child<QComboBox>(w, "cmbMediaType");
        // The combo items carry the media code as item data, which the later findData(2) and
        // currentData() calls rely on.
        QCOMPARE(media->count(), 6);
        QCOMPARE(media->itemText(5), QStringLiteral("Loyalty Points"));

        click(w, "btnAdd");
        QCOMPARE(media->currentData().toInt(), 0); // a new method starts as a card, not counted
        QVERIFY(!child<QCheckBox>(w, "chkCountMedia")->isChecked());
        // Saving with an empty name reports exactly one prompter error, and the later count of
        // before + 1 shows that this failed save stored nothing.
        click(w, "btnSave");
        QCOMPARE(f.prompter.errors,
                 QStringList{QStringLiteral("Please enter the name of the payment method.")});
        child<QLineEdit>(w, "edtName")->setText(QStringLiteral("Voucher"));
        media->setCurrentIndex(media->findData(2));
        child<QCheckBox>(w, "chkCountMedia")->setChecked(true);
        child<QLineEdit>(w, "edtFiscName")->setText(QStringLiteral("F3"));
        child<QLineEdit>(w, "edtDepAccount")->setText(QStringLiteral("Undeposited Funds"));
        click(w, "btnSave");
        QCOMPARE(list->count(), before + 1);
        QCOMPARE(list->currentItem()->text(), QStringLiteral("Voucher"));
        // This assumes the newly saved method is the last row LoadPayOptions returns.
        const auto saved = LoadPayOptions(f.db()).constLast();
        QCOMPARE(saved.mediatype, 2);
        QVERIFY(saved.countmedia);
        QCOMPARE(saved.fiscname, QStringLiteral("F3"));
        QCOMPARE(saved.depaccount, QStringLiteral("Undeposited Funds"));

        click(w, "btnEdit");
        child<QLineEdit>(w, "edtName")->setText(QStringLiteral("Vouchers"));
        click(w, "btnSave");
        QCOMPARE(LoadPayOptions(f.db()).constLast().name, QStringLiteral("Vouchers"));
        // Editing updates the existing row in place, so the row count stays at before + 1 instead
        // of growing.
        QCOMPARE(LoadPayOptions(f.db()).size(), before + 1);

        // A queued "no" answer must leave the row in place after the quoted-name question. Only
        // the second delete, answered "yes", removes it.
        f.prompter.answerYesNo(false);
        click(w, "btnDelete");
        QCOMPARE(f.prompter.shown.last(), QStringLiteral("Delete payment method \"Vouchers\"?"));
        QCOMPARE(list->count(), before + 1);
        f.prompter.answerYesNo(true);
        click(w, "btnDelete");
        QCOMPARE(list->count(), before);
    }

    // Cancel after Add and Escape during Edit both discard typed text without touching the
    // database, and neither shows any prompt.
    void cancelAndEscapeLeaveTheMethodsAsTheyWere()
    {
        PaymentFixture f;
        TfrmPayMethods w(f.db());
        w.show();
        const auto before = LoadPayOptions(f.db());
        click(w, "btnAdd");
        child<QLineEdit>(w, "edtName")->setText(QStringLiteral("Voucher"));
        click(w, "btnCancel");
        click(w, "btnEdit");
        auto* name = child<QLineEdit>(w, "edtName");
        name->setText(QStringLiteral("Cheque"));
        // Escape restores the stored name into the field and ends editing, which leaves Save
        // disabled.
        QTest::keyClick(name, Qt::Key_Escape);
        QVERIFY(!child<QPushButton>(w, "btnSave")->isEnabled());
        QCOMPARE(name->text(), before.first().name);
        QCOMPARE(LoadPayOptions(f.db()).size(), before.size());
        QCOMPARE(LoadPayOptions(f.db()).first().name, before.first().name);
        QVERIFY(f.prompter.shown.isEmpty());
    }

    // With an empty PayOption table, only Add is usable. Saving the first method enables Edit and
    // Delete.
    void editAndDeleteNeedRows()
    {
        PaymentFixture f;
        f.db().exec(QStringLiteral("delete from PayOption"));
        TfrmPayMethods w(f.db());
        w.show();
        QVERIFY(!child<QPushButton>(w, "btnEdit")->isEnabled());
        QVERIFY(!child<QPushButton>(w, "btnDelete")->isEnabled());
        QVERIFY(child<QPushButton>(w, "btnAdd")->isEnabled());
        click(w, "btnAdd");
        child<QLineEdit>(w, "edtName")->setText(QStringLiteral("Cash"));
        click(w, "btnSave");
        QVERIFY(child<QPushButton>(w, "btnEdit")->isEnabled());
        QVERIFY(child<QPushButton>(w, "btnDelete")->isEnabled());
    }
};

VELMORA_TEST_MAIN(TstPayMethods)
#include "tst_paymethods.moc"
