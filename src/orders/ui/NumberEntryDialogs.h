// The small number dialogs of the order screen: "Choose Item's Quantity" and "Change Price".
#pragma once

#include "orders/OrderDialogs.h"

#include <QDialog>
#include <QValidator>
#include <optional>

class QLineEdit;

namespace velmora {

// Digits, one decimal separator ("." or the locale's) and, when allowed, a leading "-".
class TypedNumberValidator : public QValidator
{
public:
    explicit TypedNumberValidator(bool allowNegative, QObject* parent = nullptr)
        : QValidator(parent), m_allowNegative(allowNegative)
    {
    }
    State validate(QString& input, int& pos) const override;

private:
    bool m_allowNegative;
};

class TfrmItemQty : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmItemQty(const ItemQtyRequest& request, QWidget* parent = nullptr);
    // The number typed once accepted.
    std::optional<double> quantity() const;

private:
    void tryAccept();
    QLineEdit* m_edit;
};

class TfrmChangePrice : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmChangePrice(const LinePriceRequest& request, QWidget* parent = nullptr);
    std::optional<double> price() const;

private:
    void textEdited(const QString& text);
    void tryAccept();
    LinePriceRequest m_request;
    QLineEdit* m_edit;
    std::optional<double> m_price;
};

} // namespace velmora
