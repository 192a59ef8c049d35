// The "Change Price" entry of one order line.
#pragma once

#include "core/Db.h"
#include "orders/OrderSettings.h"

#include <optional>

namespace velmora {

struct LinePrice
{
    double orderPrice = 0; // the line's unit price
    double unitPrice = 0;  // the item's catalogue price
};
std::optional<LinePrice> ReadLinePrice(Db& db, int menuitemid);
void StoreLinePrice(Db& db, int menuitemid, double price);

// The field's first text: the line price in the currency format, empty when it is 0.
QString InitialPriceText(double orderPrice);
// A scanner typing a weight barcode into the price field (more than 12 characters, with the
// barcode reader in use) turns it into weight x unit price; none when the text is not one.
std::optional<QString> WeightBarcodePriceText(const QString& text, double unitPrice,
                                              const OrderEngineSettings& s);

// Reads a number typed with "." or the locale's decimal separator; none when it is not one.
std::optional<double> ParseTypedNumber(const QString& text);

} // namespace velmora
