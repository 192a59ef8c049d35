#include "core/ui/FormGuides.h"

#include "core/ColumnLengths.h"
#include "core/Trace.h"
#include "core/Translation.h"

#include <QAction>
#include <QCompleter>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>

namespace velmora {

void ApplyColumnLength(const Db& db, const QString& table, const QString& column, QLineEdit* field)
{
    ApplyColumnLengths(db, table, {{column.toLower(), field}});
}

void ApplyColumnLengths(const Db& db, const QString& table, const QHash<QString, QLineEdit*>& fields)
{
    QHash<QString, int> lengths;
    try {
        lengths = ColumnLengths(db, table);
    } catch (const DbError& e) {
        // Without the lengths the checks before saving still name the field.
        TraceMark(QStringLiteral("column lengths not read: ") + e.message());
        return;
    }
    for (auto it = fields.cbegin(); it != fields.cend(); ++it)
        if (const int n = lengths.value(it.key().toLower()); n > 0 && it.value()) it.value()->setMaxLength(n);
}

void OfferChoices(QLineEdit* field, const QList<QPair<QString, QString>>& choices)
{
    if (!field || choices.isEmpty()) return;
    QStringList values;
    auto* menu = new QMenu(field);
    menu->setObjectName(field->objectName() + QStringLiteral("Choices"));
    for (const auto& [value, label] : choices) {
        values << value;
        QAction* a = menu->addAction(label);
        QObject::connect(a, &QAction::triggered, field, [field, value = value] {
            field->setText(value);
            field->setFocus();
        });
    }
    auto* completer = new QCompleter(values, field);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    field->setCompleter(completer);
    QAction* open =
        field->addAction(field->style()->standardIcon(QStyle::SP_ArrowDown), QLineEdit::TrailingPosition);
    open->setObjectName(field->objectName() + QStringLiteral("List"));
    QObject::connect(open, &QAction::triggered, field,
                     [field, menu] { menu->popup(field->mapToGlobal(QPoint(0, field->height()))); });
}

namespace {
// Sees the Escape key that a field of the window left unhandled (it travels up to the window).
class EscapeFilter : public QObject
{
public:
    EscapeFilter(QWidget* window, std::function<void()> cancel) : QObject(window), m_cancel(std::move(cancel))
    {
    }
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (o == parent() && e->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape &&
            static_cast<QKeyEvent*>(e)->modifiers() == Qt::NoModifier) {
            m_cancel();
            return true;
        }
        return false;
    }

private:
    std::function<void()> m_cancel;
};
} // namespace

void CancelOnEscape(QWidget* window, std::function<void()> cancel)
{
    window->installEventFilter(new EscapeFilter(window, std::move(cancel)));
}

QTableWidget* ReadOnlyGrid(const char* objectName, const QStringList& headers, QWidget* parent)
{
    auto* g = new QTableWidget(0, int(headers.size()), parent);
    g->setObjectName(QString::fromLatin1(objectName));
    g->setHorizontalHeaderLabels(headers);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->verticalHeader()->hide();
    g->horizontalHeader()->setStretchLastSection(true);
    return g;
}

QPushButton* NamedButton(const QString& text, const char* objectName, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(objectName));
    return b;
}

QWidget* MaxLengthDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                         const QModelIndex& index) const
{
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    if (auto* line = qobject_cast<QLineEdit*>(editor); line && m_max > 0) line->setMaxLength(m_max);
    return editor;
}

QDialogButtonBox* OkCancelButtons(QDialog* dialog)
{
    auto* buttons = new QDialogButtonBox(dialog);
    QPushButton* ok = buttons->addButton(Translate(7054, QStringLiteral("OK")), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("btnOK"));
    ok->setDefault(true);
    QPushButton* cancel =
        buttons->addButton(Translate(2306, QStringLiteral("Cancel")), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    return buttons;
}

} // namespace velmora
