/*
 * Decides at login whether the database may be used. It reads the stored version, upgrades an
 * older database only after the user confirms, and refuses a newer one. Both accepted paths then
 * run the structure steps. Upgrade errors do not stop the login; they are collected and shown once
 * after the upgrade ends.
 */
#include "db/VersionCheck.h"

#include "core/Prompter.h"
#include "core/Trace.h"
#include "core/Translation.h"
#include "db/StructureSteps.h"
#include "db/Upgrader.h"

namespace velmora {

bool CheckDatabaseVersion(const Db& db, Prompter& prompter)
{
    TraceMark(QStringLiteral("cdbv 1"));
    Upgrader up(db);
    const int found = up.ReadDbVersion();
    TraceMark(QStringLiteral("cdbv 2 = %1 %2").arg(found).arg(ExpectedDbVersion));
    if (found < ExpectedDbVersion) {
        const bool ok = prompter.confirm(Translate(
            179, QStringLiteral(
                     "The database has to be upgraded to the structure this version of the program uses.\n"
                     "Make a backup copy of the database first if you have not done so.\n\n"
                     "Press OK to upgrade the database now, or Cancel to leave it as it is.")));
        if (!ok) return false;
        // The return value is not looked at; success or failure is judged from errors() on the
        // next line.
        up.UpgradeDb(found, ExpectedDbVersion);
        if (!up.errors().isEmpty()) prompter.information(Upgrader::ErrorMessage(up.errors()));
        // Also runs after an upgrade, so an upgraded database gets any structure this build adds
        // outside the version steps.
        ApplyStructureStepsAtLogin(db, prompter);
        return true;
    }
    if (found > ExpectedDbVersion) {
        prompter.error(
            Translate(178, QStringLiteral("You are trying to access database created by new version of "
                                          "the software.\nPlease update the software with new version.\n"
                                          "Then try to access database again.")));
        return false;
    }
    ApplyStructureStepsAtLogin(db, prompter);
    return true;
}

} // namespace velmora
