/*
 * Builds and runs the SQL that finds sale items by typed code, barcode or name, and decodes
 * barcodes whose value digits carry a quantity or a price. The three sale-item queries keep only
 * rows with status 0 and issaleitem '1', and each gets SalesLocationFilter and an order by itemid,
 * so the first row has the lowest key. LookupBarcode matches the whole barcode and its leading
 * part at once, and passes the value digits to DecodeEmbeddedBarcode only when the first row
 * matched by that leading part. IsFullLengthBarcode and IsVariableLengthBarcode sort a text by its
 * length and digits against the settings.
 */
#include "orders/ItemLookup.h"

#include "core/Money.h"
#include "core/Translation.h"

#include <cmath>

namespace velmora {

namespace {
// arg fills %1 with the pattern width and leaves %2 for the optional name condition that
// FindSaleItems supplies.
const QString kSaleItemsByCode =
    QStringLiteral(
        "select itemid from item where (code=cast(:code as varchar(%1)) or barcode=cast(:barcode as "
        "varchar(%1))%2) and status=0 and issaleitem='1'")
        .arg(ContainsPatternWidth);
// Compares the lower-cased name with a ContainsPattern value, cast to the pattern width.
const QString kByName =
    QStringLiteral(" or lower(name) like cast(:name as varchar(%1)) escape '\\'").arg(ContainsPatternWidth);
// Unlike the sale-item queries, there is no status or issaleitem filter here: only the order's own
// lines are searched.
const QString kOrderLineByCode = QStringLiteral(
    "select menuitem.itemid, menuitem.menuitemid from item, menuitem  where item.itemid=menuitem.itemid "
    "and (code=:code or barcode=:barcode) and orderid=:orderid order by menuitem.menuitemid");
// Matches either the whole scanned barcode or its leading part without the value digits.
const QString kItemsByBarcode =
    QStringLiteral("select itemid, barcode, price from item where (barcode=:barcode or "
                   "barcode=:shortbarcode) and status=0 and issaleitem='1'");
const QString kItemByExactBarcode =
    QStringLiteral("select itemid, price from item where barcode=:barcode and status=0 and issaleitem='1'");

// Empty text does not count as all digits.
bool allDigits(const QString& text)
{
    if (text.isEmpty()) return false;
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

QString zeroQuantityRefusal()
{
    return Translate(
        7010, QStringLiteral("The barcode carries a quantity of zero and cannot be added to the order."));
}
} // namespace

QString SalesLocationFilter(const OrderEngineSettings& s, int salesLocationId)
{
    if (!s.useSalesLocations) return {};
    // The key is formatted into the SQL as an integer rather than bound; the blanks around the
    // clause let it be appended between others.
    return QStringLiteral(" and itemid in (select distinct itemid from ITEMSALESLOC where saleslocid=%1) ")
        .arg(salesLocationId);
}

// Lower-cases before escaping, to match lower(name) in the query. Example: "50%_Off" becomes
// "%50\%\_off%".
QString ContainsPattern(const QString& text)
{
    QString escaped;
    for (QChar c : text.toLower()) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            escaped += QLatin1Char('\\');
        escaped += c;
    }
    return QLatin1Char('%') + escaped + QLatin1Char('%');
}

// Example: " -3*ab12 " gives remove, count 3 and code "ab12"; "+x*ab" gives count 1 since x is no
// number; "ab" leaves count unset.
ItemCodeText ParseItemCode(const QString& text)
{
    ItemCodeText r;
    QString t = text.trimmed();
    if (t.startsWith(QLatin1Char('-'))) {
        r.remove = true;
        t.remove(0, 1);
    } else if (t.startsWith(QLatin1Char('+'))) {
        t.remove(0, 1);
    }
    const qsizetype star = t.indexOf(QLatin1Char('*'));
    if (star >= 0) {
        bool ok = false;
        // Only the first "*" splits; a later one stays in the code. An empty count, as in "*ab",
        // also gives 1.
        const int n = t.left(star).trimmed().toInt(&ok);
        r.count = ok ? n : 1;
        t = t.mid(star + 1);
    }
    r.code = t.trimmed();
    return r;
}

QList<int> FindSaleItems(Db& db, const OrderEngineSettings& s, int salesLocationId, const QString& code,
                         bool searchByName)
{
    // No column of ours is that wide: nothing can match.
    if (ContainsPattern(code).size() > ContainsPatternWidth) return {};
    // Code and barcode are compared exactly with the raw text; only the name condition uses the
    // pattern.
    Params p{{QStringLiteral("code"), code}, {QStringLiteral("barcode"), code}};
    if (searchByName) p.insert(QStringLiteral("name"), ContainsPattern(code));
    const QString sql = kSaleItemsByCode.arg(searchByName ? kByName : QString()) +
                        SalesLocationFilter(s, salesLocationId) + QStringLiteral(" order by itemid");
    QList<int> ids;
    db.forEach(sql, p, [&](const QSqlRecord& r) { ids << r.value(0).toInt(); });
    return ids;
}

std::optional<std::pair<int, int>> FindOrderLineByCode(Db& db, int orderid, const QString& code)
{
    // Ordered by menuitemid, so the line returned is the one with the lowest menuitemid.
    const QList<QSqlRecord> rows = db.rows(kOrderLineByCode, {{QStringLiteral("code"), code},
                                                              {QStringLiteral("barcode"), code},
                                                              {QStringLiteral("orderid"), orderid}});
    if (rows.isEmpty()) return std::nullopt;
    return std::make_pair(rows.first().value(0).toInt(), rows.first().value(1).toInt());
}

EmbeddedValue DecodeEmbeddedBarcode(const QString& barcode, double itemPrice, const OrderEngineSettings& s)
{
    EmbeddedValue v;
    if (s.is18DigitsBarcode) {
        // positions 8..13 the quantity, 14..18 the amount, both in thousandths
        v.qty = barcode.mid(7, 6).toDouble() / 1000.0;
        const double amount = barcode.mid(13, 5).toDouble() / 1000.0;
        // Checked before the division, so the amount is never divided by zero.
        if (v.qty == 0) {
            v.refusal = zeroQuantityRefusal();
            return v;
        }
        v.price = amount / v.qty;
        return v;
    }
    // The last six digits read with barcodeDigitsAfterDecimal decimals, e.g. "012345" with 3 gives
    // 12.345; it is a quantity unless the settings make it a price.
    const double value = barcode.right(6).toDouble() / std::pow(10.0, s.barcodeDigitsAfterDecimal);
    v.qty = value;
    v.price = itemPrice;
    if (s.priceInBarcode) {
        // The value is the unit price and the quantity is fixed at 1, so the zero check below is
        // not reached.
        if (s.barcodeQtyOne) {
            v.price = value;
            v.qty = 1;
            return v;
        }
        if (itemPrice == 0) {
            v.refusal = Translate(
                7011, QStringLiteral("The item of this barcode has no price, so the quantity cannot be "
                                     "worked out from the amount in the barcode."));
            return v;
        }
        // The value is the line amount, passed through TruncMoney with 1000.0 before it is divided
        // by the item's price.
        const double amount = TruncMoney(value, 1000.0);
        v.qty = amount / itemPrice;
    }
    // Reached by the quantity and the amount cases; a zero is refused, but qty and price are still
    // returned.
    if (v.qty == 0) v.refusal = zeroQuantityRefusal();
    return v;
}

BarcodeHit LookupBarcode(Db& db, const OrderEngineSettings& s, int salesLocationId, const QString& barcode)
{
    BarcodeHit hit;
    // Only a barcode longer than its value part can carry one.
    const QString shortCode = barcode.size() > s.barcodeValueLength()
                                  ? barcode.left(barcode.size() - s.barcodeValueLength())
                                  : QString();
    const QList<QSqlRecord> rows = db.rows(
        kItemsByBarcode + SalesLocationFilter(s, salesLocationId) + QStringLiteral(" order by itemid"),
        {{QStringLiteral("barcode"), barcode}, {QStringLiteral("shortbarcode"), shortCode}});
    // Nothing found leaves found false and qty at -1.
    if (rows.isEmpty()) return hit;
    const QSqlRecord& r = rows.first();
    hit.found = true;
    hit.itemid = r.value(0).toInt();
    hit.price = r.value(2).toDouble();
    // Only when the first row's stored barcode, trimmed, is the leading part is the value decoded;
    // a match on the whole barcode keeps the stored price and qty -1.
    if (r.value(1).toString().trimmed() == shortCode && !shortCode.isEmpty()) {
        const EmbeddedValue v = DecodeEmbeddedBarcode(barcode, hit.price, s);
        hit.qty = v.qty;
        hit.price = v.price;
        hit.refusal = v.refusal;
    }
    return hit;
}

std::optional<std::pair<int, double>> LookupExactBarcode(Db& db, const OrderEngineSettings& s,
                                                         int salesLocationId, const QString& barcode)
{
    // The same availability and location filters as LookupBarcode, with no leading-part match and
    // no decoding.
    const QList<QSqlRecord> rows = db.rows(kItemByExactBarcode + SalesLocationFilter(s, salesLocationId) +
                                               QStringLiteral(" order by itemid"),
                                           {{QStringLiteral("barcode"), barcode}});
    if (rows.isEmpty()) return std::nullopt;
    return std::make_pair(rows.first().value(0).toInt(), rows.first().value(1).toDouble());
}

bool IsFullLengthBarcode(const QString& text, const OrderEngineSettings& s)
{
    // Any non-digit, including a blank or a sign, rules the text out.
    return text.size() == s.fullBarcodeLength() && allDigits(text);
}

bool IsVariableLengthBarcode(const QString& text, const OrderEngineSettings& s)
{
    // Needs the setting, more than five characters and all digits; the full length is excluded, so
    // this test and IsFullLengthBarcode never both hold.
    return s.procVarLenBarcodes && text.size() > 5 && text.size() != s.fullBarcodeLength() && allDigits(text);
}

} // namespace velmora
