#include "printing/PrintNotifications.h"

#include "core/Clock.h"
#include "core/Prompter.h"
#include "core/Trace.h"
#include "core/Translation.h"
#include "printing/NotificationPrinters.h"
#include "printing/PrintTemplate.h"

#include <QHash>
#include <QSet>
#include <QSysInfo>

namespace velmora {

namespace {

// The printer rows with their tickets' template and settings.
const QString kSelectPrinters = QStringLiteral("select * from  NPrinter order by nprinterid");

// The order's new lines and the printer of each line's category (null without one).
const QString kSelectNewLines = QStringLiteral("select MenuItem.menuitemid, ItemCat.nprinterid from MenuItem "
                                               "left join Item on MenuItem.itemid+0 = Item.itemid "
                                               "left join ItemCat on Item.itemcatid = ItemCat.itemcatid "
                                               "where MenuItem.orderid=:orderid and MenuItem.status=0");

// One line at a time, so that only the lines read as new above (and printed) are marked: a line
// another workstation adds meanwhile waits for its own ticket.
const QString kMarkSent = QStringLiteral(
    "UPDATE MenuItem SET status=:status, rcvdtime=:rcvdtime WHERE MenuItem.orderid =:orderid And "
    "MenuItem.status=0 And MenuItem.menuitemid=:menuitemid");

constexpr int kLineSent = 1;

QString blobText(const QVariant& v)
{
    if (v.typeId() == QMetaType::QByteArray) return QString::fromUtf8(v.toByteArray());
    return v.toString();
}

QString printerLabel(const NotificationPrinter& p)
{
    const QString loc = p.locName.trimmed();
    return loc.isEmpty() ? p.ldn.trimmed() : loc + QStringLiteral(" (") + p.ldn.trimmed() + QLatin1Char(')');
}

int markSent(Db& db, int orderId, const QList<int>& lines, const QDateTime& when)
{
    if (lines.isEmpty()) return 0;
    int marked = 0;
    RunInTransaction(db, [&] {
        marked = 0;
        for (int line : lines) {
            const QSqlQuery q = db.exec(kMarkSent, {{QStringLiteral("status"), kLineSent},
                                                    {QStringLiteral("rcvdtime"), when},
                                                    {QStringLiteral("orderid"), orderId},
                                                    {QStringLiteral("menuitemid"), line}});
            marked += q.numRowsAffected() > 0 ? 1 : 0;
        }
    });
    return marked;
}

} // namespace

PrintNotificationsResult PrintNotifications(Db& db, const PrintNotificationsRequest& request,
                                            TPOSPrinter& printer, Prompter& prompter, const Clock& clock,
                                            const PrintNotificationsHooks& hooks)
{
    TraceMark(QStringLiteral("PrintNotifications: begin"));
    PrintNotificationsResult result;
    QHash<int, QList<int>> linesByPrinter; // printer key (0 for none) -> new lines
    QSet<int> printed;                     // printers whose ticket went out (or had nothing to print)
    QSet<int> active;                      // printers with a device name
    bool stopped = false;
    try {
        if (hooks.savePendingChanges) hooks.savePendingChanges();
        db.forEach(kSelectNewLines, {{QStringLiteral("orderid"), request.orderId}},
                   [&](const QSqlRecord& r) { linesByPrinter[r.value(1).toInt()] << r.value(0).toInt(); });
        QList<NotificationPrinter> printers;
        db.forEach(kSelectPrinters, {}, [&](const QSqlRecord& r) {
            NotificationPrinter p;
            p.id = r.value(QStringLiteral("nprinterid")).toInt();
            p.ldn = r.value(QStringLiteral("ldn")).toString().trimmed();
            p.cntype = r.value(QStringLiteral("cntype")).toInt();
            p.locName = r.value(QStringLiteral("locname")).toString().trimmed();
            p.templ = blobText(r.value(QStringLiteral("template")));
            p.params = blobText(r.value(QStringLiteral("params")));
            printers << p;
        });
        const QString host = QSysInfo::machineHostName();
        for (NotificationPrinter p : printers) {
            if (p.ldn.isEmpty()) continue;
            active.insert(p.id);
            TraceMark(QStringLiteral("PrintNotifications.printer: ") + p.ldn);
            if (p.cntype == int(NPrinterConnection::SystemPrinter)) p.ldn = LocalPrinterName(p.ldn, host);
            PrintTemplateRequest ticket;
            ticket.mode = PrintMode::Notification;
            ticket.orderId = request.orderId;
            ticket.workerId = request.workerId;
            ticket.inOrderWindow = request.inOrderWindow;
            ticket.nprinter = p;
            // The ticket prints the lines that are marked sent once it printed, read once above.
            const QList<int> lines = linesByPrinter.value(p.id);
            ticket.newLines = QSet<int>(lines.cbegin(), lines.cend());
            ticket.settings = request.settings;
            // A printer that fails has shown its own error; the others still print.
            if (PrintTemplate(db, ticket, printer, prompter))
                printed.insert(p.id);
            else
                result.failedPrinters << printerLabel(p);
        }
    } catch (const std::exception& e) {
        const auto* dbError = dynamic_cast<const DbError*>(&e);
        const QString message = dbError ? dbError->message() : QString::fromUtf8(e.what());
        TraceMark(QStringLiteral("PrintNotifications: ") + message);
        if (!dbError || !dbError->alreadyShown())
            prompter.error(Translate(12101, QStringLiteral("Print Notifications stopped: ")) + message);
        stopped = true;
    }

    // Lines of a printer that printed are sent; after a finished run so are the lines no printer
    // takes. Lines of a printer that failed, or was not reached, stay new.
    QList<int> sent;
    for (auto it = linesByPrinter.cbegin(); it != linesByPrinter.cend(); ++it) {
        const bool noPrinter = !active.contains(it.key());
        if (printed.contains(it.key()) || (noPrinter && !stopped)) sent << it.value();
    }
    std::sort(sent.begin(), sent.end());
    try {
        result.linesSent = markSent(db, request.orderId, sent, clock.now());
    } catch (const DbError& e) {
        TraceMark(QStringLiteral("PrintNotifications: ") + e.message());
        if (!e.alreadyShown())
            prompter.error(Translate(12101, QStringLiteral("Print Notifications stopped: ")) + e.message());
        stopped = true;
        result.linesSent = 0;
    }
    if (hooks.refreshOrder) hooks.refreshOrder();

    if (!result.failedPrinters.isEmpty())
        prompter.error(
            Translate(12102, QStringLiteral("These printers did not print their tickets: ")) +
            result.failedPrinters.join(QStringLiteral(", ")) + QStringLiteral(".\n") +
            Translate(12103, QStringLiteral("Their items stay unsent: Print Notifications sends them "
                                            "again.")));
    result.finished = !stopped;
    if (result.finished && request.logOffAfter && hooks.logOff) hooks.logOff();
    TraceMark(QStringLiteral("PrintNotifications: end"));
    return result;
}

} // namespace velmora
