// The Z-out reports: the cash drawer report of one reconciled till and the site close report of
// one end of day, as plain text laid out for the bill printer's line width, and the general
// journal export (IIF) of an end of day.
#pragma once

#include "cash/TillCounts.h"
#include "core/Db.h"
#include "printing/BillSnapshot.h"
#include "printing/TemplateStore.h"

#include <QString>
#include <array>
#include <functional>

namespace velmora {

class Prompter;

enum class ZOutKind { CashDrawer = 0, SiteClose = 1 };
// ZOutPrintMode: whether the report goes to the bill printer.
enum class ZOutPrint { Ask = 0, Print = 1, DoNotPrint = 2 };
// AccExportType
enum class AccountingExport { None = 0, Accounting = 1, Iif = 2 };

// What the reports take from the workstation's settings.
struct ZOutSettings
{
    int charsCount = 38;                                            // the bill printer's line width
    QString currencyFormat = QStringLiteral("0.00");                // amounts, without the currency sign
    QString dateTimeFormat = QStringLiteral("MM/dd/yyyy HH:mm:ss"); // Qt letters: the record's time
    std::array<bool, 4> calcTax{};
    std::array<QString, 4> taxName;
    bool calcTips = false;
    QString tipsName;
    int tipsCalcMethod = 0; // 1: tips are entered as payments
    bool useClientAccounts = false;
    bool showOrderTypesForPayMeth = false;
    bool showDepositsForPayMeth = false;
    bool showListOfOrders = false;
    bool useInventoryModule = false;
    bool isFiscalPrinter = false; // a fiscal bill printer prints its own reports
    AccountingExport accExportType = AccountingExport::None;
    QString accountSales, accountServiceCharge, accountInvAsset, accountCOGS, accountAP;
    std::array<QString, 4> accountTax;
    std::array<QString, 4> taxVendorName;
};

struct ZOutText
{
    int recordId = 0; // the ZDrawer or ZSite the report is about; 0 when there is none
    QString title;
    QString report;     // lines joined by CR LF, ending with two CR LF
    QString exportText; // the IIF file of a site close with the IIF export; empty otherwise
};

// The report of a drawer (recordId 0: the till's newest) or an end of day (0: the newest). The
// export dates are always month/day/year with "/" and its amounts always have "." and no
// grouping, whatever the locale: the accounting program reads them so.
ZOutText BuildZOutText(const Db& db, const ZOutSettings& s, const TillContext& c, ZOutKind kind,
                       int recordId = 0);

// What the report needs from outside the logic; each may be empty.
struct ZOutHooks
{
    // The property values the report templates' tags take.
    std::function<BillSnapshot()> billBase;
    TemplatePicker pickTemplate;
    // Shows the report laid out as the bill printer prints it; the user may print it there.
    // True when it was printed from the preview.
    std::function<bool(const QString& title, const QString& text)> preview;
    // Prints the text on the bill printer; true when printed.
    std::function<bool(const QString& text)> printOnBillPrinter;
};

struct ZOutResult
{
    ZOutText text;        // report after its template
    bool printed = false; // on the bill printer
    QString exportFile;   // the IIF file written; empty when none
};

// The report with its template, preview, print on the bill printer and, for an end of day with
// the IIF export, the export file the user chooses.
ZOutResult RunZOut(const Db& db, const ZOutSettings& s, const TillContext& c, ZOutKind kind, ZOutPrint print,
                   Prompter& prompter, const ZOutHooks& hooks, int recordId = 0);

} // namespace velmora
