// Clients to and from tab-delimited text files.
#pragma once

#include "core/Db.h"

#include <QString>
#include <optional>

namespace velmora {

// All clients with a head line of captions, tab-separated, lines ending in CR LF; in the notes
// carriage returns are dropped and line feeds become blanks. The text, UTF-8.
QByteArray ClientExportText(Db& db);
// Writes it to path; false when the file could not be written.
bool ExportClients(Db& db, const QString& path);

// Reads a tab-delimited file whose head line names the columns with the captions of the export
// ("First Name", "Last Name", "Phone"...; other columns are skipped) and inserts one client per
// further non-empty line, in one transaction. The number of clients added; none when the file
// cannot be read or its head line names no known column.
std::optional<int> ImportClients(Db& db, const QString& path, double defaultLimit);

} // namespace velmora
