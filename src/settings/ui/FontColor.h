// Converting the settings' font and colour values to Qt's and back.
#pragma once

#include "settings/BrenloMemIniFile.h"

#include <QColor>
#include <QFont>

namespace velmora {

QFont ToQFont(const TFontSettings& font, const QFont& base = QFont());
TFontSettings FromQFont(const QFont& font, qint32 color);
// 0x00BBGGRR, or a system colour 0xFF0000nn taken from the application palette.
QColor ToQColor(qint32 value);
qint32 FromQColor(const QColor& color);

} // namespace velmora
