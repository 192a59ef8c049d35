/*
 * Binds the members of TPrefs, TGlobals, TBillConfig and TCashDrawerSettings to store keys through
 * field tables. Each table is built once in a function-local static and is shared by the read and
 * the write path, so a member listed once is both read and written. The SettingsFields helpers
 * take a store, a section, an object and a table; fonts, colours and the turnover list are handled
 * here one by one. ReadAllSettings fills the process singletons in a fixed order, WriteAllSettings
 * puts back only the exit values, and PrefsValue looks a key up by name across the same tables.
 */
#include "settings/Prefs.h"

#include "core/Money.h"
#include "settings/SettingsFields.h"

namespace velmora {

namespace {

using namespace settingsfields;

// Section names shared by the read and write paths, so both always address the same section.
const QString kMain = QStringLiteral("Main");
const QString kPropSettings = QStringLiteral("PropSettings");
const QString kWelcome = QStringLiteral("Welcome");
const QString kCashDrawer = QStringLiteral("CashDrawer");

// The TPrefs members of section "Main"; this is also the first table PrefsValue searches. It is
// built on the first call, and C++ runs that initialisation once even with concurrent callers.
const std::vector<Field<TPrefs>>& prefsFields()
{
    using T = TPrefs;
    static const std::vector<Field<T>> f = {
        VF(T, UseTables),
        VF(T, ShowHelpButtons),
        VF(T, UseWebServer),
        VF(T, ShowFlaggedOrders),
        VF(T, WindowAfterCloseOrder),
        VF(T, PrintBillsForCashOrders),
        VF(T, GroupSameItems),
        VF(T, AskForPrintBill),
        VF(T, ShowDiscountField),
        VF(T, ShowChooseDiscount),
        VF(T, CanTypeDiscount),
        VF(T, ShowChooseWaitress),
        VF(T, ShowOrderTypeButton),
        VF(T, ShowClientTypeButton),
        VF(T, ShowTaxFreeButton),
        VF(T, ShowPrintBillButton),
        VF(T, AllowCurrencyDiscounts),
        VF(T, ShowPrintInvoiceButton),
        VF(T, ShowDocProduced),
        VF(T, AwaysNewOrder),
        VF(T, ShowItemCodeField),
        VF(T, AutoResetOrderNo),
        VF(T, OrderNoResetPeriod),
        VF(T, OrderNoFormat),
        VF(T, ClientTypeOrderNoFormat),
        VF(T, ShowChooseItemQty),
        VF(T, ClearItemQty),
        VF(T, ShowItemsCats),
        VF(T, ShowItemsCatsLeft),
        VF(T, ShowItemBtnsLeft),
        VF(T, InvoiceCustomSummary),
        VF(T, UseInvoiceTemplate),
        VF(T, AutoPrintInvoice),
        VF(T, TotalRoundAmount),
        VF(T, TotalRoundMethod),
        VF(T, AutoSearchItem),
        VF(T, SearchItemName),
        VF(T, AutoSelectTable),
        VF(T, ShowRemoveItem),
        VF(T, OnlyAdminsCanRemoveItem),
        VF(T, RemoveAllItemsOnePress),
        VF(T, CanRemoveNotifiedItems),
        VF(T, ShowRefundItem),
        VF(T, OnlyAdminsCanRefundItem),
        VF(T, ShowNoteItem),
        VF(T, OnlyAdminsCanNoteItem),
        VF(T, ShowChangePrice),
        VF(T, OnlyAdminsCanChangePrice),
        VF(T, CPAllowNegativePrices),
        VF(T, ShowChangeQty),
        VF(T, ShowRemoveModifier),
        VF(T, OnlyAdminsCanRemoveModifier),
        VF(T, ShowChitNumber),
        VF(T, ShowDailyTotals),
        VF(T, UseClientAccounts),
        VF(T, DefaultCAccountLimit),
        VF(T, ShowOpenCashDrawer),
        VF(T, OnlyAdminsOpenCashDrawer),
        VF(T, ShowMoreButton),
        VF(T, ClearAmountPaid),
        VF(T, ClearAmountPaidCash),
        VF(T, AlwaysMultiPayments),
        VF(T, AutoChooseDefPmntMethod),
        VF(T, TillLocation),
        VF(T, TillStartServer),
        VF(T, ShowListOfOrders),
        VF(T, ZOutPrintMode),
        VF(T, XZOutShowOrderTypesForPayMeth),
        VF(T, XZOutShowDepositsForPayMeth),
        VF(T, LoginByPasswordOnly),
        VF(T, ShowBackupDataOption),
        VF(T, ShowUploadSalesDataOption),
        VF(T, UseSalesLocations),
        VF(T, UseInventoryModule),
        VF(T, InvMethod),
        VF(T, InvQtyFormat),
        VF(T, AllowSellWithZeroQty),
        VF(T, SpreadDiscount),
        VF(T, UnlimitedPropagation),
        VF(T, EmailFromAddress),
        VF(T, EmailFromName),
        VF(T, SMTPServer),
        VF(T, EmailDoAuth),
        VF(T, EmailUserName),
        VF(T, EmailPassword),
        VF(T, UseBarcodeReader),
        VF(T, BarcodeReaderLDN),
        VF(T, LoginEmplBarcodeCard),
        VF(T, UseBarcodeReaderForClientCards),
        VF(T, PriceInBarcode),
        VF(T, BarcodeDigitsAfterDecimal),
        VF(T, Is18DigitsBarcode),
        VF(T, BarcodeQtyOne),
        VF(T, ProcVarLenBarcodes),
        VF(T, UseMSR),
        VF(T, MSRLDN),
        VF(T, LoginEmplSwipeCard),
        VF(T, UseMSRForClientCards),
        VF(T, UseCallerID),
        VF(T, CallerIDComPort),
        VF(T, CallerIDComSpeed),
        VF(T, CallerIDDevice),
        VF(T, CallerIDInitCmd),
        VF(T, ProcessCreditCards),
        VF(T, CCGateway),
        VF(T, ReadCardsByMSR),
        VF(T, CCAllowManualEntry),
        VF(T, CCAcceptOffline),
        VF(T, CCAPILoginID),
        VF(T, CCTransKey),
        VF(T, CCMarketType),
        VF(T, CCIsTestMode),
        VF(T, CCPOSTtoURL),
        VF(T, CCMerchantID),
        VF(T, CCTerminalID),
        VF(T, CCPadType),
        VF(T, CCSecureDevice),
        VF(T, CCCOMPort),
        VF(T, CCHostList),
        VF(T, CCClientServerPassword),
        VF(T, MidnightMinutes),
        VF(T, ItemCField1Name),
        VF(T, ItemCField2Name),
        VF(T, ItemCField3Name),
        VF(T, ItemCField4Name),
        VF(T, ItemCField5Name),
        VF(T, ItemCField6Name),
        VF(T, ItemCField7Name),
        VF(T, ItemCField8Name),
        VF(T, ItemCField9Name),
        VF(T, UseGiftCards),
        VF(T, SetClientDiscountOnTurnover),
        VF(T, UseLoyaltyPointsProgram),
        VF(T, CurrToPointsRate),
        VF(T, AccExportType),
        VF(T, AccountTax),
        VF(T, AccountTax2),
        VF(T, AccountTax3),
        VF(T, AccountTax4),
        VF(T, AccountSales),
        VF(T, AccountServiceCharge),
        VF(T, AccountInvAsset),
        VF(T, AccountCOGS),
        VF(T, AccountAR),
        VF(T, AccountAP),
        VF(T, TaxVendorName),
        VF(T, Tax2VendorName),
        VF(T, Tax3VendorName),
        VF(T, Tax4VendorName),
    };
    return f;
}

// Pairs a key text with a pointer to an optional font member, so one loop reads or writes every
// font as a whole.
struct FontField
{
    const char* key;
    std::optional<TFontSettings> TPrefs::*member;
};
// Pairs a key text with a pointer to a colour member; these go through readColor and writeColor,
// which keep the signed 32-bit form such as clWindow.
struct ColorField
{
    const char* key;
    qint32 TPrefs::*member;
};
// The key text is the member name stringified by #name, so key and member cannot drift apart, and
// a name that is not a TPrefs member of the right type fails to compile at &TPrefs::name.
#define FF(name)                                                                                             \
    FontField                                                                                                \
    {                                                                                                        \
#name, &TPrefs::name                                                                                 \
    }
// The same pairing for colour members, which must be qint32.
#define CF(name)                                                                                             \
    ColorField                                                                                               \
    {                                                                                                        \
#name, &TPrefs::name                                                                                 \
    }

// The nine font keys of "Main".
const std::vector<FontField>& fontFields()
{
    static const std::vector<FontField> f = {
        FF(OrdersOpenNormalFont), FF(OrdersOpenSelFont),     FF(OrdersClosedNormalFont),
        FF(OrdersClosedSelFont),  FF(OrderOrderedItemsFont), FF(OrderTotalSummaryFont),
        FF(OrderGrandTotalFont),  FF(OrderFlaggedItemsFont), FF(KitchenBarItemsFont),
    };
    return f;
}

// The five fill colour keys of "Main".
const std::vector<ColorField>& colorFields()
{
    static const std::vector<ColorField> f = {
        CF(OrdersOpenNormalFillColor), CF(OrdersOpenSelFillColor), CF(OrdersClosedNormalFillColor),
        CF(OrdersClosedSelFillColor),  CF(OrderFlaggedItemsColor),
    };
    return f;
}

// The TGlobals members of "Main" other than the main window values; readMain reads this table
// before windowFields, and PrefsValue searches it.
const std::vector<Field<TGlobals>>& mainFields()
{
    using T = TGlobals;
    static const std::vector<Field<T>> f = {
        VF(T, UseTouchScreen),
        VF(T, ShowPropertyName),
        VF(T, ShowPropertyLogo),
        VF(T, HideMainMenu),
        VF(T, UseIndividualTips),
        VF(T, ApplyWaitressTipsRate),
        VF(T, ShowKitchenBarButton),
        VF(T, ShowMoreForNonAdmins),
        VF(T, CloseOrderAfterPrint),
        VF(T, LogOffAfterCloseOrder),
        VF(T, LogOffAfterPrintNotifs),
        VF(T, OnlyAdminsCanCloseOrder),
        VF(T, PrintBillBeforeCloseOrder),
        VF(T, PrintBillAfterCloseOrder),
        VF(T, PrintInvoiceAfterCloseOrder),
        VF(T, PrintNotifsAfterPrintBill),
        VF(T, PrintNotifsBeforeCloseOrder),
        VF(T, AskForCloseOrder),
        VF(T, AskForPrintBillAfterCloseOrder),
        VF(T, SortItemsByName),
        VF(T, ShowDeleteOrder),
        VF(T, OnlyAdminsCanDeleteOrder),
        VF(T, ShowRefundOrder),
        VF(T, ShowClosedOrders),
        VF(T, WorkerCanSeeOwnOrders),
        VF(T, AdminsCanSeeAllOrders),
        VF(T, AutoClockIn),
        VF(T, AutoClockInOnLogon),
        VF(T, AutoClockOutOnLogoff),
        VF(T, OnlyAdminCanSeeAllShifts),
        VF(T, ItemIconWidth),
        VF(T, ItemIconHeight),
        VF(T, KitchenBarNewItemsSound),
        VF(T, FTPSite),
        VF(T, FTPPort),
        VF(T, FTPUserName),
        VF(T, FTPUserPassword),
        VF(T, FTPRemoteFolder),
        VF(T, FTPFileName),
        VF(T, ShowChart),
    };
    return f;
}

// Main window values: read after the other "Main" values, and applied at once by the shell.
const std::vector<Field<TGlobals>>& windowFields()
{
    using T = TGlobals;
    static const std::vector<Field<T>> f = {
        VF(T, ToolbarStandard),
        VF(T, ToolbarHeader),
        VF(T, ToolbarStatus),
        VF(T, FullScreen),
        VF(T, Language),
        VF(T, ThemeName),
        VF(T, OrderFilterPeriod),
        VF(T, OrderItemsViewsType),
        VF(T, OrderItemCatsViewsType),
    };
    return f;
}

// Property values read and written as they stand; the tax and tips rates follow their switches.
const std::vector<Field<TBillConfig>>& poleFields()
{
    using T = TBillConfig;
    static const std::vector<Field<T>> f = {
        VF(T, UsePole),     VF(T, PoleConMethod),    VF(T, PoleLDN),
        VF(T, PoleCOMPort), VF(T, PoleCommandGroup), VF(T, PoleOnFlagged),
    };
    return f;
}

// The printer and bill layout members. They are kept apart from the pole table so that
// ReadAllSettings can read each at its own point.
const std::vector<Field<TBillConfig>>& printerFields()
{
    using T = TBillConfig;
    static const std::vector<Field<T>> f = {
        VF(T, BillPrinterName),
        VF(T, PrinterType),
        VF(T, UseCashDrawer),
        VF(T, CashDrawerLDN),
        VF(T, CashDrawerMode),
        VF(T, IsFiscalPrinter),
        VF(T, FiscPrinterInterface),
        VF(T, UseTrainingMode),
        VF(T, COMPort),
        VF(T, AdminPassword),
        VF(T, ServerURL),
        VF(T, AccessCode),
        VF(T, CharsCount),
        VF(T, BillCopies),
        VF(T, BillFont),
        VF(T, AutocutBill),
        VF(T, CuttingRate),
        VF(T, PrintInCenter),
        VF(T, UseAltPrnModule),
        VF(T, UseHTMLPrnModule),
        VF(T, MarginTop),
        VF(T, MarginLeft),
        VF(T, MarginBottom),
        VF(T, MarginRight),
        VF(T, MaxItemNameLen),
        VF(T, WrapItemNames),
        VF(T, ShowLogo),
        VF(T, StretchLogo),
        VF(T, ShowMenuItems),
        VF(T, ShowCategories),
        VF(T, CalcQtyForCats),
        VF(T, ShowQuantity),
        VF(T, ShowPrice),
        VF(T, ShowFreeModifiers),
        VF(T, ShowMenuItemIcons),
        VF(T, IconScaleFactor),
        VF(T, ShowTimeAdded),
        VF(T, ShowTaxName),
        VF(T, ShowAltName),
        VF(T, ShowNote),
        VF(T, ShowNotesForItems),
        VF(T, ShowName),
        VF(T, ShowDiscountedPrices),
        VF(T, PrintOnlyNewItems),
        VF(T, ShowPricesForItems),
    };
    return f;
}

// The keys of section "CashDrawer".
const std::vector<Field<TCashDrawerSettings>>& cashDrawerFields()
{
    using T = TCashDrawerSettings;
    static const std::vector<Field<T>> f = {
        VF(T, ConMethod), VF(T, CommandText), VF(T, CommandFormat), VF(T, LDN), VF(T, ComPort),
    };
    return f;
}

} // namespace

// Fonts and the turnover list are replaced outright, while colours fall back to the member's
// current value.
void TPrefs::read(const TBrenloMemIniFile& ini)
{
    readFields(ini, kMain, *this, prefsFields());
    // readFont gives unset for a missing or unparsable key, so the member loses any font it held
    // and the window keeps its design font.
    for (const FontField& f : fontFields())
        this->*f.member = ini.readFont(kMain, QString::fromLatin1(f.key));
    // Colours keep their current value when the key is missing.
    for (const ColorField& f : colorFields())
        this->*f.member = ini.readColor(kMain, QString::fromLatin1(f.key), this->*f.member);
    TurnoverDiscount = ini.readTurnoverDiscount(kMain, QStringLiteral("TurnoverDiscount"));
}

// Writes the same keys that read loads; an unset font goes through writeFont, which removes the
// key.
void TPrefs::write(TBrenloMemIniFile& ini) const
{
    writeFields(ini, kMain, *this, prefsFields());
    for (const FontField& f : fontFields())
        ini.writeFont(kMain, QString::fromLatin1(f.key), this->*f.member);
    for (const ColorField& f : colorFields())
        ini.writeColor(kMain, QString::fromLatin1(f.key), this->*f.member);
    ini.writeTurnoverDiscount(kMain, QStringLiteral("TurnoverDiscount"), TurnoverDiscount);
}

// Reads only the pole table; the section parameter lets the kitchen and bar printer sections use
// the same keys.
void TBillConfig::readPole(const TBrenloMemIniFile& ini, const QString& section)
{
    readFields(ini, section, *this, poleFields());
}

void TBillConfig::readPrinter(const TBrenloMemIniFile& ini, const QString& section)
{
    readFields(ini, section, *this, printerFields());
}

// Writes the pole and printer keys together into one section; WriteAllSettings does not call this.
void TBillConfig::write(TBrenloMemIniFile& ini, const QString& section) const
{
    writeFields(ini, section, *this, poleFields());
    writeFields(ini, section, *this, printerFields());
}

void TCashDrawerSettings::read(const TBrenloMemIniFile& ini)
{
    readFields(ini, kCashDrawer, *this, cashDrawerFields());
}

void TCashDrawerSettings::write(TBrenloMemIniFile& ini) const
{
    writeFields(ini, kCashDrawer, *this, cashDrawerFields());
}

// Both tables come from "Main", mainFields first and then windowFields.
void TGlobals::readMain(const TBrenloMemIniFile& ini)
{
    readFields(ini, kMain, *this, mainFields());
    readFields(ini, kMain, *this, windowFields());
}

void TGlobals::writeMain(TBrenloMemIniFile& ini) const
{
    writeFields(ini, kMain, *this, mainFields());
    writeFields(ini, kMain, *this, windowFields());
}

// Assigning through the TPropSettings reference replaces only the base part and leaves every
// TGlobals member of its own as it was. Takepayment is true when its key is missing.
void TGlobals::readPropSettings(const TBrenloMemIniFile& ini)
{
    static_cast<TPropSettings&>(*this) = LoadPropSettings(ini);
    Takepayment = ini.readBool(kPropSettings, QStringLiteral("Takepayment"), true);
}

// Each singleton is a function-local static, created on its first call and kept until the process
// exits.
TPrefs& Prefs()
{
    static TPrefs p;
    return p;
}

TGlobals& Globals()
{
    static TGlobals g;
    return g;
}

// The store is built with the default, empty file name argument.
TBrenloMemIniFile& Settings()
{
    static TBrenloMemIniFile s;
    return s;
}

void ReadAllSettings(const TBrenloMemIniFile& ini)
{
    // Globals() is updated in place, unlike Prefs(), which is reset further down.
    TGlobals& g = Globals();
    g.DontShow = ini.readBool(kWelcome, QStringLiteral("DontShow"), false);
    g.readPropSettings(ini);
    // The titles copy Name and LogoPath from the property values just read, so readPropSettings
    // must come first; later changes to Name leave these copies as they are.
    g.TitleName = g.Name;
    g.TitleLogoPath = g.LogoPath;
    g.readMain(ini);
    g.BillConfig.readPole(ini);
    // Resetting to a fresh TPrefs means a missing key takes the member's declared default, even
    // for colours, which fall back to the current value. For example, a missing
    // OrdersOpenNormalFillColor becomes clWindow rather than what an earlier read left there.
    Prefs() = TPrefs();
    Prefs().read(ini);
    g.CashDrawer.read(ini);
    g.BillConfig.readPrinter(ini);
    // Runs last, so the money format is computed from the currency values just read.
    ApplyMoneyFormat();
}

// Writes the process singletons.
void WriteAllSettings(TBrenloMemIniFile& ini)
{
    WriteAllSettings(ini, Prefs(), Globals());
}

// Writes "Main" (the globals, then the prefs), Takepayment and "CashDrawer". The other property
// values and the bill configuration stay in the store as they are.
void WriteAllSettings(TBrenloMemIniFile& ini, const TPrefs& prefs, const TGlobals& g)
{
    g.writeMain(ini);
    ini.writeBool(kPropSettings, QStringLiteral("Takepayment"), g.Takepayment);
    prefs.write(ini);
    g.CashDrawer.write(ini);
}

void ApplyMoneyFormat()
{
    SetCurrentMoneyFormat(MoneyFormatOf(Globals()));
}

// The first valid value wins: the Prefs table, then the Globals main and window tables, then
// Takepayment, then PropSettingsValue, so a key found in several places resolves to the earliest.
// The fonts, colours, TurnoverDiscount, BillConfig and CashDrawer members are in none of the
// tables searched here, so their keys reach PropSettingsValue.
QVariant PrefsValue(const QString& key)
{
    for (const auto* fields : {&prefsFields()})
        if (QVariant v = fieldValue(Prefs(), *fields, key); v.isValid()) return v;
    for (const auto* fields : {&mainFields(), &windowFields()})
        if (QVariant v = fieldValue(Globals(), *fields, key); v.isValid()) return v;
    // Takepayment sits in no table, so it is matched here by hand, ignoring letter case.
    if (key.compare(QLatin1String("Takepayment"), Qt::CaseInsensitive) == 0) return Globals().Takepayment;
    return PropSettingsValue(Globals(), key);
}

} // namespace velmora
