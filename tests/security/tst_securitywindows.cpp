// The security roles, workers and workstations windows driven as a user would.
#include "SecurityFixture.h"
#include "core/RecordRules.h"
#include "core/ui/TfrmWorkstations.h"
#include "security/LogOn.h"
#include "security/Password.h"
#include "security/Workers.h"
#include "security/ui/TfrmSecRoles.h"
#include "security/ui/TfrmWorkers.h"
#include "support/ScriptedPrompter.h"
#include "support/TestMain.h"
#include "support/WidgetFinder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>

using namespace velmora;
using velmora::test::child;
using velmora::test::click;
using velmora::test::ScriptedPrompter;
using velmora::test::SecurityFixture;
using velmora::test::TestDb;

namespace {
// Clicks a grid row as the user does.
void clickRow(QWidget* w, const char* grid, int row)
{
    // The click goes to the view's viewport at the centre of the row's first cell, so selection
    // and current-row changes pass through the same mouse handling a user's click does, including
    // any save question the window raises on leaving a row.
    auto* g = child<QTableView>(w, grid);
    const QRect r = g->visualRect(g->model()->index(row, 0));
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, r.center());
}

// The row of a grid whose first column shows text.
int rowShowing(QWidget* w, const char* grid, const QString& text)
{
    // Rows are compared on the display text of column 0, and the first exact match wins. When no
    // row matches, qFatal stops the whole run, so a test never goes on to click a wrong row.
    const QAbstractItemModel* m = child<QTableView>(w, grid)->model();
    for (int i = 0; i < m->rowCount(); ++i)
        if (m->index(i, 0).data().toString() == text) return i;
    qFatal("no row %s", qPrintable(text));
}

// Ticks or unticks every item of lstRights whose Qt::UserRole data equals the right number, as the
// window's own code would. A right with no item leaves the list unchanged without any error.
void setRight(QWidget* w, int right, bool on)
{
    auto* list = child<QListWidget>(w, "lstRights");
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->data(Qt::UserRole).toInt() == right)
            list->item(i)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

// Reads the stored rights text of a role by name. The tests below show it as right numbers joined
// by semicolons in ascending order, such as "0;2".
QString rightsOf(const Db& db, const QString& role)
{
    return db
        .scalar(QStringLiteral("select paramvalues from SecRole where name=:n"),
                {{QStringLiteral("n"), role}})
        .toString();
}

// Sets the global log on state directly, without any password check, so a window can be opened as
// a given worker. The left join still yields a row for a worker with no role, whose rights then
// come from a null value.
void logIn(const Db& db, int workerId)
{
    const QSqlRecord r =
        db.rows(QStringLiteral("select w.isadmin, r.paramvalues from Worker w left join SecRole r on "
                               "r.secroleid = w.secroleid where w.workerid=:id"),
                {{QStringLiteral("id"), workerId}})
            .first();
    // Resetting to defaults first keeps no field of an earlier log on, such as a previous worker's
    // rights or admin flag.
    LogOn() = LogOnValues{};
    LogOn().loggedIn = true;
    LogOn().workerId = workerId;
    // Trimmed so that padding around the stored flag does not stop "1" from counting as an
    // administrator.
    LogOn().isAdmin = r.value(0).toString().trimmed() == QStringLiteral("1");
    LogOn().rights = ParseRights(r.value(1));
}

int rowOfLogin(QWidget* w, const QString& login)
{
    return rowShowing(w, "grdWorkers", login);
}
} // namespace

class TstSecurityWindows : public QObject
{
    Q_OBJECT
private slots:
    // Record rules are registered once, before any window of any test is built.
    void initTestCase() { RegisterCoreRecordRules({}); }
    // Each test starts logged out, so a logIn from the previous test cannot change what a window
    // offers.
    void init() { LogOn() = LogOnValues{}; }

    // The same edit is answered Yes in the "save" row and No in the "discard" row.
    void movingAwayFromAnEditedRoleAsksAndWritesOnlyThatRole_data()
    {
        QTest::addColumn<bool>("saveIt");
        QTest::newRow("save") << true;
        QTest::newRow("discard") << false;
    }
    void movingAwayFromAnEditedRoleAsksAndWritesOnlyThatRole()
    {
        QFETCH(bool, saveIt);
        TestDb t;
        // Alpha holds right 2 and Beta right 12. The test needs Alpha in grid row 0 and Beta in
        // row 1.
        t.db().exec(QStringLiteral("insert into SecRole (name, paramvalues) values ('Alpha', '2')"));
        t.db().exec(QStringLiteral("insert into SecRole (name, paramvalues) values ('Beta', '12')"));
        ScriptedPrompter p;
        TfrmSecRoles w(t.db());
        w.show();
        clickRow(&w, "grdRoles", 0);
        click(&w, "btEdit");
        // Adding right 0 to Alpha's right 2 is stored as "0;2" if saved.
        setRight(&w, 0, true);
        // The answer is queued before the click, because the question is asked during that click.
        p.answerYesNo(saveIt);
        clickRow(&w, "grdRoles", 1);
        QCOMPARE(p.shown, QStringList{QStringLiteral("Save the changes to the role \"Alpha\"?")});
        QVERIFY(!w.editing());
        // With either answer the move goes through: row 1 becomes current and editing has ended.
        QCOMPARE(child<QTableView>(&w, "grdRoles")->currentIndex().row(), 1);
        QCOMPARE(rightsOf(t.db(), QStringLiteral("Alpha")),
                 saveIt ? QStringLiteral("0;2") : QStringLiteral("2"));
        QCOMPARE(rightsOf(t.db(), QStringLiteral("Beta")), QStringLiteral("12"));
        // Beta's own rights are shown, and Save without an edit writes nothing.
        QCOMPARE(child<QListWidget>(&w, "lstRights")
                     ->findItems(QStringLiteral("Show Orders button"), Qt::MatchExactly)
                     .first()
                     ->checkState(),
                 Qt::Checked);
        // Showing Beta is not an edit, so Save stays disabled.
        QVERIFY(!child<QPushButton>(&w, "btSave")->isEnabled());
    }

    void anAddedRoleExistsOnlyWhenSavedAndEscapeDropsIt()
    {
        TestDb t;
        ScriptedPrompter p;
        TfrmSecRoles w(t.db());
        w.show();
        const int before = t.db().scalar(QStringLiteral("select count(*) from SecRole")).toInt();
        click(&w, "btAdd");
        // The name field itself stops input after 50 characters.
        QCOMPARE(child<QLineEdit>(&w, "edName")->maxLength(), 50);
        QTest::keyClicks(child<QLineEdit>(&w, "edName"), QStringLiteral("Night porter"));
        // Escape in the name field drops the unsaved role, and the count below proves nothing was
        // inserted.
        QTest::keyClick(child<QLineEdit>(&w, "edName"), Qt::Key_Escape);
        QVERIFY(!w.editing());
        QCOMPARE(t.db().scalar(QStringLiteral("select count(*) from SecRole")).toInt(), before);
        click(&w, "btAdd");
        QTest::keyClicks(child<QLineEdit>(&w, "edName"), QStringLiteral("Night porter"));
        setRight(&w, 21, true);
        click(&w, "btSave");
        QCOMPARE(rightsOf(t.db(), QStringLiteral("Night porter")), QStringLiteral("21"));
        // Neither the dropped add nor the save raised a question.
        QVERIFY(p.shown.isEmpty());
    }

    void deletingARoleAsksAndSaysWhoHoldsIt()
    {
        TestDb t;
        SecurityFixture f(t.db());
        ScriptedPrompter p;
        TfrmSecRoles w(t.db());
        w.show();
        // The fixture's Waiter role, with rights "12", is held by one worker.
        clickRow(&w, "grdRoles", rowShowing(&w, "grdRoles", QStringLiteral("Waiter")));
        // Answering No leaves the role and its rights as they were.
        p.answerYesNo(false);
        click(&w, "btDelete");
        QVERIFY(p.shown.last().contains(QStringLiteral("\"Waiter\"")));
        QVERIFY(p.shown.last().contains(QStringLiteral("1 worker(s)")));
        QCOMPARE(rightsOf(t.db(), QStringLiteral("Waiter")), QStringLiteral("12"));
        p.answerYesNo(true);
        click(&w, "btDelete");
        // Answering Yes removes the role, and maria's secroleid is set to null while her Worker
        // row stays.
        QVERIFY(t.db().scalar(QStringLiteral("select secroleid from SecRole where name='Waiter'")).isNull());
        QVERIFY(t.db()
                    .scalar(QStringLiteral("select secroleid from Worker where workerid=:id"),
                            {{QStringLiteral("id"), f.maria}})
                    .isNull());
    }

    // The window outlives a log off: what it offers follows the worker logged in now.
    void aRightZeroWorkerAfterAnAdministratorCannotGrantAdmin()
    {
        TestDb t;
        SecurityFixture f(t.db());
        // Peter is given a role holding right 0 alone.
        const int clerkRole = t.db().insertReturning(QStringLiteral(
            "insert into SecRole (name, paramvalues) values ('Clerk', '0') returning secroleid"));
        t.db().exec(QStringLiteral("update Worker set secroleid=:r where workerid=:id"),
                    {{QStringLiteral("r"), clerkRole}, {QStringLiteral("id"), f.peter}});
        ScriptedPrompter p;
        logIn(t.db(), f.admin);
        TfrmWorkers w(t.db(), false, false);
        w.show();
        // The same window object is hidden and shown again, and each show reads LogOn anew: the
        // administrator sees the Is Admin box, but peter sees neither it nor the role combo.
        QVERIFY(child<QCheckBox>(&w, "cbIsAdmin")->isVisible());
        w.hide();
        logIn(t.db(), f.peter);
        w.show();
        QVERIFY(!child<QCheckBox>(&w, "cbIsAdmin")->isVisible());
        QVERIFY(!child<QComboBox>(&w, "cbSecRole")->isVisible());

        // Peter edits himself; even a flag set behind the hidden box is refused.
        clickRow(&w, "grdWorkers", rowOfLogin(&w, QStringLiteral("peter")));
        click(&w, "btEdit");
        // The hidden box is ticked in code, so the refusal has to come from the save check and not
        // from the box being out of view.
        child<QCheckBox>(&w, "cbIsAdmin")->setChecked(true);
        click(&w, "btSave");
        QCOMPARE(p.errors, QStringList{QStringLiteral(
                               "You may not change the Is Admin option or the security role of a worker.")});
        QCOMPARE(t.db()
                     .scalar(QStringLiteral("select isadmin from Worker where workerid=:id"),
                             {{QStringLiteral("id"), f.peter}})
                     .toString()
                     .trimmed(),
                 QStringLiteral("0"));
        // Cancel ends the refused edit, so moving to the admin row raises no save question.
        click(&w, "btCancel");

        // The administrator's password is out of reach, in the window and below it.
        clickRow(&w, "grdWorkers", rowOfLogin(&w, QStringLiteral("admin")));
        click(&w, "btEdit");
        QVERIFY(child<QLineEdit>(&w, "edPassword")->isReadOnly());
        // The test depends on LoadWorkers returning the admin row first, and checks that before
        // going on.
        QVariantMap admin = LoadWorkers(t.db()).first();
        QCOMPARE(admin.value(QStringLiteral("login")).toString(), QStringLiteral("admin"));
        const auto adminPassword = [&] {
            return t.db()
                .scalar(QStringLiteral("select pwd from Worker where workerid=:id"),
                        {{QStringLiteral("id"), f.admin}})
                .toString();
        };
        const QString before = adminPassword();
        // Called directly with peter's LogOn, SaveWorkerAs refuses to give the admin the password
        // "mine", so the rule also holds without the window.
        QVERIFY(!SaveWorkerAs(t.db(), p, admin, QStringLiteral("mine"), LogOn()));
        QCOMPARE(adminPassword(), before);
        // Other fields of the administrator may still be kept up to date.
        QTest::keyClicks(child<QLineEdit>(&w, "edPhone"), QStringLiteral("555"));
        click(&w, "btSave");
        QCOMPARE(t.db()
                     .scalar(QStringLiteral("select phone from Worker where workerid=:id"),
                             {{QStringLiteral("id"), f.admin}})
                     .toString(),
                 QStringLiteral("555"));
    }

    void addCanBeCancelledAndLeavingTheWindowWritesTheEdit()
    {
        TestDb t;
        SecurityFixture f(t.db());
        ScriptedPrompter p;
        logIn(t.db(), f.admin);
        TfrmWorkers w(t.db(), false, false);
        w.show();
        const int before = t.db().scalar(QStringLiteral("select count(*) from Worker")).toInt();
        click(&w, "btAdd");
        // Escape in the name field ends an add just as Cancel does. With both, the Worker count
        // stays the same.
        QTest::keyClick(child<QLineEdit>(&w, "edName"), Qt::Key_Escape);
        QVERIFY(!w.editing());
        click(&w, "btAdd");
        click(&w, "btCancel");
        QCOMPARE(t.db().scalar(QStringLiteral("select count(*) from Worker")).toInt(), before);

        clickRow(&w, "grdWorkers", rowOfLogin(&w, QStringLiteral("maria")));
        click(&w, "btEdit");
        QTest::keyClicks(child<QLineEdit>(&w, "edCity"), QStringLiteral("Lisbon"));
        // Hiding the window with an edit open writes it at once and without a question, as the
        // empty p.shown shows.
        w.hide();
        QCOMPARE(t.db()
                     .scalar(QStringLiteral("select city from Worker where workerid=:id"),
                             {{QStringLiteral("id"), f.maria}})
                     .toString(),
                 QStringLiteral("Lisbon"));
        QVERIFY(p.shown.isEmpty());
    }

    // Each row gives a field, the text typed into it and the exact refusal. The fixture already
    // has the login "maria", "e" is not a number, and 120 is above the 0 to 100 range.
    void theFormRefusesWhatTheDatabaseWould_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("taken login")
            << "edLogin"
            << "maria"
            << "Another worker already has the login \"maria\".\nPlease enter another login.";
        QTest::newRow("tips e")
            << "edTipsRate"
            << "e"
            << "\"Tips rate, %\" is not a number: \"e\" cannot stand in it.\nType digits and "
               "at most one decimal point.";
        QTest::newRow("tips 120") << "edTipsRate"
                                  << "120"
                                  << "\"Tips rate, %\" must be between 0 and 100.";
    }
    void theFormRefusesWhatTheDatabaseWould()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, refusal);
        TestDb t;
        SecurityFixture f(t.db());
        ScriptedPrompter p;
        logIn(t.db(), f.admin);
        TfrmWorkers w(t.db(), false, false);
        w.show();
        const int before = t.db().scalar(QStringLiteral("select count(*) from Worker")).toInt();
        click(&w, "btAdd");
        // A fresh login is typed first, so a tips-rate row fails only on its own field. The login
        // row then clears it and types the taken "maria".
        QTest::keyClicks(child<QLineEdit>(&w, "edLogin"), QStringLiteral("newbie"));
        // The field name from the data row is used as the widget's object name.
        QLineEdit* e = child<QLineEdit>(&w, field.toLatin1().constData());
        // Cleared first, so the typed text replaces "newbie" or any default value instead of being
        // added to it.
        e->clear();
        QTest::keyClicks(e, text);
        click(&w, "btSave");
        QCOMPARE(p.errors, QStringList{refusal});
        // After a refusal the window is still editing, so the user can correct the field, and no
        // Worker row has been added.
        QVERIFY(w.editing());
        QCOMPARE(t.db().scalar(QStringLiteral("select count(*) from Worker")).toInt(), before);
    }

    void longTextsAreStoppedByTheFieldsAndByTheSave()
    {
        TestDb t;
        SecurityFixture f(t.db());
        ScriptedPrompter p;
        logIn(t.db(), f.admin);
        TfrmWorkers w(t.db(), false, false);
        // Both caps hold on the widgets even before the window is shown.
        QCOMPARE(child<QLineEdit>(&w, "edName")->maxLength(), 50);
        QCOMPARE(child<QLineEdit>(&w, "edLogin")->maxLength(), 50);
        // The widgets are left out: a 169-character name passed straight to SaveWorker with an
        // empty log on is still refused, with the length message as the only error.
        QVariantMap row = NewWorkerRow();
        row[QStringLiteral("login")] = QStringLiteral("long");
        row[QStringLiteral("fname")] = QString(169, QLatin1Char('x'));
        QVERIFY(!SaveWorker(t.db(), p, row, {}));
        QCOMPARE(p.errors,
                 QStringList{QStringLiteral("\"Name\" is too long: it holds at most 50 characters.")});
    }

    void workstationsAskBeforeMovingAndWriteWhenLeft()
    {
        TestDb t;
        // Two workstations and one sales location, Terrace, whose id is chosen in the combo by its
        // item data.
        t.db().exec(QStringLiteral("insert into Workstation (name) values ('BAR')"));
        t.db().exec(QStringLiteral("insert into Workstation (name) values ('DESK')"));
        const int loc = t.db().insertReturning(
            QStringLiteral("insert into SalesLoc (name) values ('Terrace') returning saleslocid"));
        ScriptedPrompter p;
        TfrmWorkstations w(t.db());
        w.show();
        auto* grid = child<QTableWidget>(&w, "grdWorkstations");
        // At least two rows are needed, but their order is not assumed. Names are read from the
        // grid instead.
        QVERIFY(grid->rowCount() >= 2);
        clickRow(&w, "grdWorkstations", 0);
        const QString first = grid->item(0, 0)->text();
        click(&w, "btEdit");
        auto* combo = child<QComboBox>(&w, "cbSalesLoc");
        combo->setCurrentIndex(combo->findData(loc));
        // Yes is queued before moving to row 1, so the change to the first row is saved while the
        // move takes place.
        p.answerYesNo(true);
        clickRow(&w, "grdWorkstations", 1);
        QCOMPARE(p.shown,
                 QStringList{QStringLiteral("Save the changes to the workstation \"%1\"?").arg(first)});
        auto locOf = [&](const QString& name) {
            return t.db()
                .scalar(QStringLiteral("select saleslocid from Workstation where name=:n"),
                        {{QStringLiteral("n"), name}})
                .toInt();
        };
        QCOMPARE(locOf(first), loc);
        // Row 1 is edited and the window left: the edit is written.
        click(&w, "btEdit");
        combo->setCurrentIndex(combo->findData(loc));
        w.hide();
        QCOMPARE(locOf(grid->item(1, 0)->text()), loc);
        QCOMPARE(p.shown.size(), 1);
    }
};

VELMORA_TEST_MAIN(TstSecurityWindows)
#include "tst_securitywindows.moc"
