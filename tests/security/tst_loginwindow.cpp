/*
 * Drives the login dialog, and once the welcome dialog, against copies of a database holding the
 * SecurityFixture workers, checking what is shown, what lands in the settings and the global LogOn
 * state. Each test builds a LoginBench whose LoginFlow joins a data module, in-memory settings and
 * a ScriptedPrompter that records errors, titles and shown messages in place of message boxes. The
 * worker database is built once and a fresh copy is taken per bench, so one test's logins cannot
 * leak into another. init clears LogOn before each test.
 */
#include "SecurityFixture.h"
#include "core/AppValues.h"
#include "security/LogOn.h"
#include "security/ui/TfrmLogin.h"
#include "security/ui/TfrmWelcome.h"
#include "support/ScriptedPrompter.h"
#include "support/TestMain.h"
#include "support/WidgetFinder.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

using namespace velmora;
using velmora::test::child;
using velmora::test::ScriptedPrompter;
using velmora::test::SecurityFixture;
using velmora::test::TestDb;

namespace {
// One database file with the fixture's workers, copied for each test.
QString databaseFile()
{
    // The first call creates the fixture database, closes every connection so the file is
    // complete, and copies it beside itself as the template; later calls only copy it, the second
    // to <path>.workers.fdb.2.fdb for example.
    static QString templ;
    if (templ.isEmpty()) {
        TestDb t(QStringLiteral("fixture"));
        SecurityFixture f(t.db());
        templ = t.path() + QStringLiteral(".workers.fdb");
        t.closeAll();
        QFile::remove(templ);
        QFile::copy(t.path(), templ);
    }
    static int n = 0;
    const QString copy = templ + QStringLiteral(".%1.fdb").arg(++n);
    QFile::copy(templ, copy);
    return copy;
}

// Members are built in declaration order, so prompter, ids, dm and settings exist before flow
// takes them.
struct LoginBench
{
    ScriptedPrompter prompter;
    CurrentIds ids;
    TfrmDM dm{prompter, QStringLiteral("login-co")};
    MemoryLoginSettings settings;
    LoginFlow flow{dm, settings, prompter, ids};
    LoginBench() { settings.options.altDb = databaseFile(); }
    ~LoginBench() { dm.Disconnect(); }
};

// Clears each field before typing because an earlier attempt may leave text in it; keyClicks sends
// key events, as a user's typing would.
void typeAndOk(TfrmLogin& w, const QString& user, const QString& password)
{
    QLineEdit* u = child<QLineEdit>(&w, "edUserName");
    u->clear();
    QTest::keyClicks(u, user);
    QLineEdit* p = child<QLineEdit>(&w, "edPassword");
    p->clear();
    QTest::keyClicks(p, password);
    QTest::mouseClick(child<QPushButton>(&w, "btOK"), Qt::LeftButton);
}
} // namespace

class TstLoginWindow : public QObject
{
    Q_OBJECT
private slots:
    void init() { LogOn() = LogOnValues{}; }

    void wrongThenRightPassword()
    {
        LoginBench b;
        TfrmLogin w(b.flow, false);
        w.show();
        typeAndOk(w, QStringLiteral("maria"), QStringLiteral("9999"));
        // A wrong password is an error titled Error and empties the password field, while an
        // unknown name is titled Warning.
        QCOMPARE(b.prompter.errors, QStringList{QStringLiteral("Password is incorrect!")});
        QCOMPARE(b.prompter.titles, QStringList{QStringLiteral("Error")});
        QVERIFY(w.isVisible());
        QVERIFY(child<QLineEdit>(&w, "edPassword")->text().isEmpty());

        typeAndOk(w, QStringLiteral("nobody"), QStringLiteral("1111"));
        QCOMPARE(b.prompter.errors.last(), QStringLiteral("UserName is incorrect!"));
        QCOMPARE(b.prompter.titles.last(), QStringLiteral("Warning"));
        QVERIFY(w.isVisible());

        typeAndOk(w, QStringLiteral("maria"), QStringLiteral("1111"));
        QCOMPARE(w.result(), int(QDialog::Accepted));
        // On success LogOn takes the worker id the flow stored in ids and the name is remembered;
        // errors stays at 2, so success adds no message.
        QCOMPARE(LogOn().workerId, b.ids.workerId);
        QCOMPARE(LogOn().loginName, QStringLiteral("maria"));
        QCOMPARE(b.settings.options.lastUserName, QStringLiteral("maria"));
        QCOMPARE(b.prompter.errors.size(), 2);
    }

    // On a first start no user name is remembered: the cursor starts there, not in Password.
    void theCursorStartsInTheFirstEmptyField_data()
    {
        QTest::addColumn<QString>("lastUser");
        QTest::addColumn<QString>("focused");
        QTest::newRow("first start") << ""
                                     << "edUserName";
        QTest::newRow("name remembered") << "maria"
                                         << "edPassword";
    }
    void theCursorStartsInTheFirstEmptyField()
    {
        QFETCH(QString, lastUser);
        QFETCH(QString, focused);
        LoginBench b;
        b.settings.options.lastUserName = lastUser;
        TfrmLogin w(b.flow, false);
        w.show();
        QVERIFY(w.focusWidget());
        QCOMPARE(w.focusWidget()->objectName(), focused);
    }

    void moreButtonFollowsTheUserName()
    {
        LoginBench b;
        // With More hidden for non-admins, maria's remembered name hides the button; changing the
        // name to admin shows it.
        b.settings.options.showMoreForNonAdmins = false;
        b.settings.options.showMore = false; // would open expanded
        b.settings.options.lastUserName = QStringLiteral("maria");
        TfrmLogin w(b.flow, false);
        w.show();
        QPushButton* more = child<QPushButton>(&w, "btMore");
        QVERIFY(!more->isVisible());
        QVERIFY(!w.expanded());
        QLineEdit* u = child<QLineEdit>(&w, "edUserName");
        u->setText(QStringLiteral("admin"));
        QVERIFY(more->isVisible());
        QCOMPARE(more->text(), QStringLiteral("More >>"));
        QTest::mouseClick(more, Qt::LeftButton);
        QVERIFY(w.expanded());
        QCOMPARE(more->text(), QStringLiteral("More <<"));
        QVERIFY(child<QLineEdit>(&w, "edDatabase")->isVisible());
        w.reject();
        // Closing keeps the state: expanded means ShowMore false.
        QVERIFY(!b.settings.options.showMore);
        // The name in the field is saved even though the dialog was rejected.
        QCOMPARE(b.settings.options.lastUserName, QStringLiteral("admin"));
    }

    void anEmptyDatabaseFieldOpensExpandedAndRefusesQuietly()
    {
        LoginBench b;
        // With no database set the dialog opens expanded, and OK neither logs in nor shows a
        // message.
        b.settings.options.altDb.clear();
        TfrmLogin w(b.flow, false);
        w.show();
        QVERIFY(w.expanded());
        typeAndOk(w, QStringLiteral("admin"), QStringLiteral("admin"));
        QVERIFY(w.isVisible());
        QVERIFY(b.prompter.shown.isEmpty());
        // Typing the database in the field lets the same login through and keeps the field.
        const QString file = databaseFile();
        QTest::keyClicks(child<QLineEdit>(&w, "edDatabase"), file);
        QTest::mouseClick(child<QPushButton>(&w, "btOK"), Qt::LeftButton);
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QCOMPARE(b.settings.options.altDb, file);
    }

    void passwordOnlyHidesTheUserName()
    {
        LoginBench b;
        // Among the fixture workers only peter has the password 4444, so the password alone picks
        // him.
        b.settings.options.loginByPasswordOnly = true;
        TfrmLogin w(b.flow, false);
        w.show();
        QVERIFY(!child<QLineEdit>(&w, "edUserName")->isVisible());
        QTest::keyClicks(child<QLineEdit>(&w, "edPassword"), QStringLiteral("4444"));
        QTest::mouseClick(child<QPushButton>(&w, "btOK"), Qt::LeftButton);
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QCOMPARE(LogOn().loginName, QStringLiteral("peter"));
        QCOMPARE(b.settings.options.lastUserName, QStringLiteral("peter"));
    }

    void cardsLogInOnlyWhenTheirRouteIsOn()
    {
        LoginBench b;
        {
            TfrmLogin w(b.flow, false);
            w.show();
            // Both card routes are still off, so admin's barcode leaves the window open.
            CardDevices().barcodeScanned(QStringLiteral("B-100"));
            QVERIFY(w.isVisible());
        }
        b.settings.options.barcodeLogin = true;
        b.settings.options.swipeLogin = true;
        {
            TfrmLogin w(b.flow, false);
            w.show();
            // B-999 matches no worker's barcode.
            CardDevices().barcodeScanned(QStringLiteral("B-999"));
            QVERIFY(w.isVisible());
            // The fixture stored this card's hash for admin, so the swipe logs admin in.
            CardDevices().cardSwiped(test::AdminCard());
            QCOMPARE(w.result(), int(QDialog::Accepted));
            QCOMPARE(child<QLineEdit>(&w, "edUserName")->text(), QStringLiteral("admin"));
            // The stored password is not copied into the field.
            QVERIFY(child<QLineEdit>(&w, "edPassword")->text().isEmpty());
        }
        QVERIFY(b.prompter.shown.isEmpty());
        // Closed windows no longer listen.
        LogOn() = LogOnValues{};
        CardDevices().barcodeScanned(QStringLiteral("B-100"));
        QCOMPARE(LogOn().workerId, 0);
    }

    void runLoginRegistersTheWorkstationOrReportsTheCancel()
    {
        LoginBench b;
        int clockOut = 0;
        SecurityHooks().askClockOut = [&clockOut] { ++clockOut; };
        // A zero-delay timer fires once RunLogin's modal dialog is running its event loop, and
        // types into that dialog.
        QTimer::singleShot(0, [] {
            auto* w = qobject_cast<TfrmLogin*>(QApplication::activeModalWidget());
            QVERIFY(w);
            typeAndOk(*w, QStringLiteral("admin"), QStringLiteral("admin"));
        });
        QVERIFY(RunLogin(b.flow, false));
        // A first login asks no clock-out question; it leaves a clock-in prompt pending and
        // registers a workstation id.
        QCOMPARE(clockOut, 0);
        QVERIFY(LogOn().loggedIn);
        QVERIFY(LogOn().clockInPromptPending);
        QVERIFY(b.ids.workstationId > 0);

        // Log off: the clock-out question comes first; cancelling leaves nobody logged in.
        QTimer::singleShot(0, [] { QApplication::activeModalWidget()->close(); });
        // Passing true takes the log-off path: the clock-out hook is called, then the closed
        // dialog makes RunLogin return false and nobody is logged in.
        QVERIFY(!RunLogin(b.flow, true));
        // The hook is cleared before any check can fail, so its lambda does not outlive this
        // test's clockOut.
        SecurityHooks().askClockOut = {};
        QCOMPARE(clockOut, 1);
        QVERIFY(!LogOn().loggedIn);
    }

    void welcomeKeepsItsChoiceAtOnce()
    {
        MemoryLoginSettings s;
        TfrmWelcome w(s);
        w.show();
        // The choice is stored on the click itself, without closing the dialog.
        child<QCheckBox>(&w, "cbDontShow")->click();
        QVERIFY(s.options.welcomeDontShow);
    }
};

VELMORA_TEST_MAIN(TstLoginWindow)
#include "tst_loginwindow.moc"
