// The restaurant's tables: codes kept unique, the list window, the floor plan's tiles (snapped,
// stored, coloured by their own table) and a tap that opens the table's order.
#include "core/AppValues.h"
#include "orders/RestaurantTables.h"
#include "orders/ui/TfrmOrder.h"
#include "orders/ui/TfrmTable_Editor.h"
#include "orders/ui/TfrmTables.h"
#include "orders/ui/TfrmTablesPlan.h"
#include "support/ScriptedPrompter.h"
#include "support/TestDb.h"
#include "support/TestMain.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

using namespace velmora;
using velmora::test::ScriptedPrompter;
using velmora::test::TestDb;

namespace {
// The exact message the table editor gives when a code is taken, for an add and for a rename
// alike.
const QString kCodeInUse =
    QStringLiteral("A table with this code already exists. Please enter another code.");

// Inserts an order with status 0 on the given table and returns its id; status 0 counts as open
// here, since setting status 1 later lets the table go and turns its tile back to the free colour.
int openOrderAt(Db& db, int tableid)
{
    return db.insertReturning(
        QStringLiteral("insert into sorder (orderno, ordertype, status, tableid, partscount, sdate, "
                       "workerid) values (1, 1, 0, :t, 1, current_timestamp, 1) returning orderid"),
        {{QStringLiteral("t"), tableid}});
}

// Reads the tile position saved in rtable; first() expects the table's row to exist.
QPoint stored(Db& db, int tableid)
{
    const QSqlRecord r = db.rows(QStringLiteral("select posleft, postop from rtable where tableid=:t"),
                                 {{QStringLiteral("t"), tableid}})
                             .first();
    return {r.value(0).toInt(), r.value(1).toInt()};
}
} // namespace

class TstTables : public QObject
{
    Q_OBJECT
private slots:
    // Each coordinate goes down to the grid, so 237 becomes 230 and 118 becomes 110; a point
    // already on it stays, and negatives end at zero.
    void dropPointsSnapToTheGrid_data()
    {
        QTest::addColumn<QPoint>("drop");
        QTest::addColumn<QPoint>("place");
        QTest::newRow("inside") << QPoint(237, 118) << QPoint(230, 110);
        QTest::newRow("on the grid") << QPoint(40, 10) << QPoint(40, 10);
        QTest::newRow("off the left and top") << QPoint(-15, -3) << QPoint(0, 0);
    }

    void dropPointsSnapToTheGrid()
    {
        QFETCH(QPoint, drop);
        QFETCH(QPoint, place);
        QCOMPARE(SnapTilePosition(drop), place);
    }

    void codesStayUnique()
    {
        TestDb t;
        ScriptedPrompter prompter;
        const int t1 = AddTable(t.db(), QStringLiteral("T1"));
        const int t2 = AddTable(t.db(), QStringLiteral("T2"));
        QVERIFY(t1 > 0 && t2 > 0);
        // AddTable returns 0 for a code already in use; RenameTable refuses another table's code
        // but accepts the table's own.
        QCOMPARE(AddTable(t.db(), QStringLiteral("T1")), 0);
        QVERIFY(!RenameTable(t.db(), t2, QStringLiteral("T1")));
        QVERIFY(RenameTable(t.db(), t2, QStringLiteral("T2")));
        QVERIFY(RenameTable(t.db(), t2, QStringLiteral("Terrace")));

        // The dialog says why and stays open, for an add and for a rename alike.
        for (int tableid : {0, t2}) {
            TfrmTable_Editor dialog(t.db(), prompter, tableid,
                                    tableid ? QStringLiteral("Terrace") : QString());
            auto* code = dialog.findChild<QLineEdit*>(QStringLiteral("edtCode"));
            auto* ok = dialog.findChild<QPushButton*>(QStringLiteral("btnOK"));
            code->clear();
            // An empty code keeps OK disabled.
            QVERIFY(!ok->isEnabled());
            code->setText(QStringLiteral("T1"));
            QTest::mouseClick(ok, Qt::LeftButton);
            // The duplicate is caught on OK: the dialog isn't accepted and the prompter records
            // kCodeInUse, which takeLast removes so the next pass checks its own error.
            QCOMPARE(dialog.result(), int(QDialog::Rejected));
            QCOMPARE(prompter.errors.takeLast(), kCodeInUse);
        }
        // Neither the calls nor the dialogs created a second T1.
        QCOMPARE(t.db().scalar(QStringLiteral("select count(*) from rtable where code='T1'")).toInt(), 1);
    }

    void deletingReturnsToTheRememberedRow()
    {
        TestDb t;
        ScriptedPrompter prompter;
        for (const char* code : {"A", "B", "C"})
            AddTable(t.db(), QString::fromUtf8(code));
        TfrmTables w(t.db(), prompter);
        w.show();
        auto* grid = w.findChild<QTableWidget*>(QStringLiteral("grdTables"));
        // Row 1 holds B; the queued yes answers the confirmation that deleteClicked asks for.
        grid->setCurrentCell(1, 0);
        prompter.answerYesNo(true);
        w.deleteClicked();
        QCOMPARE(prompter.shown.last(), QStringLiteral("Delete table \"B\"?"));
        QCOMPARE(w.tables().size(), 2);
        // After the delete the selection stays on row 1, which now holds C.
        QCOMPARE(w.currentRow(), 1);
        QCOMPARE(w.tables().at(1).code, QStringLiteral("C"));

        // Two queued answers let both deletes run; with no rows left, Edit and Delete are
        // disabled.
        prompter.answerYesNo(true).answerYesNo(true);
        w.deleteClicked();
        w.deleteClicked();
        QVERIFY(w.tables().isEmpty());
        QVERIFY(!w.findChild<QPushButton*>(QStringLiteral("btnEdit"))->isEnabled());
        QVERIFY(!w.findChild<QPushButton*>(QStringLiteral("btnDelete"))->isEnabled());
    }

    // A table with open orders stays, and the window says how many it has.
    void aTableWithOpenOrdersIsNotDeleted()
    {
        TestDb t;
        ScriptedPrompter prompter;
        const int busy = AddTable(t.db(), QStringLiteral("T1"));
        openOrderAt(t.db(), busy);
        openOrderAt(t.db(), busy);
        // DeleteTable returns the number of open orders and keeps the table while that is
        // non-zero; 0 means the table was deleted.
        QCOMPARE(DeleteTable(t.db(), busy), 2);
        TfrmTables w(t.db(), prompter);
        w.show();
        w.findChild<QTableWidget*>(QStringLiteral("grdTables"))->setCurrentCell(0, 0);
        prompter.answerYesNo(true);
        // The window runs the same check after the confirmation and shows the count in its error,
        // keeping the row.
        w.deleteClicked();
        QCOMPARE(prompter.errors,
                 QStringList{QStringLiteral("The table \"T1\" has 2 open orders and cannot be "
                                            "deleted. Close or move them first.")});
        QCOMPARE(w.tables().size(), 1);
        // Once every order is closed the same call deletes the table.
        t.db().exec(QStringLiteral("update sorder set status=1"));
        QCOMPARE(DeleteTable(t.db(), busy), 0);
        QCOMPARE(t.db().scalar(QStringLiteral("select count(*) from rtable")).toInt(), 0);
    }

    void aDraggedTileKeepsItsPlace()
    {
        TestDb t;
        ScriptedPrompter prompter;
        const int id = AddTable(t.db(), QStringLiteral("T1"));
        TfrmTablesPlan plan(t.db(), prompter);
        plan.resize(600, 400);
        plan.show();
        QLabel* tile = plan.tile(id);
        QVERIFY(tile);
        // A new table's tile starts at the default position.
        QCOMPARE(tile->pos(), QPoint(kDefaultTileLeft, kDefaultTileTop));

        // Dragged with the mouse, grabbed at its middle: it follows to (130, 235), then is let go
        // with its top left at (237, 118).
        const QPoint grab(37, 37);
        QTest::mousePress(tile, Qt::LeftButton, {}, grab);
        QTest::mouseMove(tile, grab + QPoint(120, 35));
        // The tile moved by the same (120, 35) as the cursor.
        QCOMPARE(tile->pos(), QPoint(130, 235));
        QTest::mouseRelease(tile, Qt::LeftButton, {}, QPoint(237, 118) - QPoint(130, 235) + grab);
        // The release point is set so the top left would land on (237, 118); the tile snaps to
        // (230, 110) and that place is saved.
        QCOMPARE(tile->pos(), QPoint(230, 110));
        QCOMPARE(stored(t.db(), id), QPoint(230, 110));

        // Dragged off the top left of the plan: it stays where it can be reached.
        plan.dropTile(tile, QPoint(-40, -300));
        // dropTile saves the clamped place, not the raw drop point.
        QCOMPARE(stored(t.db(), id), QPoint(0, 0));
    }

    void eachTileShowsItsOwnTable()
    {
        TestDb t;
        ScriptedPrompter prompter;
        const int t1 = AddTable(t.db(), QStringLiteral("T1"));
        const int t2 = AddTable(t.db(), QStringLiteral("T2"));
        const int order = openOrderAt(t.db(), t2);
        TfrmTablesPlan plan(t.db(), prompter);
        // In Choose mode a free table has one colour and a table with an open order another, read
        // here from each tile's colour property.
        plan.setMode(TfrmTablesPlan::Mode::Choose);
        plan.show();
        const auto colour = [&](int id) { return plan.tile(id)->property("colour").value<QColor>(); };
        QCOMPARE(colour(t1), QColor(154, 255, 154));
        QCOMPARE(colour(t2), QColor(255, 154, 154));

        t.db().exec(QStringLiteral("update sorder set status=1 where orderid=:o"),
                    {{QStringLiteral("o"), order}});
        // rebuild reads the orders again, so closing T2's order turns its tile back to the free
        // colour.
        plan.rebuild();
        QCOMPARE(colour(t2), QColor(154, 255, 154));
        plan.setMode(TfrmTablesPlan::Mode::Layout);
        plan.rebuild();
        // In Layout mode T1 is white rather than the free colour.
        QCOMPARE(colour(t1), QColor(255, 255, 255));
    }

    void aTapOpensThatTablesOrder()
    {
        TestDb t;
        ScriptedPrompter prompter;
        // Sets the shared current worker before the order screen is built.
        Current().workerId = 1;
        const int t1 = AddTable(t.db(), QStringLiteral("T1"));
        const int t2 = AddTable(t.db(), QStringLiteral("T2"));
        const int order = openOrderAt(t.db(), t2);
        TfrmOrderSetup setup;
        setup.worker = OrderWorker{1, 1, false, true, false, false, false, false, false, false};
        TfrmOrder screen(t.db(), prompter, setup, {}, {});
        screen.show();
        // Shown without a table, the screen takes the first one: it has no open order.
        QCOMPARE(screen.context().CurrentTableId, t1);
        QCOMPARE(screen.context().CurrentOrderId, 0);

        TfrmTablesPlan plan(t.db(), prompter);
        // The callback given to setMode passes the tapped table's id on to TfrmOrder::TableChosen.
        plan.setMode(TfrmTablesPlan::Mode::Choose,
                     [&](int tableid, const QString&) { screen.TableChosen(tableid); });
        plan.show();
        QLabel* tile = plan.tile(t2);
        QTest::mouseClick(tile, Qt::LeftButton, {}, QPoint(30, 30));
        // Choosing T2 switches the screen to that table, loads its open order and updates the
        // table label, with no error shown.
        QCOMPARE(screen.context().CurrentTableId, t2);
        QCOMPARE(screen.context().CurrentOrderId, order);
        QCOMPARE(screen.findChild<QLabel*>(QStringLiteral("lblTable"))->text(), QStringLiteral("Table: T2"));
        QVERIFY(prompter.errors.isEmpty());
    }
};

VELMORA_TEST_MAIN(TstTables)
#include "tst_tables.moc"
