// End of day: every reconciled till of every workstation is closed into one site close record,
// its payments and orders become z-closed, and the site close report, the backup and the sales
// upload follow as the user chose.
#pragma once

#include "core/Db.h"

#include <QString>
#include <functional>
#include <optional>

namespace velmora {

class Clock;
class Prompter;

struct EndOfDaySettings
{
    bool showBackupDataOption = true;       // the "Backup data" box is shown
    bool showUploadSalesDataOption = false; // the "Upload sales data on remote server" box is shown
    QString ftpSite;                        // the upload runs only with a site
};

// The boxes of the "End of Day Process" dialog.
struct EndOfDayChoices
{
    bool runZOut = true;
    bool backup = true;
    bool upload = false;
};

struct EndOfDayHooks
{
    // The "End of Day Process" dialog, starting from the defaults; none when cancelled. Without
    // it the defaults are taken.
    std::function<std::optional<EndOfDayChoices>(const EndOfDaySettings&, const EndOfDayChoices&)> choose;
    // The site close report of the new site close record.
    std::function<void(int zsiteId)> runZOut;
    // The backup and the sales upload: true when done. A step without its hook is not offered.
    std::function<bool()> backup;
    std::function<bool(int zsiteId)> uploadSales;
};

// An order still open and without any payment: the day may be closed around it.
struct UnpaidOpenOrder
{
    int orderNo = 0;
    QString table; // the table's code, empty without a table
    double total = 0;
};

// The orders that keep an end of day from running: the numbers of the orders with an open or
// closed (not reconciled) payment at any workstation, one per payment row, in number order.
QList<int> OrdersBlockingEndOfDay(const Db& db);

// The open orders without payments, at any workstation, in number order.
QList<UnpaidOpenOrder> UnpaidOpenOrders(const Db& db);

// End of Day. False when it was refused because of open or closed payments (the message
// names the first ten order numbers), when the user chose not to close the day around open orders
// without payments (they are listed), or another workstation closed the day meanwhile (the user is
// told, nothing is written here); true when done or cancelled. The steps after the records that
// did not run are named in the closing message. The records are written in
// one transaction before the report, backup and upload run. workerId is who runs it.
bool RunEndOfDay(Db& db, int workerId, const EndOfDaySettings& s, const Clock& clock, Prompter& prompter,
                 const EndOfDayHooks& hooks = {});

// The site close record and its links, without any question, in one transaction: the new ZSite
// key. Only drawer records and the counts they took are closed: a count not yet reconciled stays
// with its till. 0, and nothing written, when another workstation closed the day meanwhile.
int CloseSite(Db& db, int workerId, const Clock& clock);
QString DayClosedElsewhereText();

} // namespace velmora
