// The split and refund dialogs offscreen: buttons and double clicks move lines, and a refund with
// a bad order number is refused with nothing written.
#include "orders/ui/TfrmRefundItem.h"
#include "orders/ui/TfrmSplitOrder.h"
#include "support/OrderRows.h"
#include "support/ScriptedPrompter.h"
#include "support/TestMain.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

using namespace velmora;
using namespace velmora::test;

namespace {
QString S(const char* s)
{
    return QString::fromLatin1(s);
}

struct Split
{
    TestDb t;
    ScriptedPrompter prompter;
    OrderContext ctx;
    OrderWorkflow wf{t.db(), ctx, prompter, OrderWorkflowSettings{}, TotalsSettings{}, OrderWorker{}};
    OrderActions actions{t.db(), wf, prompter, LineMoveSettings{}};
    int source = AddOrder(t.db(), 1);
    int fresh = AddOrder(t.db(), 2);
    int soup = AddItem(t.db(), S("Soup"), 10);
    int bread = AddItem(t.db(), S("Bread"), 3);

    QStringList shown(TfrmSplitOrder& d, const char* list)
    {
        QStringList out;
        auto* l = d.findChild<QTreeWidget*>(S(list));
        for (int i = 0; i < l->topLevelItemCount(); ++i)
            out << l->topLevelItem(i)->text(0) + S(" ") + l->topLevelItem(i)->text(2);
        return out;
    }
};
} // namespace

class TstOrderActionsUi : public QObject
{
    Q_OBJECT
private slots:
    void theSplitDialogMovesOneOrTheWholeLine()
    {
        Split s;
        AddLine(s.t.db(), s.source, s.soup, 3, 10);
        AddLine(s.t.db(), s.source, s.bread, 2, 3);
        TfrmSplitOrder d(s.t.db(), s.prompter, s.actions, s.source, s.fresh, S("0.000"));
        d.show();
        auto* src = d.findChild<QTreeWidget*>(S("grdSource"));
        auto* dst = d.findChild<QTreeWidget*>(S("grdNew"));
        QCOMPARE(s.shown(d, "grdSource"), (QStringList{S("Soup 3"), S("Bread 2")}));

        src->setCurrentItem(src->topLevelItem(0));
        QTest::mouseClick(d.findChild<QPushButton*>(S("btnMoveOne")), Qt::LeftButton);
        QCOMPARE(s.shown(d, "grdSource"), (QStringList{S("Soup 2"), S("Bread 2")}));
        QCOMPARE(s.shown(d, "grdNew"), QStringList{S("Soup 1")});

        src->setCurrentItem(src->topLevelItem(1));
        QTest::mouseClick(d.findChild<QPushButton*>(S("btnMoveAll")), Qt::LeftButton);
        QCOMPARE(s.shown(d, "grdSource"), QStringList{S("Soup 2")});
        // The bread line itself moved: it keeps its place before the soup's new line.
        QCOMPARE(s.shown(d, "grdNew"), (QStringList{S("Bread 2"), S("Soup 1")}));

        // A double click on a line of the new order moves one of it back.
        dst->setCurrentItem(dst->topLevelItem(0));
        emit dst->itemActivated(dst->topLevelItem(0), 0);
        QCOMPARE(s.shown(d, "grdSource"), (QStringList{S("Soup 2"), S("Bread 1")}));
        QCOMPARE(s.shown(d, "grdNew"), (QStringList{S("Bread 1"), S("Soup 1")}));

        dst->setCurrentItem(dst->topLevelItem(1));
        QTest::mouseClick(d.findChild<QPushButton*>(S("btnMoveBackAll")), Qt::LeftButton);
        QCOMPARE(s.shown(d, "grdNew"), QStringList{S("Bread 1")});
        QCOMPARE(s.t.db().scalar(S("select sum(qty) from menuitem")).toDouble(), 5.0);
        QVERIFY(s.prompter.shown.isEmpty());
    }

    void aRefundNeedsAnOrderThatExists()
    {
        Split s;
        const int line = AddLine(s.t.db(), s.source, s.soup, 1, 12.5);
        TfrmRefundItem d(s.t.db(), s.prompter, *LoadRefundLine(s.t.db(), line));
        d.show();
        auto* order = d.findChild<QLineEdit*>(S("edtOrder"));
        QCOMPARE(order->text(), QString::number(s.source));
        QCOMPARE(d.findChild<QLineEdit*>(S("edtPrice"))->text(), S("12.50"));
        order->setText(S("999"));
        QTest::mouseClick(d.findChild<QPushButton*>(S("btnOK")), Qt::LeftButton);
        QCOMPARE(s.prompter.errors, QStringList{S("There is no order with this number.")});
        QCOMPARE(
            s.t.db().scalar(S("select status from menuitem where menuitemid=:m"), {{S("m"), line}}).toInt(),
            0);

        order->setText(QString::number(s.fresh));
        d.findChild<QLineEdit*>(S("edtReason"))->setText(S("too salty"));
        QTest::mouseClick(d.findChild<QPushButton*>(S("btnOK")), Qt::LeftButton);
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(
            s.t.db().scalar(S("select price from menuitem where menuitemid=:m"), {{S("m"), line}}).toDouble(),
            -12.5);
    }
};

VELMORA_TEST_MAIN(TstOrderActionsUi)
#include "tst_orderactionsui.moc"
