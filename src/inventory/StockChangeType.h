// Kinds of stock movement (InvChange.changetypeid), defined once with their direction and pairing.
#pragma once

namespace velmora {

enum class StockChangeType {
    PhysicalIncrease = 0,  // physical count above stock; also "Add to stock" without a cost
    OrderItemBack = 1,     // item of a deleted order back to stock
    OrderModifierBack = 2, // modifier item of a deleted order back to stock
    Received = 3,          // receiving voucher
    Refund = 4,            // item line with a negative price
    RefundModifier = 5,    // modifier item on a refund line
    ReturnReversed = 6,    // return voucher reversed
    PhysicalDecrease = 7,  // physical count below stock; also "Remove from stock" without a cost
    Sold = 8,              // item sold
    ModifierSold = 9,      // modifier item sold
    ReceivedReversed = 10, // receiving voucher reversed
    RefundReversed = 11,   // refund of a deleted order reversed
    RefundModifierReversed = 12,
    Returned = 13,  // goods returned to the vendor
    ManualIn = 14,  // "Add to stock" with a cost; opening balances
    ManualOut = 15, // "Remove from stock" with a cost
};

constexpr int StockChangeTypeCount = 16;

// In types add to stock, out types remove from it.
constexpr bool IsIncoming(StockChangeType t)
{
    const int v = static_cast<int>(t);
    return (v >= 0 && v <= 6) || t == StockChangeType::ManualIn;
}

// +1 for in types, -1 for out types.
constexpr int StockSign(StockChangeType t)
{
    return IsIncoming(t) ? 1 : -1;
}

// The movement that undoes t: 0-6 pair with 7-13; manual entries pair with each other.
constexpr StockChangeType ReversalOf(StockChangeType t)
{
    const int v = static_cast<int>(t);
    if (v <= 6) return static_cast<StockChangeType>(v + 7);
    if (v <= 13) return static_cast<StockChangeType>(v - 7);
    return t == StockChangeType::ManualIn ? StockChangeType::ManualOut : StockChangeType::ManualIn;
}

} // namespace velmora
