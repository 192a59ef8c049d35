/*
 * Turns a drawer's command text into bytes: the format comes from its name, then each piece or
 * character becomes one byte. Any bad piece leaves the whole command unset rather than partly
 * parsed.
 */
#include "printing/DrawerCommand.h"

#include <QStringList>

namespace velmora {

std::optional<DrawerCommandFormat> ParseDrawerCommandFormat(const QString& text)
{
    const QString t = text.trimmed().toLower();
    if (t == QLatin1String("dec")) return DrawerCommandFormat::Dec;
    if (t == QLatin1String("hex")) return DrawerCommandFormat::Hex;
    if (t == QLatin1String("ansi")) return DrawerCommandFormat::Ansi;
    return std::nullopt;
}

std::optional<QByteArray> ParseDrawerCommand(const QString& text, DrawerCommandFormat format)
{
    QByteArray out;
    if (format == DrawerCommandFormat::Ansi) {
        if (text.isEmpty()) return std::nullopt;
        for (const QChar c : text) {
            // Each character must fit in one byte; "é" (U+00E9) passes, a euro sign does not.
            if (c.unicode() > 0xFF) return std::nullopt;
            out += char(c.unicode());
        }
        return out;
    }
    // Example: "27,112,0" splits on commas and "27;112;0" on semicolons; both give the bytes 27,
    // 112, 0.
    const QChar separator = text.contains(u',') ? u',' : u';';
    const bool hex = format == DrawerCommandFormat::Hex;
    for (const QString& raw : text.split(separator)) {
        const QString piece = raw.trimmed();
        // An empty piece, as in "27;;0" or an empty text, rejects the command.
        if (piece.isEmpty()) return std::nullopt;
        for (const QChar c : piece) {
            const bool digit = c >= u'0' && c <= u'9';
            const bool hexLetter = (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
            // Only digits, plus a to f for hex, pass, so signs, spaces and prefixes such as 0x are
            // refused before toUInt sees them.
            if (!digit && !(hex && hexLetter)) return std::nullopt;
        }
        bool okNumber = false;
        const uint value = piece.toUInt(&okNumber, hex ? 16 : 10);
        // Hex "1B" gives 27. "100" exceeds 255 in either base and is refused.
        if (!okNumber || value > 0xFF) return std::nullopt;
        out += char(value);
    }
    return out;
}

} // namespace velmora
