// Maintaining workers: the rows of the workers window, saving with its checks and the
// password hash, deleting with the guards for the last worker and the last administrator.
#pragma once

#include "core/Db.h"
#include "security/LogOn.h"

#include <QList>
#include <QString>
#include <QVariantMap>
#include <functional>

namespace velmora {

class Prompter;

// The columns the workers window edits, in lower case as the rows carry them.
const QStringList& WorkerColumns();

QList<QVariantMap> LoadWorkers(const Db& db);
// A new row with its defaults (all six flags "0").
QVariantMap NewWorkerRow();

// Letters, digits, "-", "." and "_" are the characters a login may hold.
bool IsLoginCharAllowed(QChar c);

// Posts the row (insert when it has no workerid; the key is written back into it). A
// non-empty newPassword replaces the stored one by its hash. A refusal is shown and false
// returned; the admin check may put "isadmin" back to "1" in row.
bool SaveWorker(Db& db, Prompter& prompter, QVariantMap& row, const QString& newPassword);

// The caption of each column's field (lower-case column -> caption), to name a field in a
// refusal.
QHash<QString, QString> WorkerCaptions();

// Whether a worker may grant the admin flag and roles: administrators and holders of the right.
bool MayGrantRights(const LogOnValues& by);
// Whether the worker by may change the password, admin flag and role of the stored worker
// workerId (only an administrator may change an administrator's).
bool MayChangeSecuredFields(const Db& db, int workerId, const LogOnValues& by);
// The refusal when the worker by may not make this change, or an empty text.
QString CheckWorkerChangeAllowed(const Db& db, const QVariantMap& row, const QString& newPassword,
                                 const LogOnValues& by);
// SaveWorker as the workers window runs it for the logged-in worker by: refuses (and shows)
// a change of rights that by may not make.
bool SaveWorkerAs(Db& db, Prompter& prompter, QVariantMap& row, const QString& newPassword,
                  const LogOnValues& by);

// The administrator a new database starts with ("admin", password "admin", changed at the
// first login), saved as the workers window saves a worker. A refusal is shown; false then.
bool CreateFirstAdministrator(Db& db, Prompter& prompter);

// Refuses to delete the last worker or the only administrator, asks, and deletes the worker
// with the worker's shifts. True when deleted.
bool DeleteWorker(Db& db, Prompter& prompter, int workerId);

// Cards scanned while the workers window is open.
void StoreWorkerBarcode(const Db& db, int workerId, const QString& barcode);
void StoreWorkerCard(const Db& db, int workerId, const QString& cardHash);

// Choices of the detail panel's lookups: id and name.
QList<QPair<int, QString>> LoadStates(const Db& db);
QList<QPair<int, QString>> LoadCountries(const Db& db);

// The import of workers from a file (column, caption, required), run through the data
// import once it is installed: returns true after a successful import.
struct ImportColumn
{
    QString column;
    QString caption;
    bool required = false;
};
using WorkerImportFn = std::function<bool(const QString& table, const QList<ImportColumn>& columns)>;
WorkerImportFn& WorkerImportHook();
QList<ImportColumn> WorkerImportColumns();
// Runs the hook; afterwards every imported plain password is replaced by its hash.
bool ImportWorkers(Db& db);

} // namespace velmora
