/*
 * Runs the item-modifier window: an editable grid of modifier categories, an editable grid of the
 * current category's modifiers, and two tabs for the current modifier's stock link and price
 * schedule. A category name is written to the database from inside the grid's setter. Modifier
 * edits stay in the model, flagged by m_dirty, with removed ids gathered in m_deleted, until
 * saveModifiers writes the whole list and the shown schedule in one transaction. m_moving marks
 * selection changes made by the code itself so the change handlers skip them, and m_showing marks
 * the filling of the detail fields so detailEdited ignores them. Moving to another category or
 * modifier saves first, and a refused save puts the selection back.
 */
#include "orders/ui/TfrmItemMods.h"

#include "core/ColumnLengths.h"
#include "core/GuardDb.h"
#include "core/Money.h"
#include "core/NumberText.h"
#include "core/Translation.h"
#include "core/ui/FormGuides.h"
#include "core/ui/RowTableModel.h"
#include "core/ui/SavedNotice.h"
#include "orders/PriceScheduleRows.h"
#include "orders/ui/PriceScheduleEditor.h"
#include "orders/ui/TfrmChooseItem.h"
#include "settings/ui/FormPlacementUi.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace velmora {

namespace {
// Settings key under which the modifier grid's column layout is restored in the constructor and
// saved in hideEvent.
const QString kSection = QStringLiteral("ItemMods");

} // namespace

TfrmItemMods::TfrmItemMods(Db& db, Prompter& prompter, const MenuWindowSettings& settings, QWidget* parent)
    : QWidget(parent), m_db(db), m_prompter(prompter), m_settings(settings)
{
    setObjectName(QStringLiteral("frmItemMods"));
    setWindowTitle(Translate(13210, QStringLiteral("Item Modifiers")));
    // Filled inside GuardDb, so on a database failure both hashes stay empty and every lookup
    // below gives 0, which the length checks read as "no limit".
    QHash<QString, int> catLengths;
    QHash<QString, int> modLengths;
    GuardDb(m_prompter, [&] {
        catLengths = ColumnLengths(m_db, QStringLiteral("ModCat"));
        modLengths = ColumnLengths(m_db, QStringLiteral("Modifier"));
    });
    const int catNameLength = catLengths.value(QStringLiteral("name"));
    m_cats = new RowTableModel<ModCatRow>(
        {{Translate(13111, QStringLiteral("Number")),
          [](const ModCatRow& r) { return QVariant(r.modcatid); }},
         {Translate(21, QStringLiteral("Name")), [](const ModCatRow& r) { return QVariant(r.name); },
          [this, catNameLength](ModCatRow& r, const QVariant& v) {
              const QString name = v.toString();
              // A length of 0 turns the check off. With a limit of 30, a 31-character name is
              // refused here before anything is written.
              if (catNameLength > 0 && name.size() > catNameLength) {
                  m_prompter.error(TooLongText(Translate(21, QStringLiteral("Name")), catNameLength));
                  return false;
              }
              // The name is set on a copy, and the model row is replaced only after SaveModCat ran
              // without failure or refusal, so a refused name never reaches the model.
              ModCatRow changed = r;
              changed.name = name;
              QString refusal;
              if (!GuardDb(m_prompter, [&] { refusal = SaveModCat(m_db, changed); })) return false;
              if (!refusal.isEmpty()) {
                  m_prompter.error(refusal);
                  return false;
              }
              r = changed;
              return true;
          }}},
        this);
    const int modNameLength = modLengths.value(QStringLiteral("name"));
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    m_mods = new RowTableModel<ModifierRow>(
        {{Translate(21, QStringLiteral("Name")), [](const ModifierRow& r) { return QVariant(r.name); },
          [this, modNameLength](ModifierRow& r, const QVariant& v) {
              const QString name = v.toString();
              if (modNameLength > 0 && name.size() > modNameLength) {
                  m_prompter.error(TooLongText(Translate(21, QStringLiteral("Name")), modNameLength));
                  return false;
              }
              r.name = name;
              return true;
          }},
         {Translate(7020, QStringLiteral("Price")),
          [](const ModifierRow& r) { return QVariant(FormatMoney(r.price)); },
          [this](ModifierRow& r, const QVariant& v) {
              NumberRule rule = MoneyRule();
              rule.min.reset(); // a modifier may take off the price ("no cheese")
              // A failed parse shows its own message and leaves the stored price untouched.
              const ParsedNumber n =
                  ParseNumber(v.toString(), Translate(7020, QStringLiteral("Price")), rule);
              if (!n.ok) {
                  m_prompter.error(n.error);
                  return false;
              }
              r.price = n.value;
              return true;
          },
          right}},
        this);
    // Any accepted modifier cell edit flags the list for writing. Category edits need no flag
    // because their setter writes them at once.
    m_mods->setOnEdited([this](int) { m_dirty = true; });

    m_catGrid = EditableView("grdModCats", m_cats, this);
    m_modGrid = EditableView("grdModifiers", m_mods, this);
    m_catGrid->setColumnWidth(0, 70);
    // Both grids route key presses through eventFilter: Insert adds in either grid, and Enter
    // saves in the modifier grid.
    m_catGrid->installEventFilter(this);
    m_modGrid->installEventFilter(this);

    auto* catAdd = NamedButton(Translate(13004, QStringLiteral("Add")), "btAddModCat", this);
    auto* catDelete = NamedButton(Translate(1486, QStringLiteral("Delete")), "btDeleteModCat", this);
    auto* catSave = NamedButton(Translate(23, QStringLiteral("Save")), "btSaveModCat", this);
    auto* modAdd = NamedButton(Translate(13004, QStringLiteral("Add")), "btAddModifier", this);
    auto* modDelete = NamedButton(Translate(1486, QStringLiteral("Delete")), "btDeleteModifier", this);
    auto* modSave = NamedButton(Translate(23, QStringLiteral("Save")), "btSaveModifiers", this);
    // Builds a button row with a trailing stretch so the buttons sit on the left.
    auto row = [](std::initializer_list<QWidget*> ws) {
        auto* l = new QHBoxLayout;
        for (QWidget* w : ws)
            l->addWidget(w);
        l->addStretch();
        return l;
    };

    auto* catBox = new QGroupBox(Translate(13211, QStringLiteral("Modifier Categories")), this);
    auto* catLay = new QVBoxLayout(catBox);
    catLay->addWidget(m_catGrid);
    catLay->addLayout(row({catAdd, catDelete, catSave}));
    auto* modBox = new QGroupBox(Translate(13212, QStringLiteral("Modifiers")), this);
    auto* modLay = new QVBoxLayout(modBox);
    modLay->addWidget(m_modGrid);
    modLay->addLayout(row({modAdd, modDelete, modSave}));

    auto* pages = new QTabWidget(this);
    auto* inventory = new QWidget(pages);
    m_itemName = new QLabel(inventory);
    m_itemName->setObjectName(QStringLiteral("lbStockItem"));
    m_itemName->setMinimumWidth(200);
    m_itemName->setFrameShape(QFrame::StyledPanel);
    m_chooseItem = NamedButton(Translate(13112, QStringLiteral("...")), "btChooseStockItem", inventory);
    m_qty = new QLineEdit(inventory);
    m_qty->setObjectName(QStringLiteral("edModQty"));
    m_barcode = new QLineEdit(inventory);
    m_barcode->setObjectName(QStringLiteral("edModBarcode"));
    if (modLengths.value(QStringLiteral("barcode")) > 0)
        m_barcode->setMaxLength(modLengths.value(QStringLiteral("barcode")));
    auto* itemRow = new QHBoxLayout;
    itemRow->addWidget(m_itemName, 1);
    itemRow->addWidget(m_chooseItem);
    auto* form = new QFormLayout(inventory);
    form->addRow(Translate(13213, QStringLiteral("Item Code")), itemRow);
    form->addRow(Translate(13600, QStringLiteral("Qty")), m_qty);
    form->addRow(Translate(7074, QStringLiteral("Barcode:")), m_barcode);
    m_schedule = new PriceScheduleEditor(prompter, pages);
    pages->addTab(inventory, Translate(13054, QStringLiteral("Inventory")));
    pages->addTab(m_schedule, Translate(13053, QStringLiteral("Price Schedule")));

    auto* lower = new QHBoxLayout;
    lower->addWidget(modBox, 1);
    lower->addWidget(pages, 1);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(catBox, 1);
    lay->addLayout(lower, 2);

    connect(m_catGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TfrmItemMods::categoryChanged);
    connect(m_modGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TfrmItemMods::modifierChanged);
    connect(catAdd, &QPushButton::clicked, this, &TfrmItemMods::addCategory);
    connect(catDelete, &QPushButton::clicked, this, &TfrmItemMods::deleteCategory);
    // Category Save only commits the open cell editor, because the name setter does the writing.
    connect(catSave, &QPushButton::clicked, this, [this] { PostCellEditor(m_catGrid); });
    connect(modAdd, &QPushButton::clicked, this, &TfrmItemMods::addModifier);
    connect(modDelete, &QPushButton::clicked, this, &TfrmItemMods::deleteModifier);
    // The saved notice appears only when saveModifiers succeeded; a refusal has already been shown
    // by then.
    connect(modSave, &QPushButton::clicked, this, [this] {
        if (saveModifiers()) AnnounceSaved(this);
    });
    connect(m_chooseItem, &QPushButton::clicked, this, &TfrmItemMods::chooseStockItem);
    connect(m_qty, &QLineEdit::editingFinished, this, [this] { detailEdited(); });
    connect(m_barcode, &QLineEdit::editingFinished, this, [this] { detailEdited(); });
    // A save asked for from the schedule page goes through saveModifiers, so schedule rows are
    // written in the same transaction as the modifiers.
    connect(m_schedule, &PriceScheduleEditor::saveRequested, this, [this] { saveModifiers(); });
    // With no pending list or schedule changes Escape does nothing; otherwise showModifiers
    // reloads the category's modifiers from the database.
    CancelOnEscape(this, [this] {
        if (!m_dirty && !m_schedule->hasChanges()) return;
        m_dirty = false;
        showModifiers(); // drops what was typed since the last Save
    });
    // Default chooser; tests replace askStockItem with their own answer.
    askStockItem = [this]() { return ChooseItem(m_db, QString(), ChooserMode::StockItems, this); };
    RestoreGridLayout(kSection, m_modGrid);
    // Selects the first category, if there is one, and shows its modifiers.
    reloadCategories(0);
}

int TfrmItemMods::currentCategoryId() const
{
    // Gives 0 when no category row is current, and every caller reads 0 as "no category".
    const int r = m_catGrid->currentIndex().row();
    return m_cats->hasRow(r) ? m_cats->row(r).modcatid : 0;
}

int TfrmItemMods::currentModifierRow() const
{
    // Gives -1 when the modifier grid has no valid current row.
    const int r = m_modGrid->currentIndex().row();
    return m_mods->hasRow(r) ? r : -1;
}

// Reloads all categories and selects the one whose id is selectId. With 0 or an id not found, the
// first row is chosen, and with no categories nothing is selected.
void TfrmItemMods::reloadCategories(int selectId)
{
    QList<ModCatRow> rows;
    GuardDb(m_prompter, [&] { rows = LoadModCats(m_db); });
    // m_moving keeps categoryChanged from saving while the rows are swapped and the selection is
    // set; the modifiers are then shown explicitly.
    m_moving = true;
    m_cats->setRows(rows);
    int row = rows.isEmpty() ? -1 : 0;
    for (int i = 0; i < rows.size(); ++i)
        if (rows.at(i).modcatid == selectId) row = i;
    // Column 1 is the name column, so addCategory can open its editor at the current index.
    if (row >= 0) m_catGrid->setCurrentIndex(m_cats->index(row, 1));
    m_moving = false;
    showModifiers();
}

void TfrmItemMods::categoryChanged(const QModelIndex& current, const QModelIndex& previous)
{
    // Skips changes made by the code itself under m_moving.
    if (m_moving) return;
    // Writes the outgoing category's modifiers first. On refusal the old row is put back under
    // m_moving so this handler does not run again.
    if (!saveModifiers()) {
        m_moving = true;
        m_catGrid->setCurrentIndex(previous);
        m_moving = false;
        return;
    }
    // The new category is read back through currentCategoryId inside showModifiers.
    Q_UNUSED(current);
    showModifiers();
}

void TfrmItemMods::showModifiers()
{
    QList<ModifierRow> rows;
    const int cat = currentCategoryId();
    // With no category the list stays empty and the grid is disabled below.
    if (cat > 0) GuardDb(m_prompter, [&] { rows = LoadModifiers(m_db, cat); });
    m_moving = true;
    m_mods->setRows(rows);
    // The first modifier is selected under m_moving so modifierChanged does not test the schedule
    // for a change.
    if (!rows.isEmpty()) m_modGrid->setCurrentIndex(m_mods->index(0, 0));
    m_moving = false;
    // The model now matches the database, so pending deletions and the dirty flag are reset.
    m_deleted.clear();
    m_dirty = false;
    m_modGrid->setEnabled(cat > 0);
    showModifier();
}

void TfrmItemMods::modifierChanged(const QModelIndex& current, const QModelIndex& previous)
{
    if (m_moving) return;
    // The schedule rows belong to the modifier they were typed for.
    if (m_schedule->hasChanges()) {
        m_moving = true;
        m_modGrid->setCurrentIndex(previous);
        m_moving = false;
        if (!saveModifiers()) return;
        m_moving = true;
        m_modGrid->setCurrentIndex(current);
        m_moving = false;
    }
    showModifier();
}

void TfrmItemMods::showModifier()
{
    const int r = currentModifierRow();
    // With no current row an empty ModifierRow clears every field and the schedule.
    const ModifierRow row = r >= 0 ? m_mods->row(r) : ModifierRow{};
    m_showing = true;
    m_itemName->setText(row.itemName);
    // The qty field stays blank, not a formatted zero, when no modifier is current.
    m_qty->setText(r >= 0 ? QtyText(row.qty, m_settings.stock.invQtyFormat) : QString());
    m_barcode->setText(row.barcode);
    for (QWidget* w : std::initializer_list<QWidget*>{m_chooseItem, m_qty, m_barcode})
        w->setEnabled(r >= 0);
    QList<ScheduleRow> schedule;
    if (row.modifierid > 0)
        GuardDb(m_prompter, [&] { schedule = LoadSchedules(m_db, ScheduleOwner::Modifier, row.modifierid); });
    // A modifier not yet written has id 0, so its schedule is disabled and saveModifiers never
    // writes schedule rows for it.
    m_scheduleModifier = row.modifierid;
    m_schedule->setOwnerPrice(row.price);
    m_schedule->setRows(schedule, row.usepricesched);
    // A new modifier gets its schedule once it is written.
    m_schedule->setEnabledForOwner(row.modifierid > 0);
    m_showing = false;
}

bool TfrmItemMods::detailEdited()
{
    const int r = currentModifierRow();
    // Returns true while the fields are being filled or with no row, so saveModifiers carries on.
    if (m_showing || r < 0) return true;
    // Quantity must be at least 0 and may be blank. "" is stored as 0, while "-1" is refused and
    // the focus goes back to the field.
    NumberRule rule;
    rule.min = 0;
    rule.allowEmpty = true;
    const ParsedNumber qty = ParseNumber(m_qty->text(), Translate(13600, QStringLiteral("Qty")), rule);
    if (!qty.ok) {
        m_prompter.error(qty.error);
        m_qty->setFocus();
        return false;
    }
    const ModifierRow before = m_mods->row(r);
    m_mods->update(r, [&](ModifierRow& row) {
        row.qty = qty.empty ? 0 : qty.value;
        row.barcode = m_barcode->text();
    });
    // The list is flagged only when qty or barcode really changed, so leaving a field untouched
    // forces no write.
    if (before.qty != m_mods->row(r).qty || before.barcode != m_mods->row(r).barcode) m_dirty = true;
    return true;
}

void TfrmItemMods::chooseStockItem()
{
    const int r = currentModifierRow();
    // Nothing happens with no current modifier or when the chooser returns no item.
    if (r < 0) return;
    const std::optional<int> item = askStockItem();
    if (!item) return;
    QString name;
    // If the lookup fails, the item id is still set and the name stays empty.
    GuardDb(m_prompter, [&] { name = ItemName(m_db, *item); });
    m_mods->update(r, [&](ModifierRow& row) {
        row.itemid = *item;
        row.itemName = name;
    });
    m_dirty = true;
    m_itemName->setText(name);
    // The chosen item is written at once; any refusal is shown by saveModifiers.
    saveModifiers();
}

void TfrmItemMods::addCategory()
{
    // Modifiers are saved first because reloadCategories replaces the modifier model without
    // saving it.
    if (!saveModifiers()) return;
    ModCatRow row;
    // The new category is created in the database straight away, then selected, and its name cell
    // is opened for typing.
    if (!GuardDb(m_prompter, [&] { row = AddModCat(m_db); })) return;
    reloadCategories(row.modcatid);
    m_catGrid->setFocus();
    m_catGrid->edit(m_catGrid->currentIndex().siblingAtColumn(1));
}

void TfrmItemMods::deleteCategory()
{
    const int id = currentCategoryId();
    if (id <= 0) return;
    QString refusal;
    // The refusal check and the delete share one GuardDb call, and the delete runs only when the
    // check gives no refusal.
    if (!GuardDb(m_prompter, [&] {
            refusal = DeleteModCatRefusal(m_db, id);
            if (refusal.isEmpty()) DeleteModCat(m_db, id);
        }))
        return;
    if (!refusal.isEmpty()) {
        m_prompter.error(refusal);
        return;
    }
    // Pending modifier edits are not saved here; reloadCategories(0) moves to the first category
    // and reloads its modifiers from the database.
    reloadCategories(0);
}

void TfrmItemMods::addModifier()
{
    const int cat = currentCategoryId();
    if (cat <= 0) return;
    // The new row exists only in the model until saveModifiers writes it.
    const int r = m_mods->append(NewModifierRow(cat));
    m_dirty = true;
    m_modGrid->setFocus();
    m_modGrid->setCurrentIndex(m_mods->index(r, 0));
    m_modGrid->edit(m_mods->index(r, 0));
}

void TfrmItemMods::deleteModifier()
{
    const int r = currentModifierRow();
    if (r < 0) return;
    // Only rows already in the database are queued for deletion; an unsaved row simply disappears.
    if (m_mods->row(r).modifierid > 0) m_deleted << m_mods->row(r).modifierid;
    // The removal moves the current row, and m_moving stops modifierChanged from reacting to that.
    m_moving = true;
    m_mods->remove(r);
    m_moving = false;
    m_dirty = true;
    showModifier();
}

bool TfrmItemMods::saveModifiers()
{
    // Order matters: the open cell editor is committed and the detail fields are taken before the
    // dirty flags are checked.
    PostCellEditor(m_modGrid);
    if (!detailEdited()) return false;
    // Schedule rows count only when they belong to a modifier already written.
    const bool scheduleChanged = m_schedule->hasChanges() && m_scheduleModifier > 0;
    if (!m_dirty && !scheduleChanged) return true;
    QList<ScheduleRow> schedule;
    QList<int> scheduleDeleted;
    // takeRows can refuse the schedule rows, and then nothing is written.
    if (scheduleChanged && !m_schedule->takeRows(schedule, scheduleDeleted)) return false;
    QList<ModifierRow> rows = m_mods->rows();
    // The schedule's "use price schedule" choice is copied into the matching modifier row so that
    // it is written with the list.
    for (ModifierRow& r : rows)
        if (r.modifierid == m_scheduleModifier && m_scheduleModifier > 0)
            r.usepricesched = m_schedule->usePriceSchedule();
    QString refusal;
    if (!GuardDb(m_prompter, [&] {
            refusal = CheckModifiers(m_db, rows);
            // Returning before the Transaction is created means a refused list writes nothing at
            // all.
            if (!refusal.isEmpty()) return;
            Transaction tx(m_db);
            SaveModifiers(m_db, rows, m_deleted);
            if (scheduleChanged)
                SaveSchedules(m_db, ScheduleOwner::Modifier, m_scheduleModifier, schedule, scheduleDeleted);
            tx.commit();
        }))
        return false;
    if (!refusal.isEmpty()) {
        m_prompter.error(refusal);
        return false;
    }
    // The model is refilled from the list just written, and the same row index is selected again
    // if it still exists.
    const int keep = currentModifierRow();
    m_moving = true;
    m_mods->setRows(rows);
    if (m_mods->hasRow(keep)) m_modGrid->setCurrentIndex(m_mods->index(keep, 0));
    m_moving = false;
    m_deleted.clear();
    m_dirty = false;
    showModifier();
    return true;
}

bool TfrmItemMods::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Enter in the modifier grid saves and is consumed; in the category grid it passes on to
        // the view.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && watched == m_modGrid) {
            saveModifiers();
            return true;
        }
        if (key == Qt::Key_Insert && watched == m_modGrid) {
            addModifier();
            return true;
        }
        if (key == Qt::Key_Insert && watched == m_catGrid) {
            addCategory();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TfrmItemMods::hideEvent(QHideEvent* event)
{
    // Leaving the window writes pending modifiers; a refusal is shown but does not stop the hide.
    saveModifiers();
    SaveGridLayout(kSection, m_modGrid, QString(), false);
    QWidget::hideEvent(event);
}

} // namespace velmora
