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
QString S(const char* s)
{
    return QString::fromLatin1(s);
}

const QString kLoadWorkers = QStringLiteral(
    "select workerid, fname, lname, company, phone, street1, street2, zip, city, stateid, countryid, email, "
    "login, barcode, note, tipsrate, isadmin, iswaitress, ishostess, iscashier, isinvclerk, ispurchman, "
    "secroleid from Worker order by workerid");
const QString kCountWorkers = QStringLiteral("select count(*) from Worker");
const QString kOtherAdmins =
    QStringLiteral("select workerid from Worker where workerid<>:workerid and isadmin='1'");
const QString kWorkerLogin = QStringLiteral("select login from Worker where workerid=:workerid");
const QString kDeleteShifts = QStringLiteral("DELETE FROM wshift WHERE workerid = :workerid");
const QString kDeleteWorker = QStringLiteral("DELETE FROM Worker WHERE workerid = :workerid");
const QString kStoreBarcode = QStringLiteral("update Worker set barcode=:barcode where workerid=:workerid");
const QString kStoreCard = QStringLiteral("update Worker set msrdata=:msrdata where workerid=:workerid");
const QString kStorePassword = QStringLiteral("update Worker set pwd=:pwd where workerid=:workerid");
const QString kSecuredFields =
    QStringLiteral("select isadmin, secroleid from Worker where workerid=:workerid");

// The editable columns; workerid and the password are written separately.
QStringList editableColumns()
{
    QStringList c = WorkerColumns();
    c.removeAll(S("workerid"));
    return c;
}

QString insertStatement()
{
    const QStringList c = editableColumns();
    QStringList params;
    for (const QString& n : c)
        params << QLatin1Char(':') + n;
    return S("insert into Worker (%1) values (%2) returning workerid")
        .arg(c.join(S(", ")), params.join(S(", ")));
}

QString updateStatement()
{
    QStringList sets;
    for (const QString& n : editableColumns())
        sets << n + S("=:") + n;
    return S("update Worker set %1 where workerid=:workerid").arg(sets.join(S(", ")));
}

QList<QPair<int, QString>> idNames(const Db& db, const QString& sql)
{
    QList<QPair<int, QString>> out;
    db.forEach(sql, {}, [&](const QSqlRecord& r) {
        out << qMakePair(r.value(0).toInt(), r.value(1).toString().trimmed());
    });
    return out;
}
} // namespace

const QStringList& WorkerColumns()
{
    static const QStringList c{
        S("workerid"),  S("fname"),     S("lname"),      S("company"),    S("phone"),     S("street1"),
        S("street2"),   S("zip"),       S("city"),       S("stateid"),    S("countryid"), S("email"),
        S("login"),     S("barcode"),   S("note"),       S("tipsrate"),   S("isadmin"),   S("iswaitress"),
        S("ishostess"), S("iscashier"), S("isinvclerk"), S("ispurchman"), S("secroleid")};
    return c;
}

QList<QVariantMap> LoadWorkers(const Db& db)
{
    QList<QVariantMap> out;
    db.forEach(kLoadWorkers, {}, [&](const QSqlRecord& r) {
        QVariantMap row;
        for (int i = 0; i < r.count(); ++i) {
            QVariant v = r.value(i);
            if (v.typeId() == QMetaType::QByteArray) v = QString::fromUtf8(v.toByteArray()); // the note blob
            row[r.fieldName(i).toLower()] = v;
        }
        out << row;
    });
    return out;
}

QVariantMap NewWorkerRow()
{
    QVariantMap row = RecordRules::instance().newRow(S("worker"));
    for (const char* f : {"isadmin", "iswaitress", "ishostess", "iscashier", "isinvclerk", "ispurchman"})
        if (!row.contains(S(f))) row[S(f)] = S("0");
    return row;
}

bool IsLoginCharAllowed(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('.') || c == QLatin1Char('_');
}

QHash<QString, QString> WorkerCaptions()
{
    return {
        {S("fname"), Translate(8252, S("Name:"))},      {S("lname"), Translate(8253, S("Surname:"))},
        {S("company"), Translate(8305, S("Company:"))}, {S("phone"), Translate(8306, S("Phone:"))},
        {S("street1"), Translate(8258, S("Street:"))},  {S("street2"), Translate(8259, S("Street1:"))},
        {S("zip"), Translate(8260, S("ZIP:"))},         {S("city"), Translate(8261, S("City:"))},
        {S("email"), Translate(8309, S("Email:"))},     {S("login"), Translate(8250, S("Login:"))},
        {S("pwd"), Translate(8251, S("Password:"))},    {S("barcode"), Translate(8311, S("Barcode:"))},
        {S("note"), Translate(8262, S("Note:"))},       {S("tipsrate"), Translate(8263, S("Tips rate, %"))}};
}

bool MayGrantRights(const LogOnValues& by)
{
    return by.isAdmin || by.rights.has(Right::SetAdmin);
}

bool MayChangeSecuredFields(const Db& db, int workerId, const LogOnValues& by)
{
    if (by.isAdmin || workerId <= 0) return true;
    const QList<QSqlRecord> stored = db.rows(kSecuredFields, {{S("workerid"), workerId}});
    return stored.isEmpty() || !IsFlagSet(stored.first().value(0));
}

QString CheckWorkerChangeAllowed(const Db& db, const QVariantMap& row, const QString& newPassword,
                                 const LogOnValues& by)
{
    const int id = row.value(S("workerid")).toInt();
    QVariant storedAdmin = S("0"), storedRole;
    if (id > 0) {
        const QList<QSqlRecord> stored = db.rows(kSecuredFields, {{S("workerid"), id}});
        if (!stored.isEmpty()) {
            storedAdmin = stored.first().value(0);
            storedRole = stored.first().value(1);
        }
    }
    const bool adminChanged = IsFlagSet(storedAdmin) != IsFlagSet(row.value(S("isadmin")));
    const bool roleChanged = storedRole.toInt() != row.value(S("secroleid")).toInt();
    if (IsFlagSet(storedAdmin) && !by.isAdmin && (adminChanged || roleChanged || !newPassword.isEmpty()))
        return Translate(8621, S("Only an administrator may change the password, the Is Admin option or the "
                                 "security role of an administrator."));
    if (!MayGrantRights(by) && (adminChanged || roleChanged))
        return Translate(8622, S("You may not change the Is Admin option or the security role of a worker."));
    return {};
}

bool SaveWorkerAs(Db& db, Prompter& prompter, QVariantMap& row, const QString& newPassword,
                  const LogOnValues& by)
{
    if (const QString refusal = CheckWorkerChangeAllowed(db, row, newPassword, by); !refusal.isEmpty()) {
        prompter.error(refusal);
        return false;
    }
    return SaveWorker(db, prompter, row, newPassword);
}

bool SaveWorker(Db& db, Prompter& prompter, QVariantMap& row, const QString& newPassword)
{
    QString refusal = RecordRules::instance().check(S("worker"), row, db);
    if (refusal.isEmpty()) {
        QVariantMap texts;
        for (const QString& c : editableColumns())
            if (row.value(c).typeId() == QMetaType::QString) texts[c] = row.value(c);
        refusal = CheckColumnLengths(db, S("Worker"), texts, WorkerCaptions());
    }
    if (!refusal.isEmpty()) {
        prompter.error(refusal);
        return false;
    }
    Params p;
    for (const QString& c : editableColumns())
        p[c] = row.value(c);
    RunInTransaction(db, [&] {
        int id = row.value(S("workerid")).toInt();
        if (row.value(S("workerid")).isNull() || id == 0) {
            id = db.insertReturning(insertStatement(), p);
        } else {
            p[S("workerid")] = id;
            db.exec(updateStatement(), p);
        }
        if (!newPassword.isEmpty())
            db.exec(kStorePassword, {{S("pwd"), HashPassword(newPassword)}, {S("workerid"), id}});
        row[S("workerid")] = id;
    });
    return true;
}

bool DeleteWorker(Db& db, Prompter& prompter, int workerId)
{
    if (db.scalar(kCountWorkers).toInt() <= 1) {
        prompter.error(
            Translate(8240, S("You are trying to delete last worker from database.\nYou cannot do that. "
                              "Try to add another worker.\nThen you may try to delete this worker.")));
        return false;
    }
    if (db.rows(kOtherAdmins, {{S("workerid"), workerId}}).isEmpty()) {
        prompter.error(
            Translate(8241, S("This is the only one worker in database who is an administrator.\nTry to "
                              "check Is Admin option for one of other workers.\nThen you may try to "
                              "delete this worker.")));
        return false;
    }
    const QString login = db.scalar(kWorkerLogin, {{S("workerid"), workerId}}).toString();
    if (!prompter.yesNo(Translate(8231, S("Warning")),
                        Translate(8242, S("Delete worker")) + S(" \"") + login + S("\"?")))
        return false;
    RunInTransaction(db, [&] {
        db.exec(kDeleteShifts, {{S("workerid"), workerId}});
        db.exec(kDeleteWorker, {{S("workerid"), workerId}});
    });
    return true;
}

void StoreWorkerBarcode(const Db& db, int workerId, const QString& barcode)
{
    db.exec(kStoreBarcode, {{S("barcode"), barcode}, {S("workerid"), workerId}});
}

void StoreWorkerCard(const Db& db, int workerId, const QString& cardHash)
{
    db.exec(kStoreCard, {{S("msrdata"), cardHash}, {S("workerid"), workerId}});
}

QList<QPair<int, QString>> LoadStates(const Db& db)
{
    return idNames(db, S("select stateid, name from State order by name"));
}
QList<QPair<int, QString>> LoadCountries(const Db& db)
{
    return idNames(db, S("select countryid, name from Country order by name"));
}

WorkerImportFn& WorkerImportHook()
{
    static WorkerImportFn fn;
    return fn;
}

QList<ImportColumn> WorkerImportColumns()
{
    return {
        {S("login"), Translate(8250, S("Login:")), true},
        {S("pwd"), Translate(8251, S("Password:")), true},
        {S("fname"), Translate(8252, S("Name:")), true},
        {S("lname"), Translate(8253, S("Surname:")), true},
        {S("isadmin"), Translate(8254, S("Is admin?")), false},
        {S("iswaitress"), Translate(8255, S("Is waitress?")), false},
        {S("ishostess"), Translate(8256, S("Is hostess?")), false},
        {S("iscashier"), Translate(8257, S("Is cashier?")), false},
        {S("street1"), Translate(8258, S("Street:")), false},
        {S("street2"), Translate(8259, S("Street1:")), false},
        {S("zip"), Translate(8260, S("ZIP:")), false},
        {S("city"), Translate(8261, S("City:")), false},
        {S("note"), Translate(8262, S("Note:")), false},
        {S("tipsrate"), Translate(8263, S("Tips rate, %")), false},
    };
}

bool ImportWorkers(Db& db)
{
    const WorkerImportFn& fn = WorkerImportHook();
    if (!fn || !fn(S("Worker"), WorkerImportColumns())) return false;
    HashPlainPasswords(db);
    return true;
}

bool CreateFirstAdministrator(Db& db, Prompter& prompter)
{
    QVariantMap row = NewWorkerRow();
    row[S("fname")] = S("System");
    row[S("lname")] = S("Administrator");
    row[S("login")] = S("admin");
    row[S("isadmin")] = S("1");
    return SaveWorker(db, prompter, row, S("admin"));
}

} // namespace velmora
