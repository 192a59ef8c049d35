// Helpers every editing window uses: field lengths from the columns, and Escape to cancel.
#pragma once

#include "core/Db.h"

#include <QHash>
#include <functional>

class QLineEdit;
class QWidget;

namespace velmora {

// Each line edit (lower-case column -> field) takes its column's length as its maximum.
void ApplyColumnLengths(const Db& db, const QString& table, const QHash<QString, QLineEdit*>& fields);
void ApplyColumnLength(const Db& db, const QString& table, const QString& column, QLineEdit* field);

// A text field that offers choices and still takes any typed text: a list button at its end
// and completion while typing. choices: (value, label shown in the list).
void OfferChoices(QLineEdit* field, const QList<QPair<QString, QString>>& choices);

// Escape anywhere in window runs cancel (which decides whether anything is being edited).
void CancelOnEscape(QWidget* window, std::function<void()> cancel);

} // namespace velmora
