// The command a drawer is opened with, from its settings text: pieces separated by ";" (by ","
// when the text has a comma), each a decimal ("dec") or hexadecimal ("hex") byte value, or the
// text itself character by character ("ansi").
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace velmora {

enum class DrawerCommandFormat { Dec, Hex, Ansi };

// "dec", "hex" or "ansi" in any letter case; unset for anything else.
std::optional<DrawerCommandFormat> ParseDrawerCommandFormat(const QString& text);

// The bytes, or unset when a piece is not a byte value of the format (empty, out of range,
// foreign digits) or an "ansi" character does not fit in a byte.
std::optional<QByteArray> ParseDrawerCommand(const QString& text, DrawerCommandFormat format);

} // namespace velmora
