// Identifying the worker at the login: by user name and password, by password alone, by a
// barcode card or by a swipe card, and the log-on values that follow.
#pragma once

#include "core/DataModule.h"
#include "core/Db.h"
#include "security/LoginSettings.h"

#include <functional>

namespace velmora {

class LoginThrottle;
class Prompter;

enum class LoginMode { Typed = 0, Barcode = 1, SwipeCard = 2 };

enum class IdentifyOutcome {
    LoggedIn,
    UnknownUser,   // "UserName is incorrect!"
    WrongPassword, // "Password is incorrect!"
    NoMatch,       // a card or barcode of no worker: nothing is shown
    NotConnected,  // the database could not be opened or has the wrong version
    NoDatabase,    // the database field is empty: the window shows it
};

struct IdentifyRequest
{
    LoginMode mode = LoginMode::Typed;
    QString data; // the scanned text, or the CardHash of the swiped card
    QString userName;
    QString password;
    bool passwordOnly = false;
};

struct IdentifyResult
{
    IdentifyOutcome outcome = IdentifyOutcome::NoMatch;
    QString login; // the identified worker's login
};

// Finds the worker on an open database. On success sets the log-on values and replaces a
// plain stored password by its hash. Shows the refusal texts through prompter. Sets the log-on
// login name to the user name field as it stands afterwards (the identified worker's login on
// success).
IdentifyResult IdentifyWorker(const Db& db, const IdentifyRequest& request, Prompter& prompter);

// Whether login and password are a worker's who may read the reports (an administrator or a
// worker whose role grants ViewReports). Asks nothing and changes nothing.
bool WorkerMayViewReports(const Db& db, const QString& login, const QString& password);

// Replaces every stored password that is not a hash by its hash (after an import or a merge).
int HashPlainPasswords(const Db& db);

// What the login runs around the identification; filled by other subsystems.
struct LoginHooks
{
    // Asked first at a log off (applies when AutoClockOutOnLogoff is set).
    std::function<void()> askClockOut;
    // The clock-in question, after every successful login.
    std::function<void()> askClockIn;
};
LoginHooks& SecurityHooks();

// The login window's work, apart from its widgets.
class LoginFlow
{
public:
    // ids receives the worker at a successful attempt and the workstation at completeLogin.
    LoginFlow(TfrmDM& dm, LoginSettings& settings, Prompter& prompter, CurrentIds& ids)
        : m_dm(dm), m_settings(settings), m_prompter(prompter), m_ids(ids)
    {
    }

    // Opens the database named by the database field, checks its version and identifies the
    // worker; on success sets the worker id and writes the database field back to the settings.
    IdentifyResult attempt(const QString& databaseField, const IdentifyRequest& request);

    // After the window closed with success: registers the workstation, marks the clock-in
    // question due and asks it.
    void completeLogin();

    LoginSettings& settings() { return m_settings; }
    // The workstation's count of wrong logins; without one no attempt waits.
    void setThrottle(LoginThrottle* throttle) { m_throttle = throttle; }

private:
    LoginThrottle* m_throttle = nullptr;
    TfrmDM& m_dm;
    LoginSettings& m_settings;
    Prompter& m_prompter;
    CurrentIds& m_ids;
};

} // namespace velmora
