/*
 * Loads, saves, searches and deletes clients, and links sales orders to them. On saving, the
 * helpers at the top turn every empty text into NULL and every unset optional into a typed null;
 * loading maps them back and trims the text. Searching fills kSearch with one where clause
 * spanning several columns and one sort column. Deleting checks the balance, stays, reservations
 * and folio lines inside the same transaction that removes the client's rows.
 */
#include "payments/Clients.h"

#include "core/Money.h"
#include "core/Translation.h"
#include "orders/ItemLookup.h"
#include "orders/OrderLock.h"

namespace velmora {

namespace {
// A null that keeps integer type when it is bound.
QVariant nullInt()
{
    return QVariant(QMetaType(QMetaType::Int));
}
QVariant optInt(const std::optional<int>& v)
{
    return v ? QVariant(*v) : nullInt();
}
std::optional<int> readOptInt(const QVariant& v)
{
    if (v.isNull()) return std::nullopt;
    return v.toInt();
}
// Empty text is stored as NULL, not as an empty string; LoadClient reads NULL back as "" through
// trimmed.
QVariant text(const QString& s)
{
    return s.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(s);
}
QString trimmed(const QVariant& v)
{
    return v.toString().trimmed();
}

const QString kLoad = QStringLiteral("select * from Client where clientid=:clientid");

const QString kInsert = QStringLiteral(
    "insert into Client (fname, lname, company, jobtitle, email, phone, fax, mobile, street1, street2, zip, "
    "city, stateid, countryid, notes, accountbalance, accountlimit, code, barcode, birthdate, disc_perc, "
    "clienttypeid, vatid) values (:fname, :lname, :company, :jobtitle, :email, :phone, :fax, :mobile, "
    ":street1, :street2, :zip, :city, :stateid, :countryid, :notes, 0, :accountlimit, :code, :barcode, "
    ":birthdate, :disc_perc, :clienttypeid, :vatid) returning clientid");
// %1 is either empty or ", accountlimit=:accountlimit". accountbalance never appears here, so
// saving a client never changes its balance.
const QString kUpdate = QStringLiteral(
    "update Client set fname=:fname, lname=:lname, company=:company, jobtitle=:jobtitle, email=:email, "
    "phone=:phone, fax=:fax, mobile=:mobile, street1=:street1, street2=:street2, zip=:zip, city=:city, "
    "stateid=:stateid, countryid=:countryid, notes=:notes, code=:code, barcode=:barcode, "
    "birthdate=:birthdate, disc_perc=:disc_perc, clienttypeid=:clienttypeid, vatid=:vatid%1 "
    "where clientid=:clientid");

// The list's search: the fields a substring is looked for in, and the exact keys.
const QString kSearch = QStringLiteral(
    "select c.clientid, c.fname, c.lname, c.company, c.phone, c.mobile, c.city, c.email, c.code, "
    "c.accountbalance, c.accountlimit, c.disc_perc, t.name from Client c left join ClientType t on "
    "t.clienttypeid=c.clienttypeid%1 order by %2, c.clientid");
// Columns searched for a substring; code and barcode are only matched whole in SearchClients.
const QStringList kSubstringFields{
    QStringLiteral("fname"),   QStringLiteral("lname"),  QStringLiteral("company"),
    QStringLiteral("phone"),   QStringLiteral("mobile"), QStringLiteral("fax"),
    QStringLiteral("city"),    QStringLiteral("zip"),    QStringLiteral("street1"),
    QStringLiteral("street2"), QStringLiteral("email"),  QStringLiteral("jobtitle")};

// Each ClientSort gives its column, and the last return covers a value outside the enum. Rows with
// equal sort values fall back to clientid order in kSearch.
QString sortColumn(ClientSort sort)
{
    switch (sort) {
    case ClientSort::LastName:
        return QStringLiteral("c.lname");
    case ClientSort::FirstName:
        return QStringLiteral("c.fname");
    case ClientSort::Company:
        return QStringLiteral("c.company");
    case ClientSort::City:
        return QStringLiteral("c.city");
    case ClientSort::Phone:
        return QStringLiteral("c.phone");
    case ClientSort::Balance:
        return QStringLiteral("c.accountbalance");
    case ClientSort::Key:
        return QStringLiteral("c.clientid");
    }
    return QStringLiteral("c.lname");
}

// A stay with status 0 counts as open.
const QString kOpenStays = QStringLiteral("select count(*) from Stay where clientid=:clientid and status=0");
// A reservation with status 0 counts as active.
const QString kActiveReservations =
    QStringLiteral("select count(*) from StayRes where clientid=:clientid and status=0");
// Account lines tied to a stay, meaning stayid is neither null nor 0.
const QString kFolioLines = QStringLiteral(
    "select count(*) from ClientAccount where clientid=:clientid and stayid is not null and stayid<>0");
// Run in this order: the client's files, movements and points first, then the Client row itself.
const QStringList kDeleteClientRows{QStringLiteral("delete from clientfile where clientid=:clientid"),
                                    QStringLiteral("delete from clientaccount where clientid=:clientid"),
                                    QStringLiteral("delete from loyaltypoint where clientid=:clientid"),
                                    QStringLiteral("delete from Client where clientid=:clientid")};

// Only orders with ordertype 1, newest first by sdate.
const QString kOrders =
    QStringLiteral("select orderid, sdate, status, total, invno from SOrder where clientid=:clientid and "
                   "ordertype+0=1 order by sdate+0 desc");
const QString kClientDiscount = QStringLiteral("select disc_perc from Client where clientid=:clientid");
const QString kOrderClient = QStringLiteral("update SOrder set clientid=:clientid where orderid=:orderid");
const QString kOrderDiscount =
    QStringLiteral("update SOrder set disc_perc=:disc_perc where orderid=:orderid");
} // namespace

QString ClientFullName(const QString& fname, const QString& lname, const QString& company)
{
    // (" Ann ", "Lee", "Acme") gives "Ann Lee (Acme)"; without a company it gives "Ann Lee". An
    // empty first name leaves a leading blank: " Lee".
    QString name = fname.trimmed() + QLatin1Char(' ') + lname.trimmed();
    if (!company.trimmed().isEmpty()) name += QStringLiteral(" (") + company.trimmed() + QLatin1Char(')');
    return name;
}

std::optional<double> AuthorizedAmount(double balance, double limit)
{
    // Limit 500 and balance 120 give 380; a balance of 650 gives -150. A limit of 0 or below gives
    // none.
    if (limit > 0) return RoundMoney(limit - balance);
    return std::nullopt;
}

std::optional<ClientRecord> LoadClient(Db& db, int clientId)
{
    const auto rows = db.rows(kLoad, {{QStringLiteral("clientid"), clientId}});
    if (rows.isEmpty()) return std::nullopt;
    const QSqlRecord& r = rows.first();
    ClientRecord c;
    c.clientid = clientId;
    c.fname = trimmed(r.value(QStringLiteral("fname")));
    c.lname = trimmed(r.value(QStringLiteral("lname")));
    c.company = trimmed(r.value(QStringLiteral("company")));
    c.jobtitle = trimmed(r.value(QStringLiteral("jobtitle")));
    c.email = trimmed(r.value(QStringLiteral("email")));
    c.phone = trimmed(r.value(QStringLiteral("phone")));
    c.fax = trimmed(r.value(QStringLiteral("fax")));
    c.mobile = trimmed(r.value(QStringLiteral("mobile")));
    c.street1 = trimmed(r.value(QStringLiteral("street1")));
    c.street2 = trimmed(r.value(QStringLiteral("street2")));
    c.zip = trimmed(r.value(QStringLiteral("zip")));
    c.city = trimmed(r.value(QStringLiteral("city")));
    c.stateid = readOptInt(r.value(QStringLiteral("stateid")));
    c.countryid = readOptInt(r.value(QStringLiteral("countryid")));
    // Notes are decoded from bytes as UTF-8 and, unlike the other text, not trimmed.
    c.notes = QString::fromUtf8(r.value(QStringLiteral("notes")).toByteArray());
    c.accountbalance = r.value(QStringLiteral("accountbalance")).toDouble();
    c.accountlimit = r.value(QStringLiteral("accountlimit")).toDouble();
    c.code = trimmed(r.value(QStringLiteral("code")));
    c.barcode = trimmed(r.value(QStringLiteral("barcode")));
    c.birthdate = r.value(QStringLiteral("birthdate")).toDate();
    // disc_perc stays unset when NULL, so "no discount set" is kept apart from 0.
    if (!r.value(QStringLiteral("disc_perc")).isNull())
        c.disc_perc = r.value(QStringLiteral("disc_perc")).toDouble();
    c.clienttypeid = readOptInt(r.value(QStringLiteral("clienttypeid")));
    c.vatid = trimmed(r.value(QStringLiteral("vatid")));
    return c;
}

int SaveClient(Db& db, const ClientRecord& c, bool writeLimit)
{
    Params p{{QStringLiteral("fname"), text(c.fname)},
             {QStringLiteral("lname"), text(c.lname)},
             {QStringLiteral("company"), text(c.company)},
             {QStringLiteral("jobtitle"), text(c.jobtitle)},
             {QStringLiteral("email"), text(c.email)},
             {QStringLiteral("phone"), text(c.phone)},
             {QStringLiteral("fax"), text(c.fax)},
             {QStringLiteral("mobile"), text(c.mobile)},
             {QStringLiteral("street1"), text(c.street1)},
             {QStringLiteral("street2"), text(c.street2)},
             {QStringLiteral("zip"), text(c.zip)},
             {QStringLiteral("city"), text(c.city)},
             {QStringLiteral("stateid"), optInt(c.stateid)},
             {QStringLiteral("countryid"), optInt(c.countryid)},
             {QStringLiteral("notes"), text(c.notes)},
             {QStringLiteral("code"), text(c.code)},
             {QStringLiteral("barcode"), text(c.barcode)},
             {QStringLiteral("birthdate"),
              c.birthdate.isValid() ? QVariant(c.birthdate) : QVariant(QMetaType(QMetaType::QDate))},
             {QStringLiteral("disc_perc"),
              c.disc_perc ? QVariant(*c.disc_perc) : QVariant(QMetaType(QMetaType::Double))},
             {QStringLiteral("clienttypeid"), optInt(c.clienttypeid)},
             {QStringLiteral("vatid"), text(c.vatid)}};
    // A new client always gets its limit. An existing client gets it only with writeLimit, the
    // same flag that adds the column to the update below.
    if (c.clientid <= 0 || writeLimit) p.insert(QStringLiteral("accountlimit"), c.accountlimit);
    // A key of 0 or below inserts the client with balance 0 and returns the new key.
    if (c.clientid <= 0) return db.insertReturning(kInsert, p);
    p.insert(QStringLiteral("clientid"), c.clientid);
    db.exec(kUpdate.arg(writeLimit ? QStringLiteral(", accountlimit=:accountlimit") : QString()), p);
    return c.clientid;
}

ClientSort ClientSortFor(const QString& column)
{
    // The name is trimmed and case is ignored: " City " gives City. "lname" and any unknown name
    // give LastName.
    const QString c = column.trimmed().toLower();
    if (c == QStringLiteral("fname")) return ClientSort::FirstName;
    if (c == QStringLiteral("company")) return ClientSort::Company;
    if (c == QStringLiteral("city")) return ClientSort::City;
    if (c == QStringLiteral("phone")) return ClientSort::Phone;
    if (c == QStringLiteral("accountbalance")) return ClientSort::Balance;
    if (c == QStringLiteral("clientid")) return ClientSort::Key;
    return ClientSort::LastName;
}

QList<ClientListRow> SearchClients(Db& db, const QString& searchText, ClientSort sort)
{
    // The text is lowered once here, and each column is lowered in the query, so matching ignores
    // case.
    const QString t = searchText.trimmed().toLower();
    QString where;
    Params p;
    // With empty text there is no where clause, and every client is listed.
    if (!t.isEmpty()) {
        QStringList parts;
        for (const QString& f : kSubstringFields)
            parts << QStringLiteral("lower(c.%1) like cast(:p as varchar(%2)) escape '\\'")
                         .arg(f)
                         .arg(ContainsPatternWidth);
        // code and barcode must equal the whole text: "c100" finds code "C100" but not "C1000".
        // The substring columns use the pattern ContainsPattern makes from t, with '\\' as the
        // escape character. Both parameters are cast to varchar of ContainsPatternWidth.
        parts << QStringLiteral("lower(c.code)=cast(:t as varchar(%1))").arg(ContainsPatternWidth)
              << QStringLiteral("lower(c.barcode)=cast(:t as varchar(%1))").arg(ContainsPatternWidth);
        where = QStringLiteral(" where ") + parts.join(QStringLiteral(" or "));
        p.insert(QStringLiteral("p"), ContainsPattern(t));
        p.insert(QStringLiteral("t"), t);
    }
    QList<ClientListRow> list;
    // %1 is the where clause, possibly empty; %2 is the sort column.
    db.forEach(kSearch.arg(where, sortColumn(sort)), p, [&](const QSqlRecord& r) {
        ClientListRow row;
        row.clientid = r.value(0).toInt();
        row.fname = trimmed(r.value(1));
        row.lname = trimmed(r.value(2));
        row.company = trimmed(r.value(3));
        row.phone = trimmed(r.value(4));
        row.mobile = trimmed(r.value(5));
        row.city = trimmed(r.value(6));
        row.email = trimmed(r.value(7));
        row.code = trimmed(r.value(8));
        row.accountbalance = r.value(9).toDouble();
        row.accountlimit = r.value(10).toDouble();
        if (!r.value(11).isNull()) row.disc_perc = r.value(11).toDouble();
        row.clienttypename = trimmed(r.value(12));
        // Built the same way as ClientFullName builds names elsewhere.
        row.fullname = ClientFullName(row.fname, row.lname, row.company);
        list << row;
    });
    return list;
}

QString SearchTextFromSwipe(const QString& text)
{
    // The text is returned unchanged unless it holds a '%', a ';' and at least two '?'.
    if (!text.contains(QLatin1Char('%')) || !text.contains(QLatin1Char(';')) ||
        text.count(QLatin1Char('?')) < 2)
        return text;
    // Takes the text after the first ';' up to the next '?': "%ABC?;1234?" gives "1234". If no '?'
    // follows the ';', the rest of the text is taken.
    const qsizetype start = text.indexOf(QLatin1Char(';')) + 1;
    const qsizetype end = text.indexOf(QLatin1Char('?'), start);
    return end < 0 ? text.mid(start) : text.mid(start, end - start);
}

std::optional<QString> ClientDeleteRefusal(Db& db, int clientId)
{
    const Params p{{QStringLiteral("clientid"), clientId}};
    const auto client = LoadClient(db, clientId);
    // A client that does not exist has nothing refusing its deletion, so none is returned.
    if (!client) return std::nullopt;
    // The balance is compared with SameMoney at MoneyFactor rather than exactly. The checks run in
    // this order, and the first that fails supplies the message.
    if (!SameMoney(client->accountbalance, 0, MoneyFactor()))
        return Translate(11020,
                         QStringLiteral("This client cannot be deleted: the account balance is not zero."));
    if (db.scalar(kOpenStays, p).toInt() > 0 || db.scalar(kActiveReservations, p).toInt() > 0)
        return Translate(
            11021,
            QStringLiteral("This client cannot be deleted: the client has an open stay or reservation."));
    if (db.scalar(kFolioLines, p).toInt() > 0)
        return Translate(
            11022,
            QStringLiteral("This client cannot be deleted: the client's account has lines of a stay folio."));
    return std::nullopt;
}

std::optional<QString> DeleteClient(Db& db, int clientId)
{
    std::optional<QString> refusal;
    // The check and the deletes share one transaction; a refusal returns from the body before any
    // row is deleted.
    RunInTransaction(db, [&] {
        refusal = ClientDeleteRefusal(db, clientId);
        if (refusal) return;
        for (const QString& sql : kDeleteClientRows)
            db.exec(sql, {{QStringLiteral("clientid"), clientId}});
    });
    // None both when the client was deleted and when it did not exist.
    return refusal;
}

QList<ClientOrderRow> LoadClientOrders(Db& db, int clientId)
{
    QList<ClientOrderRow> list;
    db.forEach(kOrders, {{QStringLiteral("clientid"), clientId}}, [&](const QSqlRecord& r) {
        list << ClientOrderRow{r.value(0).toInt(), r.value(1).toDateTime(), r.value(2).toInt(),
                               r.value(3).toDouble(), trimmed(r.value(4))};
    });
    return list;
}

bool SetOrderClient(Db& db, int orderId, int clientId)
{
    // Runs through WriteOpenOrder and returns its result.
    return WriteOpenOrder(db, orderId, [&] {
        db.exec(kOrderClient, {{QStringLiteral("clientid"), clientId}, {QStringLiteral("orderid"), orderId}});
        const QVariant disc = db.scalar(kClientDiscount, {{QStringLiteral("clientid"), clientId}});
        // The client's discount is copied only when it is set and not zero: a client discount of
        // 10 gives the order 10. A null or 0 discount leaves the order's own discount as it was.
        if (!disc.isNull() && disc.toDouble() != 0)
            db.exec(kOrderDiscount,
                    {{QStringLiteral("disc_perc"), disc.toDouble()}, {QStringLiteral("orderid"), orderId}});
    });
}

} // namespace velmora
