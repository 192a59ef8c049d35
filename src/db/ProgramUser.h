// The Firebird user the workstations log in with: it holds only the rights the schema grants
// to the program's user KEDBUSR (reading and writing the tables, using the generators), so
// the server's superuser password never has to be typed at a till.
#pragma once

#include "core/Db.h"

#include <QString>

namespace velmora {

inline const QString ProgramUserName = QStringLiteral("KEDBUSR");

// Creates (or gives a new password to) the Firebird user on the server the connection is on;
// a name other than KEDBUSR receives every right KEDBUSR holds in this database. Needs a
// connection as the server's administrator. Returns an error text, empty on success.
QString AddProgramUser(const Db& db, const QString& password, const QString& user = ProgramUserName);

} // namespace velmora
