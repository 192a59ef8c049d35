/*
 * Converts between the settings' font and colour records and Qt's QFont and QColor in both
 * directions. Colours are stored as 0x00BBGGRR integers, and a flagged form of that integer stands
 * for an entry of the application palette.
 */
#include "settings/ui/FontColor.h"

#include <QApplication>
#include <QPalette>

namespace velmora {

QFont ToQFont(const TFontSettings& font, const QFont& base)
{
    QFont f = base;
    if (!font.name.isEmpty()) f.setFamily(font.name);
    if (font.size > 0) f.setPointSize(font.size);
    f.setBold(font.bold());
    f.setItalic(font.italic());
    f.setUnderline(font.underline());
    f.setStrikeOut(font.strikeOut());
    f.setFixedPitch(font.pitch == 2);
    return f;
}

TFontSettings FromQFont(const QFont& font, qint32 color)
{
    TFontSettings s;
    s.name = font.family();
    // pointSize() is -1 for a font sized in pixels, so 8 points is stored in that case.
    s.size = font.pointSize() > 0 ? font.pointSize() : 8;
    s.pitch = font.fixedPitch() ? 2 : 0;
    s.color = color;
    s.styles = TFontSettings::stylesText(font.bold(), font.italic(), font.underline(), font.strikeOut());
    return s;
}

QColor ToQColor(qint32 value)
{
    const quint32 v = quint32(value);
    // A high byte of 0xFF marks a palette colour, and the low byte picks the role: 0xFF00000F
    // takes the low byte 15 and gives the button face.
    if ((v & 0xFF000000u) == 0xFF000000u) {
        const QPalette pal = QApplication::palette();
        switch (v & 0xFFu) {
        case 5:
            return pal.color(QPalette::Base); // window background
        case 8:
            return pal.color(QPalette::Text); // window text
        case 13:
            return pal.color(QPalette::Highlight); // highlight
        case 15:
            return pal.color(QPalette::Button); // button face
        default:
            return pal.color(QPalette::Window);
        }
    }
    // Red sits in the low byte: 0x00804020 gives red 32, green 64 and blue 128.
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

qint32 FromQColor(const QColor& color)
{
    return qint32(quint32(color.red()) | (quint32(color.green()) << 8) | (quint32(color.blue()) << 16));
}

} // namespace velmora
