// The money of an order: subtotal, order discount or surcharge, four taxes, tips, total
// rounding and loyalty points. CalcTotal is a pure function of the lines, the order and the
// settings; LoadTotalsInput and the Db overload of CalcTotal are the thin layer that reads them.
#pragma once

#include "core/Db.h"
#include "core/Money.h"

#include <QList>
#include <QString>
#include <array>

namespace velmora {

class TPrefs;
struct TGlobals;

constexpr int TaxCount = 4;

// SOrder.disctypeid, OrderDisc.disctypeid
enum class DiscountType { Percent = 0, Currency = 1 };
// TipsCalcMethod
enum class TipsMethod { Automatic = 0, Manual = 1 };
// TotalRoundMethod
enum class RoundMethod { Nearest = 0, Down = 1 };
// TaxFormula2
enum class TaxFormula2 {
    SubTotalTimesRate = 0,         // "SubTotal*TaxRate2"
    SubTotalPlusTax1TimesRate = 1, // "(SubTotal+TaxTotal1)*TaxRate2"
    FlatTax = 2,                   // "Flat Tax"
    Tax1TimesRate = 3,             // "TaxTotal1*TaxRate2"
    SubTotal = 4,                  // "SubTotal"
};
// The names the settings window shows for TaxFormula2, in code order.
QStringList TaxFormula2Names();

// The settings the computation reads. Index k-1 holds tax k. LoadTotalsSettings() fills them
// from the workstation's settings; tests fill them directly.
struct TotalsSettings
{
    std::array<bool, TaxCount> calcTax{};
    std::array<double, TaxCount> taxRate{6.5, 6.5, 6.5, 6.5};
    std::array<QString, TaxCount> taxName{QStringLiteral("Sales tax"), QStringLiteral("State tax"),
                                          QStringLiteral("PST"), QStringLiteral("Liquor tax")};
    std::array<double, TaxCount> exemLimit{}; // [0] is unused: tax 1 has no limit
    TaxFormula2 taxFormula2 = TaxFormula2::SubTotalTimesRate;
    bool taxesAreIncluded = false;
    bool includedOnSubtotal = false;

    bool calcTips = false;
    double tipsRate = 15;
    TipsMethod tipsCalcMethod = TipsMethod::Automatic;
    QString tipsName = QStringLiteral("Service charge");
    bool tipsAreTaxable = false;
    bool tipsAreDiscountable = true;
    double tipsExemLimit = 0;
    bool useIndividualTips = false;
    bool applyWaitressTipsRate = false;

    double totalRoundAmount = 0;
    RoundMethod totalRoundMethod = RoundMethod::Nearest;

    bool useLoyaltyPointsProgram = false;
    double currToPointsRate = 10;

    bool allowCurrencyDiscounts = true;
    bool canTypeDiscount = true;
    bool showChooseDiscount = true;

    MoneyFormat money;
    double moneyFactor() const { return MoneyFactor(money.currencyFormat); }
};

TotalsSettings LoadTotalsSettings(const TPrefs& prefs, const TGlobals& globals);

// The discount set on an order. For a currency discount, amount is the money off the whole
// order; an order divided into parts grants each part its share.
struct OrderDiscount
{
    DiscountType type = DiscountType::Percent;
    double fraction = 0; // percent / 100; negative for a surcharge
    double amount = 0;   // currency discounts
    int orderDiscId = 0; // the preset chosen, 0 for none
};

struct TotalsModifier
{
    int menumodid = 0;
    QString name;
    double qty = 0;
    double price = 0;
};

struct TotalsLine
{
    int menuitemid = 0;
    int itemid = 0;
    QString name;
    double qty = 0;
    double price = 0;
    int status = 0;
    bool nondisc = false;
    bool nontaxable = false;
    std::array<bool, TaxCount> applyTax{};
    QList<TotalsModifier> modifiers; // in menumodid order
};

// The values stored on SOrder by an earlier computation; a closed order shows these.
struct StoredTotals
{
    double subtotal = 0;
    double discount = 0;
    double discPerc = 0;
    DiscountType discType = DiscountType::Percent;
    std::array<double, TaxCount> tax{};
    std::array<double, TaxCount> taxableTotal{};
    double tips = 0;
    double tipsPerc = 0;
    double total = 0;
    int points = 0;
};

struct TotalsOrder
{
    int orderId = 0;
    bool open = true;
    bool taxFree = false;
    int partsCount = 1;
    bool hasOrderType = false; // an order type is set and its row exists
    bool orderTypeChargeTips = true;
    std::array<bool, TaxCount> orderTypeCalcTax{true, true, true, true};
    bool hasClient = false;
    bool hasWaiter = false;
    double waiterTipsRate = 0;
    double workerTipsRate = 0; // the logged-in worker's
    double tipsPaid = 0;       // manual tips: the order's tips payments
    StoredTotals stored;
};

struct SummaryLine
{
    QString label;
    double amount = 0;
    QString text; // the amount formatted as money
};

// One row of the order's line list: a line, or one of its modifiers right after it.
struct OrderListRow
{
    int menuitemid = 0;
    int menumodid = 0; // 0 for the line itself
    QString name;      // modifiers indented with blanks
    double price = 0;
    double qty = 0;
    int status = 0;
    bool isModifier() const { return menumodid != 0; }
};

struct OrderTotals
{
    double subtotal = 0;
    double discountable = 0;
    OrderDiscount discount;    // type, fraction and preset in force
    double discountAmount = 0; // money off this order (this part of a divided order); negative: surcharge
    double net = 0;
    std::array<double, TaxCount> base{}; // taxabletotal..taxabletotal4
    std::array<double, TaxCount> discountableBase{};
    std::array<double, TaxCount> tax{};
    std::array<double, TaxCount> taxRate{};
    std::array<double, TaxCount> baseNet{};
    double tipsRate = 0;
    double tips = 0;
    double total = 0;
    double totalNet = 0;
    int points = 0;

    QList<SummaryLine> summary;
    QList<OrderListRow> rows;
};

struct TaxResult
{
    double base = 0; // the adjusted base, stored as the taxable total
    double tax = 0;
};

// One tax (k = 1..4) from its base and discountable base. tax1 is used by TaxFormula2.
TaxResult TaxAmount(int k, bool enabled, double base, double discountableBase, double rate, double limit,
                    double discountFraction, double tips, double tax1, const TotalsSettings& s);

OrderTotals CalcTotal(const TotalsOrder& order, const QList<TotalsLine>& lines, const OrderDiscount& discount,
                      const TotalsSettings& s);

struct TotalsInput
{
    TotalsOrder order;
    QList<TotalsLine> lines;
};

// Reads the order, its lines and modifiers, its order type, the tips rates and (for manual tips)
// its tips payments. workerId is the logged-in worker.
TotalsInput LoadTotalsInput(const Db& db, int orderId, int workerId, const TotalsSettings& s);

// Reads and computes; writes nothing.
OrderTotals CalcTotal(const Db& db, int orderId, int workerId, const OrderDiscount& discount,
                      const TotalsSettings& s);

} // namespace velmora
