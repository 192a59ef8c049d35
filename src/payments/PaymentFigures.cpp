/*
 * Holds the single PaymentFigures and the single PaymentHooks of the process, each created on
 * first use.
 */
#include "payments/PaymentFigures.h"

#include "payments/PaymentHooks.h"

namespace velmora {

PaymentFigures& TakePaymentFigures()
{
    static PaymentFigures figures;
    return figures;
}

PaymentHooks& AppPaymentHooks()
{
    static PaymentHooks hooks;
    return hooks;
}

} // namespace velmora
