// The plan the server chooses for a statement, read through the client library (the SQL driver
// does not give it): the statement is prepared, never run.
#pragma once

#include "core/Db.h"

#include <QString>

namespace velmora {

// The plan text ("PLAN JOIN (...)", one line per plan of the statement) of sql as written in the
// program, named parameters included. Raises DbError when the statement does not prepare.
QString StatementPlan(const Db& db, const QString& sql);

} // namespace velmora
