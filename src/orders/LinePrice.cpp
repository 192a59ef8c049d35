/*
 * Reads and stores one order line's price, and builds the text shown in the price entry field.
 * That text is either the stored price or a price worked out from a scanned weight barcode; typed
 * text is parsed back to a number.
 */
#include "orders/LinePrice.h"

#include "core/Money.h"
#include "core/NumberText.h"

#include <cmath>

namespace velmora {

namespace {
const QString kLinePrice = QStringLiteral("select MenuItem.price as OrderPrice,  Item.price as UnitPrice "
                                          "from MenuItem inner join Item on Item.itemid= "
                                          "MenuItem.itemid where MenuItem.menuitemid=:menuitemid ");
const QString kSetPrice = QStringLiteral("update MenuItem set price=:price where menuitemid=:menuitemid");

// The field takes digits and one separator only: no thousands grouping.
QString fieldText(double price)
{
    // Formatted in the current currency format, then every comma is stripped.
    return FormatNumber(price, CurrentMoneyFormat().currencyFormat).remove(QLatin1Char(','));
}
} // namespace

std::optional<LinePrice> ReadLinePrice(Db& db, int menuitemid)
{
    const QList<QSqlRecord> rows = db.rows(kLinePrice, {{QStringLiteral("menuitemid"), menuitemid}});
    if (rows.isEmpty()) return std::nullopt;
    return LinePrice{rows.first().value(0).toDouble(), rows.first().value(1).toDouble()};
}

void StoreLinePrice(Db& db, int menuitemid, double price)
{
    db.exec(kSetPrice, {{QStringLiteral("price"), price}, {QStringLiteral("menuitemid"), menuitemid}});
}

QString InitialPriceText(double orderPrice)
{
    // A price of 0 gives an empty field rather than a formatted zero.
    if (orderPrice == 0) return {};
    return fieldText(orderPrice);
}

std::optional<QString> WeightBarcodePriceText(const QString& text, double unitPrice,
                                              const OrderEngineSettings& s)
{
    // Text of 12 characters or fewer is treated as typed, not scanned.
    if (!s.useBarcodeReader || text.size() <= 12) return std::nullopt;
    bool ok = false;
    // The trailing barcodeValueLength() characters are the weight digits. Example: digits 01250
    // with 3 digits after the decimal give 1.25; at a unit price of 8 that is 10, truncated by
    // TruncMoney.
    const double digits = text.right(s.barcodeValueLength()).toDouble(&ok);
    if (!ok) return std::nullopt;
    const double weight = digits / std::pow(10.0, s.barcodeDigitsAfterDecimal);
    return fieldText(TruncMoney(weight * unitPrice));
}

std::optional<double> ParseTypedNumber(const QString& text)
{
    const ParsedNumber n = ParseNumber(text, QString(), NumberRule{});
    // Text that does not parse gives no value, rather than 0.
    if (!n.ok) return std::nullopt;
    return n.value;
}

} // namespace velmora
