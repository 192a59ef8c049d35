#include "orders/ui/TfrmDiscounts.h"

#include "core/ColumnLengths.h"
#include "core/GuardDb.h"
#include "core/NumberText.h"
#include "core/Prompter.h"
#include "core/Translation.h"
#include "core/ui/FormGuides.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>
#include <utility>

namespace velmora {

namespace {
enum Column { ValueColumn = 0, NameColumn = 1, NoteColumn = 2 };

QString valueText(double v)
{
    return QLocale().toString(v, 'g', 12);
}

// Text cells take no more characters than their columns hold.
class LengthDelegate : public QStyledItemDelegate
{
public:
    LengthDelegate(QHash<int, int> lengths, QObject* parent)
        : QStyledItemDelegate(parent), m_lengths(std::move(lengths))
    {
    }
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override
    {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto* line = qobject_cast<QLineEdit*>(editor); line && m_lengths.value(index.column()) > 0)
            line->setMaxLength(m_lengths.value(index.column()));
        return editor;
    }

private:
    QHash<int, int> m_lengths;
};

// A grid that can post the cell being edited, so that Save writes what is on the screen.
class PresetGrid : public QTableWidget
{
public:
    using QTableWidget::QTableWidget;
    void postEditor()
    {
        if (state() != EditingState) return;
        if (QWidget* editor = indexWidget(currentIndex())) {
            commitData(editor);
            closeEditor(editor, QAbstractItemDelegate::NoHint);
        }
    }
    void dropEditor()
    {
        if (state() != EditingState) return;
        if (QWidget* editor = indexWidget(currentIndex()))
            closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
    }
};
} // namespace

TfrmDiscounts::TfrmDiscounts(Db& db, QWidget* parent) : QWidget(parent), m_db(db)
{
    setObjectName(QStringLiteral("frmDiscounts"));
    setWindowTitle(Translate(2310, QStringLiteral("Discounts")));
    m_grid = new PresetGrid(0, 3, this);
    m_grid->setObjectName(QStringLiteral("grdDiscounts"));
    m_grid->setHorizontalHeaderLabels({Translate(217, QStringLiteral("Discount")),
                                       Translate(2311, QStringLiteral("Discount name")),
                                       Translate(2312, QStringLiteral("Note"))});
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);

    auto* typeBox = new QGroupBox(Translate(2313, QStringLiteral("Discount Type")), this);
    m_percent = new QRadioButton(DiscountTypeName(DiscountType::Percent), typeBox);
    m_percent->setObjectName(QStringLiteral("rbPercent"));
    m_currency = new QRadioButton(DiscountTypeName(DiscountType::Currency), typeBox);
    m_currency->setObjectName(QStringLiteral("rbCurrency"));
    auto* typeLay = new QHBoxLayout(typeBox);
    typeLay->addWidget(m_percent);
    typeLay->addWidget(m_currency);
    typeLay->addStretch();

    auto button = [this](int number, const char* text, const char* name) {
        auto* b = new QPushButton(Translate(number, QString::fromLatin1(text)), this);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    m_new = button(2314, "New", "btNew");
    m_edit = button(22, "Edit", "btEdit");
    m_delete = button(2315, "Delete", "btDelete");
    m_save = button(23, "Save", "btSave");
    m_cancel = button(2306, "Cancel", "btCancel");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (auto* b : {m_new, m_edit, m_delete, m_save, m_cancel})
        buttons->addWidget(b);

    auto* lay = new QVBoxLayout(this);
    lay->addWidget(m_grid);
    lay->addWidget(typeBox);
    lay->addLayout(buttons);

    connect(m_grid, &QTableWidget::currentCellChanged, this, &TfrmDiscounts::rowChanged);
    connect(m_grid, &QTableWidget::cellChanged, this, &TfrmDiscounts::cellEdited);
    connect(m_percent, &QRadioButton::toggled, this, &TfrmDiscounts::typeChosen);
    connect(m_new, &QPushButton::clicked, this, &TfrmDiscounts::newRow);
    connect(m_edit, &QPushButton::clicked, this, [this] { setEditing(true); });
    connect(m_delete, &QPushButton::clicked, this, &TfrmDiscounts::remove);
    connect(m_save, &QPushButton::clicked, this, [this] { save(); });
    connect(m_cancel, &QPushButton::clicked, this, &TfrmDiscounts::cancel);
    CancelOnEscape(this, [this] { cancel(); });
    GuardDb([&] {
        const QHash<QString, int> lengths = ColumnLengths(m_db, QStringLiteral("OrderDisc"));
        m_grid->setItemDelegate(new LengthDelegate({{NameColumn, lengths.value(QStringLiteral("disc_name"))},
                                                    {NoteColumn, lengths.value(QStringLiteral("disc_note"))}},
                                                   m_grid));
    });
    reload();
}

void TfrmDiscounts::reload()
{
    if (!GuardDb([&] { m_rows = LoadDiscountPresets(m_db); })) m_rows.clear();
    m_deleted.clear();
    m_dirty = false;
    fillGrid();
    setEditing(false);
}

void TfrmDiscounts::fillGrid()
{
    m_filling = true;
    const int keep = m_grid->currentRow();
    m_grid->setRowCount(int(m_rows.size()));
    for (int i = 0; i < m_rows.size(); ++i) {
        const DiscountPreset& p = m_rows.at(i);
        m_grid->setItem(i, ValueColumn, new QTableWidgetItem(valueText(p.value)));
        m_grid->setItem(i, NameColumn, new QTableWidgetItem(p.name));
        m_grid->setItem(i, NoteColumn, new QTableWidgetItem(p.note));
    }
    m_filling = false;
    if (!m_rows.isEmpty()) m_grid->setCurrentCell(std::clamp(keep, 0, int(m_rows.size()) - 1), NameColumn);
    rowChanged();
}

void TfrmDiscounts::rowChanged()
{
    const int r = m_grid->currentRow();
    const bool has = r >= 0 && r < m_rows.size();
    m_edit->setEnabled(has);
    m_delete->setEnabled(has);
    m_cancel->setEnabled(m_dirty || m_editing);
    // Runs inside fillGrid too (the grid moves its current cell while rows are replaced): keep
    // the outer filling state instead of clearing it.
    const bool filling = std::exchange(m_filling, true);
    const bool currency = has && m_rows.at(r).type == DiscountType::Currency;
    m_currency->setChecked(currency);
    m_percent->setChecked(!currency);
    m_filling = filling;
}

void TfrmDiscounts::setEditing(bool editing)
{
    m_editing = editing;
    m_grid->setEditTriggers(editing
                                ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                      QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked
                                : QAbstractItemView::NoEditTriggers);
    m_percent->setEnabled(editing);
    m_currency->setEnabled(editing);
    m_cancel->setEnabled(m_dirty || editing);
}

void TfrmDiscounts::cancel()
{
    static_cast<PresetGrid*>(m_grid)->dropEditor();
    if (!m_dirty && !m_editing) return;
    reload(); // drops what was typed since the last Save
}

void TfrmDiscounts::newRow()
{
    m_rows << DiscountPreset{};
    m_dirty = true;
    fillGrid();
    m_grid->setCurrentCell(int(m_rows.size()) - 1, NameColumn);
    setEditing(true);
}

void TfrmDiscounts::remove()
{
    const int r = m_grid->currentRow();
    if (r < 0 || r >= m_rows.size()) return;
    const QString question = Translate(2316, QStringLiteral("Are you sure you want to delete")) +
                             QLatin1Char(' ') + m_rows.at(r).name + QLatin1Char('?');
    if (!AppPrompter().yesNo(windowTitle(), question)) return;
    if (m_rows.at(r).orderDiscId > 0) m_deleted << m_rows.at(r).orderDiscId;
    m_rows.removeAt(r);
    m_dirty = true;
    fillGrid();
}

void TfrmDiscounts::cellEdited(int row, int column)
{
    if (m_filling || row < 0 || row >= m_rows.size()) return;
    DiscountPreset& p = m_rows[row];
    const QString text = m_grid->item(row, column)->text();
    switch (column) {
    case ValueColumn: {
        const ParsedNumber n = ParseNumber(text, Translate(217, QStringLiteral("Discount")), NumberRule{});
        if (n.ok) p.value = n.value;
        m_filling = true;
        m_grid->item(row, column)->setText(valueText(p.value)); // a refused value is put back
        m_filling = false;
        if (!n.ok) {
            AppPrompter().error(n.error);
            return;
        }
        break;
    }
    case NameColumn:
        p.name = text;
        break;
    case NoteColumn:
        p.note = text;
        break;
    }
    m_dirty = true;
}

void TfrmDiscounts::typeChosen()
{
    const int r = m_grid->currentRow();
    if (m_filling || r < 0 || r >= m_rows.size()) return;
    m_rows[r].type = m_currency->isChecked() ? DiscountType::Currency : DiscountType::Percent;
    m_dirty = true;
}

bool TfrmDiscounts::save()
{
    static_cast<PresetGrid*>(m_grid)->postEditor();
    if (!m_dirty) {
        setEditing(false);
        return true;
    }
    if (!GuardDb([&] { SaveDiscountPresets(m_db, m_rows, m_deleted); })) return false;
    m_deleted.clear();
    m_dirty = false;
    setEditing(false);
    return true;
}

void TfrmDiscounts::hideEvent(QHideEvent* event)
{
    if (m_dirty) save();
    QWidget::hideEvent(event);
}

} // namespace velmora
