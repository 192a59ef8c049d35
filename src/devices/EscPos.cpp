/*
 * Builds the ESC/POS byte sequences this system sends, and decodes a byte stream the way a receipt
 * printer would. The decoder buffers bytes in m_pending and takes plain bytes into the current
 * line. It takes whole commands only once commandLength says all their bytes are there, then fires
 * the matching callback. The code page set by ESC @ or ESC t decides how finished lines are
 * decoded.
 */
#include "devices/EscPos.h"

namespace velmora::escpos {

namespace {
constexpr char ESC = 0x1B, GS = 0x1D, DLE = 0x10, FS = 0x1C, LF = 0x0A, CR = 0x0D, EOT = 0x04;
}

QByteArray initialize(const PrinterCodePage& page)
{
    QByteArray b("\x1B@\x1Bt", 4);
    b += char(page.escPosNumber);
    return b;
}

QByteArray text(const QString& s, const PrinterCodePage& page)
{
    QString clean;
    clean.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char16_t c = s.at(i).unicode();
        if (c == u'\r') {
            // CR LF collapses to one LF, and a lone CR also becomes LF.
            if (i + 1 < s.size() && s.at(i + 1) == u'\n') continue;
            clean += u'\n';
        } else if (c == u'\n') {
            clean += u'\n';
        } else if (c == u'\t') {
            clean += u' ';
        } else if (c >= 0x20 && !(c >= 0x7F && c <= 0x9F)) {
            clean += QChar(c);
        }
    }
    QByteArray out = EncodeText(clean, page);
    // A page may place a picture character on a control code: it must not act as one.
    for (char& b : out)
        if ((quint8(b) < 0x20 && b != LF) || b == 0x7F) b = '?';
    return out;
}

QByteArray cut(int percentage)
{
    // GS V 65/66 n: feed n lines to the cutter, then a full (65) or partial (66) cut.
    QByteArray b;
    b += GS;
    b += 'V';
    // Any percentage of 100 or more gives a full cut; anything below, even 0, gives a partial one.
    b += percentage >= 100 ? char(65) : char(66);
    b += char(3);
    return b;
}

QByteArray drawerKick(int pin, int onMs, int offMs)
{
    QByteArray b;
    b += ESC;
    b += 'p';
    b += char(pin);
    // Times go in 2 ms units clamped to one byte: 50 ms gives 25, and anything from 510 ms up
    // gives 255.
    b += char(qBound(0, onMs / 2, 255));
    b += char(qBound(0, offMs / 2, 255));
    return b;
}

QByteArray beep(int times, int durationMs)
{
    QByteArray b("\x1B"
                 "B",
                 2);
    b += char(qBound(1, times, 9));
    // The duration goes in 100 ms units from 1 to 9: 250 ms gives 2, and 50 ms is raised to 1.
    b += char(qBound(1, durationMs / 100, 9));
    return b;
}

QByteArray statusRequest(int n)
{
    QByteArray b;
    b += DLE;
    b += EOT;
    b += char(n);
    return b;
}

QByteArray printerStatusRequests()
{
    return statusRequest(PrinterStatus) + statusRequest(OfflineCause) + statusRequest(PaperSensor);
}

PrinterProblem ReadPrinterStatus(const QByteArray& answers)
{
    // Fewer than three bytes, or any byte without the fixed status pattern, counts as no answer.
    if (answers.size() < 3) return PrinterProblem::NoAnswer;
    for (int i = 0; i < 3; ++i)
        if ((quint8(answers.at(i)) & kStatusFixedMask) != kStatusFixedBits) return PrinterProblem::NoAnswer;
    const quint8 status = quint8(answers.at(0)), cause = quint8(answers.at(1)), paper = quint8(answers.at(2));
    // The checks run in priority order, so a cover that is open while the paper is out reports
    // CoverOpen.
    if (cause & kCoverOpenBit) return PrinterProblem::CoverOpen;
    if ((paper & kPaperEndBits) || (cause & kPaperStopBit)) return PrinterProblem::PaperOut;
    if (cause & kErrorBit) return PrinterProblem::Error;
    if (status & kOfflineBit) return PrinterProblem::Offline;
    return PrinterProblem::None;
}

qsizetype Decoder::commandLength() const
{
    const QByteArray& p = m_pending;
    // feed calls this only with m_pending non-empty, so at(0) is valid.
    const char c0 = p.at(0);
    // need(n) gives n once n bytes are buffered, and 0 (wait for more) otherwise.
    auto need = [&](qsizetype n) -> qsizetype { return p.size() >= n ? n : 0; };
    if (c0 == ESC) {
        if (p.size() < 2) return 0;
        switch (p.at(1)) {
        case '@':
        case '2':
            return 2;
        case 'p':
            return need(5);
        case 'd':
        case 'J':
        case 'a':
        case 'E':
        case '-':
        case '!':
        case 't':
        case 'M':
        case 'G':
        case 'R':
        case '3':
        case 'V':
        case '{':
        case 'r':
            return need(3);
        case 'c':
        case 'B':
            return need(4);
        case '*': {
            if (p.size() < 5) return 0;
            const int m = quint8(p.at(2));
            const int n = quint8(p.at(3)) + 256 * quint8(p.at(4));
            // A bit image is n columns of one byte, or of three bytes for modes 32 and 33.
            // Example: m=33 and n=2 need 5+6=11 bytes.
            return need(5 + n * ((m == 32 || m == 33) ? 3 : 1));
        }
        default:
            // Unknown ESC commands are taken as two bytes long.
            return 2;
        }
    }
    if (c0 == GS) {
        if (p.size() < 2) return 0;
        switch (p.at(1)) {
        case 'V': {
            if (p.size() < 3) return 0;
            const quint8 m = quint8(p.at(2));
            // Modes 65, 66, 97, 98, 103 and 104 carry one more byte; every other mode is three
            // bytes long.
            return (m == 65 || m == 66 || m == 97 || m == 98 || m == 103 || m == 104) ? need(4) : 3;
        }
        case '!':
        case 'B':
        case 'h':
        case 'w':
        case 'H':
        case 'f':
        case 'a':
            return need(3);
        case 'L':
        case 'W':
            return need(4);
        case 'v': {
            if (p.size() < 8) return 0;
            const int x = quint8(p.at(4)) + 256 * quint8(p.at(5));
            const int y = quint8(p.at(6)) + 256 * quint8(p.at(7));
            // A raster image is 8 header bytes plus x·y data bytes. Example: x=2 and y=3 need 14
            // bytes.
            return need(8 + qsizetype(x) * y);
        }
        default:
            return 2;
        }
    }
    if (c0 == DLE) {
        if (p.size() < 2) return 0;
        if (p.at(1) == EOT) return need(3);
        if (p.at(1) == 0x14) return need(5); // DLE DC4 fn m t: real-time pulse
        return 2;
    }
    // FS commands are taken as two bytes.
    if (c0 == FS) return need(2);
    return 1;
}

QByteArray Decoder::feed(const QByteArray& bytes)
{
    QByteArray answer;
    m_pending += bytes;
    while (!m_pending.isEmpty()) {
        const char c0 = m_pending.at(0);
        // Plain bytes go into the line; CR is dropped and LF ends the line.
        if (c0 != ESC && c0 != GS && c0 != DLE && c0 != FS) {
            m_pending.remove(0, 1);
            if (c0 == LF) {
                flushLine();
            } else if (c0 != CR) {
                m_line += c0;
            }
            continue;
        }
        const qsizetype n = commandLength();
        // An incomplete command stays buffered until a later feed brings its remaining bytes.
        if (n == 0) break;
        const QByteArray cmd = m_pending.left(n);
        m_pending.remove(0, n);
        if (cmd.at(0) == ESC && cmd.size() >= 2) {
            if (cmd.at(1) == '@') {
                m_codePage = PowerOnCodePage().escPosNumber;
                if (onInitialize) onInitialize();
            } else if (cmd.at(1) == 't') {
                m_codePage = quint8(cmd.at(2));
            } else if (cmd.at(1) == 'p' && onDrawerKick) {
                // ESC p times are turned back into milliseconds by doubling, the reverse of
                // drawerKick's halving.
                onDrawerKick(quint8(cmd.at(2)), quint8(cmd.at(3)) * 2, quint8(cmd.at(4)) * 2);
            } else if (cmd.at(1) == 'B' && cmd.size() == 4) {
                if (onBeep) onBeep(quint8(cmd.at(2)));
            } else if (cmd.at(1) == 'd') {
                for (int i = 0; i < quint8(cmd.at(2)); ++i)
                    flushLine();
            }
        } else if (cmd.at(0) == GS && cmd.size() >= 3 && cmd.at(1) == 'V') {
            // A cut ends any open line, so the text before it is handed over first.
            if (!m_line.isEmpty()) flushLine();
            const quint8 m = quint8(cmd.at(2));
            // Modes 0, 48, 65, 97 and 103 are full cuts reported as 100; every other mode is
            // reported as 50.
            const bool full = m == 0 || m == 48 || m == 65 || m == 97 || m == 103;
            if (onCut) onCut(full ? 100 : 50);
        } else if (cmd.at(0) == DLE && cmd.size() == 3 && cmd.at(1) == EOT) {
            if (onStatusRequest) answer += onStatusRequest(quint8(cmd.at(2)));
        } else if (cmd.at(0) == DLE && cmd.size() == 5 && cmd.at(1) == 0x14 && cmd.at(2) == 1) {
            if (onDrawerKick)
                onDrawerKick(quint8(cmd.at(3)), quint8(cmd.at(4)) * 100, quint8(cmd.at(4)) * 100);
        }
    }
    return answer;
}

void Decoder::flushLine()
{
    // A page number the table lacks falls back to Latin-1 decoding.
    const auto page = CodePageByNumber(m_codePage);
    const QString line = page ? DecodeText(m_line, *page) : QString::fromLatin1(m_line);
    m_line.clear();
    if (onLine) onLine(line);
}

} // namespace velmora::escpos
