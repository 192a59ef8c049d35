#include "security/WorkerLogin.h"

#include "core/Flags.h"
#include "core/GuardDb.h"
#include "core/Prompter.h"
#include "core/Trace.h"
#include "core/Translation.h"
#include "db/VersionCheck.h"
#include "security/LogOn.h"
#include "security/LoginThrottle.h"
#include "security/Password.h"
#include "security/Rights.h"

namespace velmora {

namespace {
const QString kWorkerColumns = QStringLiteral(
    "workerid, login, pwd, barcode, msrdata, isadmin, iscashier, isinvclerk, ispurchman, secroleid");
const QString kWorkerByLogin =
    QStringLiteral("select %1 from Worker where login=:login order by workerid").arg(kWorkerColumns);
const QString kWorkerByBarcode =
    QStringLiteral("select %1 from Worker where barcode=:data order by workerid").arg(kWorkerColumns);
const QString kWorkerByCard =
    QStringLiteral("select %1 from Worker where msrdata=:data order by workerid").arg(kWorkerColumns);
const QString kAllWorkers = QStringLiteral("select %1 from Worker order by workerid").arg(kWorkerColumns);
const QString kRoleRights = QStringLiteral("select paramvalues from SecRole where secroleid=:secroleid");
const QString kStorePassword = QStringLiteral("update Worker set pwd=:pwd where workerid=:workerid");
const QString kAllPasswords = QStringLiteral("select workerid, pwd from Worker");

void showUnknownUser(Prompter& prompter)
{
    prompter.errorWithCaption(Translate(8231, QStringLiteral("Warning")),
                              Translate(8232, QStringLiteral("UserName is incorrect!")));
}

void showWrongPassword(Prompter& prompter)
{
    prompter.errorWithCaption(Translate(62, QStringLiteral("Error")),
                              Translate(8233, QStringLiteral("Password is incorrect!")));
}

// The first row whose column equals value exactly: the database ignores trailing blanks and
// may compare case-insensitively under some collations, the login does neither.
std::optional<QSqlRecord> firstExact(const Db& db, const QString& sql, const QString& param,
                                     const QString& value, const char* column)
{
    for (const QSqlRecord& r : db.rows(sql, {{param, value}}))
        if (r.value(QString::fromUtf8(column)).toString() == value) return r;
    return std::nullopt;
}

void setLogOnValues(const Db& db, const QSqlRecord& worker, const QString& typedPassword)
{
    LogOnValues& v = LogOn();
    v.workerId = worker.value(QStringLiteral("workerid")).toInt();
    v.isAdmin = IsFlagSet(worker.value(QStringLiteral("isadmin")));
    v.isCashier = IsFlagSet(worker.value(QStringLiteral("iscashier")));
    v.isInvClerk = IsFlagSet(worker.value(QStringLiteral("isinvclerk")));
    v.isPurchMan = IsFlagSet(worker.value(QStringLiteral("ispurchman")));
    const QVariant role = worker.value(QStringLiteral("secroleid"));
    const QVariant rights =
        role.isNull() ? QVariant() : db.scalar(kRoleRights, {{QStringLiteral("secroleid"), role}});
    v.rights = ParseRights(rights);
    v.password = typedPassword;
}

// A failure here must not keep the worker out: the plain value is replaced at the next login.
void rehash(const Db& db, const QSqlRecord& worker, const QString& typed)
{
    try {
        db.exec(kStorePassword, {{QStringLiteral("pwd"), HashPassword(typed)},
                                 {QStringLiteral("workerid"), worker.value(QStringLiteral("workerid"))}});
        TraceMark(QStringLiteral("password hashed"));
    } catch (const DbError& e) {
        TraceMark(QStringLiteral("password not hashed: ") + e.message());
    }
}
} // namespace

IdentifyResult IdentifyWorker(const Db& db, const IdentifyRequest& request, Prompter& prompter)
{
    IdentifyResult result;
    std::optional<QSqlRecord> found;
    QString typed; // the password the worker typed, when one was
    switch (request.mode) {
    case LoginMode::Barcode:
    case LoginMode::SwipeCard:
        if (!request.data.isEmpty())
            found = firstExact(db, request.mode == LoginMode::Barcode ? kWorkerByBarcode : kWorkerByCard,
                               QStringLiteral("data"), request.data,
                               request.mode == LoginMode::Barcode ? "barcode" : "msrdata");
        if (!found) result.outcome = IdentifyOutcome::NoMatch;
        break;
    case LoginMode::Typed:
        typed = request.password;
        if (request.passwordOnly) {
            // Every worker's hash is checked; the first in key order that matches logs in. An
            // empty password names no one (it would match every worker without a password).
            const QList<QSqlRecord> workers = typed.isEmpty() ? QList<QSqlRecord>() : db.rows(kAllWorkers);
            for (const QSqlRecord& r : workers) {
                const PasswordCheck c = CheckPassword(r.value(QStringLiteral("pwd")).toString(), typed);
                if (!c.matches) continue;
                if (c.needsRehash) rehash(db, r, typed);
                found = r;
                break;
            }
            if (!found) {
                showWrongPassword(prompter);
                result.outcome = IdentifyOutcome::WrongPassword;
            }
        } else {
            found = firstExact(db, kWorkerByLogin, QStringLiteral("login"), request.userName, "login");
            if (!found) {
                showUnknownUser(prompter);
                result.outcome = IdentifyOutcome::UnknownUser;
            } else {
                const PasswordCheck c = CheckPassword(found->value(QStringLiteral("pwd")).toString(), typed);
                if (!c.matches) {
                    found.reset();
                    showWrongPassword(prompter);
                    result.outcome = IdentifyOutcome::WrongPassword;
                } else if (c.needsRehash) {
                    rehash(db, *found, typed);
                }
            }
        }
        break;
    }
    if (found) {
        setLogOnValues(db, *found, typed);
        result.outcome = IdentifyOutcome::LoggedIn;
        result.login = found->value(QStringLiteral("login")).toString();
    }
    // The user name field shows the identified worker's login after a card or password-only
    // login; otherwise it keeps what was typed.
    const bool fieldFilled = found && (request.mode != LoginMode::Typed || request.passwordOnly);
    LogOn().loginName = fieldFilled ? result.login : request.userName;
    return result;
}

bool WorkerMayViewReports(const Db& db, const QString& login, const QString& password)
{
    const auto worker = firstExact(db, kWorkerByLogin, QStringLiteral("login"), login, "login");
    if (!worker) return false;
    const PasswordCheck c = CheckPassword(worker->value(QStringLiteral("pwd")).toString(), password);
    // Only a hash counts here: a plain stored value may have been written by anyone.
    if (!c.matches || c.needsRehash || password.isEmpty()) return false;
    if (IsFlagSet(worker->value(QStringLiteral("isadmin")))) return true;
    const QVariant role = worker->value(QStringLiteral("secroleid"));
    const QVariant rights =
        role.isNull() ? QVariant() : db.scalar(kRoleRights, {{QStringLiteral("secroleid"), role}});
    return ParseRights(rights).has(Right::ViewReports);
}

int HashPlainPasswords(const Db& db)
{
    int n = 0;
    for (const QSqlRecord& r : db.rows(kAllPasswords)) {
        const QVariant pwd = r.value(1);
        if (pwd.isNull() || IsPasswordHash(pwd.toString())) continue;
        db.exec(kStorePassword, {{QStringLiteral("pwd"), HashPassword(pwd.toString())},
                                 {QStringLiteral("workerid"), r.value(0)}});
        ++n;
    }
    return n;
}

LoginHooks& SecurityHooks()
{
    static LoginHooks h;
    return h;
}

IdentifyResult LoginFlow::attempt(const QString& databaseField, const IdentifyRequest& request)
{
    if (databaseField.trimmed().isEmpty()) {
        LogOn().loginName = request.userName;
        return {IdentifyOutcome::NoDatabase, {}};
    }
    if (const int wait = m_throttle ? m_throttle->SecondsToWait() : 0; wait > 0) {
        // Nothing is checked while the workstation waits, and nothing typed is traced.
        TraceMark(QStringLiteral("login refused: %1 s to wait").arg(wait));
        m_prompter.error(
            Translate(43003, QStringLiteral("Too many wrong logins. Please wait %1 seconds and try again."))
                .arg(wait));
        LogOn().loginName = request.userName;
        return {IdentifyOutcome::WrongPassword, {}};
    }
    // A database error anywhere here (a file that is not one of ours, a version that is not a
    // number, an upgrade step that fails, a dropped connection) is shown and the login stays.
    IdentifyResult r{IdentifyOutcome::NotConnected, {}};
    const bool ran = GuardDb(m_prompter, [&] {
        if (!m_dm.OpenDatabase(databaseField) || !CheckDatabaseVersion(m_dm.co(), m_prompter)) return;
        // Part of bringing an older database up to date: its plain passwords become hashes.
        HashPlainPasswords(m_dm.co());
        r = IdentifyWorker(m_dm.co(), request, m_prompter);
    });
    if (!ran) r = {IdentifyOutcome::NotConnected, {}};
    if (r.outcome == IdentifyOutcome::NotConnected) LogOn().loginName = request.userName;
    const bool refused = r.outcome == IdentifyOutcome::WrongPassword ||
                         r.outcome == IdentifyOutcome::UnknownUser || r.outcome == IdentifyOutcome::NoMatch;
    if (refused && m_throttle) {
        m_throttle->Failed();
        TraceMark(QStringLiteral("login failed: %1 in a row").arg(m_throttle->FailuresInARow()));
    }
    if (r.outcome == IdentifyOutcome::LoggedIn) {
        if (m_throttle) m_throttle->Succeeded();
        m_ids.workerId = LogOn().workerId;
        m_settings.writeAltDb(databaseField);
    }
    return r;
}

void LoginFlow::completeLogin()
{
    GuardDb(m_prompter, [&] {
        m_dm.RegisterWorkstation(TfrmDM::ComputerName(),
                                 ConnectionDescriptor::parse(m_settings.read().altDb).database, m_ids);
    });
    LogOn().clockInPromptPending = true;
    if (SecurityHooks().askClockIn) SecurityHooks().askClockIn();
}

} // namespace velmora
