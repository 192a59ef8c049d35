// The least a Qt program does to reach the same two windows as the program: a first window
// before any database (as the welcome window is), then, once it is closed, the database opened
// through the same driver and options (embedded engine, SYSDBA, UTF8), one row read and a main
// window shown. The start-up driver answers the first window as it answers the welcome window.
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVBoxLayout>
#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // Closing the first window must not end the program before the main window is up.
    QApplication::setQuitOnLastWindowClosed(false);
    {
        QDialog first;
        first.setObjectName(QStringLiteral("frmWelcome"));
        auto* layout = new QVBoxLayout(&first);
        layout->addWidget(new QLabel(QStringLiteral("Welcome"), &first));
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &first);
        QObject::connect(buttons, &QDialogButtonBox::accepted, &first, &QDialog::accept);
        layout->addWidget(buttons);
        first.exec();
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), QStringLiteral("co"));
    db.setDatabaseName(qEnvironmentVariable("BENCH_DB"));
    db.setUserName(QStringLiteral("SYSDBA"));
    db.setPassword(QStringLiteral("masterkey"));
    db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
    if (!db.open()) {
        std::fprintf(stderr, "%s\n", qPrintable(db.lastError().text()));
        return 1;
    }
    QSqlQuery q(db);
    q.exec(QStringLiteral("select count(*) from Worker"));
    q.next();
    QMainWindow w;
    w.menuBar()->addMenu(QStringLiteral("File"));
    w.setCentralWidget(new QLabel(QStringLiteral("Workers: %1").arg(q.value(0).toInt()), &w));
    w.resize(1024, 700);
    w.show();
    return app.exec();
}
