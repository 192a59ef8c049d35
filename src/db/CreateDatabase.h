// Making a new database: CREATE DATABASE through the client library (the Qt driver cannot),
// then the base structure and the upgrade to the current version.
#pragma once

#include "core/Db.h"

#include <QString>

namespace velmora {

struct CreateOptions
{
    QString host; // empty: the embedded engine
    int port = 0;
    QString user = QStringLiteral("SYSDBA");
    QString password = QStringLiteral("masterkey");
    bool asyncWrites = false; // no fsync per commit: test and scratch databases only
};

// Creates an empty database file; returns an error text, empty on success.
QString CreateEmptyDatabase(const QString& path, const CreateOptions& options = {});

// Runs the base structure on an open, empty database, upgrades it to the current version and
// applies the structure steps.
// Returns the collected error text (empty when all went through).
QString BuildSchema(const Db& db);

// Everything: creates the file, opens it on a connection of its own, builds the schema.
QString CreateDatabase(const QString& path, const CreateOptions& options = {});

// Opens a connection named connectionName on a database file with the embedded engine
// (or the server when options.host is set). Returns an error text, empty on success.
QString OpenConnection(const QString& connectionName, const QString& path, const CreateOptions& options = {});

// The demonstration data (run on a version-90 database).
QString LoadDemoData(const Db& db);

} // namespace velmora
