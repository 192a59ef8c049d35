// Linked into velmora_tour: the program itself, driven as a new owner would look around on the
// first day. It answers the welcome and login windows (admin, admin, the database in
// VELMORA_TOUR_DB), then runs every enabled command of the main window in turn, saves a picture of
// what each one shows (and of every dialog or message it opens) into VELMORA_TOUR_DIR, closes the
// dialogs, and ends with exit code 1 when any command showed an error.
#include "bench/LoginAnswers.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <cstdio>
#include <unistd.h>

namespace {

// Commands that leave the program, open something outside it, or only change the frame; and the
// reconciliation, which says "Nothing to reconcile." as an error while no till of today has taken a
// payment, as on a fresh demonstration database (its counts are tested in tests/cash).
const QStringList kSkipped{QStringLiteral("actHelpContents"),
                           QStringLiteral("actBackup"),
                           QStringLiteral("actExit"),
                           QStringLiteral("actLogOff"),
                           QStringLiteral("actToolbarStandard"),
                           QStringLiteral("actToolbarHeader"),
                           QStringLiteral("actToolbarStatus"),
                           QStringLiteral("actFullScreen"),
                           QStringLiteral("actReconcileCashDrawer")};

class Tour : public QObject
{
public:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() != QEvent::Show || !o->isWidgetType()) return false;
        auto* w = static_cast<QWidget*>(o);
        if (!w->isWindow()) return false;
        if (auto* box = qobject_cast<QMessageBox*>(w)) {
            const bool error = box->icon() == QMessageBox::Critical;
            m_errors += error ? 1 : 0;
            std::fprintf(stderr, "tour: %s %s: %s\n", qPrintable(m_current), error ? "ERROR" : "message",
                         qPrintable(box->text()));
            QPointer<QMessageBox> p(box);
            QTimer::singleShot(50, this, [this, p] {
                if (!p) return;
                save(p, QStringLiteral("message"));
                // A question is answered No; anything else is acknowledged.
                if (QAbstractButton* no = p->button(QMessageBox::No))
                    no->click();
                else if (QAbstractButton* cancel = p->button(QMessageBox::Cancel))
                    cancel->click();
                else
                    p->accept();
            });
        } else if (velmora::drive::AnswerLoginWindows(w, qEnvironmentVariable("VELMORA_TOUR_DB"))) {
            // The welcome and login windows are answered as a worker would.
        } else if (auto* main = qobject_cast<QMainWindow*>(w)) {
            if (!m_main) {
                m_main = main;
                QTimer::singleShot(300, this, [this] { start(); });
            }
        } else if (auto* dialog = qobject_cast<QDialog*>(w)) {
            QPointer<QDialog> p(dialog);
            QTimer::singleShot(300, this, [this, p] {
                if (!p) return;
                save(p, p->objectName().isEmpty() ? QStringLiteral("dialog") : p->objectName());
                p->reject();
            });
        }
        return false;
    }

private:
    void start()
    {
        save(m_main, QStringLiteral("after-login"));
        for (QAction* a : m_main->findChildren<QAction*>())
            if (a->objectName().startsWith(QLatin1String("act")) && !kSkipped.contains(a->objectName()))
                m_actions << a;
        step(0);
    }

    void step(int i)
    {
        if (i >= m_actions.size()) return finish();
        QAction* a = m_actions[i];
        m_current = a->objectName();
        if (a->isEnabled()) {
            std::fprintf(stderr, "tour: %s\n", qPrintable(m_current));
            a->trigger();
        }
        QTimer::singleShot(400, this, [this, i, a] {
            if (a->isEnabled()) save(m_main, QString());
            step(i + 1);
        });
    }

    void finish()
    {
        std::fprintf(stderr, "tour: %d commands, %d errors\n", int(m_actions.size()), m_errors);
        std::fflush(stderr);
        _exit(m_errors > 0 ? 1 : 0);
    }

    void save(QWidget* w, const QString& what)
    {
        const QString dir = qEnvironmentVariable("VELMORA_TOUR_DIR");
        if (dir.isEmpty() || !w) return;
        QDir().mkpath(dir);
        const QString name = QStringLiteral("%1/%2-%3%4.png")
                                 .arg(dir)
                                 .arg(++m_shots, 3, 10, QLatin1Char('0'))
                                 .arg(m_current.isEmpty() ? QStringLiteral("start") : m_current)
                                 .arg(what.isEmpty() ? QString() : QLatin1Char('-') + what);
        w->grab().save(name);
    }

    QPointer<QMainWindow> m_main;
    QList<QAction*> m_actions;
    QString m_current;
    int m_errors = 0;
    int m_shots = 0;
};

void install()
{
    if (qEnvironmentVariableIsEmpty("VELMORA_TOUR_DB")) return;
    QCoreApplication::instance()->installEventFilter(new Tour);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(install)
