// The lists of the worker dialog: any worker, the waiters or the hostesses, with its search.
#pragma once

#include "core/Db.h"

namespace velmora {

enum class WorkerDialogMode { AnyWorker, Waiter, Hostess };

struct WorkerRow
{
    int workerid = 0;
    QString fname;
    QString lname;
    QString barcode;
    // First name, a blank and the last name, trimmed.
    QString displayName() const;
};

QString WorkerDialogTitle(WorkerDialogMode mode);
// The mode's workers by last name.
QList<WorkerRow> WorkersForMode(Db& db, WorkerDialogMode mode);
// Workers whose first or last name contains the text (any letter case) or whose barcode is it.
QList<WorkerRow> FilterWorkers(const QList<WorkerRow>& workers, const QString& text);

} // namespace velmora
