/*
 * Asks into how many parts an order is divided, with a spin box limited to 2 through kMostParts.
 * parts() returns the spin box value whether or not the dialog was accepted.
 */
#include "orders/ui/TfrmDivideOrder.h"

#include "core/Translation.h"
#include "core/ui/FormGuides.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace velmora {

namespace {
// A table of more guests than this is not divided by a till.
constexpr int kMostParts = 99;
} // namespace

TfrmDivideOrder::TfrmDivideOrder(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmDivideOrder"));
    setWindowTitle(Translate(8706, QStringLiteral("Divide Order")));
    m_parts = new QSpinBox(this);
    m_parts->setObjectName(QStringLiteral("edtParts"));
    m_parts->setRange(2, kMostParts);
    m_parts->setValue(2);
    auto* form = new QFormLayout;
    form->addRow(Translate(18050, QStringLiteral("Number of &parts:")), m_parts);
    QDialogButtonBox* buttons = OkCancelButtons(this);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(form);
    lay->addWidget(buttons);
    // The preset 2 is selected and focused, so typing a number replaces it.
    m_parts->selectAll();
    m_parts->setFocus();
}

int TfrmDivideOrder::parts() const
{
    return m_parts->value();
}

} // namespace velmora
