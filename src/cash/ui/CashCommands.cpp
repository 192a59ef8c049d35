/*
 * Connects the cash logic for begin cash, drawer reconcile, end of day, Z-out and the shift
 * questions to this workstation's windows, bill printer, prompter and current settings. Each
 * public command runs its work inside GuardDb and hands the logic callbacks that open the dialogs
 * it asks for. The Z-out hooks are built fresh for every report. The clock questions chain:
 * clock-in may lead to the begin cash question and then the begin cash command, and clock-out may
 * lead to the reconcile command.
 */
#include "cash/ui/CashCommands.h"

#include "cash/ui/CashSettings.h"
#include "cash/ui/TfrmBeginCash.h"
#include "cash/ui/TfrmEndOfDay.h"
#include "cash/ui/TfrmMediaTotals.h"
#include "cash/ui/TfrmZOutPreview.h"
#include "core/AppValues.h"
#include "core/Clock.h"
#include "core/GuardDb.h"
#include "core/Prompter.h"
#include "core/Trace.h"
#include "printing/BillDevices.h"
#include "printing/BillLoader.h"
#include "printing/ui/TfrmChooseTemplate.h"
#include "security/LogOn.h"
#include "settings/Prefs.h"

namespace velmora {

namespace {

ZOutHooks zOutHooks(Db& db, QWidget* parent)
{
    ZOutHooks hooks;
    // The worker is captured by value, so the bill base uses whoever was logged in when the hooks
    // were built.
    const int worker = Current().workerId;
    hooks.billBase = [&db, worker] { return LoadBillBase(db, worker, LoadBillSettings(Globals(), Prefs())); };
    hooks.pickTemplate = DialogTemplatePicker(parent);
    hooks.printOnBillPrinter = [](const QString& text) {
        return PrintBillText(text, Globals().BillConfig, Globals().LogoPath, AppBillPrinter(), {},
                             AppPrompter());
    };
    // Captures a copy of the print hook, so printOnBillPrinter must be assigned before this line
    // or the preview would hold an empty function.
    hooks.preview = [parent, print = hooks.printOnBillPrinter](const QString& title, const QString& text) {
        ZOutPreviewOptions options;
        options.fontText = Globals().BillConfig.BillFont;
        options.printInCenter = Globals().BillConfig.PrintInCenter;
        options.printOnBillPrinter = print;
        TfrmZOutPreview preview(title, text, options, AppPrompter(), parent);
        preview.exec();
        return preview.printed();
    };
    return hooks;
}

void runZOut(Db& db, ZOutKind kind, int recordId, QWidget* parent)
{
    // Settings, till and print mode are read anew on each run, so a changed preference applies to
    // the next report.
    RunZOut(db, CurrentZOutSettings(), CurrentTill(), kind, CurrentZOutPrintMode(), AppPrompter(),
            zOutHooks(db, parent), recordId);
}

} // namespace

bool EnterBeginCashCommand(Db& db, QWidget* parent)
{
    bool recorded = false;
    GuardDb([&] {
        const CountFieldSettings fields = CurrentCountFieldSettings();
        recorded = EnterBeginCash(db, CurrentTill(), AppPrompter(), [&](std::optional<double> proposed) {
            return AskBeginCashAmount(fields, proposed, AppPrompter(), parent);
        });
        if (!recorded) TraceMark(QStringLiteral("begin cash not recorded"));
    });
    return recorded;
}

bool ReconcileCashDrawerCommand(Db& db, QWidget* parent)
{
    bool ran = false;
    GuardDb([&] {
        const TillContext till = CurrentTill();
        const CountFieldSettings fields = CurrentCountFieldSettings();
        ReconcileHooks hooks;
        // Captures till and fields by reference; they live only while this guarded lambda runs,
        // which covers the whole of ReconcileCashDrawer.
        hooks.countMedia = [&](int method) {
            return CountMedia(db, till, method, fields, AppPrompter(), parent);
        };
        // Each drawer report goes through the same Z-out path as any other, using the drawer id
        // that the reconcile passes in.
        hooks.printDrawerReport = [&](int drawer) { runZOut(db, ZOutKind::CashDrawer, drawer, parent); };
        ran = ReconcileCashDrawer(db, till, AppClock(), AppPrompter(), hooks);
    });
    return ran;
}

bool EndOfDayCommand(Db& db, QWidget* parent)
{
    // Starts true, so only a RunEndOfDay that returns false makes the command report false.
    bool done = true;
    GuardDb([&] {
        EndOfDayHooks hooks;
        hooks.choose = [parent](const EndOfDaySettings& s, const EndOfDayChoices& defaults) {
            return ChooseEndOfDaySteps(s, defaults, parent);
        };
        hooks.runZOut = [&](int site) { runZOut(db, ZOutKind::SiteClose, site, parent); };
        done =
            RunEndOfDay(db, Current().workerId, CurrentEndOfDaySettings(), AppClock(), AppPrompter(), hooks);
    });
    return done;
}

void ClockInQuestionCommand(Db& db, QWidget* parent)
{
    GuardDb([&] {
        const ShiftSettings s = CurrentShiftSettings();
        const TillContext till = CurrentTill();
        // The clock-in callback asks the begin cash question, and that question's callback runs
        // the full begin cash command with its own GuardDb.
        ClockInQuestion(db, s, till, LogOn().clockInPromptPending, AppClock(), AppPrompter(), [&] {
            BeginCashQuestion(db, s, till, AppPrompter(), [&] { EnterBeginCashCommand(db, parent); });
        });
    });
}

void ClockOutQuestionCommand(Db& db, QWidget* parent)
{
    GuardDb([&] {
        // When the clock-out question calls back, the complete reconcile command runs, including
        // its own drawer report.
        ClockOutQuestion(db, CurrentShiftSettings(), CurrentTill(), AppClock(), AppPrompter(),
                         [&] { ReconcileCashDrawerCommand(db, parent); });
    });
}

} // namespace velmora
