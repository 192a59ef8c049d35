// The Take Payment window: method buttons, the amount paid and change, the rows panel with Add and
// Delete, OK and Cancel. Every rule lives in PaymentSession; this window shows it.
#pragma once

#include "payments/PaymentSession.h"

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QWidget;

namespace velmora {

class TfrmTakePayment : public QDialog
{
    Q_OBJECT
public:
    // The session is opened already.
    explicit TfrmTakePayment(PaymentSession& session, QWidget* parent = nullptr);

    bool rowsPanelShown() const;

private:
    void buildMethods();
    void showState();
    void showRows();
    void showChange();
    void methodClicked(int payoptionid);
    void tipsToggled(bool checked);
    void addClicked();
    void deleteClicked();
    void okClicked();
    void moreClicked();
    // Database faults end the action, not the window.
    template <typename Fn> void guarded(Fn&& fn);

    PaymentSession& m_session;
    QWidget* m_methodsPanel = nullptr;
    QButtonGroup* m_methodButtons = nullptr;
    QLabel* m_methodCaption = nullptr;
    QLabel* m_totalDueLabel = nullptr;
    QLineEdit* m_totalDue = nullptr;
    QLabel* m_amountDueLabel = nullptr;
    QLineEdit* m_amountDue = nullptr;
    QCheckBox* m_tips = nullptr;
    QLineEdit* m_amountPaid = nullptr;
    QLabel* m_changeLabel = nullptr;
    QLineEdit* m_change = nullptr;
    QWidget* m_rowsPanel = nullptr;
    QTableWidget* m_grid = nullptr;
    QLineEdit* m_totalNet = nullptr;
    QPushButton* m_add = nullptr;
    QPushButton* m_delete = nullptr;
    QPushButton* m_more = nullptr;
    QPushButton* m_openDrawer = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
};

// Opens the payment window for an order (or, with deposit, the deposit of that id) and the
// client (0: none). True when the user pressed OK and the payment is complete; the running
// figures (TakePaymentFigures) then hold the totals of the rows.
bool Show_frmTakePayment(Db& db, int orderId, int clientId, bool deposit, QWidget* parent = nullptr);
bool Show_frmTakePayment(int orderId, int clientId, bool deposit);

} // namespace velmora
