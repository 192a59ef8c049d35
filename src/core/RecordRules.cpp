/*
 * Keeps per-table lists of default fillers and checks in a singleton keyed by the lower-cased
 * table name, and registers the core ones. newRow runs the table's fillers in registration order
 * on an empty map. check runs the checks in order; each may change the row, and the first
 * non-empty message stops it. Registering appends rather than replaces, so calling
 * RegisterCoreRecordRules twice runs each rule twice. Settings are read through the given function
 * each time a rule runs, not at registration.
 */
#include "core/RecordRules.h"

#include "core/Translation.h"

namespace velmora {

RecordRules& RecordRules::instance()
{
    static RecordRules r;
    return r;
}

void RecordRules::addDefaults(const QString& table, DefaultsFn fn)
{
    // Names are lower-cased both here and at lookup, so "Item" and "item" share the same rules.
    m_defaults[table.toLower()] << std::move(fn);
}
void RecordRules::addCheck(const QString& table, CheckFn fn)
{
    m_checks[table.toLower()] << std::move(fn);
}

QVariantMap RecordRules::newRow(const QString& table) const
{
    QVariantMap row;
    // A table with no fillers yields an empty map.
    for (const auto& fn : m_defaults.value(table.toLower()))
        fn(row);
    return row;
}

QString RecordRules::check(const QString& table, QVariantMap& row, const Db& db) const
{
    // Later checks see the changes made by earlier ones; after a refusal the rest do not run,
    // though the row may already have been changed.
    for (const auto& fn : m_checks.value(table.toLower())) {
        const QString e = fn(row, db);
        if (!e.isEmpty()) return e;
    }
    return {};
}

namespace {
bool otherRowHas(const Db& db, const QString& sql, const QString& key, const QVariant& value,
                 const QVariant& itemid)
{
    // A new row with a null id is compared against -1, so any row holding the value counts as
    // another.
    return !db.rows(sql, {{key, value}, {QStringLiteral("itemid"), itemid.isNull() ? QVariant(-1) : itemid}})
                .isEmpty();
}
} // namespace

void RegisterCoreRecordRules(std::function<QVariant(const QString&)> setting)
{
    RecordRules& r = RecordRules::instance();
    // Yields "1" only when a setting function was given and its value converts to true; otherwise
    // "0".
    auto flag = [setting](const char* key) {
        return setting && setting(QString::fromUtf8(key)).toBool() ? QStringLiteral("1")
                                                                   : QStringLiteral("0");
    };

    r.addDefaults(QStringLiteral("item"), [flag](QVariantMap& row) {
        row[QStringLiteral("name")] = QString();
        // The tax flags follow the settings at the moment the row is created.
        row[QStringLiteral("applytax")] = flag("CalcTax");
        row[QStringLiteral("applytax2")] = flag("CalcTax2");
        row[QStringLiteral("applytax3")] = flag("CalcTax3");
        row[QStringLiteral("applytax4")] = flag("CalcTax4");
        for (const char* f : {"nontaxable", "nondisc", "flagged", "choosehostess", "askforprice", "hascomps",
                              "serialized", "hasexpdate", "usepricesched"})
            row[QString::fromUtf8(f)] = QStringLiteral("0");
        for (const char* f : {"issaleitem", "ispurchaseitem", "isstockitem", "returntostock"})
            row[QString::fromUtf8(f)] = QStringLiteral("1");
        row[QStringLiteral("price")] = 0.0;
        row[QStringLiteral("status")] = 0;
    });
    r.addCheck(QStringLiteral("item"), [](QVariantMap& row, const Db& db) -> QString {
        // A null price becomes 0; a null category becomes 0 only when the row has that column at
        // all.
        if (row.value(QStringLiteral("price")).isNull()) row[QStringLiteral("price")] = 0.0;
        if (row.contains(QStringLiteral("itemcatid")) && row.value(QStringLiteral("itemcatid")).isNull())
            row[QStringLiteral("itemcatid")] = 0;
        // An item with hascomps "1" is forced out of stock, purchasing and serials before the
        // uniqueness checks run.
        if (row.value(QStringLiteral("hascomps")).toString() == QStringLiteral("1")) {
            row[QStringLiteral("isstockitem")] = QStringLiteral("0");
            row[QStringLiteral("ispurchaseitem")] = QStringLiteral("0");
            row[QStringLiteral("serialized")] = QStringLiteral("0");
        }
        const QString code = row.value(QStringLiteral("code")).toString();
        // Empty codes and bar codes skip the uniqueness query, so any number of items may have
        // none.
        if (!code.isEmpty() &&
            otherRowHas(db, QStringLiteral("select itemid from Item where code=:code and itemid<>:itemid"),
                        QStringLiteral("code"), code, row.value(QStringLiteral("itemid"))))
            return Translate(11, QStringLiteral("The list of items already contains an item with this "
                                                "code.\nPlease enter another code."));
        const QString barcode = row.value(QStringLiteral("barcode")).toString();
        if (!barcode.isEmpty() &&
            otherRowHas(db,
                        QStringLiteral("select itemid from Item where barcode=:barcode and itemid<>:itemid"),
                        QStringLiteral("barcode"), barcode, row.value(QStringLiteral("itemid"))))
            return Translate(
                12, QStringLiteral("The list of items already contains an item with this bar code.\nPlease "
                                   "enter another bar code."));
        return {};
    });

    r.addDefaults(QStringLiteral("worker"), [](QVariantMap& row) {
        for (const char* f : {"isadmin", "iswaitress", "ishostess", "iscashier", "isinvclerk", "ispurchman"})
            row[QString::fromUtf8(f)] = QStringLiteral("0");
    });
    r.addCheck(QStringLiteral("worker"), [](QVariantMap& row, const Db& db) -> QString {
        // A login of only spaces counts as empty; the uniqueness query then uses the trimmed
        // login.
        if (row.value(QStringLiteral("login")).toString().trimmed().isEmpty())
            return Translate(13, QStringLiteral("Login cannot be empty for worker."));
        const QVariant id = row.value(QStringLiteral("workerid"));
        // The login finds the first worker with the login: a second one could never log in.
        const QString login = row.value(QStringLiteral("login")).toString().trimmed();
        if (otherRowHas(
                db, QStringLiteral("select workerid from Worker where login=:login and workerid<>:itemid"),
                QStringLiteral("login"), login, id))
            return Translate(8620,
                             QStringLiteral(
                                 "Another worker already has the login \"%1\".\nPlease enter another login."))
                .arg(login);
        // Only for a stored worker losing isadmin: if the stored flag was "1" and no other worker
        // has isadmin '1', the row's flag is put back and the save is refused, so one
        // administrator always remains.
        if (!id.isNull() &&
            row.value(QStringLiteral("isadmin")).toString().trimmed() != QStringLiteral("1")) {
            const bool wasAdmin =
                db.scalar(QStringLiteral("select isadmin from Worker where workerid=:workerid"),
                          {{QStringLiteral("workerid"), id}})
                    .toString()
                    .trimmed() == QStringLiteral("1");
            if (wasAdmin &&
                db.rows(
                      QStringLiteral("select workerid from Worker where workerid<>:workerid and isadmin='1'"),
                      {{QStringLiteral("workerid"), id}})
                    .isEmpty()) {
                row[QStringLiteral("isadmin")] = QStringLiteral("1");
                return Translate(
                    14,
                    QStringLiteral(
                        "You cannot uncheck Is Admin option for this worker.\nBecause of there are no other "
                        "administrators in this database.\nCheck Is Admin option for one of other workers.\n"
                        "After that you may uncheck the option for this worker."));
            }
        }
        return {};
    });

    r.addDefaults(QStringLiteral("payoption"), [](QVariantMap& row) {
        row[QStringLiteral("mediatype")] = 0;
        row[QStringLiteral("countmedia")] = QStringLiteral("0");
    });
    r.addDefaults(QStringLiteral("nprinter"), [](QVariantMap& row) { row[QStringLiteral("cntype")] = 0; });
    r.addDefaults(QStringLiteral("itemcat"), [](QVariantMap& row) {
        row[QStringLiteral("btcolor")] = 0xDCF5F5;
        row[QStringLiteral("name")] = QString();
    });
    // One filler shared by both schedule tables: every weekday starts ticked.
    auto weekdays = [](QVariantMap& row) {
        for (const char* f :
             {"dmonday", "dtuesday", "dwednesday", "dthursday", "dfriday", "dsaturday", "dsunday"})
            row[QString::fromUtf8(f)] = QStringLiteral("1");
    };
    r.addDefaults(QStringLiteral("priceschedule"), weekdays);
    r.addDefaults(QStringLiteral("modpricesched"), weekdays);
    r.addDefaults(QStringLiteral("modifier"), [](QVariantMap& row) {
        row[QStringLiteral("name")] = QString();
        row[QStringLiteral("usepricesched")] = QStringLiteral("0");
    });
    r.addDefaults(QStringLiteral("client"), [setting](QVariantMap& row) {
        row[QStringLiteral("accountbalance")] = 0.0;
        // The limit comes from DefaultCAccountLimit when the row is created, or 0 without a
        // setting function.
        row[QStringLiteral("accountlimit")] =
            setting ? setting(QStringLiteral("DefaultCAccountLimit")).toDouble() : 0.0;
    });
    // Shared by client and vendor: both names must be non-blank after trimming.
    auto names = [](QVariantMap& row, const Db&) -> QString {
        if (row.value(QStringLiteral("fname")).toString().trimmed().isEmpty() ||
            row.value(QStringLiteral("lname")).toString().trimmed().isEmpty())
            return Translate(15, QStringLiteral("Please specify first name and last name."));
        return {};
    };
    r.addCheck(QStringLiteral("client"), names);
    r.addCheck(QStringLiteral("vendor"), names);
    r.addCheck(QStringLiteral("giftcard"), [](QVariantMap& row, const Db&) -> QString {
        // A gift card saved without a balance takes its amount as the balance; a balance already
        // set is left alone.
        if (row.value(QStringLiteral("balance")).isNull())
            row[QStringLiteral("balance")] = row.value(QStringLiteral("amount"));
        return {};
    });
}

} // namespace velmora
