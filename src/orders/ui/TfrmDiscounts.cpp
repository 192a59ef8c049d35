/*
 * Edits the discount presets in a grid whose rows live in a RowTableModel until Save. Edit
 * switches the grid and the type radios into editing. Each cell edit, type choice, new row or
 * delete sets m_dirty, and deleted presets already in the database are kept by id in m_deleted.
 * save() posts any open cell editor, then hands the rows and m_deleted to SaveDiscountPresets.
 * cancel() and Escape reload from the database, dropping everything since the last Save, and
 * hiding the window saves when something is pending.
 */
#include "orders/ui/TfrmDiscounts.h"

#include "core/ColumnLengths.h"
#include "core/GuardDb.h"
#include "core/NumberText.h"
#include "core/Prompter.h"
#include "core/Translation.h"
#include "core/ui/FormGuides.h"
#include "core/ui/SavedNotice.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

namespace velmora {

namespace {
// Grid column positions; they must match the order of the columns given to the model.
enum Column { ValueColumn = 0, NameColumn = 1, NoteColumn = 2 };
} // namespace

TfrmDiscounts::TfrmDiscounts(Db& db, Prompter& prompter, QWidget* parent)
    : QWidget(parent), m_db(db), m_prompter(prompter)
{
    setObjectName(QStringLiteral("frmDiscounts"));
    setWindowTitle(Translate(2310, QStringLiteral("Discounts")));
    const QString valueCaption = Translate(217, QStringLiteral("Discount"));
    m_model = new RowTableModel<DiscountPreset>(
        {{valueCaption,
          [](const DiscountPreset& p) { return QVariant(QLocale().toString(p.value, 'g', 12)); },
          // A value that cannot be read is refused with its reason and the old one stays.
          [this, valueCaption](DiscountPreset& p, const QVariant& v) {
              const ParsedNumber n = ParseNumber(v.toString(), valueCaption, NumberRule{});
              if (!n.ok) {
                  m_prompter.error(n.error);
                  return false;
              }
              p.value = n.value;
              return true;
          }},
         {Translate(2311, QStringLiteral("Discount name")),
          [](const DiscountPreset& p) { return QVariant(p.name); },
          [](DiscountPreset& p, const QVariant& v) {
              p.name = v.toString();
              return true;
          }},
         {Translate(2312, QStringLiteral("Note")), [](const DiscountPreset& p) { return QVariant(p.note); },
          [](DiscountPreset& p, const QVariant& v) {
              p.note = v.toString();
              return true;
          }}},
        this);
    // Any accepted cell edit marks the window dirty and enables Cancel.
    m_model->setOnEdited([this](int) { changed(); });
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("grdDiscounts"));
    m_grid->setModel(m_model);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->verticalHeader()->hide();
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

    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TfrmDiscounts::rowChanged);
    // A reload or a removed row can change the current row without currentRowChanged, so the
    // buttons and radios are refreshed then too.
    connect(m_model, &QAbstractItemModel::modelReset, this, &TfrmDiscounts::rowChanged);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, &TfrmDiscounts::rowChanged);
    // Only the user's choice changes the row's type; showing a row's type does not.
    connect(m_percent, &QRadioButton::clicked, this, &TfrmDiscounts::typeChosen);
    connect(m_currency, &QRadioButton::clicked, this, &TfrmDiscounts::typeChosen);
    connect(m_new, &QPushButton::clicked, this, &TfrmDiscounts::newRow);
    connect(m_edit, &QPushButton::clicked, this, [this] { setEditing(true); });
    connect(m_delete, &QPushButton::clicked, this, &TfrmDiscounts::remove);
    connect(m_save, &QPushButton::clicked, this, [this] {
        if (save()) AnnounceSaved(this);
    });
    connect(m_cancel, &QPushButton::clicked, this, &TfrmDiscounts::cancel);
    CancelOnEscape(this, [this] { cancel(); });
    // The name and note editors are capped at the lengths of disc_name and disc_note in OrderDisc.
    GuardDb(m_prompter, [&] {
        const QHash<QString, int> lengths = ColumnLengths(m_db, QStringLiteral("OrderDisc"));
        m_grid->setItemDelegateForColumn(
            NameColumn, new MaxLengthDelegate(lengths.value(QStringLiteral("disc_name")), m_grid));
        m_grid->setItemDelegateForColumn(
            NoteColumn, new MaxLengthDelegate(lengths.value(QStringLiteral("disc_note")), m_grid));
    });
    reload();
}

int TfrmDiscounts::currentRow() const
{
    return m_grid->currentIndex().row();
}

void TfrmDiscounts::setCurrentRow(int row)
{
    if (m_model->hasRow(row)) m_grid->setCurrentIndex(m_model->index(row, NameColumn));
}

void TfrmDiscounts::reload()
{
    // The current row is kept by position and clamped into the new list: with 3 rows, a former row
    // 5 becomes row 2, and no current row (-1) becomes row 0.
    const int keep = currentRow();
    QList<DiscountPreset> rows;
    GuardDb(m_prompter, [&] { rows = LoadDiscountPresets(m_db); });
    m_model->setRows(rows);
    // After a reload the list matches the database, so pending deletions and the dirty flag are
    // dropped.
    m_deleted.clear();
    m_dirty = false;
    setCurrentRow(std::clamp(keep, 0, int(rows.size()) - 1));
    setEditing(false);
}

void TfrmDiscounts::rowChanged()
{
    const int r = currentRow();
    const bool has = m_model->hasRow(r);
    m_edit->setEnabled(has);
    m_delete->setEnabled(has);
    // Cancel stays usable while anything is pending or editing is on, even with no current row.
    m_cancel->setEnabled(m_dirty || m_editing);
    // With no current row the radios show Percent.
    const bool currency = has && m_model->row(r).type == DiscountType::Currency;
    m_currency->setChecked(currency);
    m_percent->setChecked(!currency);
}

void TfrmDiscounts::setEditing(bool editing)
{
    m_editing = editing;
    m_model->setEditable(editing);
    // Edits open only in editing mode; otherwise the grid stays read-only, even though the model
    // has setters.
    m_grid->setEditTriggers(editing
                                ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                      QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked
                                : QAbstractItemView::NoEditTriggers);
    m_percent->setEnabled(editing);
    m_currency->setEnabled(editing);
    m_cancel->setEnabled(m_dirty || editing);
}

void TfrmDiscounts::changed()
{
    m_dirty = true;
    m_cancel->setEnabled(true);
}

void TfrmDiscounts::cancel()
{
    // The open editor is dropped first, so its text is not committed into the rows being reloaded.
    DropCellEditor(m_grid);
    if (!m_dirty && !m_editing) return;
    reload(); // drops what was typed since the last Save
}

void TfrmDiscounts::newRow()
{
    // append returns the new row's index, which becomes current on the name column.
    setCurrentRow(m_model->append(DiscountPreset{}));
    changed();
    setEditing(true);
}

void TfrmDiscounts::remove()
{
    const int r = currentRow();
    if (!m_model->hasRow(r)) return;
    const DiscountPreset row = m_model->row(r);
    const QString question = Translate(2316, QStringLiteral("Are you sure you want to delete")) +
                             QLatin1Char(' ') + row.name + QLatin1Char('?');
    if (!m_prompter.yesNo(windowTitle(), question)) return;
    // Only presets already saved (id above 0) need a delete in the database; a new unsaved row is
    // only removed from the model.
    if (row.orderDiscId > 0) m_deleted << row.orderDiscId;
    m_model->remove(r);
    changed();
}

void TfrmDiscounts::typeChosen()
{
    const int r = currentRow();
    if (!m_model->hasRow(r)) return;
    m_model->update(r, [this](DiscountPreset& p) {
        // The two radios share one group box and are exclusive, so after a click the checked one
        // tells the chosen type.
        p.type = m_currency->isChecked() ? DiscountType::Currency : DiscountType::Percent;
    });
    changed();
}

bool TfrmDiscounts::save()
{
    // Posting first makes the text in an open editor part of what is saved, and that edit can
    // itself mark the window dirty.
    PostCellEditor(m_grid);
    if (!m_dirty) {
        setEditing(false);
        return true;
    }
    // On failure m_deleted and m_dirty stay as they are, so a later Save sends the same changes
    // again.
    if (!GuardDb(m_prompter, [&] { SaveDiscountPresets(m_db, m_model->mutableRows(), m_deleted); }))
        return false;
    m_deleted.clear();
    m_dirty = false;
    setEditing(false);
    return true;
}

void TfrmDiscounts::hideEvent(QHideEvent* event)
{
    // The result is not checked; a failed save leaves the changes pending.
    if (m_dirty) save();
    QWidget::hideEvent(event);
}

} // namespace velmora
