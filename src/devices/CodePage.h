// The single-byte code pages of receipt printers: the name a device is set to in the device
// configuration, the number the printer selects it by (ESC t n), and the conversion of text into
// and out of it through the C library's converters.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace velmora {

struct PrinterCodePage
{
    QString name;     // "CP1252"
    int escPosNumber; // n of ESC t n
    const char* iconvName;
};

// A page by name ("CP858", "cp1252", "WPC1252", "PC850", "ISO-8859-15"); none when unknown.
std::optional<PrinterCodePage> FindCodePage(const QString& name);
// A page by its ESC t number; none when this system does not know it.
std::optional<PrinterCodePage> CodePageByNumber(int escPosNumber);
// Windows-1252: what a device without a code page setting is set to.
PrinterCodePage DefaultCodePage();
// The page a printer has after power-on or ESC @ (PC437).
PrinterCodePage PowerOnCodePage();
// The names of the known pages, for messages and documentation.
QStringList CodePageNames();

// Text in the page; a character the page lacks becomes "?".
QByteArray EncodeText(const QString& text, const PrinterCodePage& page);
// Bytes of the page as text; a byte the page does not define becomes "?".
QString DecodeText(const QByteArray& bytes, const PrinterCodePage& page);

} // namespace velmora
