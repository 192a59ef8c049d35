#include "payments/PayMethods.h"

#include "core/Flags.h"
#include "core/Translation.h"
#include "payments/MediaType.h"

#include <QSqlRecord>

namespace velmora {

namespace {
QString S(const char* s)
{
    return QString::fromLatin1(s);
}

PayOptionRecord fromRecord(const QSqlRecord& r)
{
    PayOptionRecord p;
    p.payoptionid = r.value(S("payoptionid")).toInt();
    p.name = r.value(S("name")).toString();
    p.note = r.value(S("note")).toString();
    p.mediatype = r.value(S("mediatype")).toInt();
    p.countmedia = IsFlagSet(r.value(S("countmedia")));
    p.fiscname = r.value(S("fiscname")).toString();
    p.depaccount = r.value(S("depaccount")).toString();
    return p;
}
} // namespace

static const QString kAllMethods = S("select * from PayOption order by payoptionid");

QList<PayOptionRecord> LoadPayOptions(Db& db)
{
    QList<PayOptionRecord> list;
    db.forEach(kAllMethods, {}, [&](const QSqlRecord& r) { list << fromRecord(r); });
    return list;
}

PayOptionRecord NewPayOption()
{
    return {};
}

QString CheckPayOption(const PayOptionRecord& rec)
{
    if (rec.name.trimmed().isEmpty())
        return Translate(9030, S("Please enter the name of the payment method."));
    return {};
}

static const QString kInsertMethod =
    S("insert into PayOption (name, note, mediatype, countmedia, fiscname, depaccount) values (:name, :note, "
      ":mediatype, :countmedia, :fiscname, :depaccount) returning payoptionid");
static const QString kUpdateMethod =
    S("update PayOption set name=:name, note=:note, mediatype=:mediatype, countmedia=:countmedia, "
      "fiscname=:fiscname, depaccount=:depaccount where payoptionid=:payoptionid");

int SavePayOption(Db& db, const PayOptionRecord& rec)
{
    Params p{{S("name"), rec.name.trimmed()}, {S("note"), rec.note},
             {S("mediatype"), rec.mediatype}, {S("countmedia"), FlagText(rec.countmedia)},
             {S("fiscname"), rec.fiscname},   {S("depaccount"), rec.depaccount}};
    if (rec.payoptionid == 0) return db.insertReturning(kInsertMethod, p);
    p[S("payoptionid")] = rec.payoptionid;
    db.exec(kUpdateMethod, p);
    return rec.payoptionid;
}

static const QString kDeleteMethod = S("delete from PayOption where payoptionid=:payoptionid");

void DeletePayOption(Db& db, int payoptionid)
{
    db.exec(kDeleteMethod, {{S("payoptionid"), payoptionid}});
}

QString DeletePayOptionQuestion(const QString& name)
{
    return Translate(9031, S("Delete payment method")) + S(" \"") + name + S("\"?");
}

static const QString kMediaTypes = S("select mediatype from MediaT order by mediatid");

QList<int> LoadMediaTypes(Db& db)
{
    QList<int> list;
    db.forEach(kMediaTypes, {}, [&](const QSqlRecord& r) { list << r.value(0).toInt(); });
    return list;
}

QString PayMethodQuery(const MethodFilter& f)
{
    QStringList conditions;
    const auto notMedia = [](MediaType m) { return S("mediatype<>%1").arg(code(m)); };
    if (!f.hasClient || !f.useClientAccounts || f.deposit) conditions << notMedia(MediaType::Account);
    if (!f.hasClient || !f.useLoyaltyPoints) conditions << notMedia(MediaType::LoyaltyPoints);
    if (!f.useGiftCards) conditions << notMedia(MediaType::GiftCard);
    QString sql = S("select * from PayOption");
    if (!conditions.isEmpty()) sql += S(" where ") + conditions.join(S(" and "));
    return sql + S(" order by payoptionid");
}

QList<PayOptionRecord> LoadOfferedMethods(Db& db, const MethodFilter& f)
{
    QList<PayOptionRecord> list;
    db.forEach(PayMethodQuery(f), {}, [&](const QSqlRecord& r) { list << fromRecord(r); });
    return list;
}

static const QString kMethodMediaType = S("select mediatype from PayOption where payoptionid=:payoptionid");

std::optional<int> PayOptionMediaType(Db& db, int payoptionid)
{
    const QVariant v = db.scalar(kMethodMediaType, {{S("payoptionid"), payoptionid}});
    if (v.isNull()) {
        const auto rows = db.rows(kMethodMediaType, {{S("payoptionid"), payoptionid}});
        if (rows.isEmpty()) return std::nullopt;
        return 0; // a method without a media type pays as plain tender
    }
    return v.toInt();
}

} // namespace velmora
