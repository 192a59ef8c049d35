#include "shell/TfrmMain.h"

#include "core/Translation.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QStackedWidget>
#include <QStatusBar>
#include <QVBoxLayout>

namespace velmora {

TfrmMain::TfrmMain(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Velmora"));
    auto* central = new QWidget(this);
    auto* lay = new QVBoxLayout(central);
    lay->setContentsMargins(0, 0, 0, 0);
    m_header = new QLabel(central);
    m_header->setObjectName(QStringLiteral("lbHeader"));
    m_work = new QStackedWidget(central);
    m_work->setObjectName(QStringLiteral("pnlWorkArea"));
    lay->addWidget(m_header);
    lay->addWidget(m_work, 1);
    setCentralWidget(central);
    for (int i = 0; i < 4; ++i) {
        auto* l = new QLabel(this);
        l->setObjectName(QStringLiteral("sbPanel%1").arg(i));
        statusBar()->addWidget(l, i == 3 ? 1 : 0);
        m_panels << l;
    }

    m_file = menuBar()->addMenu(Translate(40, QStringLiteral("&File")));
    m_file->setObjectName(QStringLiteral("mnFile"));
    QAction* logOff = m_file->addAction(Translate(41, QStringLiteral("&Log Off")));
    logOff->setObjectName(QStringLiteral("actLogOff"));
    logOff->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
    connect(logOff, &QAction::triggered, this, [this] {
        if (m_logOff) m_logOff();
    });
    QAction* fullScreen = m_file->addAction(Translate(42, QStringLiteral("&Full Screen")));
    fullScreen->setObjectName(QStringLiteral("actFullScreen"));
    fullScreen->setShortcut(QKeySequence(Qt::Key_F11));
    fullScreen->setCheckable(true);
    connect(fullScreen, &QAction::toggled, this, [this](bool on) { on ? showFullScreen() : showNormal(); });
    m_file->addSeparator();
    QAction* exit = m_file->addAction(Translate(43, QStringLiteral("E&xit")));
    exit->setObjectName(QStringLiteral("actExit"));
    exit->setShortcut(QKeySequence::Quit);
    connect(exit, &QAction::triggered, this, &QWidget::close);

    m_configuration = menuBar()->addMenu(Translate(44, QStringLiteral("&Configuration")));
    m_configuration->setObjectName(QStringLiteral("mnConfiguration"));
    m_help = menuBar()->addMenu(Translate(45, QStringLiteral("&Help")));
    m_help->setObjectName(QStringLiteral("mnHelp"));
    QAction* about = m_help->addAction(Translate(46, QStringLiteral("&About...")));
    about->setObjectName(QStringLiteral("actAbout"));
    connect(about, &QAction::triggered, this, [this] {
        QMessageBox::about(this, Translate(47, QStringLiteral("About Velmora")),
                           QStringLiteral("Velmora %1\n").arg(QApplication::applicationVersion()) +
                               Translate(48, QStringLiteral("Hotel and restaurant management.")));
    });
    resize(1024, 700);
}

void TfrmMain::ShowChildWindow(QWidget* w)
{
    if (!w) return;
    if (m_work->indexOf(w) < 0) {
        w->setWindowFlags(Qt::Widget);
        m_work->addWidget(w);
    }
    m_work->setCurrentWidget(w);
    setHeaderText(w->windowTitle());
    w->show();
}

QWidget* TfrmMain::currentChild() const { return m_work->currentWidget(); }

void TfrmMain::setHeaderText(const QString& text) { m_header->setText(text); }

void TfrmMain::setStatusText(int panel, const QString& text)
{
    if (panel >= 0 && panel < m_panels.size()) m_panels.at(panel)->setText(text);
}

void TfrmMain::bringToFront()
{
    if (isMinimized()) showNormal();
    show();
    raise();
    activateWindow();
}

} // namespace velmora
