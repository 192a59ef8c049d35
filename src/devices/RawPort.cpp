/*
 * Opens byte channels to printers behind the RawPort interface: a TCP socket, a serial line, a
 * file or device node, or a raw CUPS job. MakeRawPort reads the address scheme and picks the
 * class; callers then open, write, read or flush where the port can answer (TCP and serial), and
 * close. Writes block until the bytes are handed on or the wait runs out. Each class keeps its
 * failure text in m_error for errorString. SendRawOnce runs the whole cycle for one job.
 */
#include "devices/RawPort.h"

#include "devices/DeviceConfig.h"

#include <QFile>
#include <QSerialPort>
#include <QTcpSocket>
#include <cups/cups.h>

namespace velmora {

namespace {

// Long enough for a printer on the local network, short enough not to freeze the till for long.
constexpr int kConnectWaitMs = 5000;
// Each wait for written bytes may take this long, and a write can wait several times in a row.
constexpr int kWriteWaitMs = 10000;

class TcpPort : public RawPort
{
public:
    TcpPort(QString host, quint16 port) : m_host(std::move(host)), m_port(port) {}
    bool open() override
    {
        // Connecting runs in the background; waitForConnected blocks for up to kConnectWaitMs. On
        // failure, abort drops the attempt so that a later open starts from the unconnected state.
        m_socket.connectToHost(m_host, m_port);
        if (!m_socket.waitForConnected(kConnectWaitMs)) {
            m_error = m_socket.errorString();
            m_socket.abort();
            return false;
        }
        return true;
    }
    bool isOpen() const override { return m_socket.state() == QAbstractSocket::ConnectedState; }
    bool canAnswer() const override { return true; }
    bool write(const QByteArray& bytes) override
    {
        if (!isOpen()) {
            m_error = QStringLiteral("not connected");
            return false;
        }
        // The socket may accept only part of the buffer per call; the loop adds up what was queued
        // and stops on a negative result.
        qint64 done = 0;
        while (done < bytes.size()) {
            const qint64 n = m_socket.write(bytes.constData() + done, bytes.size() - done);
            if (n < 0) break;
            done += n;
        }
        while (m_socket.bytesToWrite() > 0)
            if (!m_socket.waitForBytesWritten(kWriteWaitMs)) break;
        // Success needs every byte queued and the buffer drained: for 100 bytes with 20 still
        // waiting after a wait ran out, the write fails.
        if (done != bytes.size() || m_socket.bytesToWrite() > 0) {
            m_error = m_socket.errorString();
            return false;
        }
        return true;
    }
    QByteArray read(int waitMs) override
    {
        // Waits only when nothing is buffered, and returns whatever arrived, which is empty after
        // a timeout; the caller loops until it has enough.
        if (m_socket.bytesAvailable() == 0) m_socket.waitForReadyRead(waitMs);
        return m_socket.readAll();
    }
    // Discards answer bytes already received, so a leftover reply is not mixed into the next
    // status answer.
    void flush() override { m_socket.readAll(); }
    void close() override
    {
        // Closing an unconnected socket returns at once; otherwise the disconnect is given up to
        // kConnectWaitMs to finish before a following open.
        if (m_socket.state() == QAbstractSocket::UnconnectedState) return;
        m_socket.disconnectFromHost();
        if (m_socket.state() != QAbstractSocket::UnconnectedState)
            m_socket.waitForDisconnected(kConnectWaitMs);
    }

private:
    QString m_host;
    quint16 m_port;
    QTcpSocket m_socket;
};

class SerialPort : public RawPort
{
public:
    // Only the path and the baud rate come from the address; framing is always 8 data bits, no
    // parity, one stop bit and no flow control.
    SerialPort(const QString& path, int baud)
    {
        m_port.setPortName(path);
        m_port.setBaudRate(baud);
        m_port.setDataBits(QSerialPort::Data8);
        m_port.setParity(QSerialPort::NoParity);
        m_port.setStopBits(QSerialPort::OneStop);
        m_port.setFlowControl(QSerialPort::NoFlowControl);
    }
    bool open() override
    {
        if (!m_port.open(QIODevice::ReadWrite)) {
            m_error = m_port.errorString();
            return false;
        }
        return true;
    }
    bool isOpen() const override { return m_port.isOpen(); }
    bool canAnswer() const override { return true; }
    bool write(const QByteArray& bytes) override
    {
        // A short write counts as failure; the wait loop below then blocks until the output queue
        // is empty, and fails when any single wait runs out.
        if (m_port.write(bytes) != bytes.size()) {
            m_error = m_port.errorString();
            return false;
        }
        while (m_port.bytesToWrite() > 0)
            if (!m_port.waitForBytesWritten(kWriteWaitMs)) {
                m_error = m_port.errorString();
                return false;
            }
        return true;
    }
    QByteArray read(int waitMs) override
    {
        if (m_port.bytesAvailable() == 0) m_port.waitForReadyRead(waitMs);
        return m_port.readAll();
    }
    // Only what came in is discarded: the output queue may still hold an earlier command that the
    // line has not carried yet.
    void flush() override
    {
        m_port.clear(QSerialPort::Input);
        m_port.readAll();
    }
    void close() override { m_port.close(); }

private:
    QSerialPort m_port;
};

class FilePort : public RawPort
{
public:
    explicit FilePort(const QString& path) : m_file(path) {}
    // The file is opened for writing only and appended to, so a plain file collects every job in
    // turn.
    bool open() override
    {
        // Unbuffered: a printer node or terminal gets each write at once.
        if (!m_file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) {
            m_error = m_file.errorString();
            return false;
        }
        return true;
    }
    bool isOpen() const override { return m_file.isOpen(); }
    bool write(const QByteArray& bytes) override
    {
        // There is no wait here: the write is done or failed as soon as it returns.
        if (m_file.write(bytes) != bytes.size()) {
            m_error = m_file.errorString();
            return false;
        }
        return true;
    }
    void close() override { m_file.close(); }

private:
    QFile m_file;
};

// A raw job in the CUPS queue: the bytes go to the printer as they are.
class CupsPort : public RawPort
{
public:
    explicit CupsPort(QString queue) : m_queue(std::move(queue)) {}
    // Opening only checks that the queue exists; no connection is kept, and isOpen reports the
    // flag set here.
    bool open() override
    {
        if (!CupsQueueExists(m_queue)) {
            m_error = QStringLiteral("Printer not found");
            return false;
        }
        m_open = true;
        return true;
    }
    bool isOpen() const override { return m_open; }
    // Each write becomes its own CUPS job: create it, start a raw document, send the bytes,
    // finish. Two writes therefore give two jobs.
    bool write(const QByteArray& bytes) override
    {
        const QByteArray queue = m_queue.toUtf8();
        const int job = cupsCreateJob(CUPS_HTTP_DEFAULT, queue.constData(), "MyDocument", 0, nullptr);
        if (job == 0) return fail();
        if (cupsStartDocument(CUPS_HTTP_DEFAULT, queue.constData(), job, "MyDocument", CUPS_FORMAT_RAW, 1) !=
            HTTP_STATUS_CONTINUE)
            return fail();
        if (cupsWriteRequestData(CUPS_HTTP_DEFAULT, bytes.constData(), size_t(bytes.size())) !=
            HTTP_STATUS_CONTINUE) {
            // The started document is still finished before failing, so the request begun above is
            // ended.
            cupsFinishDocument(CUPS_HTTP_DEFAULT, queue.constData());
            return fail();
        }
        if (cupsFinishDocument(CUPS_HTTP_DEFAULT, queue.constData()) != IPP_STATUS_OK) return fail();
        return true;
    }
    void close() override { m_open = false; }

private:
    bool fail()
    {
        // Takes CUPS's text for its last failed call.
        m_error = QString::fromUtf8(cupsLastErrorString());
        return false;
    }
    QString m_queue;
    bool m_open = false;
};

} // namespace

// Looks the name up in a fresh list of destinations, which is freed before returning.
bool CupsQueueExists(const QString& queue)
{
    cups_dest_t* dests = nullptr;
    const int n = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    const bool found = cupsGetDest(queue.toUtf8().constData(), nullptr, n, dests) != nullptr;
    cupsFreeDests(n, dests);
    return found;
}

std::unique_ptr<RawPort> MakeSerialPort(const QString& devicePath, int baud)
{
    return std::make_unique<SerialPort>(devicePath, baud);
}

std::unique_ptr<RawPort> MakeRawPort(const QString& address, const DeviceConfig& config, QString& error)
{
    // The scheme is the text before the first colon, trimmed and lowercased; an address without a
    // colon gets an empty scheme and ends at the unknown-address error.
    const qsizetype colon = address.indexOf(u':');
    const QString scheme = colon < 0 ? QString() : address.left(colon).trimmed().toLower();
    const QString rest = colon < 0 ? QString() : address.mid(colon + 1).trimmed();
    if (scheme == QLatin1String("tcp")) {
        const qsizetype c = rest.lastIndexOf(u':');
        QString host = rest;
        int port = 9100;
        if (c > 0) {
            bool okPort = false;
            port = rest.mid(c + 1).toInt(&okPort);
            // A port that is not a number or lies outside 1 to 65535 gets its own message instead
            // of the general one.
            if (!okPort || port <= 0 || port > 65535) {
                error = QStringLiteral("Bad port in address \"%1\"").arg(address);
                return nullptr;
            }
            host = rest.left(c);
        }
        if (!host.isEmpty()) return std::make_unique<TcpPort>(host, quint16(port));
    } else if (scheme == QLatin1String("serial")) {
        // "serial:COM2@19200" gives name COM2, mapped through the configuration, at 19200 baud;
        // without "@" the rate is 9600. A baud that is not a number reads as 0 and falls to the
        // error below.
        const qsizetype at = rest.indexOf(u'@');
        const QString name = at < 0 ? rest : rest.left(at);
        const int baud = at < 0 ? 9600 : rest.mid(at + 1).toInt();
        if (!name.isEmpty() && baud > 0) return MakeSerialPort(config.serialDevicePath(name), baud);
    } else if (scheme == QLatin1String("file")) {
        if (!rest.isEmpty()) return std::make_unique<FilePort>(rest);
    } else if (scheme == QLatin1String("cups")) {
        if (!rest.isEmpty()) return std::make_unique<CupsPort>(rest);
    }
    // Reached by an unknown scheme and by any known scheme with an empty target.
    error = QStringLiteral("Unknown device address \"%1\"").arg(address);
    return nullptr;
}

// One job from start to end: error is filled on each failing step, and a port that opened is
// closed whether or not the write succeeded.
bool SendRawOnce(const QString& address, const DeviceConfig& config, const QByteArray& bytes, QString& error)
{
    auto port = MakeRawPort(address, config, error);
    if (!port) return false;
    if (!port->open()) {
        error = port->errorString();
        return false;
    }
    const bool written = port->write(bytes);
    if (!written) error = port->errorString();
    port->close();
    return written;
}

} // namespace velmora
