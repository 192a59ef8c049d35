// Splits SQL scripts into statements: ";" ends a statement until "SET TERM ^ ;" switches the
// terminator (trigger bodies), lines starting with "--" are comments. The SQL console uses
// the same splitting.
#pragma once

#include "core/Db.h"

#include <QString>
#include <QStringList>

namespace velmora {

QStringList SplitScript(const QString& script);

// Runs the statements in order, each committed on its own. Stops at the first failure and
// returns its message (empty when every statement ran). executed receives how many ran.
QString RunScriptText(const Db& db, const QString& script, int* executed = nullptr);

} // namespace velmora
