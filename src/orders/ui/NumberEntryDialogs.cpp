/*
 * Builds the quantity and price dialogs on one pattern: a line edit filtered by
 * TypedNumberValidator, an OK/Cancel box from okCancel, and a tryAccept that parses the text with
 * ParseTypedNumber before accepting. Cancel rejects directly, so the dialog ends accepted only
 * through tryAccept. After exec the caller reads quantity() or price(), and both give nullopt
 * unless the dialog was accepted.
 */
#include "orders/ui/NumberEntryDialogs.h"

#include "core/Prompter.h"
#include "core/Translation.h"
#include "orders/LinePrice.h"
#include "orders/ui/OrderUiHooks.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

namespace velmora {

namespace {
// Only rejected is wired here; each dialog connects accepted to its own tryAccept, so OK closes
// nothing until that check passes.
QDialogButtonBox* okCancel(QDialog* dialog)
{
    auto* buttons = new QDialogButtonBox(dialog);
    buttons->addButton(Translate(7054, QStringLiteral("OK")), QDialogButtonBox::AcceptRole)
        ->setObjectName(QStringLiteral("btnOK"));
    buttons->addButton(Translate(7055, QStringLiteral("Cancel")), QDialogButtonBox::RejectRole)
        ->setObjectName(QStringLiteral("btnCancel"));
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}
} // namespace

// Allows ASCII digits, at most one separator in all (a "." and the locale's point count together),
// and a "-" only at position 0 when negatives are allowed; anything else makes the whole text
// Invalid. Empty text is Acceptable. Example: under a comma locale "1,5" passes, and "1.5,0" fails
// at its second separator.
QValidator::State TypedNumberValidator::validate(QString& input, int&) const
{
    const QChar localSep = QLocale().decimalPoint().at(0);
    int separators = 0;
    for (int i = 0; i < input.size(); ++i) {
        const QChar c = input.at(i);
        // The check below 128 keeps out digits of other scripts, which isDigit alone accepts.
        if (c.isDigit() && c.unicode() < 128) continue;
        if (c == QLatin1Char('.') || c == localSep) {
            if (++separators > 1) return Invalid;
            continue;
        }
        if (c == QLatin1Char('-') && m_allowNegative && i == 0) continue;
        return Invalid;
    }
    return Acceptable;
}

TfrmItemQty::TfrmItemQty(const ItemQtyRequest& request, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmItemQty"));
    setWindowTitle(Translate(7060, QStringLiteral("Choose Item's Quantity")));
    // Unless startEmpty is set, the field starts at 1, selected so the first keystroke replaces
    // it.
    m_edit = new QLineEdit(request.startEmpty ? QString() : QStringLiteral("1"), this);
    m_edit->setObjectName(QStringLiteral("edQty"));
    m_edit->setValidator(new TypedNumberValidator(false, m_edit));
    m_edit->selectAll();
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(Translate(7061, QStringLiteral("Quantity:")), this));
    row->addWidget(m_edit, 1);
    if (request.touchKeypad) {
        auto* keypad = new QPushButton(Translate(7062, QStringLiteral("Keypad")), this);
        keypad->setObjectName(QStringLiteral("btnKeypad"));
        // With autoDefault off, the keypad button never becomes the button that Enter presses.
        keypad->setAutoDefault(false);
        connect(keypad, &QPushButton::clicked, this, [this] { ShowOnScreenKeyboardFor(m_edit); });
        row->addWidget(keypad);
    }
    QDialogButtonBox* buttons = okCancel(this);
    connect(buttons, &QDialogButtonBox::accepted, this, &TfrmItemQty::tryAccept);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(buttons);
}

void TfrmItemQty::tryAccept()
{
    // OK stays without effect until a quantity other than 0 is typed.
    const std::optional<double> v = ParseTypedNumber(m_edit->text());
    if (!v || *v == 0) return;
    accept();
}

std::optional<double> TfrmItemQty::quantity() const
{
    // Parsed again from the text, which is the same text tryAccept already checked.
    if (result() != QDialog::Accepted) return std::nullopt;
    return ParseTypedNumber(m_edit->text());
}

TfrmChangePrice::TfrmChangePrice(const LinePriceRequest& request, QWidget* parent)
    : QDialog(parent), m_request(request)
{
    setObjectName(QStringLiteral("frmChangePrice"));
    setWindowTitle(Translate(7063, QStringLiteral("Change Price")));
    m_edit = new QLineEdit(request.initialText, this);
    m_edit->setObjectName(QStringLiteral("edPrice"));
    m_edit->setValidator(new TypedNumberValidator(request.allowNegative, m_edit));
    m_edit->selectAll();
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(Translate(7064, QStringLiteral("Price:")), this));
    row->addWidget(m_edit, 1);
    QDialogButtonBox* buttons = okCancel(this);
    connect(buttons, &QDialogButtonBox::accepted, this, &TfrmChangePrice::tryAccept);
    connect(m_edit, &QLineEdit::textEdited, this, &TfrmChangePrice::textEdited);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(buttons);
}

void TfrmChangePrice::textEdited(const QString& text)
{
    if (!m_request.weightBarcode) return;
    // Each edit the user makes is offered to the weightBarcode callback; a returned text replaces
    // the field, and an empty optional leaves it. Only user edits emit textEdited, so this setText
    // does not call back in here.
    if (const std::optional<QString> price = m_request.weightBarcode(text)) m_edit->setText(*price);
}

void TfrmChangePrice::tryAccept()
{
    // Zero is accepted here, unlike in the quantity dialog; only text that ParseTypedNumber
    // rejects is refused, with a message that quotes it.
    m_price = ParseTypedNumber(m_edit->text());
    if (!m_price) {
        AppPrompter().error(QStringLiteral("'%1' ").arg(m_edit->text()) +
                            Translate(7065, QStringLiteral("is not a valid floating point value")));
        return;
    }
    accept();
}

std::optional<double> TfrmChangePrice::price() const
{
    if (result() != QDialog::Accepted) return std::nullopt;
    return m_price;
}

} // namespace velmora
