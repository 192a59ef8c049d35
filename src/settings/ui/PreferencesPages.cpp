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
// The number fields of the pages go through the one parser, which names the field it refuses.
NumberRule notNegative(int decimals)
{
    // Only the decimals and the lower bound are set here, and every other part of the rule keeps
    // NumberRule's defaults. A caller that needs an upper bound adds it itself, as the account
    // limit does.
    NumberRule r;
    r.decimals = decimals;
    r.min = 0;
    return r;
}
} // namespace

// Each row binds a widget to a member of m_prefs (p) or m_globals (g). There are two exceptions:
// the web server port, which reads and writes m_store directly, and the autostart box, whose state
// comes from IsAutostartEnabled.
void TfrmPreferences::buildGeneral()
{
    TPrefs& p = m_prefs;
    TGlobals& g = m_globals;
    QFormLayout* f = addPage(QStringLiteral("General"), QStringLiteral("pgGeneral"));
    // Rows are added in the order of these calls, so the page shows them top to bottom as they are
    // written here.
    check(f, QStringLiteral("UseTouchScreen"), QStringLiteral("Use Touch Screen"), g.UseTouchScreen);
    check(f, QStringLiteral("ShowPropertyName"),
          QStringLiteral("Show property name in the main window title"), g.ShowPropertyName);
    check(f, QStringLiteral("ShowPropertyLogo"), QStringLiteral("Show property logo"), g.ShowPropertyLogo);
    check(f, QStringLiteral("HideMainMenu"), QStringLiteral("Hide main menu for non-admin workers"),
          g.HideMainMenu);
    check(f, QStringLiteral("UseIndividualTips"), QStringLiteral("Use individual tips rate of workers"),
          g.UseIndividualTips);
    check(f, QStringLiteral("ApplyWaitressTipsRate"), QStringLiteral("Apply waitress tips rate"),
          g.ApplyWaitressTipsRate);
    check(f, QStringLiteral("ShowHelpButtons"), QStringLiteral("Show Help buttons"), p.ShowHelpButtons);
    check(f, QStringLiteral("UseWebServer"), QStringLiteral("Use internal web server"), p.UseWebServer);
    // The port is read where the server starts; it has no member of its own in the preferences.
    auto* port = new QSpinBox;
    port->setObjectName(QStringLiteral("spnWebServerPort"));
    // This is the range of a TCP port. The 8000 below is the value used when section Main has no
    // WebServerPort key.
    port->setRange(1, 65535);
    port->setValue(m_store.readInteger(QStringLiteral("Main"), QStringLiteral("WebServerPort"), 8000));
    f->addRow(QStringLiteral("Web server port"), port);
    // The port is written back through an m_stores entry. The lambda keeps the raw spin box
    // pointer and this, so it may run only while the window and its widgets exist.
    m_stores << [port, this] {
        m_store.writeInteger(QStringLiteral("Main"), QStringLiteral("WebServerPort"), port->value());
    };
    check(f, QStringLiteral("ShowMoreForNonAdmins"),
          QStringLiteral("Show \"More >>\" button on the login window for non-admins"),
          g.ShowMoreForNonAdmins);
    // Kept in m_autostart and given no m_stores entry here. Its first tick comes from
    // IsAutostartEnabled and not from any key of the store.
    m_autostart = new QCheckBox(QStringLiteral("Start with the desktop session"));
    m_autostart->setObjectName(QStringLiteral("chkAutostart"));
    m_autostart->setChecked(IsAutostartEnabled());
    f->addRow(m_autostart);
}

// Builds four pages in turn, reusing f for each new page's form layout. A row added after the next
// addPage call lands on that new page, so moving a row across an addPage moves it to another page.
void TfrmPreferences::buildOrderPages()
{
    TPrefs& p = m_prefs;
    TGlobals& g = m_globals;
    QFormLayout* f = addPage(QStringLiteral("Order"), QStringLiteral("pgOrder"));
    check(f, QStringLiteral("CloseOrderAfterPrint"), QStringLiteral("Make Close Order after Print Bill"),
          g.CloseOrderAfterPrint);
    check(f, QStringLiteral("Takepayment"), QStringLiteral("Show Take Payment Window"), g.Takepayment);
    check(f, QStringLiteral("LogOffAfterCloseOrder"), QStringLiteral("Log off after Close Order"),
          g.LogOffAfterCloseOrder);
    check(f, QStringLiteral("LogOffAfterPrintNotifs"), QStringLiteral("Log off after Print Notifications"),
          g.LogOffAfterPrintNotifs);
    check(f, QStringLiteral("OnlyAdminsCanCloseOrder"), QStringLiteral("Only admins can close orders"),
          g.OnlyAdminsCanCloseOrder);
    check(f, QStringLiteral("PrintBillBeforeCloseOrder"), QStringLiteral("Print bill before Close Order"),
          g.PrintBillBeforeCloseOrder);
    check(f, QStringLiteral("PrintBillAfterCloseOrder"), QStringLiteral("Print bill after Close Order"),
          g.PrintBillAfterCloseOrder);
    check(f, QStringLiteral("PrintInvoiceAfterCloseOrder"), QStringLiteral("Print invoice after Close Order"),
          g.PrintInvoiceAfterCloseOrder);
    // The captions give the choices by position (0 Order, 1 Orders, 2 Clients). Inserting or
    // reordering a caption shifts the position of every choice after it.
    comboIndex(f, QStringLiteral("WindowAfterCloseOrder"), QStringLiteral("Window after Close Order"),
               {QStringLiteral("Order"), QStringLiteral("Orders"), QStringLiteral("Clients")},
               p.WindowAfterCloseOrder);
    check(f, QStringLiteral("SortItemsByName"), QStringLiteral("Sort menu items by name"), g.SortItemsByName);
    check(f, QStringLiteral("PrintBillsForCashOrders"),
          QStringLiteral("Print bills only for orders paid by cash"), p.PrintBillsForCashOrders);
    check(f, QStringLiteral("GroupSameItems"), QStringLiteral("Group same items"), p.GroupSameItems);
    check(f, QStringLiteral("AskForPrintBill"), QStringLiteral("Ask before printing a bill"),
          p.AskForPrintBill);

    f = addPage(QStringLiteral("Order Buttons"), QStringLiteral("pgOrderButtons"));
    check(f, QStringLiteral("ShowDiscountField"), QStringLiteral("Show discount field"), p.ShowDiscountField);
    check(f, QStringLiteral("ShowChooseDiscount"), QStringLiteral("Show \"Choose Discount\" button"),
          p.ShowChooseDiscount);
    check(f, QStringLiteral("CanTypeDiscount"), QStringLiteral("Discount can be typed"), p.CanTypeDiscount);
    check(f, QStringLiteral("ShowOrderTypeButton"), QStringLiteral("Show \"Order Type\" button"),
          p.ShowOrderTypeButton);
    check(f, QStringLiteral("ShowClientTypeButton"), QStringLiteral("Show \"Client Type\" button"),
          p.ShowClientTypeButton);
    check(f, QStringLiteral("ShowTaxFreeButton"), QStringLiteral("Show \"Tax Free\" button"),
          p.ShowTaxFreeButton);
    check(f, QStringLiteral("ShowPrintBillButton"), QStringLiteral("Show \"Print Bill\" button"),
          p.ShowPrintBillButton);
    check(f, QStringLiteral("AllowCurrencyDiscounts"), QStringLiteral("Allow currency discounts"),
          p.AllowCurrencyDiscounts);
    check(f, QStringLiteral("ShowPrintInvoiceButton"), QStringLiteral("Show \"Print Invoice\" button"),
          p.ShowPrintInvoiceButton);
    check(f, QStringLiteral("ShowDocProduced"),
          QStringLiteral("Show \"Document Produced With\" on printed documents"), p.ShowDocProduced);
    check(f, QStringLiteral("AwaysNewOrder"), QStringLiteral("\"New Order\" always creates a new order"),
          p.AwaysNewOrder);
    check(f, QStringLiteral("ShowItemCodeField"), QStringLiteral("Show item code field"),
          p.ShowItemCodeField);

    f = addPage(QStringLiteral("Order Details"), QStringLiteral("pgOrderDetails"));
    check(f, QStringLiteral("AutoResetOrderNo"), QStringLiteral("Reset order numbers automatically"),
          p.AutoResetOrderNo);
    // Year, Month, Week and Day take positions 0 to 3 in this order.
    comboIndex(
        f, QStringLiteral("OrderNoResetPeriod"), QStringLiteral("Reset period"),
        {QStringLiteral("Year"), QStringLiteral("Month"), QStringLiteral("Week"), QStringLiteral("Day")},
        p.OrderNoResetPeriod);
    // The order number format is free text with no m_checks entry, unlike the number fields on
    // this page.
    edit(f, QStringLiteral("OrderNoFormat"), QStringLiteral("Order number format"), p.OrderNoFormat);
    check(f, QStringLiteral("ShowChooseItemQty"), QStringLiteral("Ask for quantity when adding an item"),
          p.ShowChooseItemQty);
    check(f, QStringLiteral("ClearItemQty"), QStringLiteral("Quantity window starts empty"), p.ClearItemQty);
    check(f, QStringLiteral("ShowItemsCats"), QStringLiteral("Show items and categories"), p.ShowItemsCats);
    check(f, QStringLiteral("ShowItemsCatsLeft"), QStringLiteral("Items and categories on the left"),
          p.ShowItemsCatsLeft);
    edit(f, QStringLiteral("InvoiceCustomSummary"), QStringLiteral("Invoice custom summary"),
         p.InvoiceCustomSummary);
    check(f, QStringLiteral("UseInvoiceTemplate"), QStringLiteral("Print invoices from the invoice template"),
          p.UseInvoiceTemplate);
    check(f, QStringLiteral("AutoPrintInvoice"), QStringLiteral("Print invoice automatically"),
          p.AutoPrintInvoice);
    // The amount is shown through SettingsFloatText and read back only through ParseNumber, never
    // through the line edit's own value. It is limited to the money rule's number of decimals,
    // with a minimum of 0.
    auto* round = new QLineEdit(SettingsFloatText(p.TotalRoundAmount));
    round->setObjectName(QStringLiteral("edtTotalRoundAmount"));
    f->addRow(QStringLiteral("Round order total to"), round);
    // roundRule is built once and copied by value into both lambdas below, so the check and the
    // store apply the same decimals and the same minimum.
    const NumberRule roundRule = notNegative(MoneyRule().decimals);
    // An m_checks entry yields an error text, which is empty when nothing is wrong; the turnover
    // check below shows this by returning QString() when every cell parses.
    m_checks << [round, roundRule] {
        return ParseNumber(round->text(), QStringLiteral("Round order total to"), roundRule).error;
    };
    // The store parses the text again rather than keeping the checked value. It captures p by
    // reference, which refers to m_prefs itself rather than to the local name, so the reference
    // stays valid after this function returns.
    m_stores << [round, roundRule, &p] {
        p.TotalRoundAmount =
            ParseNumber(round->text(), QStringLiteral("Round order total to"), roundRule).value;
    };
    // Nearest is position 0 and Down is position 1.
    comboIndex(f, QStringLiteral("TotalRoundMethod"), QStringLiteral("Rounding method"),
               {QStringLiteral("Nearest"), QStringLiteral("Down")}, p.TotalRoundMethod);
    check(f, QStringLiteral("AutoSearchItem"), QStringLiteral("Search items while typing"), p.AutoSearchItem);
    check(f, QStringLiteral("SearchItemName"), QStringLiteral("Item code field also searches item names"),
          p.SearchItemName);
    check(f, QStringLiteral("AutoSelectTable"), QStringLiteral("Select table automatically"),
          p.AutoSelectTable);

    f = addPage(QStringLiteral("Item Buttons"), QStringLiteral("pgItemButtons"));
    check(f, QStringLiteral("ShowItemBtnsLeft"), QStringLiteral("Item buttons on the left"),
          p.ShowItemBtnsLeft);
    check(f, QStringLiteral("ShowRemoveItem"), QStringLiteral("Show \"Remove Item\" button"),
          p.ShowRemoveItem);
    check(f, QStringLiteral("OnlyAdminsCanRemoveItem"), QStringLiteral("Only admins can remove items"),
          p.OnlyAdminsCanRemoveItem);
    check(f, QStringLiteral("RemoveAllItemsOnePress"), QStringLiteral("Remove whole quantity with one press"),
          p.RemoveAllItemsOnePress);
    check(f, QStringLiteral("CanRemoveNotifiedItems"),
          QStringLiteral("Items sent to kitchen or bar can be removed"), p.CanRemoveNotifiedItems);
    check(f, QStringLiteral("ShowRefundItem"), QStringLiteral("Show \"Refund Item\" button"),
          p.ShowRefundItem);
    check(f, QStringLiteral("OnlyAdminsCanRefundItem"), QStringLiteral("Only admins can refund items"),
          p.OnlyAdminsCanRefundItem);
    check(f, QStringLiteral("ShowChangePrice"), QStringLiteral("Show \"Change Price\" button"),
          p.ShowChangePrice);
    check(f, QStringLiteral("OnlyAdminsCanChangePrice"), QStringLiteral("Only admins can change prices"),
          p.OnlyAdminsCanChangePrice);
    check(f, QStringLiteral("CPAllowNegativePrices"), QStringLiteral("Allow negative prices"),
          p.CPAllowNegativePrices);
    check(f, QStringLiteral("ShowChangeQty"), QStringLiteral("Show \"Change Qty\" button"), p.ShowChangeQty);
    check(f, QStringLiteral("ShowRemoveModifier"), QStringLiteral("Show \"Remove Modifier\" button"),
          p.ShowRemoveModifier);
    check(f, QStringLiteral("OnlyAdminsCanRemoveModifier"),
          QStringLiteral("Only admins can remove modifiers"), p.OnlyAdminsCanRemoveModifier);
}

// Builds the Orders, Clients and Take Payment pages. Rows bind to g or to p according to which
// structure holds the value, not according to the page, so the Orders page edits both.
void TfrmPreferences::buildListPages()
{
    TPrefs& p = m_prefs;
    TGlobals& g = m_globals;
    QFormLayout* f = addPage(QStringLiteral("Orders"), QStringLiteral("pgOrders"));
    check(f, QStringLiteral("ShowDeleteOrder"), QStringLiteral("Show \"Delete Order\" button"),
          g.ShowDeleteOrder);
    check(f, QStringLiteral("OnlyAdminsCanDeleteOrder"), QStringLiteral("Only admins can delete orders"),
          g.OnlyAdminsCanDeleteOrder);
    check(f, QStringLiteral("ShowRefundOrder"), QStringLiteral("Show \"Refund Order\" button"),
          g.ShowRefundOrder);
    check(f, QStringLiteral("ShowClosedOrders"), QStringLiteral("Show closed orders"), g.ShowClosedOrders);
    check(f, QStringLiteral("WorkerCanSeeOwnOrders"), QStringLiteral("Workers see only their own orders"),
          g.WorkerCanSeeOwnOrders);
    check(f, QStringLiteral("AdminsCanSeeAllOrders"), QStringLiteral("Admins see all orders"),
          g.AdminsCanSeeAllOrders);
    check(f, QStringLiteral("ShowDailyTotals"), QStringLiteral("Show daily totals in the status bar"),
          p.ShowDailyTotals);

    f = addPage(QStringLiteral("Clients"), QStringLiteral("pgClients"));
    check(f, QStringLiteral("UseClientAccounts"), QStringLiteral("Use client accounts"), p.UseClientAccounts);
    // The limit is shown with QString::number of an int, so it appears without separators or
    // decimals, matching the rule of 0 decimals below.
    auto* limit = new QLineEdit(QString::number(p.DefaultCAccountLimit));
    limit->setObjectName(QStringLiteral("edtDefaultCAccountLimit"));
    f->addRow(QStringLiteral("Default account limit"), limit);
    // The limit is kept as a whole amount: a fraction is refused rather than cut off.
    NumberRule limitRule = notNegative(0);
    // 999999999 stays below the int maximum of 2147483647, so the int() cast in the store cannot
    // overflow for a value within this rule.
    limitRule.max = 999999999.0;
    m_checks << [limit, limitRule] {
        return ParseNumber(limit->text(), QStringLiteral("Default account limit"), limitRule).error;
    };
    // The parsed value is cast to int. With 0 decimals required, the cast drops nothing from a
    // value the rule accepts; for example "1500" is stored as 1500.
    m_stores << [limit, limitRule, &p] {
        p.DefaultCAccountLimit =
            int(ParseNumber(limit->text(), QStringLiteral("Default account limit"), limitRule).value);
    };
    // Free text, like the order number format on the Order Details page.
    edit(f, QStringLiteral("ClientTypeOrderNoFormat"), QStringLiteral("Order number format for client types"),
         p.ClientTypeOrderNoFormat);

    f = addPage(QStringLiteral("Take Payment"), QStringLiteral("pgTakePayment"));
    check(f, QStringLiteral("ShowOpenCashDrawer"), QStringLiteral("Show \"Open Cash Drawer\" button"),
          p.ShowOpenCashDrawer);
    check(f, QStringLiteral("OnlyAdminsOpenCashDrawer"),
          QStringLiteral("Only admins can open the cash drawer"), p.OnlyAdminsOpenCashDrawer);
    check(f, QStringLiteral("ShowMoreButton"), QStringLiteral("Show \"More\" button"), p.ShowMoreButton);
    check(f, QStringLiteral("ClearAmountPaid"), QStringLiteral("Amount paid starts empty"),
          p.ClearAmountPaid);
    check(f, QStringLiteral("ClearAmountPaidCash"), QStringLiteral("...only for cash payments"),
          p.ClearAmountPaidCash);
    check(f, QStringLiteral("AlwaysMultiPayments"), QStringLiteral("Always accept several payments"),
          p.AlwaysMultiPayments);
    check(f, QStringLiteral("AutoChooseDefPmntMethod"),
          QStringLiteral("Choose default payment method automatically"), p.AutoChooseDefPmntMethod);
}

// Builds the Shifts, End of Day, Menu Items, Advanced, Inventory and Email pages in turn. The
// Advanced page holds the sound file row and the FTP fields, all of them members of g.
void TfrmPreferences::buildStaffPages()
{
    TPrefs& p = m_prefs;
    TGlobals& g = m_globals;
    QFormLayout* f = addPage(QStringLiteral("Shifts"), QStringLiteral("pgShifts"));
    check(f, QStringLiteral("AutoClockIn"), QStringLiteral("Clock in automatically on the first order"),
          g.AutoClockIn);
    check(f, QStringLiteral("AutoClockInOnLogon"), QStringLiteral("Clock in automatically on log on"),
          g.AutoClockInOnLogon);
    check(f, QStringLiteral("AutoClockOutOnLogoff"), QStringLiteral("Clock out automatically on log off"),
          g.AutoClockOutOnLogoff);
    check(f, QStringLiteral("OnlyAdminCanSeeAllShifts"), QStringLiteral("Only admins can see all shifts"),
          g.OnlyAdminCanSeeAllShifts);
    check(f, QStringLiteral("TillStartServer"),
          QStringLiteral("Till is always assigned to server who started order"), p.TillStartServer);
    // Ask, Yes and No take positions 0, 1 and 2.
    comboIndex(f, QStringLiteral("ZOutPrintMode"), QStringLiteral("Print Z-out report on the bill printer"),
               {QStringLiteral("Ask"), QStringLiteral("Yes"), QStringLiteral("No")}, p.ZOutPrintMode);
    check(f, QStringLiteral("XZOutShowOrderTypesForPayMeth"),
          QStringLiteral("X/Z reports show order types per payment method"), p.XZOutShowOrderTypesForPayMeth);
    check(f, QStringLiteral("XZOutShowDepositsForPayMeth"),
          QStringLiteral("X/Z reports show deposits per payment method"), p.XZOutShowDepositsForPayMeth);
    check(f, QStringLiteral("LoginByPasswordOnly"),
          QStringLiteral("Login by password only (username will be hidden)"), p.LoginByPasswordOnly);

    f = addPage(QStringLiteral("End of Day"), QStringLiteral("pgEndOfDay"));
    check(f, QStringLiteral("ShowBackupDataOption"), QStringLiteral("Offer \"Backup Data\""),
          p.ShowBackupDataOption);
    check(f, QStringLiteral("ShowUploadSalesDataOption"), QStringLiteral("Offer \"Upload Sales Data\""),
          p.ShowUploadSalesDataOption);

    f = addPage(QStringLiteral("Menu Items"), QStringLiteral("pgMenuItems"));
    // Both icon sizes get the bounds 10 and 1000 through spin and have no m_checks entry, unlike
    // the typed number fields.
    spin(f, QStringLiteral("ItemIconWidth"), QStringLiteral("Item icon width"), 10, 1000, g.ItemIconWidth);
    spin(f, QStringLiteral("ItemIconHeight"), QStringLiteral("Item icon height"), 10, 1000, g.ItemIconHeight);
    check(f, QStringLiteral("UseSalesLocations"), QStringLiteral("Use sales locations"), p.UseSalesLocations);

    f = addPage(QStringLiteral("Advanced"), QStringLiteral("pgAdvanced"));
    // The sound path needs a browse button beside its line edit, so it is built here rather than
    // through edit. Its form row holds a layout instead of a single widget.
    auto* sound = new QLineEdit(g.KitchenBarNewItemsSound);
    sound->setObjectName(QStringLiteral("edtKitchenBarNewItemsSound"));
    auto* browse = new QPushButton(QStringLiteral("..."));
    browse->setObjectName(QStringLiteral("btnBrowseSound"));
    auto* soundRow = new QHBoxLayout;
    soundRow->addWidget(sound, 1);
    soundRow->addWidget(browse);
    f->addRow(QStringLiteral("Kitchen/Bar new items sound"), soundRow);
    // The lambda keeps only the line edit pointer. An empty result from the file dialog leaves the
    // typed path unchanged.
    connect(browse, &QPushButton::clicked, this, [sound] {
        const QString file = AppPrompter().chooseOpenFile(Translate(8123, QStringLiteral("Sound file")),
                                                          QStringLiteral("WAV Files (*.wav)|*.wav"));
        if (!file.isEmpty()) sound->setText(file);
    });
    // Stored exactly as the line edit holds it, whether the path was chosen through the dialog or
    // typed by hand.
    m_stores << [sound, &g] { g.KitchenBarNewItemsSound = sound->text(); };
    edit(f, QStringLiteral("FTPSite"), QStringLiteral("FTP site"), g.FTPSite);
    edit(f, QStringLiteral("FTPPort"), QStringLiteral("FTP port"), g.FTPPort);
    edit(f, QStringLiteral("FTPUserName"), QStringLiteral("FTP user name"), g.FTPUserName);
    // The FTP password, the e-mail password, the transaction key and the client-server password
    // are the only rows that pass true as edit's last argument.
    edit(f, QStringLiteral("FTPUserPassword"), QStringLiteral("FTP password"), g.FTPUserPassword, true);
    edit(f, QStringLiteral("FTPRemoteFolder"), QStringLiteral("FTP remote folder"), g.FTPRemoteFolder);
    edit(f, QStringLiteral("FTPFileName"), QStringLiteral("FTP file name"), g.FTPFileName);

    f = addPage(QStringLiteral("Inventory"), QStringLiteral("pgInventory"));
    check(f, QStringLiteral("UseInventoryModule"), QStringLiteral("Use inventory module"),
          p.UseInventoryModule);
    // Weighted Average, FIFO and LIFO take positions 0, 1 and 2.
    comboIndex(f, QStringLiteral("InvMethod"), QStringLiteral("Cost method"),
               {QStringLiteral("Weighted Average"), QStringLiteral("FIFO"), QStringLiteral("LIFO")},
               p.InvMethod);
    edit(f, QStringLiteral("InvQtyFormat"), QStringLiteral("Quantity format"), p.InvQtyFormat);
    check(f, QStringLiteral("AllowSellWithZeroQty"), QStringLiteral("Allow selling items with zero quantity"),
          p.AllowSellWithZeroQty);
    check(f, QStringLiteral("SpreadDiscount"),
          QStringLiteral("Spread discount, freight and fee over voucher lines"), p.SpreadDiscount);
    check(f, QStringLiteral("UnlimitedPropagation"),
          QStringLiteral("Follow components of components to any depth"), p.UnlimitedPropagation);

    f = addPage(QStringLiteral("Email"), QStringLiteral("pgEmail"));
    edit(f, QStringLiteral("EmailFromAddress"), QStringLiteral("From address"), p.EmailFromAddress);
    edit(f, QStringLiteral("EmailFromName"), QStringLiteral("From name"), p.EmailFromName);
    edit(f, QStringLiteral("SMTPServer"), QStringLiteral("SMTP server"), p.SMTPServer);
    check(f, QStringLiteral("EmailDoAuth"), QStringLiteral("Server requires authentication"), p.EmailDoAuth);
    edit(f, QStringLiteral("EmailUserName"), QStringLiteral("User name"), p.EmailUserName);
    edit(f, QStringLiteral("EmailPassword"), QStringLiteral("Password"), p.EmailPassword, true);
}

// Builds the Barcode Reader, MSR and Caller ID pages, all of them on p. The Caller ID page shows
// its initialisation command row unless the second device is chosen.
void TfrmPreferences::buildDevicePages()
{
    TPrefs& p = m_prefs;
    QFormLayout* f = addPage(QStringLiteral("Barcode Reader"), QStringLiteral("pgBarcodeReader"));
    check(f, QStringLiteral("UseBarcodeReader"), QStringLiteral("Use barcode reader"), p.UseBarcodeReader);
    edit(f, QStringLiteral("BarcodeReaderLDN"), QStringLiteral("Device name"), p.BarcodeReaderLDN);
    check(f, QStringLiteral("LoginEmplBarcodeCard"), QStringLiteral("Workers log in with a barcode card"),
          p.LoginEmplBarcodeCard);
    check(f, QStringLiteral("UseBarcodeReaderForClientCards"),
          QStringLiteral("Read client cards with the barcode reader"), p.UseBarcodeReaderForClientCards);
    check(f, QStringLiteral("PriceInBarcode"), QStringLiteral("Weighed-item barcodes carry the price"),
          p.PriceInBarcode);
    spin(f, QStringLiteral("BarcodeDigitsAfterDecimal"), QStringLiteral("Digits after the decimal point"), 0,
         6, p.BarcodeDigitsAfterDecimal);
    check(f, QStringLiteral("Is18DigitsBarcode"), QStringLiteral("18-digit barcodes"), p.Is18DigitsBarcode);
    check(f, QStringLiteral("BarcodeQtyOne"), QStringLiteral("Items from barcodes are added with quantity 1"),
          p.BarcodeQtyOne);
    check(f, QStringLiteral("ProcVarLenBarcodes"), QStringLiteral("Process variable-length barcodes"),
          p.ProcVarLenBarcodes);

    f = addPage(QStringLiteral("MSR"), QStringLiteral("pgMSR"));
    check(f, QStringLiteral("UseMSR"), QStringLiteral("Use magnetic card reader"), p.UseMSR);
    edit(f, QStringLiteral("MSRLDN"), QStringLiteral("Device name"), p.MSRLDN);
    check(f, QStringLiteral("LoginEmplSwipeCard"), QStringLiteral("Workers log in with a swipe card"),
          p.LoginEmplSwipeCard);
    check(f, QStringLiteral("UseMSRForClientCards"), QStringLiteral("Read client cards with the card reader"),
          p.UseMSRForClientCards);

    f = addPage(QStringLiteral("Caller ID"), QStringLiteral("pgCallerID"));
    check(f, QStringLiteral("UseCallerID"), QStringLiteral("Use caller ID"), p.UseCallerID);
    // The COMn names with the device each opens here, then this machine's own ports.
    QList<QPair<QString, QString>> ports;
    // Each pair puts the port's label first and its name second, the same (shown text, value)
    // order used by the device and command lists below.
    for (const PortChoice& port : SerialPortChoices(AppDeviceConfig()))
        ports << qMakePair(port.label, port.name);
    comboValue(f, QStringLiteral("CallerIDComPort"), QStringLiteral("Port"), ports, p.CallerIDComPort);
    // Built by hand rather than through comboValue, because the speeds are ints while comboValue
    // takes pairs of strings.
    auto* speed = new QComboBox;
    speed->setObjectName(QStringLiteral("cmbCallerIDComSpeed"));
    // Each speed is stored as int item data, so the stored speed is matched by number and not by
    // text.
    for (int s : {110, 300, 600, 1200, 2400, 4800, 9600, 14400, 19200, 38400, 57600, 115200, 128000, 256000})
        speed->addItem(QString::number(s), s);
    // findData gives -1 for a stored speed that is not in the list, for example 4000, which leaves
    // no item selected.
    speed->setCurrentIndex(speed->findData(p.CallerIDComSpeed));
    f->addRow(QStringLiteral("Speed"), speed);
    // With no item selected, the store leaves p.CallerIDComSpeed as it was, so an unlisted speed
    // such as 4000 survives a save unchanged.
    m_stores << [speed, &p] {
        if (speed->currentIndex() >= 0) p.CallerIDComSpeed = speed->currentData().toInt();
    };
    QComboBox* device =
        comboValue(f, QStringLiteral("CallerIDDevice"), QStringLiteral("Device"),
                   {qMakePair(QStringLiteral("Modem"), QStringLiteral("modem")),
                    qMakePair(QStringLiteral("Whozz Calling?"), QStringLiteral("whozzcalling"))},
                   p.CallerIDDevice);
    QList<QPair<QString, QString>> commands;
    // Each command is both the caption and the value.
    for (const char* c : {"AT#CID=1", "AT+VCID=1", "AT#CID=2", "AT%CCID=1", "AT%CCID=2", "AT#CC1", "AT*ID1"})
        commands << qMakePair(QString::fromUtf8(c), QString::fromUtf8(c));
    QComboBox* init = comboValue(f, QStringLiteral("CallerIDInitCmd"),
                                 QStringLiteral("Initialisation command"), commands, p.CallerIDInitCmd);
    // Runs on every change of device and once right away, so the row's visibility matches the
    // stored device when the page opens. Index 1 (Whozz Calling?) hides the row; any other index,
    // including -1, shows it.
    auto showInit = [f, device, init] { f->setRowVisible(init, device->currentIndex() != 1); };
    connect(device, &QComboBox::currentIndexChanged, this, showInit);
    showInit();
}

// Builds the Credit Cards page: the common options first, then a stacked widget with one sub-form
// per gateway, switched by the gateway combo box.
void TfrmPreferences::buildCreditCardsPage()
{
    TPrefs& p = m_prefs;
    QFormLayout* f = addPage(QStringLiteral("Credit Cards"), QStringLiteral("pgCreditCards"));
    check(f, QStringLiteral("ProcessCreditCards"), QStringLiteral("Process credit cards"),
          p.ProcessCreditCards);
    QComboBox* gateway =
        comboIndex(f, QStringLiteral("CCGateway"), QStringLiteral("Gateway"),
                   {QStringLiteral("Authorize.Net"), QStringLiteral("Datacap NETePay")}, p.CCGateway);
    check(f, QStringLiteral("ReadCardsByMSR"), QStringLiteral("Read cards with the card reader"),
          p.ReadCardsByMSR);
    check(f, QStringLiteral("CCAllowManualEntry"), QStringLiteral("Allow manual entry"),
          p.CCAllowManualEntry);
    check(f, QStringLiteral("CCAcceptOffline"), QStringLiteral("Accept cards when offline"),
          p.CCAcceptOffline);

    // The stack's page order must follow the gateway list. The form for Authorize.Net is added
    // first and becomes page 0; the NETePay form is added second and becomes page 1.
    auto* sub = new QStackedWidget;
    sub->setObjectName(QStringLiteral("pgGatewaySettings"));
    auto* xml = new QWidget;
    xml->setObjectName(QStringLiteral("pgGatewayXml"));
    auto* xf = new QFormLayout(xml);
    // These rows go into the sub-form xf, not into f, so they are visible only while page 0 of the
    // stack is current.
    edit(xf, QStringLiteral("CCAPILoginID"), QStringLiteral("API login ID"), p.CCAPILoginID);
    edit(xf, QStringLiteral("CCTransKey"), QStringLiteral("Transaction key"), p.CCTransKey, true);
    edit(xf, QStringLiteral("CCMarketType"), QStringLiteral("Market type"), p.CCMarketType);
    check(xf, QStringLiteral("CCIsTestMode"), QStringLiteral("Test mode"), p.CCIsTestMode);
    edit(xf, QStringLiteral("CCPOSTtoURL"), QStringLiteral("Post to URL"), p.CCPOSTtoURL);
    auto* netepay = new QWidget;
    netepay->setObjectName(QStringLiteral("pgGatewayNETePay"));
    auto* nf = new QFormLayout(netepay);
    edit(nf, QStringLiteral("CCMerchantID"), QStringLiteral("Merchant ID"), p.CCMerchantID);
    edit(nf, QStringLiteral("CCTerminalID"), QStringLiteral("Terminal ID (only if given by the processor)"),
         p.CCTerminalID);
    QList<QPair<QString, QString>> pads;
    // "None" is an ordinary entry of the list and is stored as the text "None", like the pad
    // names.
    for (const char* pad : {"None", "VFI1000", "VX810", "UIC795", "IPAD100", "L5300"})
        pads << qMakePair(QString::fromUtf8(pad), QString::fromUtf8(pad));
    comboValue(nf, QStringLiteral("CCPadType"), QStringLiteral("PIN pad"), pads, p.CCPadType);
    edit(nf, QStringLiteral("CCSecureDevice"), QStringLiteral("Secure device"), p.CCSecureDevice);
    spin(nf, QStringLiteral("CCCOMPort"), QStringLiteral("COM port (0 for USB devices)"), 0, 255,
         p.CCCOMPort);
    edit(nf, QStringLiteral("CCHostList"), QStringLiteral("Host list"), p.CCHostList);
    edit(nf, QStringLiteral("CCClientServerPassword"), QStringLiteral("Client-server password"),
         p.CCClientServerPassword, true);
    sub->addWidget(xml);
    sub->addWidget(netepay);
    f->addRow(sub);
    // Index 1 picks page 1. Any other value, including -1 when nothing is selected, falls back to
    // page 0.
    auto showGateway = [sub, gateway] { sub->setCurrentIndex(gateway->currentIndex() == 1 ? 1 : 0); };
    connect(gateway, &QComboBox::currentIndexChanged, this, showGateway);
    // Called once so the stack shows the stored gateway's page before any change is made.
    showGateway();
}

// Builds the Reports, Items Custom Fields, Gift Cards, Loyalty Programs and Accounting pages. The
// loyalty page adds a two-column turnover grid with its own buttons and its own check.
void TfrmPreferences::buildMoneyPages()
{
    TPrefs& p = m_prefs;
    TGlobals& g = m_globals;
    QFormLayout* f = addPage(QStringLiteral("Reports"), QStringLiteral("pgReports"));
    check(f, QStringLiteral("ShowChart"), QStringLiteral("Show charts in reports"), g.ShowChart);
    // 24 * 60 - 1 = 1439, the last minute of a day, so the value stays below one full day.
    spin(f, QStringLiteral("MidnightMinutes"), QStringLiteral("Minutes open after midnight"), 0, 24 * 60 - 1,
         p.MidnightMinutes);

    f = addPage(QStringLiteral("Items Custom Fields"), QStringLiteral("pgItemsCustomFields"));
    // Nine pointers to the custom field names of p, where index i holds field i + 1. The loop
    // bound of 9 below must match the array's size.
    QString* names[] = {&p.ItemCField1Name, &p.ItemCField2Name, &p.ItemCField3Name,
                        &p.ItemCField4Name, &p.ItemCField5Name, &p.ItemCField6Name,
                        &p.ItemCField7Name, &p.ItemCField8Name, &p.ItemCField9Name};
    // Keys and captions are numbered from 1: i = 0 gives ItemCField1Name and "Custom field 1".
    for (int i = 0; i < 9; ++i)
        edit(f, QStringLiteral("ItemCField%1Name").arg(i + 1), QStringLiteral("Custom field %1").arg(i + 1),
             *names[i]);

    f = addPage(QStringLiteral("Gift Cards"), QStringLiteral("pgGiftCards"));
    check(f, QStringLiteral("UseGiftCards"), QStringLiteral("Use gift cards"), p.UseGiftCards);

    f = addPage(QStringLiteral("Loyalty Programs"), QStringLiteral("pgLoyaltyPrograms"));
    check(f, QStringLiteral("SetClientDiscountOnTurnover"), QStringLiteral("Set client discount on turnover"),
          p.SetClientDiscountOnTurnover);
    // Starts with no rows and two columns. fillTurnoverGrid adds the rows, and the check below
    // reads these header texts as the field names in its errors.
    m_turnover = new QTableWidget(0, 2);
    m_turnover->setObjectName(QStringLiteral("grdTurnover"));
    m_turnover->setHorizontalHeaderLabels({QStringLiteral("Turnover"), QStringLiteral("Discount %")});
    m_turnover->horizontalHeader()->setStretchLastSection(true);
    fillTurnoverGrid();
    f->addRow(m_turnover);
    auto* add = new QPushButton(QStringLiteral("Add"));
    add->setObjectName(QStringLiteral("btnTurnoverAdd"));
    auto* del = new QPushButton(QStringLiteral("Delete"));
    del->setObjectName(QStringLiteral("btnTurnoverDelete"));
    auto* row = new QHBoxLayout;
    row->addWidget(add);
    row->addWidget(del);
    row->addStretch();
    f->addRow(row);
    // Add and Delete go to member slots that change the rows of m_turnover itself, which the check
    // reads when it runs.
    connect(add, &QPushButton::clicked, this, &TfrmPreferences::addTurnoverRow);
    connect(del, &QPushButton::clicked, this, &TfrmPreferences::deleteTurnoverRow);
    // Scans row by row, and within a row column by column, skipping absent and blank cells, and
    // returns the error of the first cell refused. For example, a Discount % of "-5" in row 2 is
    // reported even when row 3 is wrong as well.
    m_checks << [this] {
        for (int r = 0; r < m_turnover->rowCount(); ++r)
            for (int c = 0; c < 2; ++c)
                if (const QTableWidgetItem* item = m_turnover->item(r, c))
                    if (!item->text().trimmed().isEmpty())
                        if (const ParsedNumber n = ParseNumber(
                                item->text(), m_turnover->horizontalHeaderItem(c)->text(), notNegative(-1));
                            !n.ok)
                            return n.error;
        // An empty text means every non-blank cell parsed.
        return QString();
    };
    check(f, QStringLiteral("UseLoyaltyPointsProgram"), QStringLiteral("Use loyalty points program"),
          p.UseLoyaltyPointsProgram);
    // The rate gets the bounds 1 and 1000 through spin.
    spin(f, QStringLiteral("CurrToPointsRate"), QStringLiteral("Currency to points rate"), 1, 1000,
         p.CurrToPointsRate);

    f = addPage(QStringLiteral("Accounting"), QStringLiteral("pgAccounting"));
    // No export, Brenlo Accounting and QuickBooks take positions 0, 1 and 2.
    comboIndex(
        f, QStringLiteral("AccExportType"), QStringLiteral("Export"),
        {QStringLiteral("No export"), QStringLiteral("Brenlo Accounting"), QStringLiteral("QuickBooks")},
        p.AccExportType);
    // Each pair joins a key, passed as edit's first argument, with the member of p that the row
    // edits.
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
    // These captions run parallel to accounts: the loop takes captions[i] for accounts[i], so both
    // lists must keep 14 entries in the same order.
    const QStringList captions = {QStringLiteral("Sales account"),
                                  QStringLiteral("Tax account"),
                                  QStringLiteral("Tax 2 account"),
                                  QStringLiteral("Tax 3 account"),
                                  QStringLiteral("Tax 4 account"),
                                  QStringLiteral("Service charge account"),
                                  QStringLiteral("Inventory asset account"),
                                  QStringLiteral("Cost of goods sold account"),
                                  QStringLiteral("Accounts receivable"),
                                  QStringLiteral("Accounts payable"),
                                  QStringLiteral("Tax vendor"),
                                  QStringLiteral("Tax 2 vendor"),
                                  QStringLiteral("Tax 3 vendor"),
                                  QStringLiteral("Tax 4 vendor")};
    for (int i = 0; i < accounts.size(); ++i)
        edit(f, QString::fromUtf8(accounts[i].first), captions[i], *accounts[i].second);
}

} // namespace velmora
