// The running figures of the payment window, read by the customer display and by the caller
// after the window closed.
#pragma once

namespace velmora {

struct PaymentFigures
{
    double amountDue = 0;
    double paidTotal = 0;
    double changeTotal = 0;
    double netTotal = 0;
    // The row added last.
    double lastPaid = 0;
    double lastChange = 0;
    double lastNet = 0;
};

// The figures of the process (one payment window at a time).
PaymentFigures& TakePaymentFigures();

} // namespace velmora
