// Deposits into client accounts: the deposit row that exists while its payment window is open,
// its confirmation, and its cancellation, which undoes everything its payments did.
#pragma once

#include "core/Db.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>

namespace velmora {

class Prompter;

// Shows the payment window in deposit mode for the deposit and client; true when confirmed.
using TakeDepositPayment = std::function<bool(int depositId, int clientId)>;

// Opens a deposit for the client by the worker, lets takePayment take its payments, and then
// confirms it (amount = the payments' net total, payments closed) or cancels it. The deposit's
// id when it was confirmed; none when it was cancelled.
std::optional<int> MakeDeposit(Db& db, Prompter& prompter, int clientId, int workerId,
                               const TakeDepositPayment& takePayment);

// Pays a client's credit back, in one transaction: a withdrawal of amount (above zero) from the
// account, linked to the stay (0 for none), paid out in the payment method as a closed payment of
// -amount, so the till counts the money that left it. Returns the withdrawal's key.
int PayBackCredit(Db& db, int clientId, int stayId, double amount, int payoptionid, int workerId,
                  int workstationId, const QDateTime& when);

// Stores the deposit's amount and closes its payments, in one transaction.
void ConfirmDeposit(Db& db, int depositId);

// Why the deposit cannot be cancelled (a card payment the gateway approved, or a payment
// reconciled or z-closed); none when it can.
std::optional<QString> DepositCancelRefusal(Db& db, int depositId);

// Removes the deposit, its payments and its account movements and gives back the gift cards and
// loyalty points its payments used, in one transaction. A refusal is shown through the prompter
// and nothing changes; true when the deposit is gone.
bool CancelDeposit(Db& db, Prompter& prompter, int depositId);

} // namespace velmora
