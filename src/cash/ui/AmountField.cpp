/*
 * Builds the right-aligned amount fields of the count windows and reads their text back as money,
 * showing any refusal through the Prompter rather than returning it.
 */
#include "cash/ui/AmountField.h"

#include "core/NumberText.h"
#include "core/Prompter.h"

#include <QLineEdit>
#include <QLocale>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

namespace velmora {

QLineEdit* MakeAmountField(const QString& objectName, QWidget* parent)
{
    auto* field = new QLineEdit(parent);
    field->setObjectName(objectName);
    field->setAlignment(Qt::AlignRight);
    // "." is always accepted, and the locale's decimal point is added when it differs, so with ","
    // the class becomes "[.,]" and both "12.50" and "12,50" pass the validator.
    QString separators = QStringLiteral(".");
    const QString local = QLocale().decimalPoint();
    if (local != separators) separators += local;
    field->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("\\d*([%1]\\d*)?").arg(QRegularExpression::escape(separators))),
        field));
    return field;
}

std::optional<double> ReadAmount(const QLineEdit* field, const QString& caption, Prompter& prompter)
{
    NumberRule rule = MoneyRule();
    // Lets a blank field through the money rule; the empty result is turned into 0 on return.
    rule.allowEmpty = true;
    const ParsedNumber n = ParseNumber(field->text().trimmed(), caption, rule);
    if (!n.ok) {
        prompter.error(n.error);
        return std::nullopt;
    }
    return n.empty ? 0.0 : n.value;
}

} // namespace velmora
