// Date and time format texts of the settings use Delphi letters (mm month, nn minutes);
// this turns them into Qt's once.
#pragma once

#include <QString>

namespace velmora {

QString DelphiToQtFormat(const QString& delphi);

} // namespace velmora
