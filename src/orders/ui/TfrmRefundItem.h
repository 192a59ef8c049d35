// "Refund Item": turns a line of the order into the refund of a line sold earlier: the order
// and line refunded, the reason and the price paid back.
#pragma once

#include "core/Db.h"
#include "orders/Refunds.h"

#include <QDialog>

class QLabel;
class QLineEdit;

namespace velmora {

class Prompter;

class TfrmRefundItem : public QDialog
{
    Q_OBJECT
public:
    TfrmRefundItem(Db& db, Prompter& prompter, const RefundLineForm& form, QWidget* parent = nullptr);

    // Whether the line's order was found closed elsewhere when OK wrote the refund.
    bool orderClosed() const { return m_orderClosed; }

private:
    void chooseLine();
    void save();

    Db& m_db;
    Prompter& m_prompter;
    RefundLineForm m_form;
    QLineEdit* m_order;
    QLineEdit* m_line;
    QLineEdit* m_reason;
    QLineEdit* m_price;
    bool m_orderClosed = false;
};

// The "Refund Item" command on a line. True when the line became a refund.
bool RefundItem(QWidget* parent, Db& db, Prompter& prompter, int menuitemid, bool& orderClosed);

} // namespace velmora
