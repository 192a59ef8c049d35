// The kitchen and bar printers (table NPrinter): each item category names the one its items'
// tickets go to. A printer without a device name prints nothing.
#pragma once

#include "core/Db.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace velmora {

// NPrinter.cntype
enum class NPrinterConnection { SystemPrinter = 0, Device = 1 };

struct NPrinterRow
{
    int nprinterid = 0;
    QString ldn;
    int cntype = 0;
    QString locname;
};

// In key order, which is the order tickets are printed in.
QList<NPrinterRow> ListNPrinters(const Db& db);
int InsertNPrinter(const Db& db, const NPrinterRow& row);
void UpdateNPrinter(const Db& db, const NPrinterRow& row);
// Deletes a printer that no category prints to; otherwise deletes nothing and returns the names
// of the categories that do.
QStringList DeleteNPrinter(const Db& db, int nprinterId);

// The name a system printer is opened by: a printer shared by this very computer
// ("\\host\name", host in any letter case) is addressed by its local name.
QString LocalPrinterName(const QString& ldn, const QString& hostName);

} // namespace velmora
