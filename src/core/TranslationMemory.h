// The numbered texts the program has asked for, so that windows built before a change of
// language can be given the new language's texts.
#pragma once

#include <QHash>
#include <QString>

namespace velmora {

// The texts asked for so far, as the current language shows them, each with its number.
QHash<QString, int> ShownTexts();
// The English text a number was asked for with; empty when it never was.
QString AskedFallback(int number);

} // namespace velmora
