// What escapes an event handler becomes a message and a trace; the program goes on.
#include "core/Db.h"
#include "core/GuardDb.h"
#include "core/Trace.h"
#include "shell/GuardedApplication.h"
#include "shell/MessageBoxPrompter.h"
#include "support/ScriptedPrompter.h"
#include "support/TestDb.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

using namespace velmora;
using velmora::test::ScriptedPrompter;

namespace {
// Builds a DbError already marked as shown, so the guards must trace it or return false without
// prompting the user a second time.
DbError shownError()
{
    DbError e(QStringLiteral("connection shutdown"), QStringLiteral("select 1 from rdb$database"));
    e.setAlreadyShown();
    return e;
}
} // namespace

class TstGuardedApp : public QObject
{
    Q_OBJECT
private slots:
    // Clears the trace sink after every test, because the sink lambda captures a local list by
    // reference and would otherwise outlive it.
    void cleanup() { SetTraceSink({}); }

    void anExceptionInAHandlerIsShownAndTraced_data()
    {
        // kind selects what the click handler throws: 0 a DbError, 1 a std::runtime_error, 2 a
        // plain int, anything else a DbError already shown.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("errors");
        QTest::addColumn<QString>("trace");
        QTest::newRow("database error") << 0 << QStringList{QStringLiteral("string right truncation")}
                                        << QStringLiteral("db error: string right truncation");
        QTest::newRow("any other error")
            << 1 << QStringList{QStringLiteral("An unexpected error occurred: bad value")}
            << QStringLiteral("unexpected error: bad value");
        QTest::newRow("not an exception class")
            << 2 << QStringList{QStringLiteral("An unexpected error occurred.")}
            << QStringLiteral("unexpected error");
        // The reconnect already told the user: nothing more is shown.
        QTest::newRow("database error already shown")
            << 3 << QStringList{} << QStringLiteral("db error: connection shutdown");
    }

    void anExceptionInAHandlerIsShownAndTraced()
    {
        QFETCH(int, kind);
        QFETCH(QStringList, errors);
        QFETCH(QString, trace);
        // The prompter records every error message it is given in errors, which the test compares
        // with the expected list.
        ScriptedPrompter prompter;
        QStringList marks;
        SetTraceSink([&](const QString& m) { marks << m; });
        QPushButton button;
        int clicks = 0;
        connect(&button, &QPushButton::clicked, this, [&] {
            ++clicks;
            switch (kind) {
            case 0:
                throw DbError(QStringLiteral("string right truncation"), QStringLiteral("select"));
            case 1:
                throw std::runtime_error("bad value");
            case 2:
                throw 42;
            default:
                throw shownError();
            }
        });
        button.show();
        // The handler throws out of the slot during event delivery. The test only goes on because
        // the GuardedApplication created in main catches it.
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(prompter.errors, errors);
        // Every exception yields exactly one trace line, whether or not a message was shown.
        QCOMPARE(marks, QStringList{trace});
        // The window still answers.
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(clicks, 2);
    }

    void theSlotGuardReportsOnlyDatabaseErrors()
    {
        ScriptedPrompter prompter;
        // GuardDb returns true when the callable ends normally and false after a DbError. It shows
        // only the DbErrors not yet shown, and it lets every other exception pass through.
        QVERIFY(GuardDb([] {}));
        QVERIFY(!GuardDb([] { throw DbError(QStringLiteral("lock conflict"), QStringLiteral("update")); }));
        QVERIFY(!GuardDb([] { throw shownError(); }));
        QCOMPARE(prompter.errors, QStringList{QStringLiteral("lock conflict")});
        QVERIFY_THROWS_EXCEPTION(std::logic_error, GuardDb([] { throw std::logic_error("not ours"); }));
    }
    // A short question under a long title: the box is as wide as the title needs.
    void aMessageBoxShowsItsWholeTitle()
    {
        const QString title = QStringLiteral("Reconcile Cash Drawer: the evening count by the night manager");
        int width = 0;
        int needed = 0;
        std::function<void()> look = [&] {
            // yesNo blocks in its own modal loop, so this timer callback re-arms itself every 20
            // ms until the message box becomes the active modal widget.
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) {
                QTimer::singleShot(20, look);
                return;
            }
            width = box->width();
            needed = box->fontMetrics().horizontalAdvance(title);
            // Clicking No closes the box and makes yesNo return false, which lets the test
            // continue.
            box->button(QMessageBox::No)->click();
        };
        QTimer::singleShot(20, look);
        MessageBoxPrompter prompter;
        QVERIFY(!prompter.yesNo(title, QStringLiteral("Go on?")));
        // The title bar keeps room for its own buttons.
        QVERIFY2(width >= needed + 100, qPrintable(QStringLiteral("%1 < %2 + 100").arg(width).arg(needed)));
    }
};

int main(int argc, char** argv)
{
    // Uses the offscreen platform so the test runs without a display, unless the caller has
    // already chosen a platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    velmora::test::TestTmpDir();
    // A GuardedApplication is required here because the click test depends on it to absorb
    // exceptions thrown from slots.
    GuardedApplication app(argc, argv);
    TstGuardedApp tc;
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_guardedapp.moc"
