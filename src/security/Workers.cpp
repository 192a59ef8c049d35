/*
 * Keeps the Worker table for the workers window: loading rows as maps keyed by lower-case column
 * name, filling a new row, checking and saving edits, deleting, storing a barcode or card value,
 * and importing. SaveWorkerAs checks the editor's rights, then SaveWorker checks the record rules
 * and column lengths. It then runs one transaction that inserts or updates the editable columns
 * and, when a new password is given, stores its hash. The insert and update statements are both
 * built from WorkerColumns, so a column added there changes both. pwd is not among those columns,
 * so a password reaches the table only as the separate, hashed argument.
 */
#include "security/Workers.h"

#include "core/ColumnLengths.h"
#include "core/Flags.h"
#include "core/Prompter.h"
#include "core/RecordRules.h"
#include "core/Translation.h"
#include "security/Password.h"
#include "security/WorkerLogin.h"

namespace velmora {

namespace {
// The select list follows WorkerColumns and leaves out pwd and msrdata, so neither ever enters a
// loaded row map.
const QString kLoadWorkers = QStringLiteral(
    "select workerid, fname, lname, company, phone, street1, street2, zip, city, stateid, countryid, email, "
    "login, barcode, note, tipsrate, isadmin, iswaitress, ishostess, iscashier, isinvclerk, ispurchman, "
    "secroleid from Worker order by workerid");
const QString kCountWorkers = QStringLiteral("select count(*) from Worker");
// Compares isadmin with the text '1', which is how NewWorkerRow and CreateFirstAdministrator write
// the flags.
const QString kOtherAdmins =
    QStringLiteral("select workerid from Worker where workerid<>:workerid and isadmin='1'");
const QString kWorkerLogin = QStringLiteral("select login from Worker where workerid=:workerid");
const QString kDeleteShifts = QStringLiteral("DELETE FROM wshift WHERE workerid = :workerid");
const QString kDeleteWorker = QStringLiteral("DELETE FROM Worker WHERE workerid = :workerid");
const QString kStoreBarcode = QStringLiteral("update Worker set barcode=:barcode where workerid=:workerid");
const QString kStoreCard = QStringLiteral("update Worker set msrdata=:msrdata where workerid=:workerid");
const QString kStorePassword = QStringLiteral("update Worker set pwd=:pwd where workerid=:workerid");
// The two fields whose change needs rights, read from the stored row rather than the edited map.
const QString kSecuredFields =
    QStringLiteral("select isadmin, secroleid from Worker where workerid=:workerid");

// The editable columns; workerid and the password are written separately.
QStringList editableColumns()
{
    // WorkerColumns has 23 entries, so 22 remain after workerid is removed.
    QStringList c = WorkerColumns();
    c.removeAll(QStringLiteral("workerid"));
    return c;
}

QString insertStatement()
{
    const QStringList c = editableColumns();
    QStringList params;
    for (const QString& n : c)
        params << QLatin1Char(':') + n;
    // With the columns fname and lname this gives "insert into Worker (fname, lname) values
    // (:fname, :lname) returning workerid". Parameter names equal the column names, so Params
    // keyed by column bind directly.
    return QStringLiteral("insert into Worker (%1) values (%2) returning workerid")
        .arg(c.join(QStringLiteral(", ")), params.join(QStringLiteral(", ")));
}

QString updateStatement()
{
    QStringList sets;
    for (const QString& n : editableColumns())
        sets << n + QStringLiteral("=:") + n;
    // This gives "update Worker set fname=:fname, ... where workerid=:workerid"; the workerid
    // parameter is not among the editable columns and must be added by the caller.
    return QStringLiteral("update Worker set %1 where workerid=:workerid")
        .arg(sets.join(QStringLiteral(", ")));
}

QList<QPair<int, QString>> idNames(const Db& db, const QString& sql)
{
    QList<QPair<int, QString>> out;
    db.forEach(sql, {}, [&](const QSqlRecord& r) {
        // Names are trimmed, so trailing blanks never show in the lists.
        out << qMakePair(r.value(0).toInt(), r.value(1).toString().trimmed());
    });
    return out;
}
} // namespace

const QStringList& WorkerColumns()
{
    static const QStringList c{
        QStringLiteral("workerid"),   QStringLiteral("fname"),     QStringLiteral("lname"),
        QStringLiteral("company"),    QStringLiteral("phone"),     QStringLiteral("street1"),
        QStringLiteral("street2"),    QStringLiteral("zip"),       QStringLiteral("city"),
        QStringLiteral("stateid"),    QStringLiteral("countryid"), QStringLiteral("email"),
        QStringLiteral("login"),      QStringLiteral("barcode"),   QStringLiteral("note"),
        QStringLiteral("tipsrate"),   QStringLiteral("isadmin"),   QStringLiteral("iswaitress"),
        QStringLiteral("ishostess"),  QStringLiteral("iscashier"), QStringLiteral("isinvclerk"),
        QStringLiteral("ispurchman"), QStringLiteral("secroleid")};
    return c;
}

QList<QVariantMap> LoadWorkers(const Db& db)
{
    QList<QVariantMap> out;
    db.forEach(kLoadWorkers, {}, [&](const QSqlRecord& r) {
        QVariantMap row;
        for (int i = 0; i < r.count(); ++i) {
            QVariant v = r.value(i);
            // After this conversion the note is a QString, so SaveWorker's length check, which
            // measures only QString values, covers it too.
            if (v.typeId() == QMetaType::QByteArray) v = QString::fromUtf8(v.toByteArray()); // the note blob
            // Keys are lower-cased so that lookups such as "workerid" or "isadmin" work whatever
            // case the driver gives field names.
            row[r.fieldName(i).toLower()] = v;
        }
        out << row;
    });
    return out;
}

QVariantMap NewWorkerRow()
{
    // Defaults from the record rules are kept; any flag they leave unset becomes "0", so every
    // flag has a value for IsFlagSet and the comparisons in CheckWorkerChangeAllowed.
    QVariantMap row = RecordRules::instance().newRow(QStringLiteral("worker"));
    for (const char* f : {"isadmin", "iswaitress", "ishostess", "iscashier", "isinvclerk", "ispurchman"})
        if (!row.contains(QString::fromUtf8(f))) row[QString::fromUtf8(f)] = QStringLiteral("0");
    return row;
}

bool IsLoginCharAllowed(QChar c)
{
    // QChar classes are used, so letters and digits of any script pass; "j.doe_2" is allowed,
    // while a space or "@" is not.
    return c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('.') || c == QLatin1Char('_');
}

// Keys are the lower-case column names used in the row maps, and CheckColumnLengths uses them to
// name the field in a refusal.
QHash<QString, QString> WorkerCaptions()
{
    return {{QStringLiteral("fname"), Translate(8252, QStringLiteral("Name:"))},
            {QStringLiteral("lname"), Translate(8253, QStringLiteral("Surname:"))},
            {QStringLiteral("company"), Translate(8305, QStringLiteral("Company:"))},
            {QStringLiteral("phone"), Translate(8306, QStringLiteral("Phone:"))},
            {QStringLiteral("street1"), Translate(8258, QStringLiteral("Street:"))},
            {QStringLiteral("street2"), Translate(8259, QStringLiteral("Street1:"))},
            {QStringLiteral("zip"), Translate(8260, QStringLiteral("ZIP:"))},
            {QStringLiteral("city"), Translate(8261, QStringLiteral("City:"))},
            {QStringLiteral("email"), Translate(8309, QStringLiteral("Email:"))},
            {QStringLiteral("login"), Translate(8250, QStringLiteral("Login:"))},
            {QStringLiteral("pwd"), Translate(8251, QStringLiteral("Password:"))},
            {QStringLiteral("barcode"), Translate(8311, QStringLiteral("Barcode:"))},
            {QStringLiteral("note"), Translate(8262, QStringLiteral("Note:"))},
            {QStringLiteral("tipsrate"), Translate(8263, QStringLiteral("Tips rate, %"))}};
}

bool MayGrantRights(const LogOnValues& by)
{
    // The SetAdmin right lets a non-administrator change the admin flag and the role of workers.
    return by.isAdmin || by.rights.has(Right::SetAdmin);
}

bool MayChangeSecuredFields(const Db& db, int workerId, const LogOnValues& by)
{
    // An administrator or a worker not yet saved (id 0 or less) may always change them; otherwise
    // they may be changed only when the stored row is missing or is not an administrator.
    if (by.isAdmin || workerId <= 0) return true;
    const QList<QSqlRecord> stored = db.rows(kSecuredFields, {{QStringLiteral("workerid"), workerId}});
    return stored.isEmpty() || !IsFlagSet(stored.first().value(0));
}

QString CheckWorkerChangeAllowed(const Db& db, const QVariantMap& row, const QString& newPassword,
                                 const LogOnValues& by)
{
    const int id = row.value(QStringLiteral("workerid")).toInt();
    // A worker that is new or not found counts as a stored non-administrator with a NULL role.
    QVariant storedAdmin = QStringLiteral("0"), storedRole;
    if (id > 0) {
        const QList<QSqlRecord> stored = db.rows(kSecuredFields, {{QStringLiteral("workerid"), id}});
        if (!stored.isEmpty()) {
            storedAdmin = stored.first().value(0);
            storedRole = stored.first().value(1);
        }
    }
    const bool adminChanged = IsFlagSet(storedAdmin) != IsFlagSet(row.value(QStringLiteral("isadmin")));
    // toInt turns NULL into 0, so a stored NULL role and a row role of 0 count as unchanged.
    const bool roleChanged = storedRole.toInt() != row.value(QStringLiteral("secroleid")).toInt();
    // The first check protects a stored administrator; promoting a non-administrator is caught
    // only by the second check. A non-administrator with SetAdmin who edits only an
    // administrator's phone passes both checks.
    if (IsFlagSet(storedAdmin) && !by.isAdmin && (adminChanged || roleChanged || !newPassword.isEmpty()))
        return Translate(
            8621, QStringLiteral("Only an administrator may change the password, the Is Admin option or the "
                                 "security role of an administrator."));
    if (!MayGrantRights(by) && (adminChanged || roleChanged))
        return Translate(
            8622, QStringLiteral("You may not change the Is Admin option or the security role of a worker."));
    return {};
}

bool SaveWorkerAs(Db& db, Prompter& prompter, QVariantMap& row, const QString& newPassword,
                  const LogOnValues& by)
{
    // On refusal the text is shown and nothing is written.
    if (const QString refusal = CheckWorkerChangeAllowed(db, row, newPassword, by); !refusal.isEmpty()) {
        prompter.error(refusal);
        return false;
    }
    return SaveWorker(db, prompter, row, newPassword);
}

bool SaveWorker(Db& db, Prompter& prompter, QVariantMap& row, const QString& newPassword)
{
    // The length check runs only after the record rules pass, so at most one refusal is shown.
    QString refusal = RecordRules::instance().check(QStringLiteral("worker"), row, db);
    if (refusal.isEmpty()) {
        QVariantMap texts;
        for (const QString& c : editableColumns())
            if (row.value(c).typeId() == QMetaType::QString) texts[c] = row.value(c);
        refusal = CheckColumnLengths(db, QStringLiteral("Worker"), texts, WorkerCaptions());
    }
    if (!refusal.isEmpty()) {
        prompter.error(refusal);
        return false;
    }
    Params p;
    // Every editable column is bound; a key missing from row binds an invalid QVariant.
    for (const QString& c : editableColumns())
        p[c] = row.value(c);
    RunInTransaction(db, [&] {
        int id = row.value(QStringLiteral("workerid")).toInt();
        // A NULL or zero id means a new row, and the insert returns its key.
        if (row.value(QStringLiteral("workerid")).isNull() || id == 0) {
            id = db.insertReturning(insertStatement(), p);
        } else {
            p[QStringLiteral("workerid")] = id;
            db.exec(updateStatement(), p);
        }
        // An empty password leaves the stored one as it is. A new worker and the hash of its
        // password are written in the same transaction.
        if (!newPassword.isEmpty())
            db.exec(kStorePassword,
                    {{QStringLiteral("pwd"), HashPassword(newPassword)}, {QStringLiteral("workerid"), id}});
        // The key is written back so that saving the same map again updates the row instead of
        // inserting a second one.
        row[QStringLiteral("workerid")] = id;
    });
    return true;
}

bool DeleteWorker(Db& db, Prompter& prompter, int workerId)
{
    // Refuses when this worker is the only one, so this path can never empty the table.
    if (db.scalar(kCountWorkers).toInt() <= 1) {
        prompter.error(Translate(
            8240, QStringLiteral("You are trying to delete last worker from database.\nYou cannot do that. "
                                 "Try to add another worker.\nThen you may try to delete this worker.")));
        return false;
    }
    // Goes on only if some other worker has isadmin '1', so deleting here cannot remove the last
    // administrator.
    if (db.rows(kOtherAdmins, {{QStringLiteral("workerid"), workerId}}).isEmpty()) {
        prompter.error(Translate(
            8241, QStringLiteral("This is the only one worker in database who is an administrator.\nTry to "
                                 "check Is Admin option for one of other workers.\nThen you may try to "
                                 "delete this worker.")));
        return false;
    }
    // The login is used only for the question text; an unknown id gives an empty login.
    const QString login = db.scalar(kWorkerLogin, {{QStringLiteral("workerid"), workerId}}).toString();
    if (!prompter.yesNo(Translate(8231, QStringLiteral("Warning")),
                        Translate(8242, QStringLiteral("Delete worker")) + QStringLiteral(" \"") + login +
                            QStringLiteral("\"?")))
        return false;
    RunInTransaction(db, [&] {
        // The worker's shifts are removed before the worker, in the same transaction.
        db.exec(kDeleteShifts, {{QStringLiteral("workerid"), workerId}});
        db.exec(kDeleteWorker, {{QStringLiteral("workerid"), workerId}});
    });
    return true;
}

void StoreWorkerBarcode(const Db& db, int workerId, const QString& barcode)
{
    // Other workers are not checked for the same barcode. At login, firstExact takes the lowest
    // workerid whose value matches exactly.
    db.exec(kStoreBarcode, {{QStringLiteral("barcode"), barcode}, {QStringLiteral("workerid"), workerId}});
}

void StoreWorkerCard(const Db& db, int workerId, const QString& cardHash)
{
    // The value passed is stored as it is into msrdata, the column that swipe-card logins compare
    // exactly.
    db.exec(kStoreCard, {{QStringLiteral("msrdata"), cardHash}, {QStringLiteral("workerid"), workerId}});
}

QList<QPair<int, QString>> LoadStates(const Db& db)
{
    // Both lists are sorted by name, not by key.
    return idNames(db, QStringLiteral("select stateid, name from State order by name"));
}
QList<QPair<int, QString>> LoadCountries(const Db& db)
{
    return idNames(db, QStringLiteral("select countryid, name from Country order by name"));
}

WorkerImportFn& WorkerImportHook()
{
    // Empty until another subsystem assigns it; while it is empty ImportWorkers returns false.
    static WorkerImportFn fn;
    return fn;
}

QList<ImportColumn> WorkerImportColumns()
{
    // Imported pwd values are hashed afterwards by ImportWorkers through HashPlainPasswords.
    return {
        {QStringLiteral("login"), Translate(8250, QStringLiteral("Login:")), true},
        {QStringLiteral("pwd"), Translate(8251, QStringLiteral("Password:")), true},
        {QStringLiteral("fname"), Translate(8252, QStringLiteral("Name:")), true},
        {QStringLiteral("lname"), Translate(8253, QStringLiteral("Surname:")), true},
        {QStringLiteral("isadmin"), Translate(8254, QStringLiteral("Is admin?")), false},
        {QStringLiteral("iswaitress"), Translate(8255, QStringLiteral("Is waitress?")), false},
        {QStringLiteral("ishostess"), Translate(8256, QStringLiteral("Is hostess?")), false},
        {QStringLiteral("iscashier"), Translate(8257, QStringLiteral("Is cashier?")), false},
        {QStringLiteral("street1"), Translate(8258, QStringLiteral("Street:")), false},
        {QStringLiteral("street2"), Translate(8259, QStringLiteral("Street1:")), false},
        {QStringLiteral("zip"), Translate(8260, QStringLiteral("ZIP:")), false},
        {QStringLiteral("city"), Translate(8261, QStringLiteral("City:")), false},
        {QStringLiteral("note"), Translate(8262, QStringLiteral("Note:")), false},
        {QStringLiteral("tipsrate"), Translate(8263, QStringLiteral("Tips rate, %")), false},
    };
}

bool ImportWorkers(Db& db)
{
    const WorkerImportFn& fn = WorkerImportHook();
    // The hook receives the table name and the column list; no hook, or a false result, ends the
    // import with nothing more done.
    if (!fn || !fn(QStringLiteral("Worker"), WorkerImportColumns())) return false;
    // Hashes every stored password that is not yet a hash, not only the imported ones; the
    // returned count is not used.
    HashPlainPasswords(db);
    return true;
}

bool CreateFirstAdministrator(Db& db, Prompter& prompter)
{
    // Starts from NewWorkerRow so the record rules' defaults and the "0" flags apply before the
    // fields below are set.
    QVariantMap row = NewWorkerRow();
    row[QStringLiteral("fname")] = QStringLiteral("System");
    row[QStringLiteral("lname")] = QStringLiteral("Administrator");
    row[QStringLiteral("login")] = QStringLiteral("admin");
    row[QStringLiteral("isadmin")] = QStringLiteral("1");
    // Uses SaveWorker directly, so CheckWorkerChangeAllowed is not run. The record rules and
    // column lengths can still refuse the row, and the password is stored hashed.
    return SaveWorker(db, prompter, row, QStringLiteral("admin"));
}

} // namespace velmora
