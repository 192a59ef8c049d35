// The engine's own checks of a database file, reached through its services: the validation of
// chosen tables and their indexes while the database is in use, the full validation of the whole
// file, and the rebuilding of an index that failed. The start after an unclean exit runs the first
// on the tables that grow with the business and rebuilds what it finds; velmora-admin runs all.
#pragma once

#include "core/Db.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace velmora {

class Prompter;

// Where the services are: the embedded engine for a file path (host empty), or a server.
struct ServiceTarget
{
    QString database;
    QString host;
    int port = 0;
    QString user = QStringLiteral("SYSDBA");
    QString password = QStringLiteral("masterkey");
};

// One index the validation found wrong: its table, its name and the engine's words.
struct IndexFault
{
    QString table;
    QString index;
    QStringList lines;
};

struct ValidationReport
{
    QString error;            // the validation could not run: why
    QStringList lines;        // the engine's report, line by line, without the times
    QList<IndexFault> faults; // indexes with an error or a warning
    QStringList otherErrors;  // errors that are not about an index
    bool ran() const { return error.isEmpty(); }
    bool clean() const { return ran() && faults.isEmpty() && otherErrors.isEmpty(); }
};

// The tables that grow with the business: orders, lines, modifiers, payments, stock movements,
// account lines, loyalty points, gift cards, room charges and the drawers' counts.
const QStringList& GrowingTables();

// Validates the pages and indexes of the named tables (all tables when empty) while others may
// be using the database.
ValidationReport ValidateTables(const ServiceTarget& target, const QStringList& tables = {});

// The full validation of the whole file, with no one attached: Check only reads; Fix also frees
// the pages nothing uses and puts the pointer pages' marks right; Mend also takes damaged records
// and pages out of use. The engine's summary ("Number of index page errors : 1" ...), empty when
// it found nothing; error receives why it could not run.
enum class WholeFileValidation { Check, Fix, Mend };
QString ValidateWholeFile(const ServiceTarget& target, WholeFileValidation how, QString& error);

// Builds the index again from its table's rows. An index of a primary key or unique constraint is
// rebuilt by dropping and adding the constraint again under the same names, in one transaction.
// Empty on success, else why not. Nothing of the connection may be using the index.
QString RebuildIndex(const Db& db, const QString& index);

struct IndexRepair
{
    ValidationReport found;
    QStringList rebuilt; // "TABLE.INDEX"
    QStringList failed;  // "TABLE.INDEX: why"
};

// Validates the tables and rebuilds every index named in the report.
IndexRepair RepairIndexes(const Db& db, const ServiceTarget& target, const QStringList& tables);

// What the start after an unclean exit tells the user (nothing when all was well), and traces.
void ReportIndexRepair(const IndexRepair& repair, Prompter& prompter);

} // namespace velmora
