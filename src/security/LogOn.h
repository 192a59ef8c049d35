// The log-on values of the process: who is logged in and what that worker may do.
#pragma once

#include "security/Rights.h"

#include <QString>

namespace velmora {

struct LogOnValues
{
    int workerId = 0; // mirrors Current().workerId
    bool isAdmin = false;
    bool isCashier = false;
    bool isInvClerk = false;
    bool isPurchMan = false;
    WorkerRightsSet rights; // thirty false entries until a worker logs in
    // What the worker typed (fiscal printers take it as operator password); empty after a
    // card login.
    QString password;
    // The user name field when the login window last ended, identified or not.
    QString loginName;
    bool loggedIn = false;
    // The clock-in question is due once after every successful login.
    bool clockInPromptPending = false;
};

LogOnValues& LogOn();

// Convenience for the places that guard an entry by a right.
inline bool HasRight(Right r)
{
    return LogOn().rights.has(r);
}

} // namespace velmora
