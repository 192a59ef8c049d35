// The typed settings of the workstation.
//
// Three holders, all filled by ReadAllSettings() from the one store (Settings()) at start:
//  - TPrefs (Prefs()): the keys of section "Main" edited by the Preferences window. Every member
//    is named exactly as its key, and its initial value is the key's default.
//  - TGlobals (Globals()): the process-wide values: the other "Main" keys, the property values of
//    section "PropSettings" (its TPropSettings base, which logic takes as a parameter),
//    "Welcome"/"DontShow", and the bill configuration ("frmBillConfig") and cash drawer
//    ("CashDrawer") sections. Members are named as their keys too.
//  - keys read where they are used (login window, orders-list filters, grid layouts, ...) go
//    straight to Settings() with readX(section, key, default).
// Nothing here is written to disk during the run: WriteAllSettings() puts the values back into the
// store at exit, and SaveSettingsFile() (SettingsFile.h) seals and stores it.
#pragma once

#include "settings/BrenloMemIniFile.h"
#include "settings/PropSettings.h"

#include <QString>
#include <QVariant>
#include <optional>

namespace velmora {

// Colours: 0xFF0000nn is system colour nn, anything else 0x00BBGGRR.
inline constexpr qint32 clWindow = qint32(0xFF000005);
inline constexpr qint32 clBtnFace = qint32(0xFF00000F);

class TPrefs
{
public:
    // General
    bool UseTables = true;
    bool ShowHelpButtons = true;
    bool UseWebServer = false;

    // Order
    bool ShowFlaggedOrders = false;
    int WindowAfterCloseOrder = 0; // 0 order, 1 orders, 2 clients, 3 table choice
    bool PrintBillsForCashOrders = false;
    bool GroupSameItems = true;
    bool AskForPrintBill = false;

    // Order buttons
    bool ShowDiscountField = true;
    bool ShowChooseDiscount = true;
    bool CanTypeDiscount = true;
    bool ShowChooseWaitress = false;
    bool ShowOrderTypeButton = true;
    bool ShowClientTypeButton = false;
    bool ShowTaxFreeButton = true;
    bool ShowPrintBillButton = true;
    bool AllowCurrencyDiscounts = true;
    bool ShowPrintInvoiceButton = true;
    bool ShowDocProduced = true;
    bool AwaysNewOrder = false;
    bool ShowItemCodeField = true;

    // Order details
    bool AutoResetOrderNo = false;
    int OrderNoResetPeriod = 0; // 0 year, 1 month, 2 week, 3 day
    QString OrderNoFormat = QStringLiteral("0");
    QString ClientTypeOrderNoFormat = QStringLiteral("0");
    bool ShowChooseItemQty = false;
    bool ClearItemQty = false;
    bool ShowItemsCats = true;
    bool ShowItemsCatsLeft = false;
    bool ShowItemBtnsLeft = false;
    QString InvoiceCustomSummary;
    bool UseInvoiceTemplate = false;
    bool AutoPrintInvoice = false;
    double TotalRoundAmount = 0; // 0: no rounding
    int TotalRoundMethod = 0;    // 0 nearest, 1 down
    bool AutoSearchItem = false;
    bool SearchItemName = false;
    bool AutoSelectTable = true;

    // Item buttons
    bool ShowRemoveItem = true;
    bool OnlyAdminsCanRemoveItem = true;
    bool RemoveAllItemsOnePress = false;
    bool CanRemoveNotifiedItems = true;
    bool ShowRefundItem = true;
    bool OnlyAdminsCanRefundItem = true;
    bool ShowNoteItem = true;
    bool OnlyAdminsCanNoteItem = true;
    bool ShowChangePrice = true;
    bool OnlyAdminsCanChangePrice = true;
    bool CPAllowNegativePrices = false;
    bool ShowChangeQty = true;
    bool ShowRemoveModifier = true;
    bool OnlyAdminsCanRemoveModifier = true;

    // Orders list
    bool ShowChitNumber = false;
    bool ShowDailyTotals = false;

    // Clients and take payment
    bool UseClientAccounts = true;
    int DefaultCAccountLimit = 0;
    bool ShowOpenCashDrawer = true;
    bool OnlyAdminsOpenCashDrawer = false;
    bool ShowMoreButton = true;
    bool ClearAmountPaid = false;
    bool ClearAmountPaidCash = false;
    bool AlwaysMultiPayments = false;
    bool AutoChooseDefPmntMethod = true;

    // Fonts (unset: the window keeps its own design font) and fill colours
    std::optional<TFontSettings> OrdersOpenNormalFont;
    std::optional<TFontSettings> OrdersOpenSelFont;
    std::optional<TFontSettings> OrdersClosedNormalFont;
    std::optional<TFontSettings> OrdersClosedSelFont;
    std::optional<TFontSettings> OrderOrderedItemsFont;
    std::optional<TFontSettings> OrderTotalSummaryFont;
    std::optional<TFontSettings> OrderGrandTotalFont;
    std::optional<TFontSettings> OrderFlaggedItemsFont;
    std::optional<TFontSettings> KitchenBarItemsFont;
    qint32 OrdersOpenNormalFillColor = clWindow;
    qint32 OrdersOpenSelFillColor = 0;
    qint32 OrdersClosedNormalFillColor = clBtnFace;
    qint32 OrdersClosedSelFillColor = 0;
    qint32 OrderFlaggedItemsColor = clBtnFace;

    // Shifts
    int TillLocation = 0; // 0 workstation's cash drawer, 1 server's change apron
    bool TillStartServer = false;
    bool ShowListOfOrders = false;
    int ZOutPrintMode = 0; // 0 ask, 1 yes, 2 no
    bool XZOutShowOrderTypesForPayMeth = false;
    bool XZOutShowDepositsForPayMeth = false;
    bool LoginByPasswordOnly = false;

    // End of day
    bool ShowBackupDataOption = true;
    bool ShowUploadSalesDataOption = false;

    // Menu items
    bool UseSalesLocations = false;

    // Inventory
    bool UseInventoryModule = true;
    int InvMethod = 0; // 0 weighted average, 1 FIFO, 2 LIFO
    QString InvQtyFormat = QStringLiteral("0.000");
    bool AllowSellWithZeroQty = true;
    bool SpreadDiscount = true;
    bool UnlimitedPropagation = false;

    // E-mail
    QString EmailFromAddress;
    QString EmailFromName = QStringLiteral("<propertyname>");
    QString SMTPServer;
    bool EmailDoAuth = false;
    QString EmailUserName;
    QString EmailPassword;

    // Barcode reader
    bool UseBarcodeReader = false;
    QString BarcodeReaderLDN;
    bool LoginEmplBarcodeCard = false;
    bool UseBarcodeReaderForClientCards = false;
    bool PriceInBarcode = false;
    int BarcodeDigitsAfterDecimal = 4;
    bool Is18DigitsBarcode = false;
    bool BarcodeQtyOne = false;
    bool ProcVarLenBarcodes = false;

    // Magnetic card reader
    bool UseMSR = false;
    QString MSRLDN;
    bool LoginEmplSwipeCard = false;
    bool UseMSRForClientCards = false;

    // Caller ID
    bool UseCallerID = false;
    QString CallerIDComPort = QStringLiteral("COM1");
    int CallerIDComSpeed = 9600;
    QString CallerIDDevice = QStringLiteral("modem"); // "modem" or "whozzcalling"
    QString CallerIDInitCmd = QStringLiteral("AT#CID=1");

    // Credit cards
    bool ProcessCreditCards = false;
    int CCGateway = 0; // 0 XML gateway over HTTPS, 1 NETePay
    bool ReadCardsByMSR = true;
    bool CCAllowManualEntry = true;
    bool CCAcceptOffline = false;
    QString CCAPILoginID;
    QString CCTransKey;
    QString CCMarketType = QStringLiteral("2");
    bool CCIsTestMode = true;
    QString CCPOSTtoURL = QStringLiteral("https://apitest.authorize.net/xml/v1/request.api");
    QString CCMerchantID;
    QString CCTerminalID;
    QString CCPadType = QStringLiteral("None");
    QString CCSecureDevice = QStringLiteral("PDC2");
    int CCCOMPort = 0;
    QString CCHostList;
    QString CCClientServerPassword;

    // Reports
    int MidnightMinutes = 0;

    // Item custom fields
    QString ItemCField1Name;
    QString ItemCField2Name;
    QString ItemCField3Name;
    QString ItemCField4Name;
    QString ItemCField5Name;
    QString ItemCField6Name;
    QString ItemCField7Name;
    QString ItemCField8Name;
    QString ItemCField9Name;

    // Gift cards and loyalty
    bool UseGiftCards = true;
    bool SetClientDiscountOnTurnover = false;
    TTurnoverList TurnoverDiscount; // pairs (turnover, discount percent), in list order
    bool UseLoyaltyPointsProgram = false;
    int CurrToPointsRate = 10;

    // Accounting
    int AccExportType = 0; // 0 none, 1 Brenlo Accounting, 2 QuickBooks
    QString AccountTax;
    QString AccountTax2;
    QString AccountTax3;
    QString AccountTax4;
    QString AccountSales;
    QString AccountServiceCharge;
    QString AccountInvAsset;
    QString AccountCOGS;
    QString AccountAR;
    QString AccountAP;
    QString TaxVendorName;
    QString Tax2VendorName;
    QString Tax3VendorName;
    QString Tax4VendorName;

    // Derived: the full barcode length and the length of the position-based part of a
    // weighed-item barcode.
    int BarcodeLength() const { return Is18DigitsBarcode ? 18 : 13; }
    int BarcodePosLength() const { return Is18DigitsBarcode ? 11 : 6; }
    double TurnoverDiscountFor(double turnover) const
    {
        return velmora::TurnoverDiscountFor(TurnoverDiscount, turnover);
    }

    void read(const TBrenloMemIniFile& ini);  // section "Main"
    void write(TBrenloMemIniFile& ini) const; // section "Main"
};

// Section "frmBillConfig": the bill printer, pole display and bill layout. Read at start, written
// by the bill configuration window (WriteBillConfig), not at exit.
struct TBillConfig
{
    QString BillPrinterName;
    int PrinterType = 1;
    bool UseCashDrawer = false;
    QString CashDrawerLDN;
    int CashDrawerMode = 0; // 0 before printing the bill, 1 after printing, 2 on Close Order
    bool IsFiscalPrinter = false;
    QString FiscPrinterInterface = QStringLiteral("OPOS");
    bool UseTrainingMode = true;
    QString COMPort = QStringLiteral("COM1");
    QString AdminPassword = QStringLiteral("000000");
    QString ServerURL;
    QString AccessCode;
    bool UsePole = false;
    QString PoleConMethod = QStringLiteral("opos");
    QString PoleLDN;
    QString PoleCOMPort = QStringLiteral("COM1");
    QString PoleCommandGroup = QStringLiteral("CD5220");
    bool PoleOnFlagged = false;
    int CharsCount = 38;
    int BillCopies = 1;
    QString BillFont; // font text, see TFontSettings
    bool AutocutBill = false;
    int CuttingRate = 0;
    bool PrintInCenter = false;
    bool UseAltPrnModule = false;
    bool UseHTMLPrnModule = false;
    double MarginTop = 1.0;
    double MarginLeft = 1.0;
    double MarginBottom = 1.0;
    double MarginRight = 1.0;
    int MaxItemNameLen = 15;
    bool WrapItemNames = false;
    bool ShowLogo = true;
    bool StretchLogo = true;
    bool ShowMenuItems = true;
    bool ShowCategories = true;
    bool CalcQtyForCats = false;
    bool ShowQuantity = true;
    bool ShowPrice = false;
    bool ShowFreeModifiers = true;
    bool ShowMenuItemIcons = false;
    int IconScaleFactor = 50;
    bool ShowTimeAdded = false;
    bool ShowTaxName = false;
    bool ShowAltName = false;
    bool ShowNote = false;
    bool ShowNotesForItems = false;
    bool ShowName = true;
    bool ShowDiscountedPrices = false;
    bool PrintOnlyNewItems = true;
    bool ShowPricesForItems = true;

    // The kitchen and bar printers keep the same keys in sections of their own.
    void readPole(const TBrenloMemIniFile& ini, const QString& section = QStringLiteral("frmBillConfig"));
    void readPrinter(const TBrenloMemIniFile& ini, const QString& section = QStringLiteral("frmBillConfig"));
    void write(TBrenloMemIniFile& ini, const QString& section = QStringLiteral("frmBillConfig")) const;
};

// Section "CashDrawer".
struct TCashDrawerSettings
{
    QString ConMethod = QStringLiteral("opos");
    QString CommandText; // ";"-separated byte values
    QString CommandFormat = QStringLiteral("hex");
    QString LDN;
    QString ComPort = QStringLiteral("COM1");

    void read(const TBrenloMemIniFile& ini);
    void write(TBrenloMemIniFile& ini) const;
};

struct TGlobals : TPropSettings
{
    // Section "Welcome"
    bool DontShow = false;

    // Section "Main"
    bool UseTouchScreen = false;
    bool ShowPropertyName = false;
    bool ShowPropertyLogo = true;
    bool HideMainMenu = false;
    bool UseIndividualTips = false;
    bool ApplyWaitressTipsRate = false;
    bool ShowKitchenBarButton = true;
    bool ShowMoreForNonAdmins = true;
    bool CloseOrderAfterPrint = true;
    bool LogOffAfterCloseOrder = false;
    bool LogOffAfterPrintNotifs = false;
    bool OnlyAdminsCanCloseOrder = false;
    bool PrintBillBeforeCloseOrder = false;
    bool PrintBillAfterCloseOrder = false;
    bool PrintInvoiceAfterCloseOrder = false;
    bool PrintNotifsAfterPrintBill = false;
    bool PrintNotifsBeforeCloseOrder = false;
    bool AskForCloseOrder = true;
    bool AskForPrintBillAfterCloseOrder = true;
    bool SortItemsByName = false;
    bool ShowDeleteOrder = false;
    bool OnlyAdminsCanDeleteOrder = false;
    bool ShowRefundOrder = true;
    bool ShowClosedOrders = true;
    bool WorkerCanSeeOwnOrders = false;
    bool AdminsCanSeeAllOrders = false;
    bool AutoClockIn = false;
    bool AutoClockInOnLogon = false;
    bool AutoClockOutOnLogoff = false;
    bool OnlyAdminCanSeeAllShifts = false;
    int ItemIconWidth = 65;
    int ItemIconHeight = 65;
    QString KitchenBarNewItemsSound;
    QString FTPSite;
    QString FTPPort = QStringLiteral("21");
    QString FTPUserName;
    QString FTPUserPassword;
    QString FTPRemoteFolder;
    QString FTPFileName = QStringLiteral("<yyy><mm><dd>.csv");
    bool ShowChart = true;
    // Main window
    bool ToolbarStandard = true;
    bool ToolbarHeader = true;
    bool ToolbarStatus = true;
    bool FullScreen = false;
    QString Language = QStringLiteral("English");
    QString ThemeName = QStringLiteral("Brenlo");
    int OrderFilterPeriod = 0;
    int OrderItemsViewsType = 0;
    int OrderItemCatsViewsType = 2;

    // Section "PropSettings": the property values are the base; Takepayment is the only key of
    // the section written at exit.
    bool Takepayment = true;
    // The property's name and logo as read at start: folio and report titles keep them until the
    // next start, while bills and the main window follow the property window at once.
    QString TitleName;
    QString TitleLogoPath;

    TBillConfig BillConfig;
    TCashDrawerSettings CashDrawer;

    void readMain(const TBrenloMemIniFile& ini);
    void writeMain(TBrenloMemIniFile& ini) const;
    // The property, tax and currency values (LoadPropSettings) and Takepayment.
    void readPropSettings(const TBrenloMemIniFile& ini);
};

// The process singletons.
TPrefs& Prefs();
TGlobals& Globals();
TBrenloMemIniFile& Settings();

// Fills Prefs() and Globals() from the store, in the order the start-up needs, and sets the
// process money format (FormatMoney, RoundMoney) from the currency values.
void ReadAllSettings(const TBrenloMemIniFile& ini = Settings());
// Puts the values that belong to the exit back into the store (not the property values other
// than Takepayment, not the bill configuration: their windows write those when saved).
void WriteAllSettings(TBrenloMemIniFile& ini = Settings());
void WriteAllSettings(TBrenloMemIniFile& ini, const TPrefs& prefs, const TGlobals& globals);
// Recomputes the process money format from Globals() (after the property window saved).
void ApplyMoneyFormat();

// Any "P" or "G" value by key name (letter case ignored); invalid for an unknown key.
QVariant PrefsValue(const QString& key);

} // namespace velmora
