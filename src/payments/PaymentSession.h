// One showing of the payment window as logic: the three modes (order, refund, deposit), the
// offered methods, the rows and their totals, the amount due, Add, Delete and OK. The window only
// shows what this says and passes on what the user typed.
#pragma once

#include "core/Db.h"
#include "payments/ClientLedger.h"
#include "payments/PayMethods.h"
#include "payments/PaymentFigures.h"
#include "payments/PaymentHooks.h"
#include "payments/PaymentRows.h"

#include <QList>
#include <QString>
#include <optional>

namespace velmora {

class Prompter;
class TPrefs;
struct TGlobals;
struct CurrentIds;

// The settings a payment session reads, and who takes the payment where.
struct PaymentSessionSettings
{
    // methods offered and how they are taken
    bool useClientAccounts = true;
    bool useLoyaltyPointsProgram = false;
    bool useGiftCards = true;
    bool processCreditCards = false;
    bool ccAcceptOffline = false;
    bool autoChooseDefPmntMethod = true;
    bool tipsPaidSeparately = false; // tips calculated and typed in by hand: paid on their own row

    // the window
    bool alwaysMultiPayments = false;
    bool showMoreButton = true;
    bool showOpenCashDrawer = true;
    bool onlyAdminsOpenCashDrawer = false;
    bool clearAmountPaid = false;
    bool clearAmountPaidCash = false;

    // whom a payment is credited to, and where it is taken
    bool tillStartServer = false; // the order's own worker, not the one at the till
    int workerid = 0;
    int workstationid = 0;
};

PaymentSessionSettings LoadPaymentSessionSettings(const TPrefs& prefs, const TGlobals& globals,
                                                  const CurrentIds& current);

class PaymentSession
{
public:
    PaymentSession(Db& db, Prompter& prompter, const PaymentSessionSettings& settings,
                   const PaymentHooks& hooks = AppPaymentHooks());

    // Opening: methods, preselection, modes, first refresh. orderId is the deposit id for a
    // deposit; clientId 0 or less means no client.
    void open(int orderId, int clientId, bool deposit);

    // ---- What the window shows
    int orderId() const { return m_orderId; }
    int clientId() const { return m_clientId; }
    // The client paying, by name (and room, during a stay); empty without a client.
    const QString& clientCaption() const { return m_clientCaption; }
    bool isDeposit() const { return m_deposit; }
    bool isRefund() const { return m_refund; }
    bool tipsPaidSeparately() const { return m_tipsSeparate; }
    double totalToPay() const { return m_totalToPay; }
    double amountDue() const { return m_figures.amountDue; }
    const PaymentFigures& figures() const { return m_figures; }
    const QList<PayOptionRecord>& methods() const { return m_methods; }
    const QList<PaymentRow>& rows() const { return m_rows; }

    bool tipsVisible() const { return m_tipsSeparate && !m_deposit; }
    bool totalDueVisible() const { return !m_deposit; }
    bool methodListEnabled() const { return !m_refund; }
    // The rows panel as the window opens; "More..." toggles it afterwards.
    bool rowsPanelInitiallyVisible() const { return m_rowsPanelAtOpen; }
    bool moreVisible() const;
    bool openCashDrawerVisible() const;
    bool addVisible() const;
    bool deleteVisible() const { return !m_rows.isEmpty(); }
    // The Amount Paid text after a refresh or a method choice.
    QString amountPaidText() const { return m_amountPaidText; }
    // Negative amounts may be typed in a refund only.
    bool allowsMinus() const { return m_refund; }

    std::optional<int> selectedMethod() const { return m_methodId; }
    QString methodCaption() const;
    int selectedMediaType() const { return m_mediaType; }
    bool isCash() const { return m_isCash; }
    // Change is given for cash towards an order; a refund pays out exactly what is typed.
    bool changeVisible() const { return m_isCash && !m_deposit && !m_tips && !m_refund; }
    // Change for the typed amount: what the cash paid is above the amount due, else 0.
    double changeFor(const QString& amountPaid) const;
    bool tipsChecked() const { return m_tips; }

    // ---- What the user does
    // True when the Amount Paid text was redone (ClearAmountPaidCash).
    bool chooseMethod(int payoptionid);
    void setTips(bool checked);
    void refresh();
    // Add with the typed amount; true when a row was saved.
    bool add(const QString& amountPaid);
    // Delete the row; false when it is not deleted (a processed card payment, or gone).
    bool deleteRow(int orderpmntid);
    // OK; true when the window closes with OK. rowsPanelShown is whether the rows panel is visible.
    bool ok(const QString& amountPaid, bool rowsPanelShown);
    void openCashDrawer();
    // Cancel or OK: the result the caller gets, and the figures it reads afterwards.
    bool finish(bool okPressed);

private:
    // Thrown inside a payment's transaction: nothing is written, the user sees text (if any).
    struct Refusal
    {
        QString text;
    };
    // Why an amount cannot be added against this amount due; none when it can.
    std::optional<QString> dueRefusal(double amount, double due) const;
    double changeOf(double paid, double due) const;
    void reverseAccountPosting(const PaymentRow& row);
    void reverseGiftCard(const PaymentRow& row);
    void reloadRows();
    // Add on figures refreshed just before.
    bool addRefreshed(const QString& amountPaid);
    void applyAmountPaid();
    bool applyMethod();
    int paidforForNewRow() const;
    int creditedWorker();
    bool pendingCardsResolved();

    Db& m_db;
    Prompter& m_prompter;
    PaymentSessionSettings m_settings;
    PaymentHooks m_hooks;

    int m_orderId = 0;
    int m_clientId = 0;
    QString m_clientCaption;
    bool m_deposit = false;
    bool m_refund = false;
    bool m_tipsSeparate = false;
    bool m_tips = false;
    bool m_rowsPanelAtOpen = false;
    double m_totalToPay = 0;
    int m_stayId = 0;
    bool m_stayChosen = false;
    bool m_rowsFromOk = false; // ok() read the rows and nothing changed them since

    QList<PayOptionRecord> m_methods;
    std::optional<int> m_methodId;
    int m_mediaType = 0;
    bool m_isCash = false;

    QList<PaymentRow> m_rows;
    PaymentFigures m_figures;
    QString m_amountPaidText;
};

} // namespace velmora
