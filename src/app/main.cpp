// velmora: wires the subsystems into the start-up sequence and runs it.
#include "app/OrderScreenSetup.h"
#include "app/Startup.h"
#include "cash/ui/CashCommands.h"
#include "cash/ui/TfrmEndOfDayToolbar.h"
#include "cash/ui/TfrmShifts.h"
#include "core/AppValues.h"
#include "core/Clock.h"
#include "core/DataModule.h"
#include "core/FirebirdDriver.h"
#include "core/GuardDb.h"
#include "core/Prompter.h"
#include "core/Translation.h"
#include "core/ui/HelpPages.h"
#include "core/ui/SavedNotice.h"
#include "core/ui/TfrmWorkstations.h"
#include "hotel/Folio.h"
#include "hotel/FrontDesk.h"
#include "hotel/FrontDeskHooks.h"
#include "hotel/RoomCharges.h"
#include "hotel/TfrmDMHotel.h"
#include "hotel/ui/FrontDeskChoosers.h"
#include "hotel/ui/TfrmAvailableRooms.h"
#include "hotel/ui/TfrmHeaderList.h"
#include "hotel/ui/TfrmPickRow.h"
#include "hotel/ui/TfrmRoomCalendar.h"
#include "hotel/ui/TfrmRoomCleaning.h"
#include "hotel/ui/TfrmRoomTypes.h"
#include "hotel/ui/TfrmRooms.h"
#include "hotel/ui/TfrmStay.h"
#include "hotel/ui/TfrmStayRes.h"
#include "inventory/StockEngine.h"
#include "orders/OrderNumbering.h"
#include "orders/ui/MenuWindowSettings.h"
#include "orders/ui/TfrmDiscounts.h"
#include "orders/ui/TfrmItemCats.h"
#include "orders/ui/TfrmItemMods.h"
#include "orders/ui/TfrmItems.h"
#include "orders/ui/TfrmOrderTags.h"
#include "orders/ui/TfrmOrderTypes.h"
#include "payments/Deposits.h"
#include "payments/MediaType.h"
#include "payments/PayMethods.h"
#include "payments/PaymentHooks.h"
#include "payments/ui/ClientFormPrint.h"
#include "payments/ui/TfrmClientTypes.h"
#include "payments/ui/TfrmClients.h"
#include "payments/ui/TfrmPayMethods.h"
#include "payments/ui/TfrmTakePayment.h"
#include "printing/BillDevices.h"
#include "printing/ui/QtPageOutput.h"
#include "printing/ui/TfrmBillConfig.h"
#include "printing/ui/TfrmNPrinters.h"
#include "printing/ui/TfrmTempates.h"
#include "reports/ReportServerThread.h"
#include "reports/TIntServer.h"
#include "security/LogOn.h"
#include "security/LoginThrottle.h"
#include "security/PrefsLoginSettings.h"
#include "security/WorkerLogin.h"
#include "security/ui/TfrmLogin.h"
#include "security/ui/TfrmSecRoles.h"
#include "security/ui/TfrmWelcome.h"
#include "security/ui/TfrmWorkers.h"
#include "settings/Prefs.h"
#include "settings/SettingsFile.h"
#include "settings/ui/TfrmPreferences.h"
#include "settings/ui/TfrmPropSettings.h"
#include "shell/TfrmMain.h"

#include <QAction>
#include <QMutex>
#include <QPointer>
#include <QTimer>
#include <memory>

using namespace velmora;

namespace {

// The database the login proposes while the settings name none: the demonstration database
// (VELMORA_DB names another, for trying the program on a copy).
QString defaultDatabase()
{
    // A set VELMORA_DB overrides the demonstration file in the data directory.
    const QString env = qEnvironmentVariable("VELMORA_DB");
    return env.isEmpty() ? DataDir() + QStringLiteral("quorv-test.fdb") : env;
}

// The hotel data module, created after the main window and kept until the program ends.
std::unique_ptr<TfrmDMHotel>& hotelModule()
{
    // Empty until the createHotelDataModule hook runs. The windows that dereference it are created
    // only by the work-window entries, which the start-up sequence wires after that hook.
    static std::unique_ptr<TfrmDMHotel> dm;
    return dm;
}

// The front desk's lists and windows, each made once and shown again; they lead to each other.
struct FrontDeskWindows
{
    // Owns the context that every front-desk window holds by reference, so it must outlive them.
    std::unique_ptr<FrontDeskContext> ctx;
    // QPointer becomes null when its window is deleted, so the next request creates the window
    // again.
    QPointer<TfrmStayResList> reservations;
    QPointer<TfrmStays> stays;
    QPointer<TfrmStayRes> reservation;
    QPointer<TfrmStay> stay;
};

FrontDeskWindows& frontDesk()
{
    static FrontDeskWindows w;
    return w;
}

void wireFrontDesk(TfrmMain& main, TfrmDM& dm)
{
    FrontDeskWindows& fd = frontDesk();
    // The settings, the folio property and the right to delete a stay are passed as functions, so
    // each use reads their current values. The navigation is filled in after the context exists,
    // because its lambdas need the context.
    fd.ctx = std::make_unique<FrontDeskContext>(
        FrontDeskContext{*hotelModule(),
                         AppPrompter(),
                         AppClock(),
                         [] { return LoadTotalsSettings(Prefs(), Globals()); },
                         [&dm] {
                             const TGlobals& g = Globals();
                             return LoadFolioProperty(dm.co(), g.TitleName, g.TitleLogoPath, g.Adr, g.ZIP,
                                                      g.City, g.StateId, g.Phone, g.Fax);
                         },
                         [] { return HasRight(Right::DeleteStay); },
                         {}});
    // Creates the list on first use and returns the same window afterwards, unless it has been
    // deleted in the meantime.
    const auto reservations = [&main, &fd]() -> QWidget* {
        if (!fd.reservations) fd.reservations = new TfrmStayResList(*fd.ctx, &main);
        return fd.reservations;
    };
    const auto stays = [&main, &fd]() -> QWidget* {
        if (!fd.stays) fd.stays = new TfrmStays(*fd.ctx, &main);
        return fd.stays;
    };
    FrontDeskNavigation& nav = fd.ctx->nav;
    nav.showReservations = [&main, reservations] { main.ShowChildWindow(reservations()); };
    nav.showStays = [&main, stays] { main.ShowChildWindow(stays()); };
    // When open fails, nothing is shown and the list stays where it was.
    nav.openReservation = [&main, &fd](int id) {
        if (!fd.reservation) fd.reservation = new TfrmStayRes(*fd.ctx, &main);
        if (!fd.reservation->open(id)) return;
        main.ShowChildWindow(fd.reservation);
        // The list stands on the reservation shown (a new one included) when it is back.
        if (fd.reservations) fd.reservations->positionOn(fd.reservation->stayresid());
    };
    nav.openStay = [&main, &fd](int id) {
        if (!fd.stay) fd.stay = new TfrmStay(*fd.ctx, &main);
        if (!fd.stay->open(id)) return;
        main.ShowChildWindow(fd.stay);
        if (fd.stays) fd.stays->positionOn(fd.stay->stayid());
    };
    // A room for a new room line: the rooms free for its dates.
    AppFrontDeskHooks().chooseAvailableRoom = [&main, &dm](const QDateTime& from, const QDateTime& to) {
        return ChooseAvailableRoom(dm.co(), from, to, &main);
    };
    main.addTableWindowEntry(QStringLiteral("actReservations"), reservations);
    main.addTableWindowEntry(QStringLiteral("actStays"), stays);
    // Account payments and deposits of a guest go to one of the guest's checked-in stays.
    AppFrontDeskHooks().chooseGuest = [&main, &dm](HeaderKind kind, int headerid, int current) {
        const auto mode = kind == HeaderKind::Reservation ? ClientChooseMode::ChooseForReservation
                                                          : ClientChooseMode::ChooseForStay;
        return ChooseClient(dm.co(), AppPrompter(), mode, headerid, &main, current);
    };
    // Does nothing when no deposit-payment hook is set. Database errors go through GuardDb.
    AppFrontDeskHooks().makeDeposit = [&dm](int clientId) {
        if (const TakeDepositPayment& take = AppClientsWindowHooks().takeDepositPayment)
            GuardDb([&] { MakeDeposit(dm.co(), AppPrompter(), clientId, LogOn().workerId, take); });
    };
    // Returns false when the worker cancels the method picker; otherwise the credit is paid back
    // with the chosen method's id.
    AppFrontDeskHooks().payBackCredit = [&main, &dm](int clientId, int stayId, double credit) {
        QList<QStringList> rows;
        QList<int> keys;
        // Only the methods whose media type is cash, card or check are offered; for example, an
        // account-type method is skipped.
        for (const PayOptionRecord& m : LoadPayOptions(dm.co())) {
            // Money is paid back as cash, by card or by check; not onto an account, card or points.
            if (m.mediatype != code(MediaType::Cash) && m.mediatype != code(MediaType::Card) &&
                m.mediatype != code(MediaType::Check))
                continue;
            rows << QStringList{m.name};
            keys << m.payoptionid;
        }
        TfrmPickRow pick(Translate(15432, QStringLiteral("Pay Back Credit")),
                         QStringLiteral("frmPayBackCredit"),
                         {Translate(15433, QStringLiteral("Payment Method"))}, rows, keys, &main);
        const std::optional<int> method = pick.choose();
        if (!method) return false;
        PayBackCredit(dm.co(), clientId, stayId, credit, *method, LogOn().workerId, Current().workstationId,
                      AppClock().now());
        return true;
    };
    // The stay is picked through ShowChooseStay from the client's open stays.
    AppPaymentHooks().chooseOpenStay = [&dm](int clientId) {
        return ChooseOpenStay(dm.co(), clientId,
                              [](const QList<OpenStay>& open) { return ShowChooseStay(open); });
    };
}

// Begin cash, reconciliation, end of day and the shifts; the tool bar's End of Day button opens
// the three of them beside it.
void wireCash(TfrmMain& main, TfrmDM& dm)
{
    // The returned actions are kept so that the End of Day tool bar can show them together.
    QAction* begin = main.addTableEntry(QStringLiteral("actEnterBeginCash"),
                                        [&main, &dm] { EnterBeginCashCommand(dm.co(), &main); });
    QAction* reconcile = main.addTableEntry(QStringLiteral("actReconcileCashDrawer"), [&main, &dm] {
        // The orders list is refreshed only when the reconciliation reports success, while the end
        // of day below always refreshes it.
        if (ReconcileCashDrawerCommand(dm.co(), &main)) RefreshAppOrdersList();
    });
    QAction* endOfDay = main.addTableEntry(QStringLiteral("actEndOfDay"), [&main, &dm] {
        EndOfDayCommand(dm.co(), &main);
        RefreshAppOrdersList();
    });
    AttachEndOfDayToolbar(&main, endOfDay, {begin, reconcile, endOfDay});
    main.addTableWindowEntry(QStringLiteral("actShifts"), [&main, &dm] {
        return new TfrmShifts(
            dm.co(), AppClock(), AppPrompter(),
            [] {
                // The window reads this setup when it needs it. A worker sees every shift when the
                // setting is off or when he is an administrator; with the setting on, a worker who
                // is not an administrator gets false.
                return ShiftsWindowSetup{Current().workerId,
                                         !Globals().OnlyAdminCanSeeAllShifts || LogOn().isAdmin};
            },
            &main);
    });
}

PrefsLoginSettings& loginSettings()
{
    // Built once on first use, with the default database that defaultDatabase gives at that
    // moment.
    static PrefsLoginSettings s(Settings(), Prefs(), Globals(), defaultDatabase());
    return s;
}

// The language's own locale names its months in the reports.
ReportSettings reportSettings()
{
    // When no scanned language matches the current one, an empty locale list is passed to
    // LocaleOfLanguage.
    QStringList locales;
    for (const LanguageFile& f : AppTranslator().languages())
        if (f.name == AppTranslator().currentLanguage()) locales = f.locales;
    return MakeReportSettings(Globals(), Prefs(), LocaleOfLanguage(locales));
}

// The running report server, owned by the main window and ended with it. Its pages read the
// settings on the server's thread, from a copy the window thread keeps current, so that a change
// of the property settings shows on the next page.
class RunningReportServer : public QObject
{
public:
    // startReportServer looks for this name among the main window's direct children, so a second
    // call starts no second server.
    static inline const QString kName = QStringLiteral("reportServer");

    explicit RunningReportServer(QObject* owner) : QObject(owner)
    {
        setObjectName(kName);
        // The first copy is taken at construction, so the server has settings before the first
        // tick. After that, the copy is refreshed every 1000 ms on the thread this object lives
        // on.
        keep();
        auto* refresh = new QTimer(this);
        connect(refresh, &QTimer::timeout, this, &RunningReportServer::keep);
        refresh->start(1000);
    }

    ReportSettings settings() const
    {
        // The server thread reads the settings while keep writes them; the lock guards the
        // exchange, and callers get a copy.
        const QMutexLocker lock(&m_lock);
        return m_settings;
    }

    std::unique_ptr<ReportServerThread> thread; // ended before the settings it reads go

private:
    void keep()
    {
        const ReportSettings now = reportSettings();
        const QMutexLocker lock(&m_lock);
        m_settings = now;
    }

    mutable QMutex m_lock;
    ReportSettings m_settings;
};

// The report server lives as long as the main window, on a thread of its own with a connection
// of its own that copies the program's. It listens on this computer only unless Main/WebServerBind
// names an address (or "*" for every one); beyond this computer its pages ask for a worker's login.
void startReportServer(TfrmMain& main, TfrmDM& dm)
{
    // Nothing starts when a server already runs or when UseWebServer is off.
    if (main.findChild<QObject*>(RunningReportServer::kName, Qt::FindDirectChildrenOnly) ||
        !Prefs().UseWebServer)
        return;
    const int port =
        Settings().readInteger(QStringLiteral("Main"), QStringLiteral("WebServerPort"), kReportServerPort);
    const QString bind = Settings().readString(QStringLiteral("Main"), QStringLiteral("WebServerBind"), {});
    const QHostAddress address = ReportServerAddress(bind);
    // A null address means the bind text could not be read as an address; the error is shown and
    // no server starts.
    if (address.isNull()) {
        AppPrompter().error(
            Translate(43002,
                      QStringLiteral("The internal web server cannot listen on \"%1\": not an address."))
                .arg(bind));
        return;
    }
    ReportAccess access;
    // A login is asked for only when the server listens beyond this computer.
    access.requireLogin = ListensBeyondThisComputer(address);
    access.checkLogin = WorkerMayViewReports;
    auto* running = new RunningReportServer(&main);
    running->thread =
        std::make_unique<ReportServerThread>(dm.co().connectionName(), [access, running](const Db& db) {
            auto s = std::make_unique<TIntServer>(
                db, ReportSettingsSource([running] { return running->settings(); }), AppClock());
            s->SetAccess(access);
            return std::unique_ptr<TWebServer>(std::move(s));
        });
    // When listening fails, the error is shown with the port and the reason. The
    // RunningReportServer stays a child of the main window, so a later call finds it and does not
    // try again.
    if (!running->thread->Start(address, quint16(port)))
        AppPrompter().error(
            Translate(16012, QStringLiteral("The internal web server could not listen on port %1: %2"))
                .arg(port)
                .arg(running->thread->ErrorString()));
}

void wire()
{
    StartupHooks& h = Hooks();
    // False makes the start-up sequence request termination. The language saved in the settings
    // replaces the one picked from the system locale.
    h.loadSettings = [] {
        if (!LoadAllSettingsAtStart()) return false;
        AppCashDrawer().loadSettings(Globals().CashDrawer);
        // The welcome and login windows come next: they speak the language the worker chose.
        AppTranslator().load(Globals().Language);
        return true;
    };
    // The settings are written last, after whatever else the shutdown releases.
    h.shutdown = [previous = h.shutdown] {
        if (previous) previous();
        AppCashDrawer().saveSettings(Globals().CashDrawer);
        ReleaseBillDevices();
        SaveSettingsAtExit();
    };
    h.runLogin = [](TfrmMain&, TfrmDM& dm) {
        // The static flag tells the first login from a re-login after a log off. The welcome
        // window appears only at the first login, unless the worker chose not to see it again.
        static bool started = false;
        const bool relogin = started;
        started = true;
        if (!relogin && !loginSettings().read().welcomeDontShow) TfrmWelcome(loginSettings()).exec();
        // The shift questions around each log on and log off.
        SecurityHooks().askClockIn = [&dm] { ClockInQuestionCommand(dm.co(), nullptr); };
        SecurityHooks().askClockOut = [&dm] { ClockOutQuestionCommand(dm.co(), nullptr); };
        LoginFlow flow(dm, loginSettings(), AppPrompter(), Current());
        // A static throttle keeps counting across re-logins.
        static LoginThrottle throttle(AppClock());
        flow.setThrottle(&throttle);
        return RunLogin(flow, relogin);
    };
    // Runs after the login at start and after each re-login from the log-off handler.
    h.applyRights = [](TfrmMain& main, TfrmDM&) {
        main.ApplySettingsToMain();
        // After a log off the next worker starts where the login rule puts him.
        ShowWindowAfterLogin(main);
    };
    h.onFirstShow = [](TfrmMain& main) { ShowWindowAfterLogin(main); };
    AppPaymentHooks().currentWorkerIsAdmin = [] { return LogOn().isAdmin; };
    AppPaymentHooks().openCashDrawer = [] {
        OpenCashDrawer(AppCashDrawer(), LoadPrinterSettings(Settings()), AppPrompter(),
                       [] { TfrmBillConfig().exec(); });
    };
    // Made before the work windows, because the room and front-desk entries dereference it.
    h.createHotelDataModule = [](TfrmDM& dm) { hotelModule() = std::make_unique<TfrmDMHotel>(dm.co()); };
    h.createWorkWindows = [](TfrmMain& main, TfrmDM& dm) {
        // The order screen comes first; Preferences later applies the new setup to it, if there is
        // one.
        CreateOrderScreen(main, dm);
        main.addTableEntry(QStringLiteral("actPreferences"), [&main] {
            TfrmPreferences w(Prefs(), Globals(), Settings(), &main);
            if (w.exec() != QDialog::Accepted) return;
            main.ApplySettingsToMain();
            if (AppOrderScreen()) AppOrderScreen()->applySetup(LoadOrderScreenSetup());
            AnnounceSaved(&main);
        });
        main.addTableEntry(QStringLiteral("actPropSettings"), [&main, &dm] {
            TfrmPropSettings w(dm.co(), Globals(), Settings(), AppPrompter(), Prefs().ShowHelpButtons, &main);
            if (w.exec() != QDialog::Accepted) return;
            // New orders, room charges and printouts follow the saved values at once.
            ApplyMoneyFormat();
            main.ApplySettingsToMain();
            AnnounceSaved(&main);
        });
        main.addTableWindowEntry(QStringLiteral("actWorkers"), [&main, &dm] {
            const TPrefs& p = Prefs();
            // Barcode login needs both a barcode reader and login by card to be turned on;
            // card-swipe login likewise needs both the reader and the setting.
            return new TfrmWorkers(dm.co(), p.UseBarcodeReader && p.LoginEmplBarcodeCard,
                                   p.UseMSR && p.LoginEmplSwipeCard, &main);
        });
        main.addTableWindowEntry(QStringLiteral("actSecRoles"),
                                 [&main, &dm] { return new TfrmSecRoles(dm.co(), &main); });
        main.addTableWindowEntry(QStringLiteral("actPayMethods"),
                                 [&main, &dm] { return new TfrmPayMethods(dm.co(), &main); });
        // The clients window's hooks are set before any clients window is created, and
        // wireFrontDesk's deposit hook reads them when called.
        AppClientsWindowHooks().takeDepositPayment = [&main, &dm](int depositId, int clientId) {
            return Show_frmTakePayment(dm.co(), depositId, clientId, true, &main);
        };
        AppClientsWindowHooks().printForm = [&main, &dm](int clientId) {
            PrintClientForm(dm.co(), AppPrompter(), clientId, LogOn().workerId, &main);
        };
        // A function, so each window reads the clients settings current at that moment.
        AppClientsWindowHooks().currentSettings = AppClientsWindowSettings;
        main.addTableWindowEntry(QStringLiteral("actClients"), [&main, &dm] {
            return new TfrmClients(dm.co(), AppPrompter(), AppClientsWindowSettings(),
                                   AppClientsWindowHooks(), ClientChooseMode::None, 0, &main);
        });
        main.addTableWindowEntry(QStringLiteral("actClientTypes"),
                                 [&main, &dm] { return new TfrmClientTypes(dm.co(), AppPrompter(), &main); });
        main.addTableEntry(QStringLiteral("actBillConfig"), [&main, &dm] {
            if (TfrmBillConfig(0, dm.co(), &main).exec() == QDialog::Accepted) AnnounceSaved(&main);
        });
        main.addTableWindowEntry(QStringLiteral("actNPrinters"),
                                 [&main, &dm] { return new TfrmNPrinters(dm.co(), AppPrompter(), &main); });
        main.addTableWindowEntry(QStringLiteral("actDiscounts"),
                                 [&main, &dm] { return new TfrmDiscounts(dm.co(), AppPrompter(), &main); });
        main.addTableWindowEntry(QStringLiteral("actOrderTypes"), [&main, &dm] {
            return new TfrmOrderTypes(dm.co(), AppPrompter(), NamedTable::OrderType, &main);
        });
        main.addTableWindowEntry(QStringLiteral("actOrderTags"),
                                 [&main, &dm] { return new TfrmOrderTags(dm.co(), AppPrompter(), &main); });
        main.addTableWindowEntry(QStringLiteral("actMenuItems"), [&main, &dm] {
            return new TfrmItems(dm.co(), AppPrompter(), MenuWindowSettingsFromPrefs(), &main);
        });
        main.addTableWindowEntry(QStringLiteral("actItemCats"), [&main, &dm] {
            return new TfrmItemCats(dm.co(), AppPrompter(), MenuWindowSettingsFromPrefs(), &main);
        });
        main.addTableWindowEntry(QStringLiteral("actItemMods"), [&main, &dm] {
            return new TfrmItemMods(dm.co(), AppPrompter(), MenuWindowSettingsFromPrefs(), &main);
        });
        main.addTableWindowEntry(QStringLiteral("actTemplates"),
                                 [&main, &dm] { return new TfrmTempates(dm.co(), &main); });
        main.addTableWindowEntry(QStringLiteral("actWorkstations"),
                                 [&main, &dm] { return new TfrmWorkstations(dm.co(), &main); });
        main.addTableWindowEntry(QStringLiteral("actRoomTypes"), [&main] {
            return new TfrmRoomTypes(
                *hotelModule(), [] { return LoadTotalsSettings(Prefs(), Globals()); }, AppPrompter(), &main);
        });
        main.addTableWindowEntry(QStringLiteral("actRooms"),
                                 [&main] { return new TfrmRooms(*hotelModule(), AppPrompter(), &main); });
        // The front desk and the cash entries are wired after the hotel module exists and after
        // the client hooks have been set.
        wireFrontDesk(main, dm);
        wireCash(main, dm);
        main.addTableEntry(QStringLiteral("actDailyRoomCharges"), [&dm] {
            GuardDb([&dm] {
                CalcDailyRoomCharges(dm.co(), LoadTotalsSettings(Prefs(), Globals()), AppClock(),
                                     AppPrompter());
            });
        });
        main.addTableWindowEntry(QStringLiteral("actRoomsCalendar"), [&main, &dm] {
            return new TfrmRoomCalendar(dm.co(), ReportSettingsSource(reportSettings), AppClock(),
                                        AppPrompter(), &main);
        });
        // Housekeeping's window is there from the start, as a docked page of the work area.
        main.addTableWindowEntry(
            QStringLiteral("actRoomCleaning"),
            [&main, &dm] { return new TfrmRoomCleaning(dm.co(), AppPrompter(), &main); },
            TfrmMain::WindowMade::AtStart);
        main.addTableEntry(QStringLiteral("actHelpContents"),
                           [] { ShowHelpPage(QStringLiteral("msgfirststart")); });
        // Hidden service commands (the main window lets only an administrator run them).
        main.setServiceCommand(ServiceCommand::NextOrderNumber, [] { ChangeNextOrderNumber(AppPrompter()); });
        main.setServiceCommand(ServiceCommand::RenumberOrders,
                               [&dm] { GuardDb([&dm] { RenumberOrders(dm.co(), AppPrompter()); }); });
        // Applied once every entry has been added; the report server starts last, when the data
        // module is connected.
        main.applyStartSettings();
        startReportServer(main, dm);
    };
}

} // namespace

int main(int argc, char** argv)
{
    // Installed before anything can read stock settings.
    InstallStockEngineHooks([] { return LoadStockSettings(Prefs(), Current()); });
    // Static, so the page output outlives RunVelmora and stays valid for any printing that happens
    // during it.
    static QtPageOutput pageOutput;
    SetAppPageOutput(&pageOutput);
    // The hooks are filled before RunVelmora reads them.
    wire();
    const int rc = RunVelmora(argc, argv);
    // Every window and connection is gone: the embedded engine's own threads finish before the
    // process unloads it.
    ShutDownFirebird();
    return rc;
}
