// The ESC/POS command language of receipt printers: what this system sends, and a decoder that
// turns a received byte stream back into text and events (the receipt-printer simulator).
#pragma once

#include "devices/CodePage.h"

#include <QByteArray>
#include <QString>
#include <functional>

namespace velmora::escpos {

// ESC @, then ESC t n selecting the page.
QByteArray initialize(const PrinterCodePage& page = DefaultCodePage());
// Data as printable text in the page: lines end in LF, a tab becomes a blank, every other control
// character is dropped (data never carries commands), a character the page lacks becomes "?".
QByteArray text(const QString& s, const PrinterCodePage& page = DefaultCodePage());
QByteArray cut(int percentage); // feed to the cutter and cut: full at 100, partial below
QByteArray drawerKick(int pin = 0, int onMs = 50, int offMs = 500); // ESC p
QByteArray beep(int times, int durationMs);                         // ESC B n t
QByteArray statusRequest(int n);                                    // DLE EOT n
inline QByteArray drawerStatusRequest()
{
    return statusRequest(1);
}

// The real-time status answers. Every answer byte has bits 1 and 4 set and bits 0 and 7 clear.
constexpr quint8 kStatusFixedMask = 0x93, kStatusFixedBits = 0x12;
enum StatusRequest : int { PrinterStatus = 1, OfflineCause = 2, ErrorCause = 3, PaperSensor = 4 };
// DLE EOT 1: the drawer connector's pin 3 (set while the drawer is open), the printer is offline.
constexpr quint8 kDrawerOpenBit = 0x04, kOfflineBit = 0x08;
// DLE EOT 2: cover open, printing stopped at the paper end, an error occurred.
constexpr quint8 kCoverOpenBit = 0x04, kPaperStopBit = 0x20, kErrorBit = 0x40;
// DLE EOT 4: the roll paper is near its end, the roll paper has ended.
constexpr quint8 kPaperNearEndBits = 0x0C, kPaperEndBits = 0x60;

// What keeps a printer from printing, read from the answers to DLE EOT 1, 2 and 4.
enum class PrinterProblem { None, NoAnswer, Offline, CoverOpen, PaperOut, Error };
PrinterProblem ReadPrinterStatus(const QByteArray& answers);
// The requests whose answers ReadPrinterStatus reads, in its order.
QByteArray printerStatusRequests();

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
    std::function<void(int times)> onBeep;

    // Feeds bytes; returns what the printer answers.
    QByteArray feed(const QByteArray& bytes);
    // Hands over a line that has no LF yet.
    void flushLine();

    // The page the text is decoded with: the power-on page until ESC t selects another.
    int codePage() const { return m_codePage; }

private:
    // Length of the command at the start of m_pending, 0 when more bytes are needed.
    qsizetype commandLength() const;
    QByteArray m_pending;
    QByteArray m_line;
    int m_codePage = PowerOnCodePage().escPosNumber;
};

} // namespace velmora::escpos
