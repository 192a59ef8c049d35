/*
 * Maps OrderDisc rows to DiscountPreset values and back, and converts an order's discount to and
 * from the text of the discount dialogs. Presets and dialog text hold the percent itself, whereas
 * OrderDiscount holds it as a fraction, so each conversion divides or multiplies by 100; a
 * currency amount passes through unchanged. Each conversion starts from the current discount and
 * changes only the type and the one value that type uses, so the other value stays as it was.
 * Saving presets deletes and then writes every row in one transaction.
 */
#include "orders/Discount.h"

#include "core/NumberText.h"
#include "core/Translation.h"

namespace velmora {

namespace {
// Columns are read by name in LoadDiscountPresets, so the column order of OrderDisc does not
// matter.
const QString kPresetsSql = QStringLiteral("select * from OrderDisc order by orderdiscid");
const QString kInsertPresetSql =
    QStringLiteral("insert into OrderDisc (disc_name, disc_note, disc_perc, disctypeid) "
                   "values (:disc_name, :disc_note, :disc_perc, :disctypeid) returning orderdiscid");
const QString kUpdatePresetSql =
    QStringLiteral("update OrderDisc set disc_name=:disc_name, disc_note=:disc_note, disc_perc=:disc_perc, "
                   "disctypeid=:disctypeid where orderdiscid=:orderdiscid");
const QString kDeletePresetSql = QStringLiteral("delete from OrderDisc where orderdiscid=:orderdiscid");

// Any code other than the Currency code, including 0 or an unknown one, is read as Percent.
DiscountType typeOf(int code)
{
    return code == int(DiscountType::Currency) ? DiscountType::Currency : DiscountType::Percent;
}

QString numberText(double x)
{
    // Twelve significant digits hide floating-point noise: 0.07 * 100 is 7.000000000000001 in
    // double but prints as "7", and trailing zeros are dropped.
    return QString::number(x, 'g', 12);
}
} // namespace

QList<DiscountPreset> LoadDiscountPresets(const Db& db)
{
    QList<DiscountPreset> out;
    db.forEach(kPresetsSql, {}, [&](const QSqlRecord& r) {
        DiscountPreset p;
        p.orderDiscId = r.value(QStringLiteral("orderdiscid")).toInt();
        p.name = r.value(QStringLiteral("disc_name")).toString();
        p.note = r.value(QStringLiteral("disc_note")).toString();
        p.value = r.value(QStringLiteral("disc_perc")).toDouble();
        p.type = typeOf(r.value(QStringLiteral("disctypeid")).toInt());
        out << p;
    });
    return out;
}

void SaveDiscountPresets(Db& db, QList<DiscountPreset>& rows, const QList<int>& deletedIds)
{
    // The work edits a copy, and rows receives it only after RunInTransaction returns, so the
    // caller's list gains new keys only once the transaction has run.
    QList<DiscountPreset> written = rows;
    RunInTransaction(db, [&] {
        // The copy is taken again at the start of the work, so keys given by an earlier run of the
        // body are not carried into a repeated one.
        written = rows;
        // Deletes come before the writes; ids of 0 or below were never saved and are skipped.
        for (int id : deletedIds)
            if (id > 0) db.exec(kDeletePresetSql, {{QStringLiteral("orderdiscid"), id}});
        for (DiscountPreset& p : written) {
            Params params{{QStringLiteral("disc_name"), p.name},
                          {QStringLiteral("disc_note"), p.note},
                          {QStringLiteral("disc_perc"), p.value},
                          {QStringLiteral("disctypeid"), int(p.type)}};
            // A row with a key is updated in place; a row without one is inserted, and the key the
            // insert returns is stored on the copy.
            if (p.orderDiscId > 0) {
                params.insert(QStringLiteral("orderdiscid"), p.orderDiscId);
                db.exec(kUpdatePresetSql, params);
            } else {
                p.orderDiscId = db.insertReturning(kInsertPresetSql, params);
            }
        }
    });
    rows = written;
}

QString DiscountTypeName(DiscountType type)
{
    return type == DiscountType::Currency ? Translate(2303, QStringLiteral("Currency"))
                                          : Translate(2302, QStringLiteral("Percent"));
}

QString DiscountPresetLabel(const DiscountPreset& preset, const MoneyFormat& money)
{
    if (preset.type == DiscountType::Currency) return FormatMoney(preset.value, money);
    return numberText(preset.value) + QStringLiteral(" %");
}

OrderDiscount DiscountFromPreset(const DiscountPreset& preset, const OrderDiscount& current)
{
    OrderDiscount d = current;
    d.type = preset.type;
    // A percent preset of 15 becomes a fraction of 0.15; the amount or fraction the preset type
    // does not use keeps its current value.
    if (preset.type == DiscountType::Currency)
        d.amount = preset.value;
    else
        d.fraction = preset.value / 100;
    d.orderDiscId = preset.orderDiscId;
    return d;
}

OrderDiscount DiscountFromTyped(const OrderDiscount& current, DiscountType type, const QString& text)
{
    OrderDiscount d = current;
    d.type = type;
    NumberRule rule;
    rule.allowEmpty = true;
    const ParsedNumber n = ParseNumber(text, QString(), rule);
    const double value = n.value;
    // When the text cannot be read, the chosen type is still applied, both values are zeroed and
    // orderDiscId keeps its current value.
    if (!n.ok) {
        d.fraction = 0;
        d.amount = 0;
        return d;
    }
    if (type == DiscountType::Currency)
        d.amount = value;
    else
        d.fraction = value / 100;
    return d;
}

QString DiscountEditText(const OrderDiscount& discount)
{
    // The inverse of DiscountFromTyped: a fraction of 0.15 shows as "15", and an amount shows as
    // plain digits without money formatting.
    return numberText(discount.type == DiscountType::Currency ? discount.amount : discount.fraction * 100);
}

QString DiscountFieldText(const OrderDiscount& discount, const MoneyFormat& money)
{
    if (discount.type == DiscountType::Currency) return FormatMoney(discount.amount, money);
    return numberText(discount.fraction * 100) + QStringLiteral(" %");
}

OrderDiscount StoredOrderDiscount(int disctypeid, double discPerc, double discount, int orderDiscId,
                                  int partsCount)
{
    OrderDiscount d;
    d.type = typeOf(disctypeid);
    d.fraction = discPerc / 100;
    // A currency discount is the per-part amount times the part count, taken as at least 1:
    // discount 5 with 3 parts gives 15, and with 0 parts gives 5. For percent, the amount is kept
    // as stored and disc_perc 10 becomes a fraction of 0.1.
    d.amount = d.type == DiscountType::Currency ? discount * std::max(1, partsCount) : discount;
    d.orderDiscId = orderDiscId;
    return d;
}

} // namespace velmora
