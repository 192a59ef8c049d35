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

// Escape anywhere in window runs cancel (which decides whether anything is being edited).
void CancelOnEscape(QWidget* window, std::function<void()> cancel);

} // namespace velmora
