/*
 * Reads, checks, saves and deletes payment methods in PayOption, lists the media types in MediaT,
 * and builds the query for the methods a payment window offers. Every read turns a record into a
 * PayOptionRecord through one field-by-field mapping, so a new column means changing that mapping,
 * the insert and the update together. PayMethodQuery leaves out media types according to the
 * filter's flags, LoadOfferedMethods runs that query, and PayOptionMediaType answers for one
 * method by its key.
 */
#include "payments/PayMethods.h"

#include "core/Flags.h"
#include "core/Translation.h"
#include "payments/MediaType.h"

#include <QSqlRecord>

namespace velmora {

namespace {
PayOptionRecord fromRecord(const QSqlRecord& r)
{
    PayOptionRecord p;
    p.payoptionid = r.value(QStringLiteral("payoptionid")).toInt();
    p.name = r.value(QStringLiteral("name")).toString();
    p.note = r.value(QStringLiteral("note")).toString();
    p.mediatype = r.value(QStringLiteral("mediatype")).toInt();
    // countmedia is stored as a flag value and read through IsFlagSet; SavePayOption writes it
    // back with FlagText, so the two must agree on the stored form.
    p.countmedia = IsFlagSet(r.value(QStringLiteral("countmedia")));
    p.fiscname = r.value(QStringLiteral("fiscname")).toString();
    p.depaccount = r.value(QStringLiteral("depaccount")).toString();
    return p;
}
} // namespace

static const QString kAllMethods = QStringLiteral("select * from PayOption order by payoptionid");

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
    // Only the name is checked. A name of blanks counts as empty, and SavePayOption stores the
    // name trimmed.
    if (rec.name.trimmed().isEmpty())
        return Translate(9030, QStringLiteral("Please enter the name of the payment method."));
    return {};
}

static const QString kInsertMethod = QStringLiteral(
    "insert into PayOption (name, note, mediatype, countmedia, fiscname, depaccount) values (:name, :note, "
    ":mediatype, :countmedia, :fiscname, :depaccount) returning payoptionid");
static const QString kUpdateMethod = QStringLiteral(
    "update PayOption set name=:name, note=:note, mediatype=:mediatype, countmedia=:countmedia, "
    "fiscname=:fiscname, depaccount=:depaccount where payoptionid=:payoptionid");

int SavePayOption(Db& db, const PayOptionRecord& rec)
{
    Params p{{QStringLiteral("name"), rec.name.trimmed()},
             {QStringLiteral("note"), rec.note},
             {QStringLiteral("mediatype"), rec.mediatype},
             {QStringLiteral("countmedia"), FlagText(rec.countmedia)},
             {QStringLiteral("fiscname"), rec.fiscname},
             {QStringLiteral("depaccount"), rec.depaccount}};
    // Key 0 means not saved yet, so the insert returns the key the database gave. Any other key
    // updates that row and hands the same key back.
    if (rec.payoptionid == 0) return db.insertReturning(kInsertMethod, p);
    p[QStringLiteral("payoptionid")] = rec.payoptionid;
    db.exec(kUpdateMethod, p);
    return rec.payoptionid;
}

static const QString kDeleteMethod = QStringLiteral("delete from PayOption where payoptionid=:payoptionid");

void DeletePayOption(Db& db, int payoptionid)
{
    db.exec(kDeleteMethod, {{QStringLiteral("payoptionid"), payoptionid}});
}

QString DeletePayOptionQuestion(const QString& name)
{
    return Translate(9031, QStringLiteral("Delete payment method")) + QStringLiteral(" \"") + name +
           QStringLiteral("\"?");
}

static const QString kMediaTypes = QStringLiteral("select mediatype from MediaT order by mediatid");

QList<int> LoadMediaTypes(Db& db)
{
    QList<int> list;
    db.forEach(kMediaTypes, {}, [&](const QSqlRecord& r) { list << r.value(0).toInt(); });
    return list;
}

QString PayMethodQuery(const MethodFilter& f)
{
    QStringList conditions;
    const auto notMedia = [](MediaType m) { return QStringLiteral("mediatype<>%1").arg(code(m)); };
    // Account is left out without a client, when client accounts are off, or for a deposit.
    // Loyalty points need a client and the program, and gift cards need only their setting.
    // Example: a deposit for a client with every setting on leaves out only Account.
    if (!f.hasClient || !f.useClientAccounts || f.deposit) conditions << notMedia(MediaType::Account);
    if (!f.hasClient || !f.useLoyaltyPoints) conditions << notMedia(MediaType::LoyaltyPoints);
    if (!f.useGiftCards) conditions << notMedia(MediaType::GiftCard);
    QString sql = QStringLiteral("select * from PayOption");
    if (!conditions.isEmpty()) sql += QStringLiteral(" where ") + conditions.join(QStringLiteral(" and "));
    return sql + QStringLiteral(" order by payoptionid");
}

QList<PayOptionRecord> LoadOfferedMethods(Db& db, const MethodFilter& f)
{
    QList<PayOptionRecord> list;
    db.forEach(PayMethodQuery(f), {}, [&](const QSqlRecord& r) { list << fromRecord(r); });
    return list;
}

static const QString kMethodMediaType =
    QStringLiteral("select mediatype from PayOption where payoptionid=:payoptionid");

std::optional<int> PayOptionMediaType(Db& db, int payoptionid)
{
    const QVariant v = db.scalar(kMethodMediaType, {{QStringLiteral("payoptionid"), payoptionid}});
    // A null scalar comes both from a missing row and from a row whose mediatype is null, so the
    // rows are read again to tell the two apart. No row gives none, and a null column gives 0.
    if (v.isNull()) {
        const auto rows = db.rows(kMethodMediaType, {{QStringLiteral("payoptionid"), payoptionid}});
        if (rows.isEmpty()) return std::nullopt;
        return 0; // a method without a media type pays as plain tender
    }
    return v.toInt();
}

} // namespace velmora
