/*
 * Simulates a receipt printer reached over a local TCP port or a pseudo-terminal: each connection
 * and the terminal get their own ESC/POS decoder, whose lines, cuts, beeps and drawer kicks are
 * written to the output stream and whose status requests are answered from the current state. A
 * second TCP port takes text commands that switch between ready, off, paper-out, cover-open and
 * slow. Off closes the server and drops the clients, switching back on listens again and starts a
 * fresh terminal decoder, and slow delays each answer by m_slowMs.
 */
#include "ReceiptPrinterSim.h"

#include <QSocketNotifier>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>
#include <utility>

namespace velmora {

namespace {
// Maps each state to the name used by command and in the log; stateFromName and stateName both
// search this table, so a state without an entry has no name.
const std::pair<ReceiptPrinterSim::State, const char*> kStateNames[] = {
    {ReceiptPrinterSim::State::Ready, "ready"},        {ReceiptPrinterSim::State::Off, "off"},
    {ReceiptPrinterSim::State::PaperOut, "paper-out"}, {ReceiptPrinterSim::State::CoverOpen, "cover-open"},
    {ReceiptPrinterSim::State::Slow, "slow"},
};
} // namespace

std::optional<ReceiptPrinterSim::State> ReceiptPrinterSim::stateFromName(const QString& name)
{
    const QString n = name.trimmed().toLower();
    // "on" is an extra spelling of ready with no entry of its own, so stateName never returns it.
    if (n == QLatin1String("on")) return State::Ready;
    for (const auto& [state, text] : kStateNames)
        if (n == QLatin1String(text)) return state;
    return std::nullopt;
}

QString ReceiptPrinterSim::stateName(State state)
{
    for (const auto& [s, text] : kStateNames)
        if (s == state) return QString::fromLatin1(text);
    return {};
}

ReceiptPrinterSim::ReceiptPrinterSim(QTextStream& out, int drawerCloseMs, QObject* parent)
    : QObject(parent), m_out(out), m_drawerCloseMs(drawerCloseMs), m_drawerTimer(new QTimer(this))
{
    m_drawerTimer->setSingleShot(true);
    // The timer is single-shot and restarted by each kick, so two quick kicks close the drawer
    // once, m_drawerCloseMs after the last kick.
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
    d->onLine = [this](const QString& line) {
        // Without paper, or with the cover open, nothing reaches the paper.
        if (m_state == State::PaperOut || m_state == State::CoverOpen)
            m_out << "[not printed] " << line << Qt::endl;
        else
            m_out << "| " << line << Qt::endl;
    };
    d->onCut = [this](int percentage) {
        m_out << (percentage >= 100 ? "---- cut ----" : "---- partial cut ----") << Qt::endl;
    };
    d->onDrawerKick = [this](int, int, int) { drawerKicked(); };
    d->onBeep = [this](int) { m_out << "[beep]" << Qt::endl; };
    d->onStatusRequest = [this](int n) { return statusAnswer(n); };
    return d;
}

QByteArray ReceiptPrinterSim::statusAnswer(int n) const
{
    // Starts from the fixed bits and adds flags by request: n selects printer status, offline
    // cause or paper sensor, and any other n gets the fixed bits alone; for example, paper out
    // asked through PaperSensor sets both the paper-end and the near-end bits.
    quint8 status = escpos::kStatusFixedBits;
    const bool paperOut = m_state == State::PaperOut, coverOpen = m_state == State::CoverOpen;
    switch (n) {
    case escpos::PrinterStatus:
        if (m_drawerOpen) status |= escpos::kDrawerOpenBit;
        if (paperOut || coverOpen) status |= escpos::kOfflineBit;
        break;
    case escpos::OfflineCause:
        if (coverOpen) status |= escpos::kCoverOpenBit;
        if (paperOut) status |= escpos::kPaperStopBit;
        break;
    case escpos::PaperSensor:
        if (paperOut) status |= escpos::kPaperEndBits | escpos::kPaperNearEndBits;
        break;
    default:
        break;
    }
    return QByteArray(1, char(status));
}

void ReceiptPrinterSim::answer(QTcpSocket* socket, const QByteArray& bytes)
{
    if (bytes.isEmpty()) return;
    if (m_state != State::Slow) {
        socket->write(bytes);
        return;
    }
    // The socket is the timer's context, so a socket deleted before the delay ends never receives
    // the write.
    QTimer::singleShot(m_slowMs, socket, [socket, bytes] { socket->write(bytes); });
}

void ReceiptPrinterSim::answerPty(const QByteArray& bytes)
{
    if (bytes.isEmpty()) return;
    auto write = [this, bytes] {
        // The master is non-blocking, so when the terminal buffer is full the write fails and is
        // logged instead of waiting.
        if (m_ptyMaster >= 0 && ::write(m_ptyMaster, bytes.constData(), size_t(bytes.size())) < 0)
            m_out << "[pty write failed]" << Qt::endl;
    };
    if (m_state == State::Slow)
        QTimer::singleShot(m_slowMs, this, write);
    else
        write();
}

void ReceiptPrinterSim::drawerKicked()
{
    m_drawerOpen = true;
    m_out << "[drawer opened]" << Qt::endl;
    // The cashier shuts the drawer a moment later, unless told never to.
    if (m_drawerCloseMs >= 0) m_drawerTimer->start(m_drawerCloseMs);
}

quint16 ReceiptPrinterSim::listen(quint16 port)
{
    // The server is created once, so a later listen reuses it and does not connect the slot a
    // second time.
    if (!m_server) {
        m_server = new QTcpServer(this);
        connect(m_server, &QTcpServer::newConnection, this, &ReceiptPrinterSim::acceptConnections);
    }
    if (!m_server->listen(QHostAddress::LocalHost, port)) return 0;
    // With port 0 the system picks a port; the chosen one is kept so that setState can listen on
    // it again after off.
    m_port = m_server->serverPort();
    return m_port;
}

void ReceiptPrinterSim::acceptConnections()
{
    while (QTcpSocket* s = m_server->nextPendingConnection()) {
        m_clients.append(s);
        // The decoder sits in a shared pointer captured by both slots, so it lives as long as
        // those connections and keeps a partly received command between reads.
        auto decoder = std::make_shared<std::unique_ptr<escpos::Decoder>>(makeDecoder());
        connect(s, &QTcpSocket::readyRead, s,
                [this, s, decoder] { answer(s, (*decoder)->feed(s->readAll())); });
        connect(s, &QTcpSocket::disconnected, s, [this, s, decoder] {
            // Bytes still buffered at disconnect are decoded unless the printer is off, but no
            // answer is sent because the peer is gone.
            if (m_state != State::Off) (*decoder)->feed(s->readAll());
            m_clients.removeAll(s);
            s->deleteLater();
        });
    }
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
            // Stops when the non-blocking read has nothing left or fails.
            if (n <= 0) break;
            // Switched off, the printer hears nothing.
            if (m_state != State::Off) answerPty(m_ptyDecoder->feed(QByteArray(buf, int(n))));
        }
    });
    return QString::fromLocal8Bit(name);
}

void ReceiptPrinterSim::setState(State state, int slowMs)
{
    // A negative slowMs keeps the previous delay, so a plain "slow" command reuses the last time.
    if (slowMs >= 0) m_slowMs = slowMs;
    const State before = m_state;
    m_state = state;
    if (state == State::Off && before != State::Off) {
        if (m_server) m_server->close();
        // The list is swapped out first because abort can emit disconnected, whose slot removes
        // the socket from m_clients while the loop is walking it; QPointer skips sockets already
        // deleted.
        const QList<QPointer<QTcpSocket>> clients = std::exchange(m_clients, {});
        for (const QPointer<QTcpSocket>& s : clients)
            if (s) s->abort();
    } else if (state != State::Off && before == State::Off) {
        // Switched on: what the printer was told before is forgotten.
        if (m_ptyDecoder) m_ptyDecoder = makeDecoder();
        // Listens again on the port found by listen; if another process has taken that port in the
        // meantime, the failure is only logged.
        if (m_server && !m_server->isListening() && !m_server->listen(QHostAddress::LocalHost, m_port))
            m_out << "[cannot listen again on port " << m_port << "]" << Qt::endl;
    }
    m_out << "[state: " << stateName(state);
    if (state == State::Slow) m_out << ' ' << m_slowMs << " ms";
    m_out << "]" << Qt::endl;
}

QString ReceiptPrinterSim::command(const QString& line)
{
    const QStringList words = line.simplified().split(u' ', Qt::SkipEmptyParts);
    if (words.isEmpty()) return QStringLiteral("error empty command");
    // A first word of "state" only asks for the current state; any other word names the new state,
    // optionally followed by a delay in milliseconds, so "slow 250" sets slow with 250 ms and
    // replies "ok slow 250".
    if (words.at(0).compare(QLatin1String("state"), Qt::CaseInsensitive) != 0) {
        const auto state = stateFromName(words.at(0));
        if (!state) return QStringLiteral("error unknown command \"%1\"").arg(words.at(0));
        int slowMs = -1;
        if (words.size() > 1) {
            bool ok = false;
            slowMs = words.at(1).toInt(&ok);
            if (!ok || slowMs < 0) return QStringLiteral("error bad time \"%1\"").arg(words.at(1));
        }
        setState(*state, slowMs);
    }
    QString reply = QStringLiteral("ok ") + stateName(m_state);
    if (m_state == State::Slow) reply += QStringLiteral(" %1").arg(m_slowMs);
    return reply;
}

quint16 ReceiptPrinterSim::listenControl(quint16 port)
{
    m_control = new QTcpServer(this);
    if (!m_control->listen(QHostAddress::LocalHost, port)) return 0;
    connect(m_control, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* s = m_control->nextPendingConnection()) {
            connect(s, &QTcpSocket::readyRead, s, [this, s] {
                // Only complete lines are handled; a partial line stays in the socket buffer until
                // a later readyRead completes it.
                while (s->canReadLine())
                    s->write((command(QString::fromUtf8(s->readLine())) + u'\n').toUtf8());
            });
            connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
        }
    });
    return m_control->serverPort();
}

} // namespace velmora
