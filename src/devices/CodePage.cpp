/*
 * Maps code-page names and ESC t numbers onto one table of known pages, and converts text to and
 * from a page with iconv. Name lookup first rewrites vendor spellings into the table's form.
 * Encoding and decoding share one conversion loop. That loop writes a single replacement byte for
 * each unconvertible piece and skips the piece with a rule chosen per direction.
 */
#include "devices/CodePage.h"

#include <QStringList>
#include <array>
#include <cerrno>
#include <iconv.h>

namespace velmora {

namespace {

// ESC t numbers of the common ESC/POS character code tables.
constexpr std::array<std::pair<const char*, int>, 25> kPages{{
    {"CP437", 0},   {"CP850", 2},   {"CP860", 3},       {"CP863", 4},       {"CP865", 5},
    {"CP857", 13},  {"CP737", 14},  {"ISO-8859-7", 15}, {"CP1252", 16},     {"CP866", 17},
    {"CP852", 18},  {"CP858", 19},  {"CP775", 33},      {"CP855", 34},      {"CP861", 35},
    {"CP862", 36},  {"CP864", 37},  {"CP869", 38},      {"ISO-8859-2", 39}, {"ISO-8859-15", 40},
    {"CP1250", 45}, {"CP1251", 46}, {"CP1253", 47},     {"CP1254", 48},     {"CP1257", 51},
}};

PrinterCodePage page(const std::pair<const char*, int>& p)
{
    // The table's string serves as both the display name and the iconv name, so table names must
    // be ones iconv accepts.
    return PrinterCodePage{QString::fromLatin1(p.first), p.second, p.first};
}

// Converts in from one encoding to another; what cannot be converted becomes replacement, and
// skip tells how many input bytes the unconvertible piece at the front of the rest takes.
QByteArray convert(const char* to, const char* from, const QByteArray& in, char replacement,
                   qsizetype (*skip)(const char* rest, size_t left))
{
    iconv_t cd = iconv_open(to, from);
    // When iconv does not know the pair, every input byte becomes the replacement, so the output
    // is as long as the input.
    if (cd == reinterpret_cast<iconv_t>(-1)) return QByteArray(in.size(), replacement);
    // Starts with four output bytes per input byte plus slack; the E2BIG branch grows the buffer
    // if that is still short.
    QByteArray out(in.size() * 4 + 16, Qt::Uninitialized);
    char* inPtr = const_cast<char*>(in.constData());
    size_t inLeft = size_t(in.size());
    char* outPtr = out.data();
    size_t outLeft = size_t(out.size());
    while (inLeft > 0) {
        // A call that does not fail has consumed all input, so the loop ends; otherwise errno says
        // why it stopped.
        if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != size_t(-1)) break;
        if (errno == E2BIG) {
            const qsizetype used = outPtr - out.data();
            // After the resize the write pointer is rebuilt from the count already written,
            // because the buffer may have moved.
            out.resize(out.size() * 2);
            outPtr = out.data() + used;
            outLeft = size_t(out.size() - used);
            continue;
        }
        // EILSEQ or a truncated sequence at the end: replace the piece and go on.
        if (outLeft == 0) {
            const qsizetype used = outPtr - out.data();
            out.resize(out.size() + 16);
            outPtr = out.data() + used;
            outLeft = size_t(out.size() - used);
        }
        *outPtr++ = replacement;
        --outLeft;
        const qsizetype n = qMin<qsizetype>(skip(inPtr, inLeft), qsizetype(inLeft));
        inPtr += n;
        inLeft -= size_t(n);
        // Resets the converter's shift state so a half-read sequence does not carry into the next
        // piece.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    iconv_close(cd);
    out.resize(outPtr - out.data());
    return out;
}

qsizetype skipUtf8Character(const char* rest, size_t left)
{
    size_t n = 1;
    // Counts the lead byte plus the continuation bytes (10xxxxxx) after it, so an unconvertible
    // three-byte character gives 3 and yields one '?'.
    while (n < left && (quint8(rest[n]) & 0xC0) == 0x80)
        ++n;
    return qsizetype(n);
}

// On single-byte pages each undefined byte is one piece on its own.
qsizetype skipByte(const char*, size_t)
{
    return 1;
}

} // namespace

std::optional<PrinterCodePage> FindCodePage(const QString& name)
{
    // Example: " wpc1252 " becomes WPC1252, then CP1252; "iso8859-15" becomes ISO-8859-15.
    QString n = name.trimmed().toUpper();
    if (n.startsWith(QLatin1String("WPC")))
        n = QStringLiteral("CP") + n.mid(3);
    else if (n.startsWith(QLatin1String("PC")))
        n = QStringLiteral("CP") + n.mid(2);
    else if (n.startsWith(QLatin1String("ISO8859-")))
        n = QStringLiteral("ISO-8859-") + n.mid(8);
    for (const auto& p : kPages)
        if (n == QLatin1String(p.first)) return page(p);
    return std::nullopt;
}

std::optional<PrinterCodePage> CodePageByNumber(int escPosNumber)
{
    for (const auto& p : kPages)
        if (p.second == escPosNumber) return page(p);
    return std::nullopt;
}

PrinterCodePage DefaultCodePage()
{
    // Dereferenced without a check because CP1252 is in the table.
    return *FindCodePage(QStringLiteral("CP1252"));
}

PrinterCodePage PowerOnCodePage()
{
    // Number 0 is CP437 in the table.
    return *CodePageByNumber(0);
}

QStringList CodePageNames()
{
    QStringList names;
    for (const auto& p : kPages)
        names << QString::fromLatin1(p.first);
    return names;
}

QByteArray EncodeText(const QString& text, const PrinterCodePage& page)
{
    return convert(page.iconvName, "UTF-8", text.toUtf8(), '?', skipUtf8Character);
}

QString DecodeText(const QByteArray& bytes, const PrinterCodePage& page)
{
    return QString::fromUtf8(convert("UTF-8", page.iconvName, bytes, '?', skipByte));
}

} // namespace velmora
