// The Clients window: the searchable client list, the client's fields, and the tabs Account,
// Orders, Loyalty Points and Files. Opened from the menu it keeps the clients; opened to choose
// (ChooseClient) it also hands the chosen client back to the window that asked.
#pragma once

#include "core/Db.h"
#include "devices/ImageScanner.h"
#include "payments/ClientFiles.h"
#include "payments/ClientLedger.h"
#include "payments/Clients.h"
#include "payments/Deposits.h"
#include "security/DeviceListeners.h"

#include <QWidget>
#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;

namespace velmora {

class Prompter;

enum class ClientChooseMode { None, NewOrder, ChooseForOrder, ChooseForReservation, ChooseForStay };

// What the window shows and allows, taken from the settings and the logged-in worker.
struct ClientsWindowSettings
{
    bool useClientAccounts = true;
    bool useMSR = false;                // a swipe typed into the search gives its second track
    bool barcodeReaderForCards = false; // UseBarcodeReader and UseBarcodeReaderForClientCards
    bool cardReaderForCards = false;    // UseMSR and UseMSRForClientCards
    bool useTouchScreen = false;
    double defaultAccountLimit = 0;
    int workerId = 0;
    bool isAdmin = false;
    bool canDeleteDeposit = false;
    bool canPrintForm = false;
    bool readOnly = false; // "Disable Clients editing"
    bool showHelpButtons = false;
};
// The settings of this workstation and the logged-in worker.
ClientsWindowSettings AppClientsWindowSettings();

// What the window reaches outside itself; an empty member hides what needs it.
struct ClientsWindowHooks
{
    TakeDepositPayment takeDepositPayment;             // the payment window in deposit mode
    std::function<void(int clientId)> printForm;       // "Print Form..."
    std::function<bool(const QString& path)> openFile; // the desktop's handler for a file
    ScannerFactory scanner;                            // "Scan File"
    // Read again each time the window is shown (another worker may have logged in since).
    std::function<ClientsWindowSettings()> currentSettings;
};
// The payment window, the client form printing, the desktop and the SANE scanner.
ClientsWindowHooks& AppClientsWindowHooks();

class TfrmClients : public QWidget
{
    Q_OBJECT
public:
    // targetId: the order, reservation or stay the client is chosen for (0 when none).
    TfrmClients(Db& db, Prompter& prompter, const ClientsWindowSettings& settings,
                const ClientsWindowHooks& hooks, ClientChooseMode mode = ClientChooseMode::None,
                int targetId = 0, QWidget* parent = nullptr);
    ~TfrmClients() override;

    ClientChooseMode mode() const { return m_mode; }
    // The selected client, 0 when none.
    int currentClientId() const;
    // Shows the client (used after a choose, and by the windows that open this one on a client).
    void selectClient(int clientId);
    // Runs the search with this text as if typed and "Find Now" pressed.
    void search(const QString& text);

signals:
    // The user chose the client in a choose mode (after "Choose for Order" stored it).
    void chosen(int clientId);

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    // Escape drops an edit; otherwise it goes on to the dialog around a choosing window.
    void keyPressEvent(QKeyEvent* e) override;

private:
    void buildClientTab(QWidget* page);
    void buildAccountTab(QWidget* page);
    void buildOrdersTab(QWidget* page);
    void buildPointsTab(QWidget* page);
    void buildFilesTab(QWidget* page);

    void applySettings();
    void runSearch();
    void showCurrent();
    void showFields(const ClientRecord& c);
    void showAccount();
    void showOrders();
    void showPoints();
    void showFiles();
    void setEditing(bool editing);
    std::optional<ClientRecord> readFields();

    void newClicked();
    void editClicked();
    void saveClicked();
    void cancelClicked();
    void deleteClicked();
    void chooseClicked();
    void chooseTypeClicked();
    void depositClicked();
    void deleteDepositClicked();
    void printFormClicked();
    void exportClicked();
    void importClicked();
    void addFileClicked();
    void viewFileClicked();
    void saveFileClicked();
    void deleteFileClicked();
    void scanFileClicked();
    int currentFileId() const;

    Db& m_db;
    Prompter& m_prompter;
    ClientsWindowSettings m_settings;
    ClientsWindowHooks m_hooks;
    ClientChooseMode m_mode;
    int m_targetId;

    QList<ClientListRow> m_rows;
    ClientSort m_sort = ClientSort::LastName;
    ClientRecord m_editing;
    bool m_isEditing = false;
    std::optional<int> m_typeId;
    QList<AccountListRow> m_movements;
    QList<ClientFileRow> m_files;
    ScopedDeviceListener m_barcodeListener;
    ScopedDeviceListener m_cardListener;

    QLineEdit* m_search = nullptr;
    QPushButton* m_find = nullptr;
    QTableWidget* m_list = nullptr;
    QTabWidget* m_tabs = nullptr;
    QWidget* m_accountPage = nullptr;

    QLineEdit *m_fname = nullptr, *m_lname = nullptr, *m_company = nullptr, *m_jobtitle = nullptr,
              *m_email = nullptr, *m_phone = nullptr, *m_mobile = nullptr, *m_fax = nullptr,
              *m_street1 = nullptr, *m_street2 = nullptr, *m_zip = nullptr, *m_city = nullptr,
              *m_code = nullptr, *m_barcode = nullptr, *m_vatid = nullptr, *m_discount = nullptr;
    QComboBox* m_country = nullptr;
    QComboBox* m_state = nullptr;
    QCheckBox* m_hasBirthdate = nullptr;
    QDateEdit* m_birthdate = nullptr;
    QPushButton* m_type = nullptr;
    QPlainTextEdit* m_notes = nullptr;

    QLineEdit* m_balance = nullptr;
    QLineEdit* m_limit = nullptr;
    QLineEdit* m_authorized = nullptr;
    QTableWidget* m_account = nullptr;
    QPushButton* m_deposit = nullptr;
    QPushButton* m_deleteDeposit = nullptr;

    QTableWidget* m_orders = nullptr;
    QTableWidget* m_points = nullptr;
    QLabel* m_totalPoints = nullptr;

    QListWidget* m_fileList = nullptr;
    QPushButton *m_addFile = nullptr, *m_viewFile = nullptr, *m_saveFile = nullptr, *m_deleteFile = nullptr,
                *m_scanFile = nullptr;

    QPushButton *m_new = nullptr, *m_edit = nullptr, *m_save = nullptr, *m_cancel = nullptr,
                *m_delete = nullptr, *m_choose = nullptr, *m_printForm = nullptr, *m_export = nullptr,
                *m_import = nullptr, *m_help = nullptr;
};

// Shows the Clients window to choose a client in mode. For "Choose for Order" the order's
// client (and discount rate) is stored before it returns; "New Order", "Choose for Reservation"
// and "Choose for Stay" leave what follows to the caller. The chosen client, none when the
// window was closed without a choice.
// currentClientId (when not 0) is shown selected as the window opens.
std::optional<int> ChooseClient(Db& db, Prompter& prompter, ClientChooseMode mode, int targetId = 0,
                                QWidget* parent = nullptr, int currentClientId = 0);
std::optional<int> ChooseClient(ClientChooseMode mode, int targetId = 0, QWidget* parent = nullptr,
                                int currentClientId = 0);

} // namespace velmora
