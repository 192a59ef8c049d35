#include "ReceiptPrinterSim.h"

#include <QSocketNotifier>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace velmora {

ReceiptPrinterSim::ReceiptPrinterSim(QTextStream& out, int drawerCloseMs, QObject* parent)
    : QObject(parent), m_out(out), m_drawerCloseMs(drawerCloseMs), m_drawerTimer(new QTimer(this))
{
    m_drawerTimer->setSingleShot(true);
    connect(m_drawerTimer, &QTimer::timeout, this, [this] {
        m_drawerOpen = false;
        m_out << "[drawer closed]" << Qt::endl;
    });
}

ReceiptPrinterSim::~ReceiptPrinterSim()
{
    if (m_ptyMaster >= 0) ::close(m_ptyMaster);
    if (m_ptySlave >= 0) ::close(m_ptySlave);
}

std::unique_ptr<escpos::Decoder> ReceiptPrinterSim::makeDecoder()
{
    auto d = std::make_unique<escpos::Decoder>();
    d->onLine = [this](const QString& line) { m_out << "| " << line << Qt::endl; };
    d->onCut = [this](int percentage) {
        m_out << (percentage >= 100 ? "---- cut ----" : "---- partial cut ----") << Qt::endl;
    };
    d->onDrawerKick = [this](int, int, int) { drawerKicked(); };
    d->onStatusRequest = [this](int n) -> QByteArray {
        // Fixed bits 0x12 are always set in the answer; 0x04 while the drawer is open.
        char status = 0x12;
        if (n == 1 && m_drawerOpen) status |= escpos::kDrawerOpenBit;
        return QByteArray(1, status);
    };
    return d;
}

void ReceiptPrinterSim::drawerKicked()
{
    m_drawerOpen = true;
    m_out << "[drawer opened]" << Qt::endl;
    // The cashier shuts the drawer a moment later.
    m_drawerTimer->start(m_drawerCloseMs);
}

quint16 ReceiptPrinterSim::listen(quint16 port)
{
    m_server = new QTcpServer(this);
    if (!m_server->listen(QHostAddress::LocalHost, port)) return 0;
    connect(m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* s = m_server->nextPendingConnection()) {
            auto decoder = std::make_shared<std::unique_ptr<escpos::Decoder>>(makeDecoder());
            connect(s, &QTcpSocket::readyRead, s, [s, decoder] {
                const QByteArray answer = (*decoder)->feed(s->readAll());
                if (!answer.isEmpty()) s->write(answer);
            });
            connect(s, &QTcpSocket::disconnected, s, [s, decoder] {
                (*decoder)->feed(s->readAll());
                s->deleteLater();
            });
        }
    });
    return m_server->serverPort();
}

QString ReceiptPrinterSim::openPty()
{
    char name[256] = {};
    if (::openpty(&m_ptyMaster, &m_ptySlave, name, nullptr, nullptr) != 0) return {};
    // Bytes pass untouched: no echo, no line discipline.
    termios t{};
    if (::tcgetattr(m_ptySlave, &t) == 0) {
        ::cfmakeraw(&t);
        ::tcsetattr(m_ptySlave, TCSANOW, &t);
    }
    // The slave stays open here too, so a writer closing its side does not end the terminal.
    ::fcntl(m_ptyMaster, F_SETFL, ::fcntl(m_ptyMaster, F_GETFL) | O_NONBLOCK);
    m_ptyDecoder = makeDecoder();
    m_ptyNotifier = new QSocketNotifier(m_ptyMaster, QSocketNotifier::Read, this);
    connect(m_ptyNotifier, &QSocketNotifier::activated, this, [this] {
        char buf[4096];
        for (;;) {
            const ssize_t n = ::read(m_ptyMaster, buf, sizeof buf);
            if (n <= 0) break;
            const QByteArray answer = m_ptyDecoder->feed(QByteArray(buf, int(n)));
            if (!answer.isEmpty() && ::write(m_ptyMaster, answer.constData(), size_t(answer.size())) < 0)
                break;
        }
    });
    return QString::fromLocal8Bit(name);
}

} // namespace velmora
