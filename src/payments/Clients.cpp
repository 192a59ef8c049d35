#include "payments/Clients.h"

#include "core/Money.h"
#include "core/Translation.h"
#include "orders/ItemLookup.h"
#include "orders/OrderLock.h"

namespace velmora {

namespace {
QString S(const char* s)
{
    return QString::fromLatin1(s);
}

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
QVariant text(const QString& s)
{
    return s.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(s);
}
QString trimmed(const QVariant& v)
{
    return v.toString().trimmed();
}

const QString kLoad = S("select * from Client where clientid=:clientid");

const QString kInsert = S(
    "insert into Client (fname, lname, company, jobtitle, email, phone, fax, mobile, street1, street2, zip, "
    "city, stateid, countryid, notes, accountbalance, accountlimit, code, barcode, birthdate, disc_perc, "
    "clienttypeid, vatid) values (:fname, :lname, :company, :jobtitle, :email, :phone, :fax, :mobile, "
    ":street1, :street2, :zip, :city, :stateid, :countryid, :notes, 0, :accountlimit, :code, :barcode, "
    ":birthdate, :disc_perc, :clienttypeid, :vatid) returning clientid");
const QString kUpdate =
    S("update Client set fname=:fname, lname=:lname, company=:company, jobtitle=:jobtitle, email=:email, "
      "phone=:phone, fax=:fax, mobile=:mobile, street1=:street1, street2=:street2, zip=:zip, city=:city, "
      "stateid=:stateid, countryid=:countryid, notes=:notes, code=:code, barcode=:barcode, "
      "birthdate=:birthdate, disc_perc=:disc_perc, clienttypeid=:clienttypeid, vatid=:vatid%1 "
      "where clientid=:clientid");

// The list's search: the fields a substring is looked for in, and the exact keys.
const QString kSearch =
    S("select c.clientid, c.fname, c.lname, c.company, c.phone, c.mobile, c.city, c.email, c.code, "
      "c.accountbalance, c.accountlimit, c.disc_perc, t.name from Client c left join ClientType t on "
      "t.clienttypeid=c.clienttypeid%1 order by %2, c.clientid");
const QStringList kSubstringFields{S("fname"),   S("lname"),   S("company"), S("phone"),
                                   S("mobile"),  S("fax"),     S("city"),    S("zip"),
                                   S("street1"), S("street2"), S("email"),   S("jobtitle")};

QString sortColumn(ClientSort sort)
{
    switch (sort) {
    case ClientSort::LastName:
        return S("c.lname");
    case ClientSort::FirstName:
        return S("c.fname");
    case ClientSort::Company:
        return S("c.company");
    case ClientSort::City:
        return S("c.city");
    case ClientSort::Phone:
        return S("c.phone");
    case ClientSort::Balance:
        return S("c.accountbalance");
    case ClientSort::Key:
        return S("c.clientid");
    }
    return S("c.lname");
}

const QString kOpenStays = S("select count(*) from Stay where clientid=:clientid and status=0");
const QString kActiveReservations = S("select count(*) from StayRes where clientid=:clientid and status=0");
const QString kFolioLines =
    S("select count(*) from ClientAccount where clientid=:clientid and stayid is not null and stayid<>0");
const QStringList kDeleteClientRows{S("delete from clientfile where clientid=:clientid"),
                                    S("delete from clientaccount where clientid=:clientid"),
                                    S("delete from loyaltypoint where clientid=:clientid"),
                                    S("delete from Client where clientid=:clientid")};

const QString kOrders =
    S("select orderid, sdate, status, total, invno from SOrder where clientid=:clientid and "
      "ordertype+0=1 order by sdate+0 desc");
const QString kClientDiscount = S("select disc_perc from Client where clientid=:clientid");
const QString kOrderClient = S("update SOrder set clientid=:clientid where orderid=:orderid");
const QString kOrderDiscount = S("update SOrder set disc_perc=:disc_perc where orderid=:orderid");
} // namespace

QString ClientFullName(const QString& fname, const QString& lname, const QString& company)
{
    QString name = fname.trimmed() + QLatin1Char(' ') + lname.trimmed();
    if (!company.trimmed().isEmpty()) name += S(" (") + company.trimmed() + QLatin1Char(')');
    return name;
}

std::optional<double> AuthorizedAmount(double balance, double limit)
{
    if (limit > 0) return RoundMoney(limit - balance);
    return std::nullopt;
}

std::optional<ClientRecord> LoadClient(Db& db, int clientId)
{
    const auto rows = db.rows(kLoad, {{S("clientid"), clientId}});
    if (rows.isEmpty()) return std::nullopt;
    const QSqlRecord& r = rows.first();
    ClientRecord c;
    c.clientid = clientId;
    c.fname = trimmed(r.value(S("fname")));
    c.lname = trimmed(r.value(S("lname")));
    c.company = trimmed(r.value(S("company")));
    c.jobtitle = trimmed(r.value(S("jobtitle")));
    c.email = trimmed(r.value(S("email")));
    c.phone = trimmed(r.value(S("phone")));
    c.fax = trimmed(r.value(S("fax")));
    c.mobile = trimmed(r.value(S("mobile")));
    c.street1 = trimmed(r.value(S("street1")));
    c.street2 = trimmed(r.value(S("street2")));
    c.zip = trimmed(r.value(S("zip")));
    c.city = trimmed(r.value(S("city")));
    c.stateid = readOptInt(r.value(S("stateid")));
    c.countryid = readOptInt(r.value(S("countryid")));
    c.notes = QString::fromUtf8(r.value(S("notes")).toByteArray());
    c.accountbalance = r.value(S("accountbalance")).toDouble();
    c.accountlimit = r.value(S("accountlimit")).toDouble();
    c.code = trimmed(r.value(S("code")));
    c.barcode = trimmed(r.value(S("barcode")));
    c.birthdate = r.value(S("birthdate")).toDate();
    if (!r.value(S("disc_perc")).isNull()) c.disc_perc = r.value(S("disc_perc")).toDouble();
    c.clienttypeid = readOptInt(r.value(S("clienttypeid")));
    c.vatid = trimmed(r.value(S("vatid")));
    return c;
}

int SaveClient(Db& db, const ClientRecord& c, bool writeLimit)
{
    Params p{{S("fname"), text(c.fname)},
             {S("lname"), text(c.lname)},
             {S("company"), text(c.company)},
             {S("jobtitle"), text(c.jobtitle)},
             {S("email"), text(c.email)},
             {S("phone"), text(c.phone)},
             {S("fax"), text(c.fax)},
             {S("mobile"), text(c.mobile)},
             {S("street1"), text(c.street1)},
             {S("street2"), text(c.street2)},
             {S("zip"), text(c.zip)},
             {S("city"), text(c.city)},
             {S("stateid"), optInt(c.stateid)},
             {S("countryid"), optInt(c.countryid)},
             {S("notes"), text(c.notes)},
             {S("code"), text(c.code)},
             {S("barcode"), text(c.barcode)},
             {S("birthdate"),
              c.birthdate.isValid() ? QVariant(c.birthdate) : QVariant(QMetaType(QMetaType::QDate))},
             {S("disc_perc"), c.disc_perc ? QVariant(*c.disc_perc) : QVariant(QMetaType(QMetaType::Double))},
             {S("clienttypeid"), optInt(c.clienttypeid)},
             {S("vatid"), text(c.vatid)}};
    if (c.clientid <= 0 || writeLimit) p.insert(S("accountlimit"), c.accountlimit);
    if (c.clientid <= 0) return db.insertReturning(kInsert, p);
    p.insert(S("clientid"), c.clientid);
    db.exec(kUpdate.arg(writeLimit ? S(", accountlimit=:accountlimit") : QString()), p);
    return c.clientid;
}

ClientSort ClientSortFor(const QString& column)
{
    const QString c = column.trimmed().toLower();
    if (c == S("fname")) return ClientSort::FirstName;
    if (c == S("company")) return ClientSort::Company;
    if (c == S("city")) return ClientSort::City;
    if (c == S("phone")) return ClientSort::Phone;
    if (c == S("accountbalance")) return ClientSort::Balance;
    if (c == S("clientid")) return ClientSort::Key;
    return ClientSort::LastName;
}

QList<ClientListRow> SearchClients(Db& db, const QString& searchText, ClientSort sort)
{
    const QString t = searchText.trimmed().toLower();
    QString where;
    Params p;
    if (!t.isEmpty()) {
        QStringList parts;
        for (const QString& f : kSubstringFields)
            parts
                << S("lower(c.%1) like cast(:p as varchar(%2)) escape '\\'").arg(f).arg(ContainsPatternWidth);
        parts << S("lower(c.code)=cast(:t as varchar(%1))").arg(ContainsPatternWidth)
              << S("lower(c.barcode)=cast(:t as varchar(%1))").arg(ContainsPatternWidth);
        where = S(" where ") + parts.join(S(" or "));
        p.insert(S("p"), ContainsPattern(t));
        p.insert(S("t"), t);
    }
    QList<ClientListRow> list;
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
        row.fullname = ClientFullName(row.fname, row.lname, row.company);
        list << row;
    });
    return list;
}

QString SearchTextFromSwipe(const QString& text)
{
    if (!text.contains(QLatin1Char('%')) || !text.contains(QLatin1Char(';')) ||
        text.count(QLatin1Char('?')) < 2)
        return text;
    const qsizetype start = text.indexOf(QLatin1Char(';')) + 1;
    const qsizetype end = text.indexOf(QLatin1Char('?'), start);
    return end < 0 ? text.mid(start) : text.mid(start, end - start);
}

std::optional<QString> ClientDeleteRefusal(Db& db, int clientId)
{
    const Params p{{S("clientid"), clientId}};
    const auto client = LoadClient(db, clientId);
    if (!client) return std::nullopt;
    if (!SameMoney(client->accountbalance, 0, MoneyFactor()))
        return Translate(11020, S("This client cannot be deleted: the account balance is not zero."));
    if (db.scalar(kOpenStays, p).toInt() > 0 || db.scalar(kActiveReservations, p).toInt() > 0)
        return Translate(11021,
                         S("This client cannot be deleted: the client has an open stay or reservation."));
    if (db.scalar(kFolioLines, p).toInt() > 0)
        return Translate(11022,
                         S("This client cannot be deleted: the client's account has lines of a stay folio."));
    return std::nullopt;
}

std::optional<QString> DeleteClient(Db& db, int clientId)
{
    std::optional<QString> refusal;
    RunInTransaction(db, [&] {
        refusal = ClientDeleteRefusal(db, clientId);
        if (refusal) return;
        for (const QString& sql : kDeleteClientRows)
            db.exec(sql, {{S("clientid"), clientId}});
    });
    return refusal;
}

QList<ClientOrderRow> LoadClientOrders(Db& db, int clientId)
{
    QList<ClientOrderRow> list;
    db.forEach(kOrders, {{S("clientid"), clientId}}, [&](const QSqlRecord& r) {
        list << ClientOrderRow{r.value(0).toInt(), r.value(1).toDateTime(), r.value(2).toInt(),
                               r.value(3).toDouble(), trimmed(r.value(4))};
    });
    return list;
}

bool SetOrderClient(Db& db, int orderId, int clientId)
{
    return WriteOpenOrder(db, orderId, [&] {
        db.exec(kOrderClient, {{S("clientid"), clientId}, {S("orderid"), orderId}});
        const QVariant disc = db.scalar(kClientDiscount, {{S("clientid"), clientId}});
        if (!disc.isNull() && disc.toDouble() != 0)
            db.exec(kOrderDiscount, {{S("disc_perc"), disc.toDouble()}, {S("orderid"), orderId}});
    });
}

} // namespace velmora
