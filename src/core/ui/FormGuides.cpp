/*
 * Builds the small pieces that windows share: line-edit maximum lengths taken from column lengths,
 * a choice list with completion on a text field, key filters for Escape and Enter, ready-made
 * grids and buttons, a length-limited cell editor, and translated OK/Cancel buttons. Each helper
 * either sets up widgets it is given or creates them under the given parent. Menus, completers and
 * filters are parented to their widget and go away with it. No state is kept between calls.
 */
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
#include <QTableView>
#include <QTableWidget>

namespace velmora {

// The one-field form of ApplyColumnLengths.
void ApplyColumnLength(const Db& db, const QString& table, const QString& column, QLineEdit* field)
{
    ApplyColumnLengths(db, table, {{column.toLower(), field}});
}

void ApplyColumnLengths(const Db& db, const QString& table, const QHash<QString, QLineEdit*>& fields)
{
    QHash<QString, int> lengths;
    try {
        // When the lengths cannot be read, a trace marker is left and no field is changed.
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
    // For a field named "edtUnit", the menu is named "edtUnitChoices" and the button below is
    // named "edtUnitList".
    menu->setObjectName(field->objectName() + QStringLiteral("Choices"));
    for (const auto& [value, label] : choices) {
        values << value;
        QAction* a = menu->addAction(label);
        // The init-capture copies value, because a structured binding cannot be captured by name
        // in C++17.
        QObject::connect(a, &QAction::triggered, field, [field, value = value] {
            field->setText(value);
            field->setFocus();
        });
    }
    // Completion offers the values, not the labels shown in the menu.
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
// Sees the given keys pressed without a modifier in a widget (for a window: the keys that its
// fields left unhandled travel up to it).
class KeyFilter : public QObject
{
public:
    // Being parented to the widget, the filter is deleted along with it.
    KeyFilter(QWidget* widget, QList<int> keys, std::function<void()> run)
        : QObject(widget), m_keys(std::move(keys)), m_run(std::move(run))
    {
    }
    bool eventFilter(QObject* o, QEvent* e) override
    {
        // Only key presses aimed at the watched widget itself count.
        if (o != parent() || e->type() != QEvent::KeyPress) return false;
        const auto* key = static_cast<QKeyEvent*>(e);
        // The keypad modifier is ignored so that keypad Enter, which comes with it, counts.
        // Shift+Escape and other modified presses pass through.
        if (!m_keys.contains(key->key()) || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        m_run();
        // Returning true consumes the key, so the widget never acts on it.
        return true;
    }

private:
    QList<int> m_keys;
    std::function<void()> m_run;
};

void SetReadOnlyRows(QTableView* v, const char* objectName)
{
    v->setObjectName(QString::fromLatin1(objectName));
    v->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->setSelectionBehavior(QAbstractItemView::SelectRows);
    v->setSelectionMode(QAbstractItemView::SingleSelection);
    v->verticalHeader()->hide();
    v->horizontalHeader()->setStretchLastSection(true);
}
} // namespace

void CancelOnEscape(QWidget* window, std::function<void()> cancel)
{
    window->installEventFilter(new KeyFilter(window, {Qt::Key_Escape}, std::move(cancel)));
}

void OnEnter(QWidget* widget, std::function<void()> run)
{
    widget->installEventFilter(new KeyFilter(widget, {Qt::Key_Return, Qt::Key_Enter}, std::move(run)));
}

QTableWidget* ReadOnlyGrid(const char* objectName, const QStringList& headers, QWidget* parent)
{
    // Starts with no rows and one column per header.
    auto* g = new QTableWidget(0, int(headers.size()), parent);
    g->setHorizontalHeaderLabels(headers);
    SetReadOnlyRows(g, objectName);
    return g;
}

QTableView* ReadOnlyView(const char* objectName, QAbstractItemModel* model, QWidget* parent)
{
    auto* v = new QTableView(parent);
    v->setModel(model);
    SetReadOnlyRows(v, objectName);
    return v;
}

QTableView* EditableView(const char* objectName, QAbstractItemModel* model, QWidget* parent)
{
    auto* v = new QTableView(parent);
    v->setObjectName(QString::fromLatin1(objectName));
    v->setModel(model);
    v->setSelectionBehavior(QAbstractItemView::SelectRows);
    v->setSelectionMode(QAbstractItemView::SingleSelection);
    // These triggers only open cells whose model flags say they are editable.
    v->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                       QAbstractItemView::AnyKeyPressed);
    v->horizontalHeader()->setStretchLastSection(true);
    v->verticalHeader()->hide();
    return v;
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
    // Only line-edit editors get the limit; other editors, and an m_max of 0 or less, are left
    // unlimited.
    if (auto* line = qobject_cast<QLineEdit*>(editor); line && m_max > 0) line->setMaxLength(m_max);
    return editor;
}

QDialogButtonBox* OkCancelButtons(QDialog* dialog)
{
    auto* buttons = new QDialogButtonBox(dialog);
    QPushButton* ok = buttons->addButton(Translate(7054, QStringLiteral("OK")), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("btnOK"));
    // As the default button, OK takes Enter in the dialog.
    ok->setDefault(true);
    QPushButton* cancel =
        buttons->addButton(Translate(2306, QStringLiteral("Cancel")), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    return buttons;
}

} // namespace velmora
