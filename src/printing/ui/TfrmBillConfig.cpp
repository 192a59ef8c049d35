/*
 * Dialog that edits one of two things, depending on the printer id it gets: the bill template with
 * the global bill settings, or a notification printer's template and parameters. The constructor
 * loads the template text and a TBillConfig, builds the tabs, and copies the loaded values into
 * the widgets; each tab registers its widgets with the TBillConfig members they show.
 * configFromWidgets reads the widgets back on top of the loaded config. The preview, test print,
 * drawer buttons and save all work from that unsaved state. Save writes either the notification
 * printer's row or the template file and settings, and the dialog closes only when it succeeds.
 */
#include "printing/ui/TfrmBillConfig.h"

#include "core/AppValues.h"
#include "core/GuardDb.h"
#include "core/Prompter.h"
#include "core/Translation.h"
#include "core/ui/FormGuides.h"
#include "devices/PortChoices.h"
#include "printing/BillDevices.h"
#include "printing/BillLoader.h"
#include "printing/SampleBill.h"
#include "printing/TemplateEngine.h"
#include "printing/TemplateStore.h"
#include "printing/ui/TfrmCashDrawerOpts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>
#include <vector>

namespace velmora {

namespace {

QFormLayout* formOf(QWidget* page)
{
    // Returns the page's form layout, which newPage always installs; otherwise it creates one on
    // the page.
    if (auto* f = qobject_cast<QFormLayout*>(page->layout())) return f;
    return new QFormLayout(page);
}

QWidget* newPage(QTabWidget* tabs, const char* name, const QString& title)
{
    auto* page = new QWidget(tabs);
    page->setObjectName(QLatin1String(name));
    // The form layout is installed here so the field helpers find it through formOf.
    new QFormLayout(page);
    tabs->addTab(page, title);
    return page;
}

} // namespace

namespace {
// What the printer and port fields offer beside a typed name.
QList<QPair<QString, QString>> printerChoices()
{
    QList<QPair<QString, QString>> out;
    // Each printer name serves as both stored value and shown label. The serial ports below show a
    // label but store the port name.
    for (const QString& name : PrinterChoices(AppDeviceConfig()))
        out << qMakePair(name, name);
    return out;
}

QList<QPair<QString, QString>> portChoices()
{
    QList<QPair<QString, QString>> out;
    for (const PortChoice& p : SerialPortChoices(AppDeviceConfig()))
        out << qMakePair(p.name, p.label);
    return out;
}
} // namespace

// Each field pairs a widget with a pointer to the TBillConfig member it edits. Loading and reading
// back then run as one loop per value type, and a new setting needs only one add call in a build
// function.
struct TfrmBillConfig::Fields
{
    struct BoolField
    {
        bool TBillConfig::*member;
        QCheckBox* box;
    };
    struct IntField
    {
        int TBillConfig::*member;
        QSpinBox* box;
    };
    struct FloatField
    {
        double TBillConfig::*member;
        QDoubleSpinBox* box;
    };
    struct TextField
    {
        QString TBillConfig::*member;
        QLineEdit* edit;
    };
    std::vector<BoolField> bools;
    std::vector<IntField> ints;
    std::vector<FloatField> floats;
    std::vector<TextField> texts;

    void addBool(QWidget* page, const char* key, const QString& label, bool TBillConfig::*member)
    {
        auto* box = new QCheckBox(label, page);
        // Object names are a type prefix (chk, spn, edt) plus the key, so each widget can be found
        // by the setting it edits.
        box->setObjectName(QStringLiteral("chk") + QLatin1String(key));
        formOf(page)->addRow(box);
        bools.push_back({member, box});
    }
    void addInt(QWidget* page, const char* key, const QString& label, int TBillConfig::*member, int min,
                int max)
    {
        auto* box = new QSpinBox(page);
        box->setObjectName(QStringLiteral("spn") + QLatin1String(key));
        // QSpinBox clamps values to this range, so a loaded value outside it is shown, and later
        // saved, at the nearest bound. A CharsCount of 5 comes back as 10.
        box->setRange(min, max);
        formOf(page)->addRow(label, box);
        ints.push_back({member, box});
    }
    void addFloat(QWidget* page, const char* key, const QString& label, double TBillConfig::*member)
    {
        auto* box = new QDoubleSpinBox(page);
        box->setObjectName(QStringLiteral("spn") + QLatin1String(key));
        // Values are limited to 0 to 100 with two decimals, so a margin of 12.345 is kept as
        // 12.35.
        box->setRange(0, 100);
        box->setDecimals(2);
        formOf(page)->addRow(label, box);
        floats.push_back({member, box});
    }
    void addText(QWidget* page, const char* key, const QString& label, QString TBillConfig::*member)
    {
        auto* edit = new QLineEdit(page);
        edit->setObjectName(QStringLiteral("edt") + QLatin1String(key));
        formOf(page)->addRow(label, edit);
        texts.push_back({member, edit});
    }
};

TfrmBillConfig::~TfrmBillConfig() = default;

// m_fields is created before any build function runs, because each of them adds to it.
TfrmBillConfig::TfrmBillConfig(int nprinterId, Db db, QWidget* parent)
    : QDialog(parent), m_nprinterId(nprinterId), m_db(std::move(db)), m_fields(std::make_unique<Fields>()),
      m_tabs(new QTabWidget(this)), m_template(new QPlainTextEdit(this)), m_preview(new QPlainTextEdit(this))
{
    setObjectName(QStringLiteral("frmBillConfig"));
    setWindowTitle(isNotificationPrinter()
                       ? Translate(1490, QStringLiteral("Notification Printer Configuration"))
                       : Translate(1491, QStringLiteral("Bill Configuration")));
    QString templ;
    if (isNotificationPrinter()) {
        const NotificationPrinter p = LoadNotificationPrinter(m_db, nprinterId);
        // A notification printer with no stored template starts from the default ticket template,
        // so saving without edits stores that default.
        templ = p.templ.isEmpty() ? DefaultTicketTemplate() : p.templ;
        m_loaded = NotificationParamsFrom(p.params);
    } else {
        // The bill template comes from billtemp.cfg in the data folder. Its settings come from the
        // in-memory global config, not from the settings store.
        templ = LoadBillTemplate(DataDir());
        m_loaded = Globals().BillConfig;
    }

    // The build functions must run before loadWidgets, which fills only widgets registered in
    // m_fields. The printer and drawer tabs exist only for the bill, so this constructor leaves
    // m_printerType and m_drawerMode unassigned for a notification printer.
    buildTemplateTabs();
    if (!isNotificationPrinter()) {
        buildPrinterTab();
        buildDrawerTab();
    }
    buildParametersTab();
    buildAdvancedTab();
    // The template text is set once the tabs exist; the preview is first built on a tab switch.
    m_template->setPlainText(templ);
    loadWidgets(m_loaded);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Save | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Save)->setObjectName(QStringLiteral("btnSave"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("btnCancel"));
    if (!isNotificationPrinter()) {
        auto* test = buttons->addButton(Translate(1555, QStringLiteral("Print Test Bill")),
                                        QDialogButtonBox::ActionRole);
        test->setObjectName(QStringLiteral("btTestPrint"));
        connect(test, &QPushButton::clicked, this, [this] { printTestBill(); });
    }
    // On a failed save, the dialog stays open with the user's edits.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        if (save()) accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Each tab switch rebuilds the preview from the current template text and widgets, so the
    // Preview tab shows unsaved edits.
    connect(m_tabs, &QTabWidget::currentChanged, this, [this] { refreshPreview(); });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    layout->addWidget(buttons);
    resize(640, 520);
}

void TfrmBillConfig::buildTemplateTabs()
{
    m_template->setObjectName(QStringLiteral("memTemplate"));
    m_template->setFont(QFont(QStringLiteral("monospace")));
    // The Template and Preview tabs are added first, so the dialog opens on the template editor.
    m_tabs->addTab(m_template, Translate(1492, QStringLiteral("Template")));
    m_preview->setObjectName(QStringLiteral("memPreview"));
    m_preview->setReadOnly(true);
    m_preview->setFont(QFont(QStringLiteral("monospace")));
    m_tabs->addTab(m_preview, Translate(1493, QStringLiteral("Preview (read-only)")));
}

void TfrmBillConfig::buildPrinterTab()
{
    QWidget* page = newPage(m_tabs, "tabPrinter", Translate(1494, QStringLiteral("Printer")));
    m_printerType = new QComboBox(page);
    m_printerType->setObjectName(QStringLiteral("cmbPrinterType"));
    m_printerType->addItems({Translate(1495, QStringLiteral("Printer of the operating system")),
                             Translate(1496, QStringLiteral("OPOS printer"))});
    formOf(page)->addRow(Translate(1497, QStringLiteral("Printer type")), m_printerType);
    m_fields->addText(page, "BillPrinterName", Translate(1498, QStringLiteral("Printer name")),
                      &TBillConfig::BillPrinterName);
    // OfferChoices attaches to the last text field added, so it must directly follow the addText
    // it belongs to.
    OfferChoices(m_fields->texts.back().edit, printerChoices());
    m_fields->addInt(page, "BillCopies", Translate(1499, QStringLiteral("Copies")), &TBillConfig::BillCopies,
                     1, 99);
    m_fields->addBool(page, "IsFiscalPrinter", Translate(1500, QStringLiteral("Fiscal printer")),
                      &TBillConfig::IsFiscalPrinter);
    m_fields->addText(page, "FiscPrinterInterface",
                      Translate(1501, QStringLiteral("Fiscal printer interface")),
                      &TBillConfig::FiscPrinterInterface);
    m_fields->addBool(page, "UseTrainingMode", Translate(1502, QStringLiteral("Training mode")),
                      &TBillConfig::UseTrainingMode);
    m_fields->addText(page, "COMPort", Translate(1503, QStringLiteral("COM port")), &TBillConfig::COMPort);
    OfferChoices(m_fields->texts.back().edit, portChoices());
    m_fields->addText(page, "AdminPassword", Translate(1504, QStringLiteral("Administrator password")),
                      &TBillConfig::AdminPassword);
    m_fields->addText(page, "ServerURL", Translate(1505, QStringLiteral("Server URL")),
                      &TBillConfig::ServerURL);
    m_fields->addText(page, "AccessCode", Translate(1506, QStringLiteral("Access code")),
                      &TBillConfig::AccessCode);
    m_fields->addBool(page, "ShowName", Translate(1507, QStringLiteral("Send item names")),
                      &TBillConfig::ShowName);
    m_fields->addBool(page, "ShowDiscountedPrices",
                      Translate(1508, QStringLiteral("Prices already discounted")),
                      &TBillConfig::ShowDiscountedPrices);
}

void TfrmBillConfig::buildDrawerTab()
{
    QWidget* page = newPage(m_tabs, "tabDrawer", Translate(1509, QStringLiteral("Cash Drawer and Pole")));
    m_fields->addBool(page, "UseCashDrawer", Translate(1510, QStringLiteral("Use cash drawer")),
                      &TBillConfig::UseCashDrawer);
    m_fields->addText(page, "CashDrawerLDN", Translate(1511, QStringLiteral("Cash drawer device name")),
                      &TBillConfig::CashDrawerLDN);
    m_drawerMode = new QComboBox(page);
    m_drawerMode->setObjectName(QStringLiteral("cmbCashDrawerMode"));
    m_drawerMode->addItems({Translate(1512, QStringLiteral("before printing of the bill")),
                            Translate(1513, QStringLiteral("after printing of the bill")),
                            Translate(1514, QStringLiteral("on pressing Close Order"))});
    formOf(page)->addRow(Translate(1515, QStringLiteral("Open the drawer")), m_drawerMode);
    auto* row = new QWidget(page);
    auto* rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    auto* details = new QPushButton(Translate(1557, QStringLiteral("Details...")), row);
    details->setObjectName(QStringLiteral("btnDrawerDetails"));
    auto* open = new QPushButton(Translate(1558, QStringLiteral("Open")), row);
    open->setObjectName(QStringLiteral("btnOpenDrawer"));
    rowLayout->addWidget(details);
    rowLayout->addWidget(open);
    rowLayout->addStretch();
    formOf(page)->addRow(row);
    // Both buttons act on the settings as shown in the widgets, not on the saved ones.
    connect(details, &QPushButton::clicked, this, [this] { showDrawerOptions(); });
    connect(open, &QPushButton::clicked, this, [this] { openDrawer(); });
    m_fields->addBool(page, "UsePole", Translate(1516, QStringLiteral("Use customer display")),
                      &TBillConfig::UsePole);
    m_fields->addText(page, "PoleConMethod", Translate(1517, QStringLiteral("Connection")),
                      &TBillConfig::PoleConMethod);
    m_fields->addText(page, "PoleLDN", Translate(1518, QStringLiteral("Display device name")),
                      &TBillConfig::PoleLDN);
    m_fields->addText(page, "PoleCOMPort", Translate(1519, QStringLiteral("Display COM port")),
                      &TBillConfig::PoleCOMPort);
    OfferChoices(m_fields->texts.back().edit, portChoices());
    m_fields->addText(page, "PoleCommandGroup", Translate(1520, QStringLiteral("Command set")),
                      &TBillConfig::PoleCommandGroup);
    m_fields->addBool(page, "PoleOnFlagged", Translate(1521, QStringLiteral("Only flagged items")),
                      &TBillConfig::PoleOnFlagged);
}

void TfrmBillConfig::buildParametersTab()
{
    QWidget* page = newPage(m_tabs, "tabParameters", Translate(1522, QStringLiteral("Parameters")));
    m_fields->addBool(page, "ShowLogo", Translate(1523, QStringLiteral("Print logo")),
                      &TBillConfig::ShowLogo);
    m_fields->addBool(page, "StretchLogo", Translate(1524, QStringLiteral("Stretch logo")),
                      &TBillConfig::StretchLogo);
    m_fields->addBool(page, "ShowCategories", Translate(1525, QStringLiteral("Show categories")),
                      &TBillConfig::ShowCategories);
    m_fields->addBool(page, "ShowQuantity", Translate(1526, QStringLiteral("Show quantity")),
                      &TBillConfig::ShowQuantity);
    m_fields->addBool(page, "ShowPrice", Translate(1527, QStringLiteral("Show price")),
                      &TBillConfig::ShowPrice);
    m_fields->addBool(page, "ShowTimeAdded", Translate(1528, QStringLiteral("Show time added")),
                      &TBillConfig::ShowTimeAdded);
    m_fields->addBool(page, "ShowMenuItems", Translate(1529, QStringLiteral("Show items")),
                      &TBillConfig::ShowMenuItems);
    m_fields->addBool(page, "WrapItemNames", Translate(1530, QStringLiteral("Wrap item names")),
                      &TBillConfig::WrapItemNames);
    m_fields->addInt(page, "MaxItemNameLen", Translate(1531, QStringLiteral("Item name width")),
                     &TBillConfig::MaxItemNameLen, 1, 200);
    m_fields->addBool(page, "CalcQtyForCats",
                      Translate(1532, QStringLiteral("Category quantity is the sum of quantities")),
                      &TBillConfig::CalcQtyForCats);
    m_fields->addBool(page, "ShowFreeModifiers", Translate(1533, QStringLiteral("Show free modifiers")),
                      &TBillConfig::ShowFreeModifiers);
    m_fields->addBool(page, "ShowTaxName", Translate(1534, QStringLiteral("Show tax labels")),
                      &TBillConfig::ShowTaxName);
    m_fields->addBool(page, "ShowAltName", Translate(1535, QStringLiteral("Show alternative name")),
                      &TBillConfig::ShowAltName);
    m_fields->addBool(page, "ShowNote", Translate(1536, QStringLiteral("Show item note")),
                      &TBillConfig::ShowNote);
    m_fields->addBool(page, "ShowNotesForItems", Translate(1537, QStringLiteral("Show order notes of items")),
                      &TBillConfig::ShowNotesForItems);
    m_fields->addInt(page, "CharsCount", Translate(1538, QStringLiteral("Characters per line")),
                     &TBillConfig::CharsCount, 10, 400);
    // These two keys have widgets only for a notification printer; for the bill they keep their
    // loaded values.
    if (isNotificationPrinter()) {
        m_fields->addBool(page, "PrintOnlyNewItems", Translate(1539, QStringLiteral("Print only new items")),
                          &TBillConfig::PrintOnlyNewItems);
        m_fields->addBool(page, "ShowPricesForItems", Translate(1540, QStringLiteral("Show prices")),
                          &TBillConfig::ShowPricesForItems);
    }
}

void TfrmBillConfig::buildAdvancedTab()
{
    QWidget* page = newPage(m_tabs, "tabAdvanced", Translate(1541, QStringLiteral("Advanced")));
    m_fields->addText(page, "BillFont", Translate(1542, QStringLiteral("Font")), &TBillConfig::BillFont);
    m_fields->addBool(page, "ShowMenuItemIcons", Translate(1543, QStringLiteral("Print item pictures")),
                      &TBillConfig::ShowMenuItemIcons);
    m_fields->addInt(page, "IconScaleFactor", Translate(1544, QStringLiteral("Picture scale (%)")),
                     &TBillConfig::IconScaleFactor, 1, 400);
    m_fields->addBool(page, "AutocutBill", Translate(1545, QStringLiteral("Cut the paper")),
                      &TBillConfig::AutocutBill);
    m_fields->addInt(page, "CuttingRate", Translate(1546, QStringLiteral("Cutting rate")),
                     &TBillConfig::CuttingRate, 0, 255);
    m_fields->addBool(page, "PrintInCenter", Translate(1547, QStringLiteral("Centre the text")),
                      &TBillConfig::PrintInCenter);
    m_fields->addBool(page, "UseAltPrnModule", Translate(1548, QStringLiteral("Alternative printing module")),
                      &TBillConfig::UseAltPrnModule);
    m_fields->addBool(page, "UseHTMLPrnModule", Translate(1549, QStringLiteral("HTML printing module")),
                      &TBillConfig::UseHTMLPrnModule);
    m_fields->addFloat(page, "MarginTop", Translate(1550, QStringLiteral("Top margin")),
                       &TBillConfig::MarginTop);
    m_fields->addFloat(page, "MarginLeft", Translate(1551, QStringLiteral("Left margin")),
                       &TBillConfig::MarginLeft);
    m_fields->addFloat(page, "MarginBottom", Translate(1552, QStringLiteral("Bottom margin")),
                       &TBillConfig::MarginBottom);
    m_fields->addFloat(page, "MarginRight", Translate(1553, QStringLiteral("Right margin")),
                       &TBillConfig::MarginRight);
}

void TfrmBillConfig::loadWidgets(const TBillConfig& c)
{
    // Bool, int, double and text members are copied in the order their widgets were added. The two
    // combos are handled apart because their indexes differ from the stored values.
    for (const auto& f : m_fields->bools)
        f.box->setChecked(c.*f.member);
    for (const auto& f : m_fields->ints)
        f.box->setValue(c.*f.member);
    for (const auto& f : m_fields->floats)
        f.box->setValue(c.*f.member);
    for (const auto& f : m_fields->texts)
        f.edit->setText(c.*f.member);
    // A stored type of 2 selects the second entry, and any other value selects the first. Reading
    // back gives 2 or 1, so a stored 0 is saved as 1.
    if (m_printerType) m_printerType->setCurrentIndex(c.PrinterType == 2 ? 1 : 0);
    // Out-of-range drawer modes are shown at the nearest entry: -1 as the first, 5 as the third.
    if (m_drawerMode) m_drawerMode->setCurrentIndex(qBound(0, c.CashDrawerMode, 2));
}

TBillConfig TfrmBillConfig::configFromWidgets() const
{
    // Keys without a widget here (a notification printer's) keep the values they were loaded with.
    TBillConfig c = m_loaded;
    for (const auto& f : m_fields->bools)
        c.*f.member = f.box->isChecked();
    for (const auto& f : m_fields->ints)
        c.*f.member = f.box->value();
    for (const auto& f : m_fields->floats)
        c.*f.member = f.box->value();
    for (const auto& f : m_fields->texts)
        c.*f.member = f.edit->text();
    if (m_printerType) c.PrinterType = m_printerType->currentIndex() == 1 ? 2 : 1;
    if (m_drawerMode) c.CashDrawerMode = m_drawerMode->currentIndex();
    return c;
}

BillSnapshot TfrmBillConfig::sampleOrder() const
{
    // The sample order is rebuilt on every call, so the preview and the test bill follow the
    // current settings and database contents.
    const BillSettings settings = LoadBillSettings(Globals(), Prefs());
    BillSnapshot base;
    try {
        // Only DbError is caught here; any other exception passes to the caller.
        base = LoadBillBase(m_db, Current().workerId, settings);
    } catch (const DbError&) {
        // Without the database the names of state and country are missing; the rest is settings.
        base = BillBaseFromSettings(settings);
    }
    return SampleBillSnapshot(base, Globals());
}

void TfrmBillConfig::refreshPreview()
{
    // A notification printer's template is rendered as a ticket and any other as a bill, with the
    // widgets' values rather than the saved ones.
    const TemplateKind kind = isNotificationPrinter() ? TemplateKind::Ticket : TemplateKind::Bill;
    m_preview->setPlainText(
        PreviewTestBill(m_template->toPlainText(), sampleOrder(), configFromWidgets(), kind));
}

bool TfrmBillConfig::printTestBill()
{
    // The test bill goes to the application's bill printer and cash drawer, using the unsaved
    // template and settings.
    return PrintTestBill(m_template->toPlainText(), sampleOrder(), configFromWidgets(), AppBillPrinter(),
                         AppCashDrawer(), AppPrompter());
}

bool TfrmBillConfig::openDrawer()
{
    TBillConfig c = configFromWidgets();
    // UseCashDrawer is forced on so the Open button works even while its checkbox is cleared. Only
    // this copy changes, not the widget.
    c.UseCashDrawer = true;
    return OpenCashDrawer(AppCashDrawer(), c, AppPrompter());
}

void TfrmBillConfig::showDrawerOptions()
{
    // The options dialog gets the drawer device name as currently typed and runs modally over this
    // one.
    TfrmCashDrawerOpts(AppCashDrawer(), configFromWidgets().CashDrawerLDN, AppPrompter(), this).exec();
}

bool TfrmBillConfig::save()
{
    const TBillConfig c = configFromWidgets();
    const QString templ = m_template->toPlainText();
    if (isNotificationPrinter()) {
        // Template and parameters are written in one GuardDb call. When GuardDb reports failure,
        // false keeps the dialog open.
        if (!GuardDb([&] { SaveNotificationPrinter(m_db, m_nprinterId, templ, c); })) return false;
        return true;
    }
    // The template file is written first. If that fails, nothing else is stored, and the settings
    // and the global config stay as they were.
    if (!SaveBillTemplate(DataDir(), templ)) {
        AppPrompter().error(Translate(1554, QStringLiteral("The bill template could not be saved to ")) +
                            BillTemplateFile(DataDir()));
        return false;
    }
    // The settings are stored, then the in-memory copy in Globals() is replaced, so later readers
    // of BillConfig see the new values without reloading.
    c.write(Settings());
    Globals().BillConfig = c;
    return true;
}

} // namespace velmora
