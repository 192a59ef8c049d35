/*
 * Inventory pages of the item window and the small dialog that asks for a stock quantity and cost.
 * The inventory page shows and reads back the item's stock flags and inventory choices through the
 * record map, and for a stock item shows its stock figures; its add and remove buttons change
 * stock in the database at once and then refresh the figures. The ingredients and sales location
 * pages load their own rows by item id into a RowTableModel grid, hold changes in memory until
 * save(), and the ingredients page saves pending edits before it adds or deletes a row.
 * askStockChange and chooseStockItem are function members set in the constructors, through which
 * the pages ask the user.
 */
#include "orders/ui/ItemStockPages.h"

#include "core/Flags.h"
#include "core/GuardDb.h"
#include "core/Money.h"
#include "core/NumberText.h"
#include "core/Translation.h"
#include "core/ui/FormGuides.h"
#include "inventory/ItemComponents.h"
#include "inventory/StockMoves.h"
#include "orders/ui/TfrmChooseItem.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace velmora {

namespace {

// The blank first entry has no data and stands for no choice; each pair supplies the caption and
// the id stored as data.
void fillChoices(QComboBox* box, const QList<QPair<int, QString>>& choices)
{
    box->clear();
    box->addItem(QString());
    for (const auto& c : choices)
        box->addItem(c.second, c.first);
}

// Puts a combo and a Clear button on one form row. A user choice and Clear both call changed, and
// Clear selects the blank entry.
QComboBox* choiceWithClear(QWidget* parent, const char* name, QFormLayout* form, const QString& caption,
                           const std::function<void()>& changed)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    auto* clear = new QPushButton(Translate(13018, QStringLiteral("Clear")), parent);
    auto* row = new QHBoxLayout;
    row->addWidget(box, 1);
    row->addWidget(clear);
    form->addRow(caption, row);
    QObject::connect(box, &QComboBox::activated, parent, changed);
    QObject::connect(clear, &QPushButton::clicked, parent, [box, changed] {
        box->setCurrentIndex(0);
        changed();
    });
    return box;
}
} // namespace

// Modal dialog that asks for a quantity and an optional cost; qty() and cost() hold the values
// once it is accepted.
TfrmStockChange::TfrmStockChange(Prompter& prompter, const QString& caption, QWidget* parent)
    : QDialog(parent), m_prompter(prompter)
{
    setWindowTitle(caption);
    m_qty = new QLineEdit(this);
    m_qty->setObjectName(QStringLiteral("edQty"));
    m_cost = new QLineEdit(this);
    m_cost->setObjectName(QStringLiteral("edCost"));
    auto* form = new QFormLayout;
    form->addRow(Translate(13600, QStringLiteral("Qty")), m_qty);
    form->addRow(Translate(13601, QStringLiteral("Cost")), m_cost);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(form);
    lay->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &TfrmStockChange::tryAccept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

// Both numbers are parsed before anything is reported. The quantity is required; the cost may be
// left empty. The quantity's refusal is shown first, and the focus goes to the field shown, e.g. a
// quantity "2" with a cost "-1" reports and focuses the cost.
void TfrmStockChange::tryAccept()
{
    NumberRule qtyRule;
    qtyRule.min = 0;
    const ParsedNumber q = ParseNumber(m_qty->text(), Translate(13600, QStringLiteral("Qty")), qtyRule);
    NumberRule costRule;
    costRule.min = 0;
    costRule.allowEmpty = true;
    const ParsedNumber c = ParseNumber(m_cost->text(), Translate(13601, QStringLiteral("Cost")), costRule);
    if (!q.ok || !c.ok) {
        m_prompter.error(!q.ok ? q.error : c.error);
        (q.ok ? m_cost : m_qty)->setFocus();
        return;
    }
    // The values are stored only when both parse, and an empty cost counts as 0.
    m_qtyValue = q.value;
    m_costValue = c.empty ? 0 : c.value;
    accept();
}

ItemInventoryPage::ItemInventoryPage(Db& db, Prompter& prompter, const MenuWindowSettings& settings,
                                     QWidget* parent)
    : QWidget(parent), m_db(db), m_prompter(prompter), m_settings(settings)
{
    // No m_showing guard is needed: clicked and activated come only from user actions, not from
    // showItem's setChecked or setCurrentIndex.
    auto changed = [this] { emit edited(); };
    auto flag = [this, changed](const char* name, const QString& caption) {
        auto* box = new QCheckBox(caption, this);
        box->setObjectName(QString::fromLatin1(name));
        connect(box, &QCheckBox::clicked, this, changed);
        return box;
    };
    m_isStock = flag("cbisstockitem", Translate(13602, QStringLiteral("Is Stock Item")));
    m_returnToStock = flag("cbreturntostock", Translate(13603, QStringLiteral("Return to Stock on Refund")));
    m_serialized = flag("cbserialized", Translate(13604, QStringLiteral("Serialized")));
    m_hasExpDate = flag("cbhasexpdate", Translate(13605, QStringLiteral("Has Expiration Date")));
    auto* form = new QFormLayout;
    form->addRow(m_isStock);
    m_invCat = choiceWithClear(this, "cbInvCat", form, Translate(13606, QStringLiteral("Inventory Category")),
                               changed);
    m_invUnit =
        choiceWithClear(this, "cbInvUnit", form, Translate(13607, QStringLiteral("Inventory Unit")), changed);
    form->addRow(m_returnToStock);
    form->addRow(m_serialized);
    form->addRow(m_hasExpDate);

    m_stockPanel = new QWidget(this);
    m_onHand = new QLabel(m_stockPanel);
    m_onHand->setObjectName(QStringLiteral("lbOnHand"));
    m_value = new QLabel(m_stockPanel);
    m_value->setObjectName(QStringLiteral("lbStockValue"));
    m_average = new QLabel(m_stockPanel);
    m_average->setObjectName(QStringLiteral("lbAverageCost"));
    auto* add = NamedButton(Translate(13608, QStringLiteral("Add to Stock")), "btAddToStock", m_stockPanel);
    auto* remove =
        NamedButton(Translate(13609, QStringLiteral("Remove from Stock")), "btRemoveFromStock", m_stockPanel);
    auto* panel = new QFormLayout(m_stockPanel);
    panel->addRow(Translate(13610, QStringLiteral("Quantity on hand:")), m_onHand);
    panel->addRow(Translate(13611, QStringLiteral("Stock value:")), m_value);
    panel->addRow(Translate(13612, QStringLiteral("Average cost:")), m_average);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(add);
    buttons->addWidget(remove);
    buttons->addStretch();
    panel->addRow(buttons);

    auto* lay = new QHBoxLayout(this);
    lay->addLayout(form, 1);
    lay->addWidget(m_stockPanel, 1, Qt::AlignTop);
    connect(add, &QPushButton::clicked, this, &ItemInventoryPage::addToStock);
    connect(remove, &QPushButton::clicked, this, &ItemInventoryPage::removeFromStock);
    // Runs the modal dialog; a cancel gives nullopt, otherwise the pair is quantity then cost.
    askStockChange = [this](const QString& caption) -> std::optional<std::pair<double, double>> {
        TfrmStockChange dialog(m_prompter, caption, this);
        if (dialog.exec() != QDialog::Accepted) return std::nullopt;
        return std::make_pair(dialog.qty(), dialog.cost());
    };
    reloadChoices();
}

// Unlike the general page, the current choices are not kept: after the refill each box shows the
// blank entry until showItem selects again.
void ItemInventoryPage::reloadChoices()
{
    GuardDb(m_prompter, [&] {
        fillChoices(m_invCat, InventoryChoices(m_db, InventoryList::Categories));
        fillChoices(m_invUnit, InventoryChoices(m_db, InventoryList::Units));
    });
}

void ItemInventoryPage::showItem(const QVariantMap& item)
{
    // m_stockItem follows the stored flag, not the check box, so the stock panel changes only when
    // an item is shown again.
    m_itemId = item.value(QStringLiteral("itemid")).toInt();
    m_stockItem = IsFlagSet(item.value(QStringLiteral("isstockitem")));
    const bool composed = IsFlagSet(item.value(QStringLiteral("hascomps")));
    m_isStock->setChecked(m_stockItem);
    m_returnToStock->setChecked(IsFlagSet(item.value(QStringLiteral("returntostock"))));
    m_serialized->setChecked(IsFlagSet(item.value(QStringLiteral("serialized"))));
    m_hasExpDate->setChecked(IsFlagSet(item.value(QStringLiteral("hasexpdate"))));
    // A composed item moves the stock of its components, never its own.
    m_isStock->setEnabled(!composed);
    m_serialized->setEnabled(!composed);
    // Same selection rule as elsewhere: a null or unlisted id selects the blank entry.
    for (QComboBox* box : {m_invCat, m_invUnit}) {
        const QVariant v =
            item.value(box == m_invCat ? QStringLiteral("invcatid") : QStringLiteral("invunitid"));
        const int i = v.isNull() ? 0 : box->findData(v.toInt());
        box->setCurrentIndex(i < 0 ? 0 : i);
    }
    // A record without a positive itemid, such as an unsaved item, disables the page.
    setEnabled(m_itemId > 0);
    showStock();
}

// A blank inventory choice is written as a null int.
void ItemInventoryPage::readInto(QVariantMap& item) const
{
    item[QStringLiteral("isstockitem")] = FlagText(m_isStock->isChecked());
    item[QStringLiteral("returntostock")] = FlagText(m_returnToStock->isChecked());
    item[QStringLiteral("serialized")] = FlagText(m_serialized->isChecked());
    item[QStringLiteral("hasexpdate")] = FlagText(m_hasExpDate->isChecked());
    for (QComboBox* box : {m_invCat, m_invUnit}) {
        const QVariant v = box->currentData();
        item[box == m_invCat ? QStringLiteral("invcatid") : QStringLiteral("invunitid")] =
            v.isValid() ? v : QVariant(QMetaType(QMetaType::Int));
    }
}

// The panel is shown only for a stock item, and figures are loaded only when the item also has a
// positive id, for the stock location in the settings.
void ItemInventoryPage::showStock()
{
    m_stockPanel->setVisible(m_stockItem);
    if (!m_stockItem || m_itemId <= 0) return;
    StockFigures f;
    GuardDb(m_prompter, [&] { f = ItemStockFigures(m_db, m_itemId, m_settings.stock.stockLocationId); });
    m_onHand->setText(QtyText(f.qty, m_settings.stock.invQtyFormat));
    m_value->setText(FormatMoney(f.value));
    m_average->setText(FormatMoney(f.averageCost()));
}

// Does nothing without a saved item or when the dialog is cancelled. The change goes straight to
// the database through TInvChange inside RunStockWork, not through readInto, and the figures are
// refreshed afterwards.
void ItemInventoryPage::addToStock()
{
    if (m_itemId <= 0) return;
    const auto change = askStockChange(Translate(13613, QStringLiteral("Add to stock")));
    if (!change) return;
    GuardDb(m_prompter, [&] {
        TInvChange inv(m_db, m_settings.stock);
        RunStockWork(m_db, [&] { AddToStock(inv, m_itemId, change->first, change->second); });
    });
    showStock();
}

// Same flow as addToStock, except that RemoveFromStock is also handed the prompter.
void ItemInventoryPage::removeFromStock()
{
    if (m_itemId <= 0) return;
    const auto change = askStockChange(Translate(13614, QStringLiteral("Remove from stock")));
    if (!change) return;
    GuardDb(m_prompter, [&] {
        TInvChange inv(m_db, m_settings.stock);
        RunStockWork(m_db,
                     [&] { RemoveFromStock(inv, m_prompter, m_itemId, change->first, change->second); });
    });
    showStock();
}

// The grid has four columns: name, unit, an editable quantity and a read-only cost. A quantity
// edit is parsed with a minimum of 0; a refusal is shown and the edit is rejected, otherwise the
// row's cost is recomputed with ItemUnitCost for the new quantity.
ItemIngredientsPage::ItemIngredientsPage(Db& db, Prompter& prompter, const MenuWindowSettings& settings,
                                         QWidget* parent)
    : QWidget(parent), m_db(db), m_prompter(prompter), m_settings(settings)
{
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    const QString qtyFormat = settings.stock.invQtyFormat;
    m_model = new RowTableModel<ComponentRow>(
        {{Translate(21, QStringLiteral("Name")), [](const ComponentRow& r) { return QVariant(r.name); }},
         {Translate(13615, QStringLiteral("Unit")), [](const ComponentRow& r) { return QVariant(r.unit); }},
         {Translate(13600, QStringLiteral("Qty")),
          [qtyFormat](const ComponentRow& r) { return QVariant(QtyText(r.qty, qtyFormat)); },
          [this](ComponentRow& r, const QVariant& v) {
              NumberRule rule;
              rule.min = 0;
              const ParsedNumber n = ParseNumber(v.toString(), Translate(13600, QStringLiteral("Qty")), rule);
              if (!n.ok) {
                  m_prompter.error(n.error);
                  return false;
              }
              r.qty = n.value;
              GuardDb(m_prompter, [&] {
                  r.cost = ItemUnitCost(TInvChange(m_db, m_settings.stock), r.compitemid, r.qty);
              });
              return true;
          },
          right},
         {Translate(13601, QStringLiteral("Cost")),
          [](const ComponentRow& r) { return QVariant(FormatMoney(r.cost)); },
          {},
          right}},
        this);
    // Each accepted edit marks the list as changed and updates the total.
    m_model->setOnEdited([this](int) {
        m_changed = true;
        showTotal();
    });
    m_grid = EditableView("grdIngredients", m_model, this);
    m_total = new QLabel(this);
    m_total->setObjectName(QStringLiteral("lbIngredientsTotal"));
    auto* add = NamedButton(Translate(13004, QStringLiteral("Add")), "btAddIngredient", this);
    auto* del = NamedButton(Translate(1486, QStringLiteral("Delete")), "btDeleteIngredient", this);
    auto* save = NamedButton(Translate(23, QStringLiteral("Save")), "btSaveIngredients", this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(add);
    buttons->addWidget(del);
    buttons->addWidget(save);
    buttons->addStretch();
    buttons->addWidget(m_total);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(m_grid);
    lay->addLayout(buttons);
    connect(add, &QPushButton::clicked, this, &ItemIngredientsPage::addComponent);
    connect(del, &QPushButton::clicked, this, &ItemIngredientsPage::deleteComponent);
    connect(save, &QPushButton::clicked, this, [this] { this->save(); });
    // Picks a component from the item chooser in its stock item mode; no choice gives nullopt.
    chooseStockItem = [this]() { return ChooseItem(m_db, QString(), ChooserMode::StockItems, this); };
}

// Loads rows only for a positive id and clears m_changed, so reloading drops unsaved quantity
// edits.
void ItemIngredientsPage::showItem(int itemid)
{
    m_itemId = itemid;
    QList<ComponentRow> rows;
    if (itemid > 0)
        GuardDb(m_prompter, [&] { rows = LoadComponents(TInvChange(m_db, m_settings.stock), itemid); });
    m_model->setRows(rows);
    m_changed = false;
    setEnabled(itemid > 0);
    showTotal();
}

// Sums the row costs, e.g. rows costing 1.20 and 0.80 show a total cost of 2.00.
void ItemIngredientsPage::showTotal()
{
    double total = 0;
    for (const ComponentRow& r : m_model->rows())
        total += r.cost;
    m_total->setText(Translate(13616, QStringLiteral("Total cost:")) + QLatin1Char(' ') + FormatMoney(total));
}

// Only quantities are saved here; adding and deleting reach the database at once. A failed save
// leaves m_changed set, so the next save tries again.
bool ItemIngredientsPage::save()
{
    if (!m_changed) return true;
    if (!GuardDb(m_prompter, [&] { SaveComponentQuantities(m_db, m_model->rows()); })) return false;
    m_changed = false;
    return true;
}

// Pending quantities are saved first, because the reload after adding would drop them. A key of 0
// or less, which also stays when the call fails, means nothing was added and nothing is reloaded.
void ItemIngredientsPage::addComponent()
{
    if (m_itemId <= 0 || !save()) return;
    const std::optional<int> chosen = chooseStockItem();
    if (!chosen) return;
    int key = 0;
    GuardDb(m_prompter, [&] { key = AddComponent(m_db, m_prompter, m_itemId, *chosen); });
    if (key <= 0) return;
    showItem(m_itemId);
    emit componentsChanged();
}

// Needs a current row; saves pending edits, asks for confirmation, deletes the component by its
// itemcompid, then reloads the rows.
void ItemIngredientsPage::deleteComponent()
{
    const int r = m_grid->currentIndex().row();
    if (!m_model->hasRow(r) || !save()) return;
    const ComponentRow row = m_model->row(r);
    const QString question = Translate(13617, QStringLiteral("Are you sure you want to delete")) +
                             QStringLiteral(" %1?").arg(row.name);
    if (!m_prompter.yesNo(Translate(13618, QStringLiteral("Ingredients")), question)) return;
    if (!GuardDb(m_prompter, [&] { DeleteComponent(m_db, row.itemcompid); })) return;
    showItem(m_itemId);
    emit componentsChanged();
}

// The sales location list is read once here; the grid shows each row's location name, or its id as
// a number when it is not in that list.
ItemSalesLocsPage::ItemSalesLocsPage(Db& db, Prompter& prompter, QWidget* parent)
    : QWidget(parent), m_db(db), m_prompter(prompter)
{
    GuardDb(m_prompter, [&] { m_choices = InventoryChoices(m_db, InventoryList::SalesLocations); });
    m_model = new RowTableModel<ItemSalesLocRow>({{Translate(13619, QStringLiteral("Sales Location")),
                                                   [this](const ItemSalesLocRow& r) {
                                                       for (const auto& c : m_choices)
                                                           if (c.first == r.saleslocid)
                                                               return QVariant(c.second);
                                                       return QVariant(QString::number(r.saleslocid));
                                                   }}},
                                                 this);
    m_grid = EditableView("grdSalesLocs", m_model, this);
    m_location = new QComboBox(this);
    m_location->setObjectName(QStringLiteral("cbSalesLoc"));
    for (const auto& c : m_choices)
        m_location->addItem(c.second, c.first);
    auto* add = NamedButton(Translate(13004, QStringLiteral("Add")), "btAddSalesLoc", this);
    auto* del = NamedButton(Translate(1486, QStringLiteral("Delete")), "btDeleteSalesLoc", this);
    auto* save = NamedButton(Translate(23, QStringLiteral("Save")), "btSaveSalesLocs", this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_location);
    buttons->addWidget(add);
    buttons->addWidget(del);
    buttons->addWidget(save);
    buttons->addStretch();
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(m_grid);
    lay->addLayout(buttons);
    // A location already in the list is skipped. A new row has key 0, meaning it is not stored
    // yet.
    connect(add, &QPushButton::clicked, this, [this] {
        if (m_location->currentIndex() < 0) return;
        const int id = m_location->currentData().toInt();
        for (const ItemSalesLocRow& r : m_model->rows())
            if (r.saleslocid == id) return; // offered there already
        m_model->append(ItemSalesLocRow{0, id});
        m_changed = true;
    });
    // Only stored rows (key above 0) are remembered in m_deleted for save; an unsaved row is just
    // dropped.
    connect(del, &QPushButton::clicked, this, [this] {
        const int r = m_grid->currentIndex().row();
        if (!m_model->hasRow(r)) return;
        if (m_model->row(r).itemsaleslocid > 0) m_deleted << m_model->row(r).itemsaleslocid;
        m_model->remove(r);
        m_changed = true;
    });
    connect(save, &QPushButton::clicked, this, [this] { this->save(); });
}

// Reloading discards pending additions and deletions.
void ItemSalesLocsPage::showItem(int itemid)
{
    m_itemId = itemid;
    QList<ItemSalesLocRow> rows;
    if (itemid > 0) GuardDb(m_prompter, [&] { rows = LoadItemSalesLocs(m_db, itemid); });
    m_model->setRows(rows);
    m_deleted.clear();
    m_changed = false;
    setEnabled(itemid > 0);
}

// Nothing is written without changes or without a saved item. After success the model is set again
// from the list handed to SaveItemSalesLocs, and the pending deletions are cleared.
bool ItemSalesLocsPage::save()
{
    if (!m_changed || m_itemId <= 0) return true;
    QList<ItemSalesLocRow> rows = m_model->rows();
    if (!GuardDb(m_prompter, [&] { SaveItemSalesLocs(m_db, m_itemId, rows, m_deleted); })) return false;
    m_model->setRows(rows);
    m_deleted.clear();
    m_changed = false;
    return true;
}

} // namespace velmora
