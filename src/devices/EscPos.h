// The ESC/POS command language of receipt printers: what this system sends, and a decoder that
// turns a received byte stream back into text and events (the receipt-printer simulator).
#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

namespace velmora::escpos {

QByteArray initialize();           // ESC @, then code page WPC1252
QByteArray text(const QString& s); // lines end in LF; characters outside Latin-1 become "?"
QByteArray cut(int percentage);    // feed to the cutter and cut: full at 100, partial below
QByteArray drawerKick(int pin = 0, int onMs = 50, int offMs = 500); // ESC p
QByteArray drawerStatusRequest();                                   // DLE EOT 1
// Bit of the status answer that is set while the drawer is open (the kick connector's pin 3).
constexpr char kDrawerOpenBit = 0x04;

// Turns bytes into events. Partial commands wait for the rest of their bytes.
class Decoder
{
public:
    std::function<void(const QString& line)> onLine;
    std::function<void(int percentage)> onCut;
    std::function<void(int pin, int onMs, int offMs)> onDrawerKick;
    // A status request (DLE EOT n); the answer byte goes back to the sender.
    std::function<QByteArray(int n)> onStatusRequest;
    std::function<void()> onInitialize;

    // Feeds bytes; returns what the printer answers.
    QByteArray feed(const QByteArray& bytes);
    // Hands over a line that has no LF yet.
    void flushLine();

private:
    // Length of the command at the start of m_pending, 0 when more bytes are needed.
    qsizetype commandLength() const;
    QByteArray m_pending;
    QByteArray m_line;
};

} // namespace velmora::escpos
