// The least a Qt program does to show a window over the same database: opens it through the
// same driver and options (embedded engine, SYSDBA, UTF8), reads one row, shows a main window.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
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
