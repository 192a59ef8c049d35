/*
 * Builds the Clients window and the two ways to open it for choosing. AppClientsWindowSettings
 * turns workstation preferences and the logged-on worker's rights into a ClientsWindowSettings,
 * and AppClientsWindowHooks holds one shared hooks object with the file opener and scanner filled
 * in. The constructor lays out the search row, the list, the tabs and the buttons, calls each tab
 * builder, applies the settings, caps the edits at the CLIENT column lengths, connects the signals
 * and runs a first search. ChooseClient puts a window in a modal QDialog and turns its chosen
 * signal into the returned key.
 */
#include "payments/ui/TfrmClients.h"

#include "core/ColumnLengths.h"
#include "core/GuardDb.h"
#include "core/Money.h"
#include "core/NumberText.h"
#include "core/Prompter.h"
#include "core/Translation.h"
#include "core/ui/FormGuides.h"
#include "core/ui/HelpPages.h"
#include "payments/ClientExport.h"
#include "payments/ClientTypes.h"
#include "payments/ui/TfrmChooseClientType.h"
#include "security/LogOn.h"
#include "settings/Prefs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDesktopServices>
#include <QDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace velmora {

namespace {
// The list's columns and the sort each header click asks for.
const ClientSort kListSorts[] = {ClientSort::LastName, ClientSort::Company, ClientSort::Phone,
                                 ClientSort::City, ClientSort::Balance};

} // namespace

// Example: an admin gets canDeleteDeposit and canPrintForm whatever the rights say, and readOnly
// is true only for a worker who is not an admin and holds DisableClientEditing.
ClientsWindowSettings AppClientsWindowSettings()
{
    const TPrefs& p = Prefs();
    const LogOnValues& w = LogOn();
    ClientsWindowSettings s;
    s.useClientAccounts = p.UseClientAccounts;
    s.useMSR = p.UseMSR;
    // Each card source needs both the reader itself and its use for client cards switched on.
    s.barcodeReaderForCards = p.UseBarcodeReader && p.UseBarcodeReaderForClientCards;
    s.cardReaderForCards = p.UseMSR && p.UseMSRForClientCards;
    s.useTouchScreen = Globals().UseTouchScreen;
    s.defaultAccountLimit = p.DefaultCAccountLimit;
    s.workerId = w.workerId;
    s.isAdmin = w.isAdmin;
    s.canDeleteDeposit = w.isAdmin || w.rights.has(Right::DeleteDeposit);
    s.canPrintForm = w.isAdmin || w.rights.has(Right::PrintClientForm);
    s.readOnly = !w.isAdmin && w.rights.has(Right::DisableClientEditing);
    s.showHelpButtons = p.ShowHelpButtons;
    return s;
}

// The function-local static is built once, on the first call, and every caller gets a reference to
// that same object. printForm, takeDepositPayment and currentSettings are not set here:
// applySettings then hides Print Form and the deposit button, and showEvent does not re-read
// settings.
ClientsWindowHooks& AppClientsWindowHooks()
{
    static ClientsWindowHooks h = [] {
        ClientsWindowHooks d;
        d.openFile = [](const QString& path) { return QDesktopServices::openUrl(QUrl::fromLocalFile(path)); };
        // AppScannerFactory is called each time a scanner is asked for, and the factory it returns
        // is called at once.
        d.scanner = [] { return AppScannerFactory()(); };
        return d;
    }();
    return h;
}

TfrmClients::TfrmClients(Db& db, Prompter& prompter, const ClientsWindowSettings& settings,
                         const ClientsWindowHooks& hooks, ClientChooseMode mode, int targetId,
                         QWidget* parent)
    : QWidget(parent), m_db(db), m_prompter(prompter), m_settings(settings), m_hooks(hooks), m_mode(mode),
      m_targetId(targetId)
{
    setObjectName(QStringLiteral("frmClients"));
    setWindowTitle(Translate(11050, QStringLiteral("Clients")));
    auto* top = new QVBoxLayout(this);

    auto* searchRow = new QHBoxLayout;
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("edtSearch"));
    m_search->setPlaceholderText(Translate(11051, QStringLiteral("Name, company, phone, city, code...")));
    m_find = NamedButton(Translate(11052, QStringLiteral("&Find Now")), "btnFind", this);
    // Find Now is kept from being a default button; Return in the search reaches runSearch through
    // returnPressed instead.
    m_find->setDefault(false);
    searchRow->addWidget(new QLabel(Translate(11053, QStringLiteral("Search:")), this));
    searchRow->addWidget(m_search, 1);
    searchRow->addWidget(m_find);
    top->addLayout(searchRow);

    auto* middle = new QHBoxLayout;
    m_list =
        ReadOnlyGrid("grdClients",
                     {Translate(11054, QStringLiteral("Name")), Translate(11032, QStringLiteral("Company")),
                      Translate(11036, QStringLiteral("Phone")), Translate(11041, QStringLiteral("City")),
                      Translate(11055, QStringLiteral("Balance"))},
                     this);
    // Header clicks must be enabled for the sectionClicked handler below to change the sort.
    m_list->horizontalHeader()->setSectionsClickable(true);
    middle->addWidget(m_list, 2);

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("tabsClient"));
    auto* clientPage = new QWidget(m_tabs);
    buildClientTab(clientPage);
    m_tabs->addTab(clientPage, Translate(11056, QStringLiteral("Client")));
    // The account page is built even when accounts are off and kept in m_accountPage, so
    // applySettings can add or remove the tab later.
    m_accountPage = new QWidget(m_tabs);
    m_accountPage->setObjectName(QStringLiteral("tabAccount"));
    buildAccountTab(m_accountPage);
    if (m_settings.useClientAccounts)
        m_tabs->addTab(m_accountPage, Translate(11057, QStringLiteral("Account")));
    auto* ordersPage = new QWidget(m_tabs);
    buildOrdersTab(ordersPage);
    m_tabs->addTab(ordersPage, Translate(11058, QStringLiteral("Orders")));
    auto* pointsPage = new QWidget(m_tabs);
    buildPointsTab(pointsPage);
    m_tabs->addTab(pointsPage, Translate(11059, QStringLiteral("Loyalty Points")));
    auto* filesPage = new QWidget(m_tabs);
    buildFilesTab(filesPage);
    m_tabs->addTab(filesPage, Translate(11060, QStringLiteral("Files")));
    middle->addWidget(m_tabs, 3);
    top->addLayout(middle, 1);

    auto* buttons = new QHBoxLayout;
    m_new = NamedButton(Translate(11061, QStringLiteral("&New")), "btnNew", this);
    m_edit = NamedButton(Translate(11062, QStringLiteral("&Edit")), "btnEdit", this);
    m_save = NamedButton(Translate(11063, QStringLiteral("&Save")), "btnSave", this);
    m_cancel = NamedButton(Translate(8662, QStringLiteral("Cancel")), "btnCancel", this);
    m_delete = NamedButton(Translate(11064, QStringLiteral("&Delete")), "btnDelete", this);
    m_printForm = NamedButton(Translate(11065, QStringLiteral("&Print Form...")), "btnPrintForm", this);
    m_export = NamedButton(Translate(11066, QStringLiteral("E&xport...")), "btnExport", this);
    m_import = NamedButton(Translate(11067, QStringLiteral("&Import...")), "btnImport", this);
    QString chooseText;
    // The mode picks the Choose button's text; None leaves it empty and the button is hidden.
    switch (m_mode) {
    case ClientChooseMode::NewOrder:
        chooseText = Translate(11068, QStringLiteral("New Order"));
        break;
    case ClientChooseMode::ChooseForOrder:
        chooseText = Translate(11069, QStringLiteral("Choose for Order"));
        break;
    case ClientChooseMode::ChooseForReservation:
        chooseText = Translate(11070, QStringLiteral("Choose for Reservation"));
        break;
    case ClientChooseMode::ChooseForStay:
        chooseText = Translate(11071, QStringLiteral("Choose for Stay"));
        break;
    case ClientChooseMode::None:
        break;
    }
    m_choose = NamedButton(chooseText, "btnChoose", this);
    m_choose->setVisible(m_mode != ClientChooseMode::None);
    for (auto* b : {m_new, m_edit, m_save, m_cancel, m_delete, m_printForm, m_export, m_import})
        buttons->addWidget(b);
    buttons->addStretch();
    m_help = NamedButton(Translate(8275, QStringLiteral("Help")), "btnHelp", this);
    buttons->addWidget(m_help);
    // Help and Choose come after the stretch, so they sit at the right end of the row.
    buttons->addWidget(m_choose);
    top->addLayout(buttons);

    // Shortcuts: the buttons' mnemonics, Return in the search runs it, F2 edits, Ctrl+S saves.
    m_edit->setShortcut(QKeySequence(Qt::Key_F2));
    m_save->setShortcut(QKeySequence::Save);
    m_new->setShortcut(QKeySequence::New);

    // applySettings touches the deposit and file buttons as well as the main ones, so it runs only
    // once the tabs are built.
    applySettings();

    // Keys are CLIENT column names; the combos, discount, birth date and notes are not in the map.
    const QHash<QString, QLineEdit*> fields{
        {QStringLiteral("fname"), m_fname},     {QStringLiteral("lname"), m_lname},
        {QStringLiteral("company"), m_company}, {QStringLiteral("jobtitle"), m_jobtitle},
        {QStringLiteral("email"), m_email},     {QStringLiteral("phone"), m_phone},
        {QStringLiteral("mobile"), m_mobile},   {QStringLiteral("fax"), m_fax},
        {QStringLiteral("street1"), m_street1}, {QStringLiteral("street2"), m_street2},
        {QStringLiteral("zip"), m_zip},         {QStringLiteral("city"), m_city},
        {QStringLiteral("code"), m_code},       {QStringLiteral("barcode"), m_barcode},
        {QStringLiteral("vatid"), m_vatid}};
    GuardDb(m_prompter, [&] { ApplyColumnLengths(m_db, QStringLiteral("CLIENT"), fields); });

    connect(m_search, &QLineEdit::returnPressed, this, &TfrmClients::runSearch);
    connect(m_find, &QPushButton::clicked, this, &TfrmClients::runSearch);
    // Every change of current cell reloads the client's details; runSearch blocks this signal
    // while refilling and calls showCurrent itself.
    connect(m_list, &QTableWidget::currentCellChanged, this, [this] { showCurrent(); });
    // Activating a row chooses it only when the window was opened to choose; in None mode nothing
    // happens.
    connect(m_list, &QTableWidget::activated, this, [this] {
        if (m_mode != ClientChooseMode::None) chooseClicked();
    });
    // Example: clicking the City header (section 3) sets ClientSort::City and reruns the search; a
    // section outside kListSorts is ignored.
    connect(m_list->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        if (section >= 0 && section < int(std::size(kListSorts))) {
            m_sort = kListSorts[section];
            runSearch();
        }
    });
    connect(m_new, &QPushButton::clicked, this, &TfrmClients::newClicked);
    connect(m_edit, &QPushButton::clicked, this, &TfrmClients::editClicked);
    connect(m_save, &QPushButton::clicked, this, &TfrmClients::saveClicked);
    connect(m_cancel, &QPushButton::clicked, this, &TfrmClients::cancelClicked);
    connect(m_delete, &QPushButton::clicked, this, &TfrmClients::deleteClicked);
    connect(m_choose, &QPushButton::clicked, this, &TfrmClients::chooseClicked);
    connect(m_printForm, &QPushButton::clicked, this, &TfrmClients::printFormClicked);
    connect(m_export, &QPushButton::clicked, this, &TfrmClients::exportClicked);
    connect(m_import, &QPushButton::clicked, this, &TfrmClients::importClicked);

    setTabOrder(m_search, m_find);
    setTabOrder(m_find, m_list);
    setTabOrder(m_list, m_tabs);
    // The first search runs with empty search text and no client yet current.
    runSearch();
    m_search->setFocus();
}

TfrmClients::~TfrmClients() = default;

// Also runs from showEvent with fresh settings, so each switch sets visibility both ways rather
// than only hiding.
void TfrmClients::applySettings()
{
    SetUpHelpButton(m_help, QStringLiteral("clients"), m_settings.showHelpButtons);
    const bool editable = !m_settings.readOnly;
    m_new->setVisible(editable);
    m_edit->setVisible(editable);
    m_save->setVisible(editable);
    m_cancel->setVisible(editable);
    m_delete->setVisible(editable);
    m_export->setVisible(editable);
    m_import->setVisible(m_settings.isAdmin);
    // Print Form needs both the right and a printForm hook.
    m_printForm->setVisible(m_settings.canPrintForm && bool(m_hooks.printForm));
    m_deleteDeposit->setVisible(m_settings.canDeleteDeposit);
    m_deposit->setVisible(bool(m_hooks.takeDepositPayment));
    for (QPushButton* b : {m_addFile, m_saveFile, m_deleteFile, m_scanFile})
        b->setVisible(editable);
    // Overrides the loop above for the scan button, which also needs a scanner hook.
    m_scanFile->setVisible(editable && bool(m_hooks.scanner));
    // indexOf gives -1 when the page is not a tab. Example: accounts turned on while the page is
    // missing put it back at index 1, right after Client; turned off while present remove it.
    const int accountIndex = m_tabs->indexOf(m_accountPage);
    if (m_settings.useClientAccounts && accountIndex < 0)
        m_tabs->insertTab(1, m_accountPage, Translate(11057, QStringLiteral("Account")));
    else if (!m_settings.useClientAccounts && accountIndex >= 0)
        m_tabs->removeTab(accountIndex);
}

void TfrmClients::buildClientTab(QWidget* page)
{
    auto* form = new QFormLayout(page);
    auto edit = [page](const char* name) {
        auto* e = new QLineEdit(page);
        e->setObjectName(QString::fromUtf8(name));
        return e;
    };
    m_fname = edit("edtFName");
    m_lname = edit("edtLName");
    m_company = edit("edtCompany");
    m_jobtitle = edit("edtJobTitle");
    m_email = edit("edtEmail");
    m_phone = edit("edtPhone");
    m_mobile = edit("edtMobile");
    m_fax = edit("edtFax");
    m_street1 = edit("edtStreet1");
    m_street2 = edit("edtStreet2");
    m_zip = edit("edtZip");
    m_city = edit("edtCity");
    m_state = new QComboBox(page);
    m_state->setObjectName(QStringLiteral("cmbState"));
    m_country = new QComboBox(page);
    m_country->setObjectName(QStringLiteral("cmbCountry"));
    m_code = edit("edtCode");
    m_barcode = edit("edtBarcode");
    m_vatid = edit("edtVatId");
    m_discount = edit("edtDiscount");
    m_hasBirthdate = new QCheckBox(page);
    m_hasBirthdate->setObjectName(QStringLiteral("chkBirthdate"));
    m_birthdate = new QDateEdit(page);
    m_birthdate->setObjectName(QStringLiteral("dtBirthdate"));
    m_birthdate->setCalendarPopup(true);
    // The client type is a button showing the type's name; clicking it opens the chooser, which
    // acts only in edit mode.
    m_type = NamedButton(QString(), "btnClientType", page);
    m_notes = new QPlainTextEdit(page);
    m_notes->setObjectName(QStringLiteral("memNotes"));
    // Tab moves to the next field instead of being typed into the notes.
    m_notes->setTabChangesFocus(true);

    form->addRow(Translate(11080, QStringLiteral("First Name:")), m_fname);
    form->addRow(Translate(11081, QStringLiteral("Last Name:")), m_lname);
    form->addRow(Translate(11082, QStringLiteral("Company:")), m_company);
    form->addRow(Translate(11083, QStringLiteral("Job Title:")), m_jobtitle);
    form->addRow(Translate(11084, QStringLiteral("Email:")), m_email);
    form->addRow(Translate(11085, QStringLiteral("Phone:")), m_phone);
    form->addRow(Translate(11086, QStringLiteral("Mobile:")), m_mobile);
    form->addRow(Translate(11087, QStringLiteral("Fax:")), m_fax);
    form->addRow(Translate(11088, QStringLiteral("Street 1:")), m_street1);
    form->addRow(Translate(11089, QStringLiteral("Street 2:")), m_street2);
    form->addRow(Translate(11090, QStringLiteral("ZIP:")), m_zip);
    form->addRow(Translate(11091, QStringLiteral("City:")), m_city);
    form->addRow(Translate(11092, QStringLiteral("State:")), m_state);
    form->addRow(Translate(11093, QStringLiteral("Country:")), m_country);
    form->addRow(Translate(11094, QStringLiteral("Card Code:")), m_code);
    form->addRow(Translate(11095, QStringLiteral("Barcode:")), m_barcode);
    auto* birth = new QHBoxLayout;
    birth->addWidget(m_hasBirthdate);
    birth->addWidget(m_birthdate, 1);
    form->addRow(Translate(11096, QStringLiteral("Birth Date:")), birth);
    form->addRow(Translate(11097, QStringLiteral("Discount %:")), m_discount);
    form->addRow(Translate(11098, QStringLiteral("Tax Number:")), m_vatid);
    form->addRow(Translate(11099, QStringLiteral("Client Type:")), m_type);
    form->addRow(Translate(11100, QStringLiteral("Notes:")), m_notes);

    // Each combo starts with an empty item holding null data: selectData falls back to it and
    // comboId reads it as no state or country. The other items show the trimmed name and hold the
    // key.
    GuardDb(m_prompter, [&] {
        m_state->addItem(QString(), QVariant());
        m_db.forEach(QStringLiteral("select stateid, name from State order by name"), {},
                     [&](const QSqlRecord& r) {
                         m_state->addItem(r.value(1).toString().trimmed(), r.value(0).toInt());
                     });
        m_country->addItem(QString(), QVariant());
        m_db.forEach(QStringLiteral("select countryid, name from Country order by name"), {},
                     [&](const QSqlRecord& r) {
                         m_country->addItem(r.value(1).toString().trimmed(), r.value(0).toInt());
                     });
    });
    // The date edit is usable only with the box checked and in edit mode; setEditing applies the
    // same rule.
    connect(m_hasBirthdate, &QCheckBox::toggled, m_birthdate,
            [this](bool on) { m_birthdate->setEnabled(on && m_isEditing); });
    connect(m_type, &QPushButton::clicked, this, &TfrmClients::chooseTypeClicked);
}

std::optional<int> ChooseClient(Db& db, Prompter& prompter, ClientChooseMode mode, int targetId,
                                QWidget* parent, int currentClientId)
{
    // The dialog lives on the stack and owns the window as its child, so both go away on return.
    // result is captured by reference and set only when chosen fires, so closing the dialog any
    // other way returns none.
    QDialog dialog(parent);
    dialog.setWindowTitle(Translate(11050, QStringLiteral("Clients")));
    auto* layout = new QVBoxLayout(&dialog);
    auto* window = new TfrmClients(db, prompter, AppClientsWindowSettings(), AppClientsWindowHooks(), mode,
                                   targetId, &dialog);
    layout->addWidget(window);
    // The constructor already ran the first search, so the selection is made on its results;
    // selectClient widens the search when the client is not among them.
    if (currentClientId > 0) window->selectClient(currentClientId);
    std::optional<int> result;
    QObject::connect(window, &TfrmClients::chosen, &dialog, [&](int id) {
        result = id;
        dialog.accept();
    });
    dialog.resize(1000, 640);
    dialog.exec();
    return result;
}

// This overload opens a Db for the call and uses the application's prompter; the Db stays alive
// until the dialog closes.
std::optional<int> ChooseClient(ClientChooseMode mode, int targetId, QWidget* parent, int currentClientId)
{
    Db db;
    return ChooseClient(db, AppPrompter(), mode, targetId, parent, currentClientId);
}

} // namespace velmora
