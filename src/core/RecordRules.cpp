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
    m_defaults[table.toLower()] << std::move(fn);
}
void RecordRules::addCheck(const QString& table, CheckFn fn)
{
    m_checks[table.toLower()] << std::move(fn);
}

QVariantMap RecordRules::newRow(const QString& table) const
{
    QVariantMap row;
    for (const auto& fn : m_defaults.value(table.toLower()))
        fn(row);
    return row;
}

QString RecordRules::check(const QString& table, QVariantMap& row, const Db& db) const
{
    for (const auto& fn : m_checks.value(table.toLower())) {
        const QString e = fn(row, db);
        if (!e.isEmpty()) return e;
    }
    return {};
}

namespace {
QString S(const char* s)
{
    return QString::fromLatin1(s);
}

bool otherRowHas(const Db& db, const QString& sql, const QString& key, const QVariant& value,
                 const QVariant& itemid)
{
    return !db.rows(sql, {{key, value}, {S("itemid"), itemid.isNull() ? QVariant(-1) : itemid}}).isEmpty();
}
} // namespace

void RegisterCoreRecordRules(std::function<QVariant(const QString&)> setting)
{
    RecordRules& r = RecordRules::instance();
    auto flag = [setting](const char* key) { return setting && setting(S(key)).toBool() ? S("1") : S("0"); };

    r.addDefaults(S("item"), [flag](QVariantMap& row) {
        row[S("name")] = QString();
        row[S("applytax")] = flag("CalcTax");
        row[S("applytax2")] = flag("CalcTax2");
        row[S("applytax3")] = flag("CalcTax3");
        row[S("applytax4")] = flag("CalcTax4");
        for (const char* f : {"nontaxable", "nondisc", "flagged", "choosehostess", "askforprice", "hascomps",
                              "serialized", "hasexpdate", "usepricesched"})
            row[S(f)] = S("0");
        for (const char* f : {"issaleitem", "ispurchaseitem", "isstockitem", "returntostock"})
            row[S(f)] = S("1");
        row[S("price")] = 0.0;
        row[S("status")] = 0;
    });
    r.addCheck(S("item"), [](QVariantMap& row, const Db& db) -> QString {
        if (row.value(S("price")).isNull()) row[S("price")] = 0.0;
        if (row.contains(S("itemcatid")) && row.value(S("itemcatid")).isNull()) row[S("itemcatid")] = 0;
        if (row.value(S("hascomps")).toString() == S("1")) {
            row[S("isstockitem")] = S("0");
            row[S("ispurchaseitem")] = S("0");
            row[S("serialized")] = S("0");
        }
        const QString code = row.value(S("code")).toString();
        if (!code.isEmpty() &&
            otherRowHas(db, S("select itemid from Item where code=:code and itemid<>:itemid"), S("code"),
                        code, row.value(S("itemid"))))
            return Translate(
                11,
                S("The list of items already contains an item with this code.\nPlease enter another code."));
        const QString barcode = row.value(S("barcode")).toString();
        if (!barcode.isEmpty() &&
            otherRowHas(db, S("select itemid from Item where barcode=:barcode and itemid<>:itemid"),
                        S("barcode"), barcode, row.value(S("itemid"))))
            return Translate(12, S("The list of items already contains an item with this bar code.\nPlease "
                                   "enter another bar code."));
        return {};
    });

    r.addDefaults(S("worker"), [](QVariantMap& row) {
        for (const char* f : {"isadmin", "iswaitress", "ishostess", "iscashier", "isinvclerk", "ispurchman"})
            row[S(f)] = S("0");
    });
    r.addCheck(S("worker"), [](QVariantMap& row, const Db& db) -> QString {
        if (row.value(S("login")).toString().trimmed().isEmpty())
            return Translate(13, S("Login cannot be empty for worker."));
        const QVariant id = row.value(S("workerid"));
        // The login finds the first worker with the login: a second one could never log in.
        const QString login = row.value(S("login")).toString().trimmed();
        if (otherRowHas(db, S("select workerid from Worker where login=:login and workerid<>:itemid"),
                        S("login"), login, id))
            return Translate(8620,
                             S("Another worker already has the login \"%1\".\nPlease enter another login."))
                .arg(login);
        if (!id.isNull() && row.value(S("isadmin")).toString().trimmed() != S("1")) {
            const bool wasAdmin =
                db.scalar(S("select isadmin from Worker where workerid=:workerid"), {{S("workerid"), id}})
                    .toString()
                    .trimmed() == S("1");
            if (wasAdmin &&
                db.rows(S("select workerid from Worker where workerid<>:workerid and isadmin='1'"),
                        {{S("workerid"), id}})
                    .isEmpty()) {
                row[S("isadmin")] = S("1");
                return Translate(
                    14,
                    S("You cannot uncheck Is Admin option for this worker.\nBecause of there are no other "
                      "administrators in this database.\nCheck Is Admin option for one of other workers.\n"
                      "After that you may uncheck the option for this worker."));
            }
        }
        return {};
    });

    r.addDefaults(S("payoption"), [](QVariantMap& row) {
        row[S("mediatype")] = 0;
        row[S("countmedia")] = S("0");
    });
    r.addDefaults(S("nprinter"), [](QVariantMap& row) { row[S("cntype")] = 0; });
    r.addDefaults(S("itemcat"), [](QVariantMap& row) {
        row[S("btcolor")] = 0xDCF5F5;
        row[S("name")] = QString();
    });
    auto weekdays = [](QVariantMap& row) {
        for (const char* f :
             {"dmonday", "dtuesday", "dwednesday", "dthursday", "dfriday", "dsaturday", "dsunday"})
            row[S(f)] = S("1");
    };
    r.addDefaults(S("priceschedule"), weekdays);
    r.addDefaults(S("modpricesched"), weekdays);
    r.addDefaults(S("modifier"), [](QVariantMap& row) {
        row[S("name")] = QString();
        row[S("usepricesched")] = S("0");
    });
    r.addDefaults(S("client"), [setting](QVariantMap& row) {
        row[S("accountbalance")] = 0.0;
        row[S("accountlimit")] = setting ? setting(S("DefaultCAccountLimit")).toDouble() : 0.0;
    });
    auto names = [](QVariantMap& row, const Db&) -> QString {
        if (row.value(S("fname")).toString().trimmed().isEmpty() ||
            row.value(S("lname")).toString().trimmed().isEmpty())
            return Translate(15, S("Please specify first name and last name."));
        return {};
    };
    r.addCheck(S("client"), names);
    r.addCheck(S("vendor"), names);
    r.addCheck(S("giftcard"), [](QVariantMap& row, const Db&) -> QString {
        if (row.value(S("balance")).isNull()) row[S("balance")] = row.value(S("amount"));
        return {};
    });
}

} // namespace velmora
