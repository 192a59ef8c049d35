// TotalsSettings from the workstation's settings.
#include "orders/Totals.h"
#include "settings/Prefs.h"

namespace velmora {

// Tax and tips settings come from the globals, while rounding, loyalty and discount options come
// from the preferences.
TotalsSettings LoadTotalsSettings(const TPrefs& p, const TGlobals& g)
{
    TotalsSettings s;
    s.calcTax = {g.CalcTax, g.CalcTax2, g.CalcTax3, g.CalcTax4};
    s.taxRate = {g.TaxRate, g.TaxRate2, g.TaxRate3, g.TaxRate4};
    s.taxName = {g.TaxName, g.TaxName2, g.TaxName3, g.TaxName4};
    // Tax 1 has no exemption limit, so its slot is always 0.
    s.exemLimit = {0, g.ExemLimit2, g.ExemLimit3, g.ExemLimit4};
    // A formula code outside 0 to 4 falls back to SubTotalTimesRate.
    s.taxFormula2 = (g.TaxFormula2 >= 0 && g.TaxFormula2 <= 4) ? TaxFormula2(g.TaxFormula2)
                                                               : TaxFormula2::SubTotalTimesRate;
    s.taxesAreIncluded = g.TaxesAreIncluded;
    s.includedOnSubtotal = g.IncludedOnSubtotal;
    s.calcTips = g.CalcTips;
    s.tipsRate = g.TipsRate;
    s.tipsCalcMethod =
        TipsMethod(g.TipsCalcMethod) == TipsMethod::Manual ? TipsMethod::Manual : TipsMethod::Automatic;
    s.tipsName = g.TipsName;
    s.tipsAreTaxable = g.TipsAreTaxable;
    s.tipsAreDiscountable = g.TipsAreDiscountable;
    s.tipsExemLimit = g.TipsExemLimit;
    s.useIndividualTips = g.UseIndividualTips;
    s.applyWaitressTipsRate = g.ApplyWaitressTipsRate;
    s.totalRoundAmount = p.TotalRoundAmount;
    s.totalRoundMethod =
        RoundMethod(p.TotalRoundMethod) == RoundMethod::Down ? RoundMethod::Down : RoundMethod::Nearest;
    s.useLoyaltyPointsProgram = p.UseLoyaltyPointsProgram;
    s.currToPointsRate = p.CurrToPointsRate;
    s.allowCurrencyDiscounts = p.AllowCurrencyDiscounts;
    s.canTypeDiscount = p.CanTypeDiscount;
    s.showChooseDiscount = p.ShowChooseDiscount;
    s.money = CurrentMoneyFormat();
    return s;
}

} // namespace velmora
