/*
 * Copies the current preferences, globals and log-on state into the plain settings structs that
 * the cash logic takes. Each Current function reads the stores anew when called, and nothing is
 * cached. The count field settings also resolve the list of notes and coins, falling back to a
 * currency default.
 */
#include "cash/ui/CashSettings.h"

#include "core/AppValues.h"
#include "security/LogOn.h"
#include "settings/Prefs.h"
#include "settings/PropSettings.h"

#include <QLocale>

namespace velmora {

namespace {

// The locale's short date with a four-digit year, and its time.
QString dateTimeFormat()
{
    // Widens a two-digit year, so "M/d/yy" becomes "M/d/yyyy"; a format that already has "yyyy" is
    // left as it is, and the short time is added after a space.
    QString date = QLocale::system().dateFormat(QLocale::ShortFormat);
    if (!date.contains(QStringLiteral("yyyy"))) date.replace(QStringLiteral("yy"), QStringLiteral("yyyy"));
    return date + QLatin1Char(' ') + QLocale::system().timeFormat(QLocale::ShortFormat);
}

} // namespace

TillContext CurrentTill()
{
    return TillContext{Prefs().TillLocation, Current().workstationId, Current().workerId, LogOn().loginName};
}

ZOutSettings CurrentZOutSettings()
{
    const TPrefs& p = Prefs();
    const TGlobals& g = Globals();
    ZOutSettings s;
    s.charsCount = g.BillConfig.CharsCount;
    s.currencyFormat = g.CurrencyFormat;
    s.dateTimeFormat = dateTimeFormat();
    s.calcTax = {g.CalcTax, g.CalcTax2, g.CalcTax3, g.CalcTax4};
    s.taxName = {g.TaxName, g.TaxName2, g.TaxName3, g.TaxName4};
    s.calcTips = g.CalcTips;
    s.tipsName = g.TipsName;
    s.tipsCalcMethod = g.TipsCalcMethod;
    s.useClientAccounts = p.UseClientAccounts;
    s.showOrderTypesForPayMeth = p.XZOutShowOrderTypesForPayMeth;
    s.showDepositsForPayMeth = p.XZOutShowDepositsForPayMeth;
    s.showListOfOrders = p.ShowListOfOrders;
    s.useInventoryModule = p.UseInventoryModule;
    s.isFiscalPrinter = g.BillConfig.IsFiscalPrinter;
    // The stored number maps directly onto the enum values: 0 None, 1 Accounting, 2 Iif.
    s.accExportType = AccountingExport(p.AccExportType);
    s.accountSales = p.AccountSales;
    s.accountServiceCharge = p.AccountServiceCharge;
    s.accountInvAsset = p.AccountInvAsset;
    s.accountCOGS = p.AccountCOGS;
    s.accountAP = p.AccountAP;
    s.accountTax = {p.AccountTax, p.AccountTax2, p.AccountTax3, p.AccountTax4};
    s.taxVendorName = {p.TaxVendorName, p.Tax2VendorName, p.Tax3VendorName, p.Tax4VendorName};
    return s;
}

ShiftSettings CurrentShiftSettings()
{
    const TGlobals& g = Globals();
    return ShiftSettings{g.AutoClockIn, g.AutoClockInOnLogon, g.AutoClockOutOnLogoff, LogOn().isCashier};
}

EndOfDaySettings CurrentEndOfDaySettings()
{
    return EndOfDaySettings{Prefs().ShowBackupDataOption, Prefs().ShowUploadSalesDataOption,
                            Globals().FTPSite};
}

ZOutPrint CurrentZOutPrintMode()
{
    const int mode = Prefs().ZOutPrintMode;
    // 1 means Print and 2 means DoNotPrint; 0 and any other stored value fall back to Ask.
    return mode == 1 ? ZOutPrint::Print : mode == 2 ? ZOutPrint::DoNotPrint : ZOutPrint::Ask;
}

QList<double> ParseDenominations(const QString& list)
{
    QList<double> values;
    // The C locale reads "0.25" the same way on every system. Empty parts are skipped, and
    // non-numbers, zero and negatives are dropped, so "1;0.5;;abc;-2" gives [1, 0.5].
    const QLocale c = QLocale::c();
    for (const QString& part : list.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        bool ok = false;
        const double v = c.toDouble(part.trimmed(), &ok);
        if (ok && v > 0) values << v;
    }
    return values;
}

CountFieldSettings CurrentCountFieldSettings()
{
    const TGlobals& g = Globals();
    CountFieldSettings s;
    s.currencyFormat = g.CurrencyFormat;
    // Removing grouping commas keeps field amounts such as "1234.50" free of thousands separators,
    // so they parse back through the amount reader.
    s.currencyFormat.remove(QLatin1Char(','));
    s.money = MoneyFormatOf(g);
    // A property that never set its notes and coins counts with its currency's usual ones.
    const QString list = g.CurrencyDenominations.trimmed().isEmpty()
                             ? DefaultCurrencyDenominations(g.CountryId, g.CurrencySign)
                             : g.CurrencyDenominations;
    s.denominations = ParseDenominations(list);
    return s;
}

} // namespace velmora
