/*
 * Edits the refund details of one menu-item line: the order it refunds, an optional line on that
 * order, a reason and the price paid back. chooseLine lists matching lines of the typed order
 * through RefundableLines and fills the line and price fields from the choice. save checks that
 * the order exists, parses the price with MoneyRule and stores everything through RefundLine,
 * accepting the dialog only when it was stored. RefundItem loads the form, runs the dialog modally
 * and passes back both the result and the orderClosed flag.
 */
#include "orders/ui/TfrmRefundItem.h"

#include "core/GuardDb.h"
#include "core/Money.h"
#include "core/NumberText.h"
#include "core/Prompter.h"
#include "core/Translation.h"
#include "core/ui/FormGuides.h"
#include "orders/ui/ChooseFromList.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace velmora {

namespace {
QValidator* digitsOnly(QObject* parent)
{
    // At most nine digits, so toInt() stays inside int: 999999999 is below 2147483647.
    return new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,9}")), parent);
}
} // namespace

TfrmRefundItem::TfrmRefundItem(Db& db, Prompter& prompter, const RefundLineForm& form, QWidget* parent)
    : QDialog(parent), m_db(db), m_prompter(prompter), m_form(form)
{
    setObjectName(QStringLiteral("frmRefundItem"));
    setWindowTitle(Translate(18080, QStringLiteral("Refund Item")));
    auto* item = new QLabel(form.itemName, this);
    item->setObjectName(QStringLiteral("lblItem"));
    m_order = new QLineEdit(QString::number(form.refundorderid), this);
    m_order->setObjectName(QStringLiteral("edtOrder"));
    m_order->setValidator(digitsOnly(m_order));
    // Empty when the form has no line; save turns empty text into no line at all.
    m_line = new QLineEdit(form.refundmenuitemid ? QString::number(*form.refundmenuitemid) : QString(), this);
    m_line->setObjectName(QStringLiteral("edtItemLine"));
    m_line->setValidator(digitsOnly(m_line));
    auto* choose = new QPushButton(QStringLiteral("..."), this);
    choose->setObjectName(QStringLiteral("btnChooseLine"));
    choose->setToolTip(Translate(18081, QStringLiteral("Lines of this item on the order")));
    auto* lineRow = new QHBoxLayout;
    lineRow->addWidget(m_line, 1);
    lineRow->addWidget(choose);
    m_reason = new QLineEdit(form.refundreason, this);
    m_reason->setObjectName(QStringLiteral("edtReason"));
    // Limits the reason to the length of its column.
    ApplyColumnLength(db, QStringLiteral("MENUITEM"), QStringLiteral("refundreason"), m_reason);
    m_price = new QLineEdit(FormatNumber(form.price, CurrentMoneyFormat().currencyFormat), this);
    m_price->setObjectName(QStringLiteral("edtPrice"));
    // Digits and one decimal separator: the price paid back has no sign of its own.
    m_price->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*[.,]?\\d*")), m_price));

    auto* fields = new QFormLayout;
    fields->addRow(Translate(18082, QStringLiteral("Item:")), item);
    fields->addRow(Translate(18083, QStringLiteral("&Order:")), m_order);
    fields->addRow(Translate(18084, QStringLiteral("Item &line:")), lineRow);
    fields->addRow(Translate(18085, QStringLiteral("&Reason:")), m_reason);
    fields->addRow(Translate(18086, QStringLiteral("&Price:")), m_price);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(Translate(7054, QStringLiteral("OK")), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("btnOK"));
    ok->setDefault(true);
    QPushButton* cancel =
        buttons->addButton(Translate(2306, QStringLiteral("Cancel")), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(fields);
    lay->addWidget(buttons);

    connect(choose, &QPushButton::clicked, this, &TfrmRefundItem::chooseLine);
    connect(ok, &QPushButton::clicked, this, &TfrmRefundItem::save);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    m_order->setFocus();
    m_order->selectAll();
}

void TfrmRefundItem::chooseLine()
{
    // toInt() gives 0 for empty text.
    const int orderid = m_order->text().toInt();
    QList<NamedRow> rows;
    // A database error stops here, already reported by GuardDb.
    if (!GuardDb(m_prompter, [&] {
            for (const RefundableLine& l : RefundableLines(m_db, orderid, m_form.itemid, m_form.menuitemid))
                rows << NamedRow{l.menuitemid, QStringLiteral("%1   %2   %3 x %4")
                                                   .arg(l.menuitemid)
                                                   .arg(l.name, QtyText(l.qty), FormatMoney(l.price))};
        }))
        return;
    if (rows.isEmpty()) {
        m_prompter.information(Translate(18087, QStringLiteral("The order has no other line of this item.")));
        return;
    }
    // The line already in the field is offered as the preselection.
    const std::optional<int> chosen =
        ChooseFromList(this, Translate(18088, QStringLiteral("Item line")), rows, m_line->text().toInt());
    // Cancel or a non-positive choice leaves both fields unchanged.
    if (!chosen || *chosen <= 0) return;
    m_line->setText(QString::number(*chosen));
    // Queries the lines again to find the chosen line's price; fabs shows its magnitude, so -4.50
    // becomes 4.50, matching the price field's unsigned validator.
    if (!GuardDb(m_prompter, [&] {
            for (const RefundableLine& l : RefundableLines(m_db, orderid, m_form.itemid, m_form.menuitemid))
                if (l.menuitemid == *chosen)
                    m_price->setText(FormatNumber(std::fabs(l.price), CurrentMoneyFormat().currencyFormat));
        }))
        return;
}

void TfrmRefundItem::save()
{
    const int orderid = m_order->text().toInt();
    bool exists = false;
    // Empty or zero text gives orderid 0, which counts as missing without a query.
    if (!GuardDb(m_prompter, [&] { exists = orderid > 0 && OrderExists(m_db, orderid); })) return;
    if (!exists) {
        m_prompter.error(Translate(18089, QStringLiteral("There is no order with this number.")));
        m_order->setFocus();
        return;
    }
    // On failure the parse's own message, which names the field "Price", is shown.
    const ParsedNumber price =
        ParseNumber(m_price->text(), Translate(18090, QStringLiteral("Price")), MoneyRule());
    if (!price.ok) {
        m_prompter.error(price.error);
        m_price->setFocus();
        return;
    }
    std::optional<int> line;
    if (!m_line->text().isEmpty()) line = m_line->text().toInt();
    bool stored = false;
    if (!GuardDb(m_prompter, [&] {
            stored = RefundLine(m_db, m_form.menuitemid, orderid, line, price.value, m_reason->text());
        }))
        return;
    // When RefundLine returns false, orderClosed() reports it to the caller and the dialog is
    // rejected instead of accepted.
    m_orderClosed = !stored;
    if (stored)
        accept();
    else
        reject();
}

bool RefundItem(QWidget* parent, Db& db, Prompter& prompter, int menuitemid, bool& orderClosed)
{
    // Reset first, so a load that fails or finds nothing returns false with orderClosed false and
    // no dialog shown.
    orderClosed = false;
    std::optional<RefundLineForm> form;
    if (!GuardDb(prompter, [&] { form = LoadRefundLine(db, menuitemid); }) || !form) return false;
    TfrmRefundItem dialog(db, prompter, *form, parent);
    const bool done = dialog.exec() == QDialog::Accepted;
    // Read after exec whatever the result, since a rejected dialog can still report orderClosed.
    orderClosed = dialog.orderClosed();
    return done;
}

} // namespace velmora
