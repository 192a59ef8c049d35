/*
 * Asks for the code of the table an order moves to. The field offers the existing codes as
 * choices, each used as both the shown and the stored value, and tableCode returns the typed text
 * trimmed.
 */
#include "orders/ui/TfrmTransferOrder.h"

#include "core/Translation.h"
#include "core/ui/FormGuides.h"
#include "orders/RestaurantTables.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace velmora {

TfrmTransferOrder::TfrmTransferOrder(const Db& db, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmTransferOrder"));
    setWindowTitle(Translate(18040, QStringLiteral("Transfer Order to another table")));
    m_code = new QLineEdit(this);
    m_code->setObjectName(QStringLiteral("edtTableCode"));
    ApplyColumnLength(db, QStringLiteral("RTABLE"), QStringLiteral("code"), m_code);
    QList<QPair<QString, QString>> codes;
    for (const TableRow& t : LoadTables(db))
        codes << qMakePair(t.code, t.code);
    OfferChoices(m_code, codes);
    auto* form = new QFormLayout;
    form->addRow(Translate(18041, QStringLiteral("Destination &table:")), m_code);
    QDialogButtonBox* buttons = OkCancelButtons(this);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(form);
    lay->addWidget(buttons);
    m_code->setFocus();
}

QString TfrmTransferOrder::tableCode() const
{
    return m_code->text().trimmed();
}

} // namespace velmora
