/*
 * Hands out order numbers and renumbers existing orders. NextOrderNo adds one to the number of the
 * kind's newest order. TakeOrderNo uses a process-wide override, set through ChangeNextOrderNumber
 * or SetNextOrderNoOverride, once, and otherwise falls back to NextOrderNo. NextClientTypeNo
 * counts per client type the same way. RenumberOrders asks its questions, backs up through the
 * hook or by copying two settings files, and then rewrites the numbers in one transaction.
 */
#include "orders/OrderNumbering.h"

#include "core/AppValues.h"
#include "core/Clock.h"
#include "core/Prompter.h"
#include "core/Translation.h"

#include <QDir>
#include <QFile>

namespace velmora {

namespace {
// The number of the newest order of the kind (NULL when it has none).
const QString kLastOrderOfKind = QStringLiteral(
    "select first 1 orderid, orderno from SOrder where ordertype=:ordertype order by ordertype desc, orderid "
    "desc");
const QString kMaxClientTypeNo =
    QStringLiteral("select first 1 clienttypeno from SOrder where clienttypeid=:clienttypeid "
                   "order by clienttypeid desc, clienttypeno desc");
const QString kOrdersFrom =
    QStringLiteral("select orderid, orderno from sorder where orderid>=:orderid order by orderid");
const QString kSetOrderNo = QStringLiteral("update sorder set orderno=:orderno where orderid=:orderid");

// 0 means no override, since TakeOrderNo takes only values above zero.
int g_override = 0;
} // namespace

int NextOrderNo(Db& db, int ordertype)
{
    // Newest by key, not by highest number: if the last order has number 7 and an earlier one has
    // 12, the result is 8. With no orders, or a NULL number on the newest, the result is 1.
    const auto last = db.rows(kLastOrderOfKind, {{QStringLiteral("ordertype"), ordertype}});
    if (last.isEmpty()) return 1;
    const QVariant no = last.first().value(1);
    return (no.isNull() ? 0 : no.toInt()) + 1;
}

int NextOrderNoOverride()
{
    return g_override;
}

void SetNextOrderNoOverride(int orderno)
{
    g_override = orderno;
}

bool ChangeNextOrderNumber(Prompter& prompter)
{
    const std::optional<double> n = prompter.askNumber(
        Translate(7008, QStringLiteral("Order number change")),
        Translate(7009, QStringLiteral("Order number for next order")), 0, 0, 2147483647.0, 0);
    if (!n) return false;
    // The fraction is cut off, and entering 0 clears any override.
    SetNextOrderNoOverride(int(*n));
    return true;
}

int TakeOrderNo(Db& db, int ordertype)
{
    if (g_override > 0) {
        const int no = g_override;
        // Cleared before returning, so only one order gets the chosen number and later ones count
        // on from the database.
        g_override = 0;
        return no;
    }
    return NextOrderNo(db, ordertype);
}

int NextClientTypeNo(Db& db, int clienttypeid, int currentNo)
{
    // Without a client type the caller's number stays as it is.
    if (clienttypeid <= 0) return currentNo;
    const QVariant max = db.scalar(kMaxClientTypeNo, {{QStringLiteral("clienttypeid"), clienttypeid}});
    return (max.isNull() ? 0 : max.toInt()) + 1;
}

void CopySettingsToBackupFolder()
{
    const QString folder = DataDir() + QStringLiteral("Backup");
    QDir().mkpath(folder);
    const QString stamp = AppClock().now().toString(QStringLiteral("yyyyMMdd-hhmm"));
    for (const QString& name : {QStringLiteral("default.cfg"), QStringLiteral("billtemp.cfg")}) {
        const QString source = DataDir() + name;
        if (!QFile::exists(source)) continue;
        // The stamp has minute precision, so a second backup in the same minute replaces the
        // first; the remove is needed because QFile::copy will not overwrite an existing file.
        const QString target = folder + QLatin1Char('/') + stamp + QLatin1Char('-') + name;
        QFile::remove(target);
        QFile::copy(source, target);
    }
}

bool RenumberOrders(Db& db, Prompter& prompter, const RenumberHooks& hooks)
{
    const QString title = Translate(7001, QStringLiteral("Order renumbering"));
    if (!prompter.yesNo(title, Translate(7002, QStringLiteral("Do you want to do order renumbering?"))))
        return false;

    // Key 0 means every order is renumbered.
    int startId = 0;
    if (hooks.selectedOrderId) {
        if (const std::optional<int> selected = hooks.selectedOrderId()) {
            if (prompter.yesNo(
                    title, Translate(7003, QStringLiteral("Do you want to start renumbering from currently "
                                                          "selected order?"))))
                startId = *selected;
        }
    }
    const bool fromOne = prompter.yesNo(
        title, Translate(7004, QStringLiteral("Do you want to start the first order number with 1?")));

    const auto status = [&](const QString& text) {
        if (hooks.status) hooks.status(text);
    };
    status(Translate(7005, QStringLiteral("backup of database and configuration files... ")));
    if (hooks.backup)
        hooks.backup();
    else
        CopySettingsToBackupFolder();

    // Renumbering is one change: a failure half way leaves the numbers as they were.
    RunInTransaction(db, [&] {
        std::optional<int> counter;
        if (fromOne) counter = 1;
        const QList<QSqlRecord> orders = db.rows(kOrdersFrom, {{QStringLiteral("orderid"), startId}});
        for (const QSqlRecord& r : orders) {
            const int orderid = r.value(0).toInt();
            int number = r.value(1).isNull() ? 0 : r.value(1).toInt();
            // Without fromOne the first order keeps its number and counting goes on from it:
            // numbers 5, 5, 9 become 5, 6, 7.
            if (counter && (*counter != number || r.value(1).isNull())) {
                db.exec(kSetOrderNo,
                        {{QStringLiteral("orderno"), *counter}, {QStringLiteral("orderid"), orderid}});
                number = *counter;
            }
            status(Translate(7006, QStringLiteral("checked order ")) + QString::number(number));
            counter = number + 1;
        }
    });
    // Reached only after the transaction has committed.
    prompter.information(Translate(7007, QStringLiteral("Done! Close the program and start it again.")));
    return true;
}

} // namespace velmora
