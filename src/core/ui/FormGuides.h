// Helpers every editing window uses: field lengths from the columns, Escape to cancel, and the
// plain lists and buttons windows are built from.
#pragma once

#include "core/Db.h"

#include <QHash>
#include <QStyledItemDelegate>
#include <functional>

class QDialog;
class QDialogButtonBox;
class QLineEdit;
class QPushButton;
class QAbstractItemModel;
class QTableView;
class QTableWidget;
class QWidget;

namespace velmora {

// Each line edit (lower-case column -> field) takes its column's length as its maximum.
void ApplyColumnLengths(const Db& db, const QString& table, const QHash<QString, QLineEdit*>& fields);
void ApplyColumnLength(const Db& db, const QString& table, const QString& column, QLineEdit* field);

// A text field that offers choices and still takes any typed text: a list button at its end
// and completion while typing. choices: (value, label shown in the list).
void OfferChoices(QLineEdit* field, const QList<QPair<QString, QString>>& choices);

// A list of rows that are chosen, never edited in place: whole rows, one at a time, no row
// numbers, the last column filling the width.
QTableWidget* ReadOnlyGrid(const char* objectName, const QStringList& headers, QWidget* parent);
// The same over a model (its headers are the model's).
QTableView* ReadOnlyView(const char* objectName, QAbstractItemModel* model, QWidget* parent);
// A grid edited in place: whole rows chosen one at a time, no row numbers, the last column
// filling the width; a double click, F2 or typing opens the cell.
QTableView* EditableView(const char* objectName, QAbstractItemModel* model, QWidget* parent);
// A push button with its object name.
QPushButton* NamedButton(const QString& text, const char* objectName, QWidget* parent);

// A grid column's cell editor that takes no more characters than its column holds (0: any).
class MaxLengthDelegate : public QStyledItemDelegate
{
public:
    MaxLengthDelegate(int maxLength, QObject* parent) : QStyledItemDelegate(parent), m_max(maxLength) {}
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;

private:
    int m_max;
};

// "OK" (the default, "btnOK") and "Cancel" ("btnCancel") accepting and rejecting dialog.
QDialogButtonBox* OkCancelButtons(QDialog* dialog);

// Escape anywhere in window runs cancel (which decides whether anything is being edited).
void CancelOnEscape(QWidget* window, std::function<void()> cancel);
// Enter (either key) in widget runs run instead of what the widget would do with it.
void OnEnter(QWidget* widget, std::function<void()> run);

} // namespace velmora
