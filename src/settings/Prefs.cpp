#include "settings/Prefs.h"

#include "core/Money.h"

#include <variant>

namespace velmora {

namespace {

const QString kMain = QStringLiteral("Main");
const QString kPropSettings = QStringLiteral("PropSettings");
const QString kWelcome = QStringLiteral("Welcome");
const QString kCashDrawer = QStringLiteral("CashDrawer");

// One typed key of a holder: the member is named as the key, its initial value is the default.
template <class T> struct Field
{
    const char* key;
    std::variant<bool T::*, int T::*, double T::*, QString T::*> member;
};
#define VF(T, name)                                                                                          \
    Field<T>                                                                                                 \
    {                                                                                                        \
#name, &T::name                                                                                      \
    }

template <class T>
void readFields(const TBrenloMemIniFile& ini, const QString& section, T& obj,
                const std::vector<Field<T>>& fields)
{
    static const T defaults{};
    for (const Field<T>& f : fields) {
        const QString key = QString::fromLatin1(f.key);
        std::visit(
            [&](auto m) {
                using V = std::remove_reference_t<decltype(obj.*m)>;
                if constexpr (std::is_same_v<V, bool>)
                    obj.*m = ini.readBool(section, key, defaults.*m);
                else if constexpr (std::is_same_v<V, int>)
                    obj.*m = ini.readInteger(section, key, defaults.*m);
                else if constexpr (std::is_same_v<V, double>)
                    obj.*m = ini.readFloat(section, key, defaults.*m);
                else
                    obj.*m = ini.readString(section, key, defaults.*m);
            },
            f.member);
    }
}

template <class T>
void writeFields(TBrenloMemIniFile& ini, const QString& section, const T& obj,
                 const std::vector<Field<T>>& fields)
{
    for (const Field<T>& f : fields) {
        const QString key = QString::fromLatin1(f.key);
        std::visit(
            [&](auto m) {
                using V = std::remove_cvref_t<decltype(obj.*m)>;
                if constexpr (std::is_same_v<V, bool>)
                    ini.writeBool(section, key, obj.*m);
                else if constexpr (std::is_same_v<V, int>)
                    ini.writeInteger(section, key, obj.*m);
                else if constexpr (std::is_same_v<V, double>)
                    ini.writeFloat(section, key, obj.*m);
                else
                    ini.writeString(section, key, obj.*m);
            },
            f.member);
    }
}

template <class T> QVariant fieldValue(const T& obj, const std::vector<Field<T>>& fields, const QString& key)
{
    for (const Field<T>& f : fields)
        if (key.compare(QLatin1String(f.key), Qt::CaseInsensitive) == 0)
            return std::visit([&](auto m) { return QVariant::fromValue(obj.*m); }, f.member);
    return {};
}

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

struct FontField
{
    const char* key;
    std::optional<TFontSettings> TPrefs::*member;
};
struct ColorField
{
    const char* key;
    qint32 TPrefs::*member;
};
#define FF(name)                                                                                             \
    FontField                                                                                                \
    {                                                                                                        \
#name, &TPrefs::name                                                                                 \
    }
#define CF(name)                                                                                             \
    ColorField                                                                                               \
    {                                                                                                        \
#name, &TPrefs::name                                                                                 \
    }

const std::vector<FontField>& fontFields()
{
    static const std::vector<FontField> f = {
        FF(OrdersOpenNormalFont), FF(OrdersOpenSelFont),     FF(OrdersClosedNormalFont),
        FF(OrdersClosedSelFont),  FF(OrderOrderedItemsFont), FF(OrderTotalSummaryFont),
        FF(OrderGrandTotalFont),  FF(OrderFlaggedItemsFont), FF(KitchenBarItemsFont),
    };
    return f;
}

const std::vector<ColorField>& colorFields()
{
    static const std::vector<ColorField> f = {
        CF(OrdersOpenNormalFillColor), CF(OrdersOpenSelFillColor), CF(OrdersClosedNormalFillColor),
        CF(OrdersClosedSelFillColor),  CF(OrderFlaggedItemsColor),
    };
    return f;
}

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
const std::vector<Field<TGlobals>>& propFields()
{
    using T = TGlobals;
    static const std::vector<Field<T>> f = {
        VF(T, Takepayment),
        VF(T, Name),
        VF(T, Adr),
        VF(T, City),
        VF(T, ZIP),
        VF(T, Phone),
        VF(T, Fax),
        VF(T, StateId),
        VF(T, CountryId),
        VF(T, LogoPath),
        VF(T, TaxesAreIncluded),
        VF(T, IncludedOnSubtotal),
        VF(T, CalcTax),
        VF(T, TaxName),
        VF(T, CalcTax2),
        VF(T, TaxName2),
        VF(T, CalcTax3),
        VF(T, ExemLimit3),
        VF(T, TaxName3),
        VF(T, CalcTax4),
        VF(T, ExemLimit4),
        VF(T, TaxName4),
        VF(T, TaxRateFormat),
        VF(T, CalcTips),
        VF(T, TipsName),
        VF(T, TipsAreTaxable),
        VF(T, TipsVATID),
        VF(T, TipsExemLimit),
        VF(T, TipsAreDiscountable),
        VF(T, CurrencySign),
        VF(T, SecondCurrencySign),
        VF(T, SecondCurrencyRate),
        VF(T, CurrencyAlign),
        VF(T, CurrencyFormat),
    };
    return f;
}

const std::vector<Field<TGlobals>>& propSwitchedFields()
{
    using T = TGlobals;
    static const std::vector<Field<T>> f = {
        VF(T, TaxRate),  VF(T, TaxRate2), VF(T, TaxFormula2), VF(T, ExemLimit2),
        VF(T, TaxRate3), VF(T, TaxRate4), VF(T, TipsRate),    VF(T, TipsCalcMethod),
    };
    return f;
}

const std::vector<Field<TBillConfig>>& poleFields()
{
    using T = TBillConfig;
    static const std::vector<Field<T>> f = {
        VF(T, UsePole),     VF(T, PoleConMethod),    VF(T, PoleLDN),
        VF(T, PoleCOMPort), VF(T, PoleCommandGroup), VF(T, PoleOnFlagged),
    };
    return f;
}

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

const std::vector<Field<TCashDrawerSettings>>& cashDrawerFields()
{
    using T = TCashDrawerSettings;
    static const std::vector<Field<T>> f = {
        VF(T, ConMethod), VF(T, CommandText), VF(T, CommandFormat), VF(T, LDN), VF(T, ComPort),
    };
    return f;
}

QString signWithBlank(const QString& sign, int align)
{
    if (sign.isEmpty()) return sign;
    return align == 1 ? sign + QLatin1Char(' ') : QLatin1Char(' ') + sign;
}

} // namespace

void TPrefs::read(const TBrenloMemIniFile& ini)
{
    readFields(ini, kMain, *this, prefsFields());
    for (const FontField& f : fontFields())
        this->*f.member = ini.readFont(kMain, QString::fromLatin1(f.key));
    // Colours keep their current value when the key is missing.
    for (const ColorField& f : colorFields())
        this->*f.member = ini.readColor(kMain, QString::fromLatin1(f.key), this->*f.member);
    TurnoverDiscount = ini.readTurnoverDiscount(kMain, QStringLiteral("TurnoverDiscount"));
}

void TPrefs::write(TBrenloMemIniFile& ini) const
{
    writeFields(ini, kMain, *this, prefsFields());
    for (const FontField& f : fontFields())
        ini.writeFont(kMain, QString::fromLatin1(f.key), this->*f.member);
    for (const ColorField& f : colorFields())
        ini.writeColor(kMain, QString::fromLatin1(f.key), this->*f.member);
    ini.writeTurnoverDiscount(kMain, QStringLiteral("TurnoverDiscount"), TurnoverDiscount);
}

void TBillConfig::readPole(const TBrenloMemIniFile& ini, const QString& section)
{
    readFields(ini, section, *this, poleFields());
}

void TBillConfig::readPrinter(const TBrenloMemIniFile& ini, const QString& section)
{
    readFields(ini, section, *this, printerFields());
}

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

QString TGlobals::CurrencySignText() const
{
    return signWithBlank(CurrencySign, CurrencyAlign);
}
QString TGlobals::SecondCurrencySignText() const
{
    return signWithBlank(SecondCurrencySign, CurrencyAlign);
}
double TGlobals::MoneyFactor() const
{
    return velmora::MoneyFactor(CurrencyFormat);
}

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

void TGlobals::readPropSettings(const TBrenloMemIniFile& ini)
{
    readFields(ini, kPropSettings, *this, propFields());
    readFields(ini, kPropSettings, *this, propSwitchedFields());
    if (!CalcTax) TaxRate = 0;
    if (!CalcTax2) {
        TaxRate2 = 0;
        TaxFormula2 = 0;
        ExemLimit2 = 0;
    }
    if (!CalcTax3) TaxRate3 = 0;
    if (!CalcTax4) TaxRate4 = 0;
    if (!CalcTips) {
        TipsRate = 0;
        TipsCalcMethod = 0;
    }
    CurrencyDenominations = ini.readString(kPropSettings, QStringLiteral("CurrencyDenominations"),
                                           DefaultCurrencyDenominations(CountryId, CurrencySign));
}

void TGlobals::writePropSettings(TBrenloMemIniFile& ini) const
{
    writeFields(ini, kPropSettings, *this, propFields());
    writeFields(ini, kPropSettings, *this, propSwitchedFields());
    ini.writeString(kPropSettings, QStringLiteral("CurrencyDenominations"), CurrencyDenominations);
}

QString DefaultCurrencyDenominations(int countryId, const QString& currencySign)
{
    switch (countryId) {
    case 15:
        return QStringLiteral("100;50;20;10;5;2;1;0.5;0.2;0.1;0.05");
    case 103:
        return QStringLiteral("100000;50000;20000;10000;5000;1000;500;200;100;50;25");
    case 117:
        return QStringLiteral("20;10;5;1;0.5;0.25;0.1;0.05;0.02;0.01;0.005");
    case 124:
    case 202:
        return QStringLiteral("1000;200;100;50;20;10;5;2;1;0.5;0.2;0.1;0.05;0.01");
    case 129:
        return QStringLiteral("100;50;10;5;1;0.5;0.2;0.1;0.05");
    case 130:
        return QStringLiteral("500;100;50;20;10;5;2;1;0.50;0.25;0.1;0.05;0.02;0.01");
    case 169:
        return QStringLiteral("1000;500;200;100;50;20;10;5;1;0.25;0.1;0.05;0.01");
    case 221:
        return QStringLiteral("100;50;20;10;5;2;1;0.5;0.2;0.1;0.05;0.02;0.01");
    default:
        break;
    }
    if (currencySign.contains(QChar(0x20AC)) || currencySign.toUpper().contains(QStringLiteral("EUR")))
        return QStringLiteral("500;100;50;20;10;5;2;1;0.5;0.20;0.10;0.05;0.02;0.01");
    return QStringLiteral("100;50;20;10;5;2;1;0.5;0.25;0.1;0.05;0.01");
}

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

TBrenloMemIniFile& Settings()
{
    static TBrenloMemIniFile s;
    return s;
}

void ReadAllSettings(const TBrenloMemIniFile& ini)
{
    TGlobals& g = Globals();
    g.DontShow = ini.readBool(kWelcome, QStringLiteral("DontShow"), false);
    g.readPropSettings(ini);
    g.readMain(ini);
    g.BillConfig.readPole(ini);
    Prefs() = TPrefs();
    Prefs().read(ini);
    g.CashDrawer.read(ini);
    g.BillConfig.readPrinter(ini);
    ApplyMoneyFormat();
}

void WriteAllSettings(TBrenloMemIniFile& ini)
{
    WriteAllSettings(ini, Prefs(), Globals());
}

void WriteAllSettings(TBrenloMemIniFile& ini, const TPrefs& prefs, const TGlobals& g)
{
    g.writeMain(ini);
    ini.writeBool(kPropSettings, QStringLiteral("Takepayment"), g.Takepayment);
    prefs.write(ini);
    g.CashDrawer.write(ini);
}

void ApplyMoneyFormat()
{
    const TGlobals& g = Globals();
    MoneyFormat f;
    f.currencyFormat = g.CurrencyFormat;
    f.currencySign = g.CurrencySign; // FormatMoney puts the blank itself
    f.currencyAlign = g.CurrencyAlign;
    SetCurrentMoneyFormat(f);
}

QVariant PrefsValue(const QString& key)
{
    for (const auto* fields : {&prefsFields()})
        if (QVariant v = fieldValue(Prefs(), *fields, key); v.isValid()) return v;
    for (const auto* fields : {&mainFields(), &windowFields(), &propFields(), &propSwitchedFields()})
        if (QVariant v = fieldValue(Globals(), *fields, key); v.isValid()) return v;
    if (key.compare(QLatin1String("CurrencyDenominations"), Qt::CaseInsensitive) == 0)
        return Globals().CurrencyDenominations;
    return {};
}

} // namespace velmora
