#include "settings/ui/FontColor.h"

#include <QApplication>
#include <QPalette>

namespace velmora {

QFont ToQFont(const TFontSpec& spec, const QFont& base)
{
    QFont f = base;
    if (!spec.name.isEmpty()) f.setFamily(spec.name);
    if (spec.size > 0) f.setPointSize(spec.size);
    f.setBold(spec.bold());
    f.setItalic(spec.italic());
    f.setUnderline(spec.underline());
    f.setStrikeOut(spec.strikeOut());
    f.setFixedPitch(spec.pitch == 2);
    return f;
}

TFontSpec FromQFont(const QFont& font, qint32 color)
{
    TFontSpec s;
    s.name = font.family();
    s.size = font.pointSize() > 0 ? font.pointSize() : 8;
    s.pitch = font.fixedPitch() ? 2 : 0;
    s.color = color;
    s.styles = TFontSpec::stylesText(font.bold(), font.italic(), font.underline(), font.strikeOut());
    return s;
}

QColor ToQColor(qint32 value)
{
    const quint32 v = quint32(value);
    if ((v & 0xFF000000u) == 0xFF000000u) {
        const QPalette pal = QApplication::palette();
        switch (v & 0xFFu) {
        case 5: return pal.color(QPalette::Base);       // window background
        case 8: return pal.color(QPalette::Text);       // window text
        case 13: return pal.color(QPalette::Highlight); // highlight
        case 15: return pal.color(QPalette::Button);    // button face
        default: return pal.color(QPalette::Window);
        }
    }
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

qint32 FromQColor(const QColor& color)
{
    return qint32(quint32(color.red()) | (quint32(color.green()) << 8) | (quint32(color.blue()) << 16));
}

} // namespace velmora
