// Order discounts: the presets of OrderDisc, the values the discount dialogs produce, and the
// discount an order carries when it is loaded.
#pragma once

#include "core/Db.h"
#include "orders/Totals.h"

#include <QList>
#include <QString>

namespace velmora {

// A row of OrderDisc. value is the percent itself (10 means 10 %) or, for a currency preset,
// the amount; a negative value is a surcharge.
struct DiscountPreset
{
    int orderDiscId = 0; // 0 until saved
    QString name;
    QString note;
    double value = 0;
    DiscountType type = DiscountType::Percent;
};

QList<DiscountPreset> LoadDiscountPresets(const Db& db);
// Writes the rows (inserting those without a key, which then receive theirs) and deletes the
// removed keys, in one transaction.
void SaveDiscountPresets(Db& db, QList<DiscountPreset>& rows, const QList<int>& deletedIds);

// "Percent" / "Currency"
QString DiscountTypeName(DiscountType type);
// The label of a preset in the preset list: the amount as money, or the percent and " %".
QString DiscountPresetLabel(const DiscountPreset& preset, const MoneyFormat& money);

// Choosing a preset: its type and value, and the preset becomes the order's.
OrderDiscount DiscountFromPreset(const DiscountPreset& preset, const OrderDiscount& current);
// The typed dialog's OK: an empty text counts as "0"; a text that cannot be read sets both the
// fraction and the amount to 0. The preset reference stays.
OrderDiscount DiscountFromTyped(const OrderDiscount& current, DiscountType type, const QString& text);
// What the typed dialog's field starts with: the percent, or the amount.
QString DiscountEditText(const OrderDiscount& discount);
// The order's discount field: the amount as money for currency, else the percent and " %".
QString DiscountFieldText(const OrderDiscount& discount, const MoneyFormat& money);

// The discount of a stored order (disctypeid, disc_perc, discount, orderdiscid). SOrder.discount
// holds one part's amount, so a currency discount is the whole order's amount again here.
OrderDiscount StoredOrderDiscount(int disctypeid, double discPerc, double discount, int orderDiscId,
                                  int partsCount);

} // namespace velmora
