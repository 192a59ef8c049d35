/*
 * Asks for the till's begin cash in a modal dialog with one amount field, which can be prefilled
 * with a proposed amount and has a "..." button beside it that counts notes and coins into it. OK
 * stays disabled while the field is blank. On accept the text is read through ReadAmount with the
 * prompter, and only a value that reads is stored and closes the dialog. AskBeginCashAmount builds
 * and runs the dialog and returns the stored amount, or nothing on cancel.
 */
#include "cash/ui/TfrmBeginCash.h"

#include "cash/ui/AmountField.h"
#include "cash/ui/TfrmMediaCountCalc.h"
#include "core/Money.h"
#include "core/Translation.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace velmora {

TfrmBeginCash::TfrmBeginCash(const CountFieldSettings& settings, std::optional<double> proposed,
                             Prompter& prompter, QWidget* parent)
    : QDialog(parent), m_settings(settings), m_prompter(prompter)
{
    setObjectName(QStringLiteral("frmBeginCash"));
    setWindowTitle(Translate(18545, QStringLiteral("Enter Cash")));
    m_amountField = MakeAmountField(QStringLiteral("edAmount"), this);
    // The proposal uses the same currency format that the calculator writes, so a prefilled amount
    // and a counted one look alike. With no proposal the field starts empty and OK starts
    // disabled.
    if (proposed) m_amountField->setText(FormatNumber(*proposed, settings.currencyFormat));
    // Only the row layout is kept; the calculator button pointer that AmountWithCalculator also
    // returns is not needed here.
    QHBoxLayout* row = AmountWithCalculator(m_amountField, m_settings, this).row;

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
    ok->setObjectName(QStringLiteral("btnOK"));
    // OK needs an amount; 0 is one.
    const auto enable = [this, ok] { ok->setEnabled(!m_amountField->text().trimmed().isEmpty()); };
    connect(m_amountField, &QLineEdit::textChanged, this, enable);
    // The lambda is connected after setText, so the prefill never triggered it. This call sets
    // OK's first state by hand.
    enable();
    // The accepted signal goes to the override rather than QDialog::accept, so the amount is read
    // before the dialog closes.
    connect(buttons, &QDialogButtonBox::accepted, this, &TfrmBeginCash::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* form = new QFormLayout(this);
    auto* label = new QLabel(Translate(18546, QStringLiteral("&Amount:")), this);
    label->setBuddy(m_amountField);
    form->addRow(label, row);
    form->addRow(buttons);
    m_amountField->setFocus();
    // With the text selected, the first key typed replaces the proposed amount.
    m_amountField->selectAll();
}

void TfrmBeginCash::accept()
{
    // This repeats the OK-button rule, so a blank field never reaches ReadAmount.
    if (m_amountField->text().trimmed().isEmpty()) return;
    // ReadAmount gets the label text without its mnemonic as the field's name: "&Amount:" becomes
    // "Amount:".
    const std::optional<double> amount = ReadAmount(
        m_amountField, Translate(18546, QStringLiteral("&Amount:")).remove(QLatin1Char('&')), m_prompter);
    // When the text does not read as an amount, the dialog stays open and m_amount keeps its
    // earlier value.
    if (!amount) return;
    m_amount = *amount;
    QDialog::accept();
}

std::optional<double> AskBeginCashAmount(const CountFieldSettings& settings, std::optional<double> proposed,
                                         Prompter& prompter, QWidget* parent)
{
    TfrmBeginCash dialog(settings, proposed, prompter, parent);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.amount();
}

} // namespace velmora
