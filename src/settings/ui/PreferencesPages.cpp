// The pages of the Preferences window, in the order of its page tree.
#include "core/NumberText.h"
#include "core/Prompter.h"
#include "core/Translation.h"
#include "devices/PortChoices.h"
#include "settings/Autostart.h"
#include "settings/ui/TfrmPreferences.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTableWidget>

namespace velmora {

namespace {
QString S(const char* s)
{
    return QString::fromUtf8(s);
}

// The number fields of the pages go through the one parser, which names the field it refuses.
NumberRule notNegative(int decimals)
{
    NumberRule r;
    r.decimals = decimals;
    r.min = 0;
    return r;
}
} // namespace

void TfrmPreferences::buildGeneral()
{
    TPrefs& p = m_prefs;
    TGlobals& g = m_globals;
    QFormLayout* f = addPage(S("General"), S("pgGeneral"));
    check(f, S("UseTouchScreen"), S("Use Touch Screen"), g.UseTouchScreen);
    check(f, S("ShowPropertyName"), S("Show property name in the main window title"), g.ShowPropertyName);
    check(f, S("ShowPropertyLogo"), S("Show property logo"), g.ShowPropertyLogo);
    check(f, S("HideMainMenu"), S("Hide main menu for non-admin workers"), g.HideMainMenu);
    check(f, S("UseIndividualTips"), S("Use individual tips rate of workers"), g.UseIndividualTips);
    check(f, S("ApplyWaitressTipsRate"), S("Apply waitress tips rate"), g.ApplyWaitressTipsRate);
    check(f, S("ShowHelpButtons"), S("Show Help buttons"), p.ShowHelpButtons);
    check(f, S("UseWebServer"), S("Use internal web server"), p.UseWebServer);
    // The port is read where the server starts; it has no member of its own in the preferences.
    auto* port = new QSpinBox;
    port->setObjectName(S("spnWebServerPort"));
    port->setRange(1, 65535);
    port->setValue(m_store.readInteger(S("Main"), S("WebServerPort"), 8000));
    f->addRow(S("Web server port"), port);
    m_stores << [port, this] { m_store.writeInteger(S("Main"), S("WebServerPort"), port->value()); };
    check(f, S("ShowMoreForNonAdmins"), S("Show \"More >>\" button on the login window for non-admins"),
          g.ShowMoreForNonAdmins);
    m_autostart = new QCheckBox(S("Start with the desktop session"));
    m_autostart->setObjectName(S("chkAutostart"));
    m_autostart->setChecked(IsAutostartEnabled());
    f->addRow(m_autostart);
}

void TfrmPreferences::buildOrderPages()
{
    TPrefs& p = m_prefs;
    TGlobals& g = m_globals;
    QFormLayout* f = addPage(S("Order"), S("pgOrder"));
    check(f, S("CloseOrderAfterPrint"), S("Make Close Order after Print Bill"), g.CloseOrderAfterPrint);
    check(f, S("Takepayment"), S("Show Take Payment Window"), g.Takepayment);
    check(f, S("LogOffAfterCloseOrder"), S("Log off after Close Order"), g.LogOffAfterCloseOrder);
    check(f, S("LogOffAfterPrintNotifs"), S("Log off after Print Notifications"), g.LogOffAfterPrintNotifs);
    check(f, S("OnlyAdminsCanCloseOrder"), S("Only admins can close orders"), g.OnlyAdminsCanCloseOrder);
    check(f, S("PrintBillBeforeCloseOrder"), S("Print bill before Close Order"), g.PrintBillBeforeCloseOrder);
    check(f, S("PrintBillAfterCloseOrder"), S("Print bill after Close Order"), g.PrintBillAfterCloseOrder);
    check(f, S("PrintInvoiceAfterCloseOrder"), S("Print invoice after Close Order"),
          g.PrintInvoiceAfterCloseOrder);
    comboIndex(f, S("WindowAfterCloseOrder"), S("Window after Close Order"),
               {S("Order"), S("Orders"), S("Clients")}, p.WindowAfterCloseOrder);
    check(f, S("SortItemsByName"), S("Sort menu items by name"), g.SortItemsByName);
    check(f, S("PrintBillsForCashOrders"), S("Print bills only for orders paid by cash"),
          p.PrintBillsForCashOrders);
    check(f, S("GroupSameItems"), S("Group same items"), p.GroupSameItems);
    check(f, S("AskForPrintBill"), S("Ask before printing a bill"), p.AskForPrintBill);

    f = addPage(S("Order Buttons"), S("pgOrderButtons"));
    check(f, S("ShowDiscountField"), S("Show discount field"), p.ShowDiscountField);
    check(f, S("ShowChooseDiscount"), S("Show \"Choose Discount\" button"), p.ShowChooseDiscount);
    check(f, S("CanTypeDiscount"), S("Discount can be typed"), p.CanTypeDiscount);
    check(f, S("ShowOrderTypeButton"), S("Show \"Order Type\" button"), p.ShowOrderTypeButton);
    check(f, S("ShowClientTypeButton"), S("Show \"Client Type\" button"), p.ShowClientTypeButton);
    check(f, S("ShowTaxFreeButton"), S("Show \"Tax Free\" button"), p.ShowTaxFreeButton);
    check(f, S("ShowPrintBillButton"), S("Show \"Print Bill\" button"), p.ShowPrintBillButton);
    check(f, S("AllowCurrencyDiscounts"), S("Allow currency discounts"), p.AllowCurrencyDiscounts);
    check(f, S("ShowPrintInvoiceButton"), S("Show \"Print Invoice\" button"), p.ShowPrintInvoiceButton);
    check(f, S("ShowDocProduced"), S("Show \"Document Produced With\" on printed documents"),
          p.ShowDocProduced);
    check(f, S("AwaysNewOrder"), S("\"New Order\" always creates a new order"), p.AwaysNewOrder);
    check(f, S("ShowItemCodeField"), S("Show item code field"), p.ShowItemCodeField);

    f = addPage(S("Order Details"), S("pgOrderDetails"));
    check(f, S("AutoResetOrderNo"), S("Reset order numbers automatically"), p.AutoResetOrderNo);
    comboIndex(f, S("OrderNoResetPeriod"), S("Reset period"), {S("Year"), S("Month"), S("Week"), S("Day")},
               p.OrderNoResetPeriod);
    edit(f, S("OrderNoFormat"), S("Order number format"), p.OrderNoFormat);
    check(f, S("ShowChooseItemQty"), S("Ask for quantity when adding an item"), p.ShowChooseItemQty);
    check(f, S("ClearItemQty"), S("Quantity window starts empty"), p.ClearItemQty);
    check(f, S("ShowItemsCats"), S("Show items and categories"), p.ShowItemsCats);
    check(f, S("ShowItemsCatsLeft"), S("Items and categories on the left"), p.ShowItemsCatsLeft);
    edit(f, S("InvoiceCustomSummary"), S("Invoice custom summary"), p.InvoiceCustomSummary);
    check(f, S("UseInvoiceTemplate"), S("Print invoices from the invoice template"), p.UseInvoiceTemplate);
    check(f, S("AutoPrintInvoice"), S("Print invoice automatically"), p.AutoPrintInvoice);
    auto* round = new QLineEdit(SettingsFloatText(p.TotalRoundAmount));
    round->setObjectName(S("edtTotalRoundAmount"));
    f->addRow(S("Round order total to"), round);
    const NumberRule roundRule = notNegative(MoneyRule().decimals);
    m_checks <<
        [round, roundRule] { return ParseNumber(round->text(), S("Round order total to"), roundRule).error; };
    m_stores << [round, roundRule, &p] {
        p.TotalRoundAmount = ParseNumber(round->text(), S("Round order total to"), roundRule).value;
    };
    comboIndex(f, S("TotalRoundMethod"), S("Rounding method"), {S("Nearest"), S("Down")}, p.TotalRoundMethod);
    check(f, S("AutoSearchItem"), S("Search items while typing"), p.AutoSearchItem);
    check(f, S("SearchItemName"), S("Item code field also searches item names"), p.SearchItemName);
    check(f, S("AutoSelectTable"), S("Select table automatically"), p.AutoSelectTable);

    f = addPage(S("Item Buttons"), S("pgItemButtons"));
    check(f, S("ShowItemBtnsLeft"), S("Item buttons on the left"), p.ShowItemBtnsLeft);
    check(f, S("ShowRemoveItem"), S("Show \"Remove Item\" button"), p.ShowRemoveItem);
    check(f, S("OnlyAdminsCanRemoveItem"), S("Only admins can remove items"), p.OnlyAdminsCanRemoveItem);
    check(f, S("RemoveAllItemsOnePress"), S("Remove whole quantity with one press"),
          p.RemoveAllItemsOnePress);
    check(f, S("CanRemoveNotifiedItems"), S("Items sent to kitchen or bar can be removed"),
          p.CanRemoveNotifiedItems);
    check(f, S("ShowRefundItem"), S("Show \"Refund Item\" button"), p.ShowRefundItem);
    check(f, S("OnlyAdminsCanRefundItem"), S("Only admins can refund items"), p.OnlyAdminsCanRefundItem);
    check(f, S("ShowChangePrice"), S("Show \"Change Price\" button"), p.ShowChangePrice);
    check(f, S("OnlyAdminsCanChangePrice"), S("Only admins can change prices"), p.OnlyAdminsCanChangePrice);
    check(f, S("CPAllowNegativePrices"), S("Allow negative prices"), p.CPAllowNegativePrices);
    check(f, S("ShowChangeQty"), S("Show \"Change Qty\" button"), p.ShowChangeQty);
    check(f, S("ShowRemoveModifier"), S("Show \"Remove Modifier\" button"), p.ShowRemoveModifier);
    check(f, S("OnlyAdminsCanRemoveModifier"), S("Only admins can remove modifiers"),
          p.OnlyAdminsCanRemoveModifier);
}

void TfrmPreferences::buildListPages()
{
    TPrefs& p = m_prefs;
    TGlobals& g = m_globals;
    QFormLayout* f = addPage(S("Orders"), S("pgOrders"));
    check(f, S("ShowDeleteOrder"), S("Show \"Delete Order\" button"), g.ShowDeleteOrder);
    check(f, S("OnlyAdminsCanDeleteOrder"), S("Only admins can delete orders"), g.OnlyAdminsCanDeleteOrder);
    check(f, S("ShowRefundOrder"), S("Show \"Refund Order\" button"), g.ShowRefundOrder);
    check(f, S("ShowClosedOrders"), S("Show closed orders"), g.ShowClosedOrders);
    check(f, S("WorkerCanSeeOwnOrders"), S("Workers see only their own orders"), g.WorkerCanSeeOwnOrders);
    check(f, S("AdminsCanSeeAllOrders"), S("Admins see all orders"), g.AdminsCanSeeAllOrders);
    check(f, S("ShowDailyTotals"), S("Show daily totals in the status bar"), p.ShowDailyTotals);

    f = addPage(S("Clients"), S("pgClients"));
    check(f, S("UseClientAccounts"), S("Use client accounts"), p.UseClientAccounts);
    auto* limit = new QLineEdit(QString::number(p.DefaultCAccountLimit));
    limit->setObjectName(S("edtDefaultCAccountLimit"));
    f->addRow(S("Default account limit"), limit);
    // The limit is kept as a whole amount: a fraction is refused rather than cut off.
    NumberRule limitRule = notNegative(0);
    limitRule.max = 999999999.0;
    m_checks << [limit, limitRule] {
        return ParseNumber(limit->text(), S("Default account limit"), limitRule).error;
    };
    m_stores << [limit, limitRule, &p] {
        p.DefaultCAccountLimit = int(ParseNumber(limit->text(), S("Default account limit"), limitRule).value);
    };
    edit(f, S("ClientTypeOrderNoFormat"), S("Order number format for client types"),
         p.ClientTypeOrderNoFormat);

    f = addPage(S("Take Payment"), S("pgTakePayment"));
    check(f, S("ShowOpenCashDrawer"), S("Show \"Open Cash Drawer\" button"), p.ShowOpenCashDrawer);
    check(f, S("OnlyAdminsOpenCashDrawer"), S("Only admins can open the cash drawer"),
          p.OnlyAdminsOpenCashDrawer);
    check(f, S("ShowMoreButton"), S("Show \"More\" button"), p.ShowMoreButton);
    check(f, S("ClearAmountPaid"), S("Amount paid starts empty"), p.ClearAmountPaid);
    check(f, S("ClearAmountPaidCash"), S("...only for cash payments"), p.ClearAmountPaidCash);
    check(f, S("AlwaysMultiPayments"), S("Always accept several payments"), p.AlwaysMultiPayments);
    check(f, S("AutoChooseDefPmntMethod"), S("Choose default payment method automatically"),
          p.AutoChooseDefPmntMethod);
}

void TfrmPreferences::buildStaffPages()
{
    TPrefs& p = m_prefs;
    TGlobals& g = m_globals;
    QFormLayout* f = addPage(S("Shifts"), S("pgShifts"));
    check(f, S("AutoClockIn"), S("Clock in automatically on the first order"), g.AutoClockIn);
    check(f, S("AutoClockInOnLogon"), S("Clock in automatically on log on"), g.AutoClockInOnLogon);
    check(f, S("AutoClockOutOnLogoff"), S("Clock out automatically on log off"), g.AutoClockOutOnLogoff);
    check(f, S("OnlyAdminCanSeeAllShifts"), S("Only admins can see all shifts"), g.OnlyAdminCanSeeAllShifts);
    check(f, S("TillStartServer"), S("Till is always assigned to server who started order"),
          p.TillStartServer);
    comboIndex(f, S("ZOutPrintMode"), S("Print Z-out report on the bill printer"),
               {S("Ask"), S("Yes"), S("No")}, p.ZOutPrintMode);
    check(f, S("XZOutShowOrderTypesForPayMeth"), S("X/Z reports show order types per payment method"),
          p.XZOutShowOrderTypesForPayMeth);
    check(f, S("XZOutShowDepositsForPayMeth"), S("X/Z reports show deposits per payment method"),
          p.XZOutShowDepositsForPayMeth);
    check(f, S("LoginByPasswordOnly"), S("Login by password only (username will be hidden)"),
          p.LoginByPasswordOnly);

    f = addPage(S("End of Day"), S("pgEndOfDay"));
    check(f, S("ShowBackupDataOption"), S("Offer \"Backup Data\""), p.ShowBackupDataOption);
    check(f, S("ShowUploadSalesDataOption"), S("Offer \"Upload Sales Data\""), p.ShowUploadSalesDataOption);

    f = addPage(S("Menu Items"), S("pgMenuItems"));
    spin(f, S("ItemIconWidth"), S("Item icon width"), 10, 1000, g.ItemIconWidth);
    spin(f, S("ItemIconHeight"), S("Item icon height"), 10, 1000, g.ItemIconHeight);
    check(f, S("UseSalesLocations"), S("Use sales locations"), p.UseSalesLocations);

    f = addPage(S("Advanced"), S("pgAdvanced"));
    auto* sound = new QLineEdit(g.KitchenBarNewItemsSound);
    sound->setObjectName(S("edtKitchenBarNewItemsSound"));
    auto* browse = new QPushButton(S("..."));
    browse->setObjectName(S("btnBrowseSound"));
    auto* soundRow = new QHBoxLayout;
    soundRow->addWidget(sound, 1);
    soundRow->addWidget(browse);
    f->addRow(S("Kitchen/Bar new items sound"), soundRow);
    connect(browse, &QPushButton::clicked, this, [sound] {
        const QString file = AppPrompter().chooseOpenFile(Translate(8123, QStringLiteral("Sound file")),
                                                          QStringLiteral("WAV Files (*.wav)|*.wav"));
        if (!file.isEmpty()) sound->setText(file);
    });
    m_stores << [sound, &g] { g.KitchenBarNewItemsSound = sound->text(); };
    edit(f, S("FTPSite"), S("FTP site"), g.FTPSite);
    edit(f, S("FTPPort"), S("FTP port"), g.FTPPort);
    edit(f, S("FTPUserName"), S("FTP user name"), g.FTPUserName);
    edit(f, S("FTPUserPassword"), S("FTP password"), g.FTPUserPassword, true);
    edit(f, S("FTPRemoteFolder"), S("FTP remote folder"), g.FTPRemoteFolder);
    edit(f, S("FTPFileName"), S("FTP file name"), g.FTPFileName);

    f = addPage(S("Inventory"), S("pgInventory"));
    check(f, S("UseInventoryModule"), S("Use inventory module"), p.UseInventoryModule);
    comboIndex(f, S("InvMethod"), S("Cost method"), {S("Weighted Average"), S("FIFO"), S("LIFO")},
               p.InvMethod);
    edit(f, S("InvQtyFormat"), S("Quantity format"), p.InvQtyFormat);
    check(f, S("AllowSellWithZeroQty"), S("Allow selling items with zero quantity"), p.AllowSellWithZeroQty);
    check(f, S("SpreadDiscount"), S("Spread discount, freight and fee over voucher lines"), p.SpreadDiscount);
    check(f, S("UnlimitedPropagation"), S("Follow components of components to any depth"),
          p.UnlimitedPropagation);

    f = addPage(S("Email"), S("pgEmail"));
    edit(f, S("EmailFromAddress"), S("From address"), p.EmailFromAddress);
    edit(f, S("EmailFromName"), S("From name"), p.EmailFromName);
    edit(f, S("SMTPServer"), S("SMTP server"), p.SMTPServer);
    check(f, S("EmailDoAuth"), S("Server requires authentication"), p.EmailDoAuth);
    edit(f, S("EmailUserName"), S("User name"), p.EmailUserName);
    edit(f, S("EmailPassword"), S("Password"), p.EmailPassword, true);
}

void TfrmPreferences::buildDevicePages()
{
    TPrefs& p = m_prefs;
    QFormLayout* f = addPage(S("Barcode Reader"), S("pgBarcodeReader"));
    check(f, S("UseBarcodeReader"), S("Use barcode reader"), p.UseBarcodeReader);
    edit(f, S("BarcodeReaderLDN"), S("Device name"), p.BarcodeReaderLDN);
    check(f, S("LoginEmplBarcodeCard"), S("Workers log in with a barcode card"), p.LoginEmplBarcodeCard);
    check(f, S("UseBarcodeReaderForClientCards"), S("Read client cards with the barcode reader"),
          p.UseBarcodeReaderForClientCards);
    check(f, S("PriceInBarcode"), S("Weighed-item barcodes carry the price"), p.PriceInBarcode);
    spin(f, S("BarcodeDigitsAfterDecimal"), S("Digits after the decimal point"), 0, 6,
         p.BarcodeDigitsAfterDecimal);
    check(f, S("Is18DigitsBarcode"), S("18-digit barcodes"), p.Is18DigitsBarcode);
    check(f, S("BarcodeQtyOne"), S("Items from barcodes are added with quantity 1"), p.BarcodeQtyOne);
    check(f, S("ProcVarLenBarcodes"), S("Process variable-length barcodes"), p.ProcVarLenBarcodes);

    f = addPage(S("MSR"), S("pgMSR"));
    check(f, S("UseMSR"), S("Use magnetic card reader"), p.UseMSR);
    edit(f, S("MSRLDN"), S("Device name"), p.MSRLDN);
    check(f, S("LoginEmplSwipeCard"), S("Workers log in with a swipe card"), p.LoginEmplSwipeCard);
    check(f, S("UseMSRForClientCards"), S("Read client cards with the card reader"), p.UseMSRForClientCards);

    f = addPage(S("Caller ID"), S("pgCallerID"));
    check(f, S("UseCallerID"), S("Use caller ID"), p.UseCallerID);
    // The COMn names with the device each opens here, then this machine's own ports.
    QList<QPair<QString, QString>> ports;
    for (const PortChoice& port : SerialPortChoices(AppDeviceConfig()))
        ports << qMakePair(port.label, port.name);
    comboValue(f, S("CallerIDComPort"), S("Port"), ports, p.CallerIDComPort);
    auto* speed = new QComboBox;
    speed->setObjectName(S("cmbCallerIDComSpeed"));
    for (int s : {110, 300, 600, 1200, 2400, 4800, 9600, 14400, 19200, 38400, 57600, 115200, 128000, 256000})
        speed->addItem(QString::number(s), s);
    speed->setCurrentIndex(speed->findData(p.CallerIDComSpeed));
    f->addRow(S("Speed"), speed);
    m_stores << [speed, &p] {
        if (speed->currentIndex() >= 0) p.CallerIDComSpeed = speed->currentData().toInt();
    };
    QComboBox* device =
        comboValue(f, S("CallerIDDevice"), S("Device"),
                   {qMakePair(S("Modem"), S("modem")), qMakePair(S("Whozz Calling?"), S("whozzcalling"))},
                   p.CallerIDDevice);
    QList<QPair<QString, QString>> commands;
    for (const char* c : {"AT#CID=1", "AT+VCID=1", "AT#CID=2", "AT%CCID=1", "AT%CCID=2", "AT#CC1", "AT*ID1"})
        commands << qMakePair(S(c), S(c));
    QComboBox* init =
        comboValue(f, S("CallerIDInitCmd"), S("Initialisation command"), commands, p.CallerIDInitCmd);
    auto showInit = [f, device, init] { f->setRowVisible(init, device->currentIndex() != 1); };
    connect(device, &QComboBox::currentIndexChanged, this, showInit);
    showInit();
}

void TfrmPreferences::buildCreditCardsPage()
{
    TPrefs& p = m_prefs;
    QFormLayout* f = addPage(S("Credit Cards"), S("pgCreditCards"));
    check(f, S("ProcessCreditCards"), S("Process credit cards"), p.ProcessCreditCards);
    QComboBox* gateway =
        comboIndex(f, S("CCGateway"), S("Gateway"), {S("Authorize.Net"), S("Datacap NETePay")}, p.CCGateway);
    check(f, S("ReadCardsByMSR"), S("Read cards with the card reader"), p.ReadCardsByMSR);
    check(f, S("CCAllowManualEntry"), S("Allow manual entry"), p.CCAllowManualEntry);
    check(f, S("CCAcceptOffline"), S("Accept cards when offline"), p.CCAcceptOffline);

    auto* sub = new QStackedWidget;
    sub->setObjectName(S("pgGatewaySettings"));
    auto* xml = new QWidget;
    xml->setObjectName(S("pgGatewayXml"));
    auto* xf = new QFormLayout(xml);
    edit(xf, S("CCAPILoginID"), S("API login ID"), p.CCAPILoginID);
    edit(xf, S("CCTransKey"), S("Transaction key"), p.CCTransKey, true);
    edit(xf, S("CCMarketType"), S("Market type"), p.CCMarketType);
    check(xf, S("CCIsTestMode"), S("Test mode"), p.CCIsTestMode);
    edit(xf, S("CCPOSTtoURL"), S("Post to URL"), p.CCPOSTtoURL);
    auto* netepay = new QWidget;
    netepay->setObjectName(S("pgGatewayNETePay"));
    auto* nf = new QFormLayout(netepay);
    edit(nf, S("CCMerchantID"), S("Merchant ID"), p.CCMerchantID);
    edit(nf, S("CCTerminalID"), S("Terminal ID (only if given by the processor)"), p.CCTerminalID);
    QList<QPair<QString, QString>> pads;
    for (const char* pad : {"None", "VFI1000", "VX810", "UIC795", "IPAD100", "L5300"})
        pads << qMakePair(S(pad), S(pad));
    comboValue(nf, S("CCPadType"), S("PIN pad"), pads, p.CCPadType);
    edit(nf, S("CCSecureDevice"), S("Secure device"), p.CCSecureDevice);
    spin(nf, S("CCCOMPort"), S("COM port (0 for USB devices)"), 0, 255, p.CCCOMPort);
    edit(nf, S("CCHostList"), S("Host list"), p.CCHostList);
    edit(nf, S("CCClientServerPassword"), S("Client-server password"), p.CCClientServerPassword, true);
    sub->addWidget(xml);
    sub->addWidget(netepay);
    f->addRow(sub);
    auto showGateway = [sub, gateway] { sub->setCurrentIndex(gateway->currentIndex() == 1 ? 1 : 0); };
    connect(gateway, &QComboBox::currentIndexChanged, this, showGateway);
    showGateway();
}

void TfrmPreferences::buildMoneyPages()
{
    TPrefs& p = m_prefs;
    TGlobals& g = m_globals;
    QFormLayout* f = addPage(S("Reports"), S("pgReports"));
    check(f, S("ShowChart"), S("Show charts in reports"), g.ShowChart);
    spin(f, S("MidnightMinutes"), S("Minutes open after midnight"), 0, 24 * 60 - 1, p.MidnightMinutes);

    f = addPage(S("Items Custom Fields"), S("pgItemsCustomFields"));
    QString* names[] = {&p.ItemCField1Name, &p.ItemCField2Name, &p.ItemCField3Name,
                        &p.ItemCField4Name, &p.ItemCField5Name, &p.ItemCField6Name,
                        &p.ItemCField7Name, &p.ItemCField8Name, &p.ItemCField9Name};
    for (int i = 0; i < 9; ++i)
        edit(f, S("ItemCField%1Name").arg(i + 1), S("Custom field %1").arg(i + 1), *names[i]);

    f = addPage(S("Gift Cards"), S("pgGiftCards"));
    check(f, S("UseGiftCards"), S("Use gift cards"), p.UseGiftCards);

    f = addPage(S("Loyalty Programs"), S("pgLoyaltyPrograms"));
    check(f, S("SetClientDiscountOnTurnover"), S("Set client discount on turnover"),
          p.SetClientDiscountOnTurnover);
    m_turnover = new QTableWidget(0, 2);
    m_turnover->setObjectName(S("grdTurnover"));
    m_turnover->setHorizontalHeaderLabels({S("Turnover"), S("Discount %")});
    m_turnover->horizontalHeader()->setStretchLastSection(true);
    fillTurnoverGrid();
    f->addRow(m_turnover);
    auto* add = new QPushButton(S("Add"));
    add->setObjectName(S("btnTurnoverAdd"));
    auto* del = new QPushButton(S("Delete"));
    del->setObjectName(S("btnTurnoverDelete"));
    auto* row = new QHBoxLayout;
    row->addWidget(add);
    row->addWidget(del);
    row->addStretch();
    f->addRow(row);
    connect(add, &QPushButton::clicked, this, &TfrmPreferences::addTurnoverRow);
    connect(del, &QPushButton::clicked, this, &TfrmPreferences::deleteTurnoverRow);
    m_checks << [this] {
        for (int r = 0; r < m_turnover->rowCount(); ++r)
            for (int c = 0; c < 2; ++c)
                if (const QTableWidgetItem* item = m_turnover->item(r, c))
                    if (!item->text().trimmed().isEmpty())
                        if (const ParsedNumber n = ParseNumber(
                                item->text(), m_turnover->horizontalHeaderItem(c)->text(), notNegative(-1));
                            !n.ok)
                            return n.error;
        return QString();
    };
    check(f, S("UseLoyaltyPointsProgram"), S("Use loyalty points program"), p.UseLoyaltyPointsProgram);
    spin(f, S("CurrToPointsRate"), S("Currency to points rate"), 1, 1000, p.CurrToPointsRate);

    f = addPage(S("Accounting"), S("pgAccounting"));
    comboIndex(f, S("AccExportType"), S("Export"), {S("No export"), S("Brenlo Accounting"), S("QuickBooks")},
               p.AccExportType);
    const QList<QPair<const char*, QString*>> accounts = {
        {"AccountSales", &p.AccountSales},
        {"AccountTax", &p.AccountTax},
        {"AccountTax2", &p.AccountTax2},
        {"AccountTax3", &p.AccountTax3},
        {"AccountTax4", &p.AccountTax4},
        {"AccountServiceCharge", &p.AccountServiceCharge},
        {"AccountInvAsset", &p.AccountInvAsset},
        {"AccountCOGS", &p.AccountCOGS},
        {"AccountAR", &p.AccountAR},
        {"AccountAP", &p.AccountAP},
        {"TaxVendorName", &p.TaxVendorName},
        {"Tax2VendorName", &p.Tax2VendorName},
        {"Tax3VendorName", &p.Tax3VendorName},
        {"Tax4VendorName", &p.Tax4VendorName},
    };
    const QStringList captions = {S("Sales account"),
                                  S("Tax account"),
                                  S("Tax 2 account"),
                                  S("Tax 3 account"),
                                  S("Tax 4 account"),
                                  S("Service charge account"),
                                  S("Inventory asset account"),
                                  S("Cost of goods sold account"),
                                  S("Accounts receivable"),
                                  S("Accounts payable"),
                                  S("Tax vendor"),
                                  S("Tax 2 vendor"),
                                  S("Tax 3 vendor"),
                                  S("Tax 4 vendor")};
    for (int i = 0; i < accounts.size(); ++i)
        edit(f, S(accounts[i].first), captions[i], *accounts[i].second);
}

} // namespace velmora
