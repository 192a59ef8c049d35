// Linked into the start-up benchmark programs: answers the welcome and login windows as a
// worker would (user admin, password admin, the database in BENCH_DB), and when the main window
// has been shown and painted prints the times since BENCH_T0_NS (the launcher's monotonic clock
// just before it started the process) and the peak memory, then ends the process at once.
#include "bench/LoginAnswers.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <cstdio>
#include <ctime>
#include <unistd.h>

namespace {

double msSinceLaunch()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    const double now = double(ts.tv_sec) * 1e9 + double(ts.tv_nsec);
    return (now - qEnvironmentVariable("BENCH_T0_NS").toDouble()) / 1e6;
}

long peakMemoryKb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

class Driver : public QObject
{
public:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() != QEvent::Show || !o->isWidgetType()) return false;
        auto* w = static_cast<QWidget*>(o);
        if (!w->isWindow()) return false;
        if (m_firstWindow < 0) m_firstWindow = msSinceLaunch();
        if (auto* box = qobject_cast<QMessageBox*>(w)) {
            std::fprintf(stderr, "bench: message shown: %s\n", qPrintable(box->text()));
            QTimer::singleShot(0, box, &QDialog::accept);
        } else if (velmora::drive::AnswerLoginWindows(w, qEnvironmentVariable("BENCH_DB"))) {
            // The welcome and login windows are answered as a worker would.
        } else if (qobject_cast<QMainWindow*>(w)) {
            // Let the first paint happen, then report.
            QTimer::singleShot(0, this, [this] {
                QApplication::processEvents();
                std::printf("first_window_ms=%.1f main_window_ms=%.1f peak_kb=%ld\n", m_firstWindow,
                            msSinceLaunch(), peakMemoryKb());
                std::fflush(stdout);
                // The run ends here without closing the database; take away this process's
                // open marks as a clean exit would, so the next run is not a start after a crash.
                const QFileInfo db(qEnvironmentVariable("BENCH_DB"));
                const QString own = db.fileName() + QStringLiteral(".open-%1-*").arg(getpid());
                for (const QString& mark : db.dir().entryList({own}, QDir::Files | QDir::Hidden))
                    QFile::remove(db.dir().filePath(mark));
                _exit(0);
            });
        }
        return false;
    }

private:
    double m_firstWindow = -1;
};

void install()
{
    if (qEnvironmentVariableIsEmpty("BENCH_T0_NS")) return;
    QCoreApplication::instance()->installEventFilter(new Driver);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(install)
