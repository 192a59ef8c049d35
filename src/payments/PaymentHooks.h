// What the payment session reaches outside itself: gift cards, card processing, the guest's
// stay, the cash drawer and the customer display. The program's start-up fills the members
// (src/app/main.cpp); an empty member means the piece is not there (see each member for what happens then).
#pragma once

#include "payments/PaymentFigures.h"

#include <QString>
#include <functional>
#include <optional>

namespace velmora {

// A gift card picked for a payment. The chooser does not touch the card: the session takes the
// amount off it in the same transaction that saves the payment row.
struct GiftCardChoice
{
    int giftcardid = 0;
    QString code;
    double amount = 0; // what the card pays, at most the amount asked for and the card's balance
};

// The outcome of a card payment sent to the gateway.
struct CardOutcome
{
    enum class Kind { Refused, Approved, KeptOffline };
    Kind kind = Kind::Refused;
    QString authcode;
    QString transid;
    QString medianumber; // masked card number
    QString mediainfo;   // the sealed card data of a payment kept for later processing
};

// The approval of a pending (offline) card payment processed later.
struct CardApproval
{
    QString authcode;
    QString transid;
    QString medianumber;
};

struct PaymentHooks
{
    // The redemption window with the amount to pay; none when cancelled. Empty: gift-card
    // payments cannot be taken (the Add says they are not set up).
    std::function<std::optional<GiftCardChoice>(double amount)> chooseGiftCard;

    // Reads the card (reader or manual entry) and sends the transaction for amount and order.
    // Empty while card processing is on: card payments cannot be taken (the Add says so).
    std::function<CardOutcome(double amount, int orderId)> processCard;
    // Whether the workstation can reach the Internet (pending card payments at OK).
    std::function<bool()> isOnline;
    // Sends a pending payment's stored card data for amount; none when not approved.
    std::function<std::optional<CardApproval>(const QString& mediainfo, double amount, int orderId)>
        processPending;

    // The client's checked-in stay for an account posting: 0 when there is none, none when the
    // user cancelled the choice. Empty: stay 0.
    std::function<std::optional<int>(int clientId)> chooseOpenStay;

    std::function<void()> openCashDrawer;
    // Customer display event "OnAddPayment", raised after a row was saved.
    std::function<void(const PaymentFigures&)> onAddPayment;
    // Whether the logged-in worker is an administrator ("Open Cash Drawer" for admins only).
    std::function<bool()> currentWorkerIsAdmin;
};

// The hooks the shell wires at start; Show_frmTakePayment uses them.
PaymentHooks& AppPaymentHooks();

} // namespace velmora
