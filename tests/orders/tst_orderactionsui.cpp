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
struct Split
{
    // Members are initialised in declaration order, so the database, prompter and context exist
    // before wf is built from them, and wf before actions uses it.
    TestDb t;
    ScriptedPrompter prompter;
    OrderContext ctx;
    OrderWorkflow wf{t.db(), ctx, prompter, OrderWorkflowSettings{}, TotalsSettings{}, OrderWorker{}};
    OrderActions actions{t.db(), wf, prompter, LineMoveSettings{}};
    // source holds the lines to split and fresh receives the moved ones; Soup is priced 10 and
    // Bread 3.
    int source = AddOrder(t.db(), 1);
    int fresh = AddOrder(t.db(), 2);
    int soup = AddItem(t.db(), QStringLiteral("Soup"), 10);
    int bread = AddItem(t.db(), QStringLiteral("Bread"), 3);

    // Lists a tree's rows as the texts of columns 0 and 2 joined by a space, which the checks read
    // as name and quantity, for example "Soup 3".
    QStringList shown(TfrmSplitOrder& d, const char* list)
    {
        QStringList out;
        auto* l = d.findChild<QTreeWidget*>(QString::fromUtf8(list));
        for (int i = 0; i < l->topLevelItemCount(); ++i)
            out << l->topLevelItem(i)->text(0) + QStringLiteral(" ") + l->topLevelItem(i)->text(2);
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
        TfrmSplitOrder d(s.t.db(), s.prompter, s.actions, s.source, s.fresh, QStringLiteral("0.000"));
        d.show();
        auto* src = d.findChild<QTreeWidget*>(QStringLiteral("grdSource"));
        auto* dst = d.findChild<QTreeWidget*>(QStringLiteral("grdNew"));
        QCOMPARE(s.shown(d, "grdSource"), (QStringList{QStringLiteral("Soup 3"), QStringLiteral("Bread 2")}));

        src->setCurrentItem(src->topLevelItem(0));
        // Move One takes one unit off the current line: Soup 3 becomes 2 in the source and a Soup
        // 1 line appears in the new order.
        QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("btnMoveOne")), Qt::LeftButton);
        QCOMPARE(s.shown(d, "grdSource"), (QStringList{QStringLiteral("Soup 2"), QStringLiteral("Bread 2")}));
        QCOMPARE(s.shown(d, "grdNew"), QStringList{QStringLiteral("Soup 1")});

        src->setCurrentItem(src->topLevelItem(1));
        QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("btnMoveAll")), Qt::LeftButton);
        QCOMPARE(s.shown(d, "grdSource"), QStringList{QStringLiteral("Soup 2")});
        // The bread line itself moved: it keeps its place before the soup's new line.
        QCOMPARE(s.shown(d, "grdNew"), (QStringList{QStringLiteral("Bread 2"), QStringLiteral("Soup 1")}));

        // A double click on a line of the new order moves one of it back.
        dst->setCurrentItem(dst->topLevelItem(0));
        // itemActivated is the signal a double click emits on a QTreeWidget, so emitting it acts
        // as the double click does.
        emit dst->itemActivated(dst->topLevelItem(0), 0);
        QCOMPARE(s.shown(d, "grdSource"), (QStringList{QStringLiteral("Soup 2"), QStringLiteral("Bread 1")}));
        QCOMPARE(s.shown(d, "grdNew"), (QStringList{QStringLiteral("Bread 1"), QStringLiteral("Soup 1")}));

        dst->setCurrentItem(dst->topLevelItem(1));
        QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("btnMoveBackAll")), Qt::LeftButton);
        QCOMPARE(s.shown(d, "grdNew"), QStringList{QStringLiteral("Bread 1")});
        // The moves shift quantity between the orders without adding or losing any: soup 2 + 1 and
        // bread 1 + 1 still make the 5 units entered.
        QCOMPARE(s.t.db().scalar(QStringLiteral("select sum(qty) from menuitem")).toDouble(), 5.0);
        QVERIFY(s.prompter.shown.isEmpty());
    }

    void aRefundNeedsAnOrderThatExists()
    {
        Split s;
        const int line = AddLine(s.t.db(), s.source, s.soup, 1, 12.5);
        // The dialog opens filled from the line: its order number, and the price 12.5 shown with
        // two decimals.
        TfrmRefundItem d(s.t.db(), s.prompter, *LoadRefundLine(s.t.db(), line));
        d.show();
        auto* order = d.findChild<QLineEdit*>(QStringLiteral("edtOrder"));
        QCOMPARE(order->text(), QString::number(s.source));
        QCOMPARE(d.findChild<QLineEdit*>(QStringLiteral("edtPrice"))->text(), QStringLiteral("12.50"));
        order->setText(QStringLiteral("999"));
        // Order 999 is not in the database, so OK is refused with an error and the line's status
        // stays 0.
        QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("btnOK")), Qt::LeftButton);
        QCOMPARE(s.prompter.errors, QStringList{QStringLiteral("There is no order with this number.")});
        QCOMPARE(s.t.db()
                     .scalar(QStringLiteral("select status from menuitem where menuitemid=:m"),
                             {{QStringLiteral("m"), line}})
                     .toInt(),
                 0);

        order->setText(QString::number(s.fresh));
        d.findChild<QLineEdit*>(QStringLiteral("edtReason"))->setText(QStringLiteral("too salty"));
        QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("btnOK")), Qt::LeftButton);
        // An existing order and a reason let OK accept, and the line's price is stored negated,
        // 12.5 becoming -12.5.
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(s.t.db()
                     .scalar(QStringLiteral("select price from menuitem where menuitemid=:m"),
                             {{QStringLiteral("m"), line}})
                     .toDouble(),
                 -12.5);
    }
};

VELMORA_TEST_MAIN(TstOrderActionsUi)
#include "tst_orderactionsui.moc"
