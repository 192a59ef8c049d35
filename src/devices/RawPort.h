// Raw byte output to a printer or a drawer: a TCP socket (port 9100 printers), a serial port,
// a device file (a USB printer node or a pseudo-terminal), or a CUPS queue taking raw jobs.
//
// Addresses: "tcp:HOST[:PORT]" (9100 when no port), "serial:PORT[@BAUD]" (PORT as in the device
// configuration: "COM1" or a path), "file:PATH", "cups:QUEUE".
#pragma once

#include <QByteArray>
#include <QString>
#include <memory>

namespace velmora {

class DeviceConfig;

class RawPort
{
public:
    virtual ~RawPort() = default;
    virtual bool open() = 0;
    virtual bool isOpen() const = 0;
    // True when every byte was written.
    virtual bool write(const QByteArray& bytes) = 0;
    // Whether the device can answer on this transport (a printer's status, a drawer's state).
    virtual bool canAnswer() const { return false; }
    // Waits up to waitMs for an answer of the device and returns what came (empty when the
    // transport cannot answer).
    virtual QByteArray read(int waitMs)
    {
        Q_UNUSED(waitMs);
        return {};
    }
    // Discards what the device sent and nobody read.
    virtual void flush() {}
    virtual void close() = 0;
    virtual QString errorString() const { return m_error; }

protected:
    QString m_error;
};

// Null with error set when the address is not understood.
std::unique_ptr<RawPort> MakeRawPort(const QString& address, const DeviceConfig& config, QString& error);

// A serial port by device path, 8N1 at the given speed.
std::unique_ptr<RawPort> MakeSerialPort(const QString& devicePath, int baud = 9600);

// Sends bytes as one job: open, write, close. False with error on any failure.
bool SendRawOnce(const QString& address, const DeviceConfig& config, const QByteArray& bytes, QString& error);

// Whether the CUPS scheduler knows a queue of that name.
bool CupsQueueExists(const QString& queue);

} // namespace velmora
