/*
 * Runs the item window: a searchable, sortable item list above and tab pages for the current item
 * below. The list holds ItemListRow summaries from SearchItems. The current item is a column map
 * in m_item that showItem hands to every page and that save gathers back through each page's
 * readInto. save writes the item and its price schedule in one transaction, then lets the
 * ingredients and sales-location pages save themselves. Most actions that leave the current item
 * call save first and stop on refusal. m_moving marks selection changes made by the code. A
 * freshly added item is kept in m_unsavedNewId until its first save.
 */
#include "orders/ui/TfrmItems.h"

#include "core/DelimitedText.h"
#include "core/GuardDb.h"
#include "core/Money.h"
#include "core/Translation.h"
#include "core/ui/FormGuides.h"
#include "core/ui/TfrmDataImport.h"
#include "orders/ItemIcons.h"
#include "orders/PriceScheduleRows.h"
#include "orders/ui/IconBox.h"
#include "orders/ui/ItemPages.h"
#include "orders/ui/ItemStockPages.h"
#include "orders/ui/PriceScheduleEditor.h"
#include "security/DeviceListeners.h"
#include "settings/ui/FormPlacementUi.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QShowEvent>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace velmora {

namespace {
// Settings key for the grid layout and the chosen sort.
const QString kSection = QStringLiteral("Items");
// Index in this list equals both the grid column and the ItemListColumn value, so "price" is
// column 2; the name is what gets stored with the layout.
const QStringList kSortFields{QStringLiteral("code"), QStringLiteral("name"), QStringLiteral("price"),
                              QStringLiteral("category"), QStringLiteral("note")};

} // namespace

TfrmItems::TfrmItems(Db& db, Prompter& prompter, const MenuWindowSettings& settings, QWidget* parent)
    : QWidget(parent), m_db(db), m_prompter(prompter), m_settings(settings)
{
    setObjectName(QStringLiteral("frmItems"));
    setWindowTitle(Translate(13000, QStringLiteral("Items")));

    m_search = new QComboBox(this);
    m_search->setObjectName(QStringLiteral("cbSearch"));
    m_search->setEditable(true);
    // find puts new search texts at the top of this list, so earlier searches can be picked again.
    m_search->setInsertPolicy(QComboBox::InsertAtTop);
    m_search->setMinimumWidth(220);
    auto* searchLabel = new QLabel(Translate(13003, QStringLiteral("Search for item:")), this);
    searchLabel->setBuddy(m_search);
    auto* findNow = NamedButton(Translate(7051, QStringLiteral("Find Now")), "btFindNow", this);
    auto* clear = NamedButton(Translate(7052, QStringLiteral("Clear")), "btClear", this);
    auto* exportButton = NamedButton(Translate(13005, QStringLiteral("Export items ...")), "btExport", this);
    auto* importButton = NamedButton(Translate(13006, QStringLiteral("Import items ...")), "btImport", this);
    auto* iconsButton =
        NamedButton(Translate(13007, QStringLiteral("Save all icons to files")), "btSaveAllIcons", this);
    auto* top = new QHBoxLayout;
    top->addWidget(searchLabel);
    top->addWidget(m_search, 1);
    top->addWidget(findNow);
    top->addWidget(clear);
    top->addSpacing(20);
    top->addWidget(exportButton);
    top->addWidget(importButton);
    top->addWidget(iconsButton);

    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    // No column has a setter and the grid has no edit triggers: the list is only shown, and edits
    // go through the pages.
    m_model = new RowTableModel<ItemListRow>(
        {{Translate(7021, QStringLiteral("Code")), [](const ItemListRow& r) { return QVariant(r.code); }},
         {Translate(21, QStringLiteral("Name")), [](const ItemListRow& r) { return QVariant(r.name); }},
         {Translate(7020, QStringLiteral("Price")),
          [](const ItemListRow& r) { return QVariant(FormatMoney(r.price)); },
          {},
          right},
         {Translate(13017, QStringLiteral("Category")),
          [](const ItemListRow& r) { return QVariant(r.category); }},
         {Translate(2312, QStringLiteral("Note")), [](const ItemListRow& r) { return QVariant(r.note); }}},
        this);
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("grdItems"));
    m_grid->setModel(m_model);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->horizontalHeader()->setSortIndicatorShown(true);
    m_grid->horizontalHeader()->setSectionsClickable(true);
    m_grid->verticalHeader()->hide();
    m_grid->setColumnWidth(1, 220);

    m_add = NamedButton(Translate(13004, QStringLiteral("Add")), "btAdd", this);
    m_edit = NamedButton(Translate(22, QStringLiteral("Edit")), "btEdit", this);
    m_save = NamedButton(Translate(23, QStringLiteral("Save")), "btSave", this);
    m_delete = NamedButton(Translate(1486, QStringLiteral("Delete")), "btDelete", this);
    m_add->setToolTip(Translate(13008, QStringLiteral("Add a new item (Insert)")));
    m_save->setToolTip(Translate(13009, QStringLiteral("Save the item (Ctrl+S)")));
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {m_add, m_edit, m_save, m_delete})
        buttons->addWidget(b);
    buttons->addStretch();

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("pcItem"));
    m_general = new ItemGeneralPage(db, prompter, settings, m_pages);
    m_custom = new ItemCustomPage(db, settings, m_pages);
    m_recipe = new ItemRecipePage(m_pages);
    m_schedule = new PriceScheduleEditor(prompter, m_pages);
    m_inventory = new ItemInventoryPage(db, prompter, settings, m_pages);
    m_ingredients = new ItemIngredientsPage(db, prompter, settings, m_pages);
    m_salesLocs = new ItemSalesLocsPage(db, prompter, m_pages);
    m_pages->addTab(m_general, Translate(13050, QStringLiteral("General")));
    // The custom page is a tab only when there are custom fields; otherwise it is hidden below but
    // still receives showItem and readInto.
    if (m_custom->hasFields()) m_pages->addTab(m_custom, Translate(13051, QStringLiteral("Custom")));
    m_pages->addTab(m_recipe, Translate(13052, QStringLiteral("Recipe")));
    m_pages->addTab(m_schedule, Translate(13053, QStringLiteral("Price Schedule")));
    m_pages->addTab(m_inventory, Translate(13054, QStringLiteral("Inventory")));
    m_pages->addTab(m_ingredients, Translate(13055, QStringLiteral("Ingredients")));
    m_pages->addTab(m_salesLocs, Translate(13056, QStringLiteral("Sales Locations")));
    m_custom->setVisible(m_custom->hasFields());

    auto* lay = new QVBoxLayout(this);
    lay->addLayout(top);
    lay->addWidget(m_grid, 2);
    lay->addLayout(buttons);
    lay->addWidget(m_pages, 3);
    setTabOrder(m_search, findNow);
    setTabOrder(findNow, clear);
    setTabOrder(clear, m_grid);
    setTabOrder(m_grid, m_general->nameField());

    connect(m_search->lineEdit(), &QLineEdit::returnPressed, this, &TfrmItems::find);
    connect(findNow, &QPushButton::clicked, this, &TfrmItems::find);
    connect(clear, &QPushButton::clicked, this, &TfrmItems::clearSearch);
    connect(exportButton, &QPushButton::clicked, this, &TfrmItems::exportItems);
    connect(importButton, &QPushButton::clicked, this, &TfrmItems::importItems);
    connect(iconsButton, &QPushButton::clicked, this, &TfrmItems::saveAllIcons);
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionClicked, this, &TfrmItems::sortBy);
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TfrmItems::currentRowChanged);
    connect(m_add, &QPushButton::clicked, this, &TfrmItems::addItem);
    connect(m_edit, &QPushButton::clicked, this, &TfrmItems::editItem);
    connect(m_save, &QPushButton::clicked, this, [this] { save(); });
    connect(m_delete, &QPushButton::clicked, this, &TfrmItems::deleteItem);
    connect(m_general, &ItemGeneralPage::edited, this, &TfrmItems::markEdited);
    connect(m_custom, &ItemCustomPage::edited, this, &TfrmItems::markEdited);
    connect(m_recipe, &ItemRecipePage::edited, this, &TfrmItems::markEdited);
    connect(m_inventory, &ItemInventoryPage::edited, this, &TfrmItems::markEdited);
    // Schedule edits do not set m_dirty; save tests m_schedule->hasChanges separately, so only the
    // buttons are refreshed.
    connect(m_schedule, &PriceScheduleEditor::edited, this, &TfrmItems::updateButtons);
    connect(m_schedule, &PriceScheduleEditor::saveRequested, this, [this] { save(); });
    connect(m_ingredients, &ItemIngredientsPage::componentsChanged, this, [this] {
        // The composed flag changed in the database: show the item's stock settings as written.
        GuardDb(m_prompter, [&] {
            // Only the four stock flags are copied, so the rest of m_item stays as last shown or
            // saved, and the inventory page is refilled from it.
            const QVariantMap fresh = LoadItem(m_db, m_itemId);
            for (const QString& c : {QStringLiteral("hascomps"), QStringLiteral("isstockitem"),
                                     QStringLiteral("ispurchaseitem"), QStringLiteral("serialized")})
                m_item[c] = fresh.value(c);
        });
        m_inventory->showItem(m_item);
    });

    // Insert and Ctrl+S act only while the focus is inside this window.
    auto* insertKey = new QShortcut(QKeySequence(Qt::Key_Insert), this);
    insertKey->setContext(Qt::WidgetWithChildrenShortcut);
    connect(insertKey, &QShortcut::activated, this, &TfrmItems::addItem);
    auto* saveKey = new QShortcut(QKeySequence::Save, this);
    saveKey->setContext(Qt::WidgetWithChildrenShortcut);
    connect(saveKey, &QShortcut::activated, this, [this] { save(); });
    m_grid->installEventFilter(this); // Delete in the list deletes the item
    CancelOnEscape(this, [this] { cancel(); });

    // Default importer; importItems calls it, and tests can replace it.
    runImport = [this](const QList<ImportColumn>& columns) {
        return ImportData(m_db, m_prompter, QStringLiteral("Item"), columns, ItemsExportHeader(), this);
    };
    // The listener handle is kept so the destructor can remove it.
    if (settings.useBarcodeReader)
        m_scanListener = CardDevices().addBarcodeListener([this](const QString& t) { barcodeScanned(t); });

    const TGridLayout layout = RestoreGridLayout(kSection, m_grid);
    // An unknown or empty stored sort field keeps the default sort and direction.
    const qsizetype sortIndex = kSortFields.indexOf(layout.sortField);
    if (sortIndex >= 0) {
        m_sort = ItemListColumn(sortIndex);
        m_descending = layout.descending;
    }
    m_grid->horizontalHeader()->setSortIndicator(int(m_sort),
                                                 m_descending ? Qt::DescendingOrder : Qt::AscendingOrder);
    reload(0);
}

TfrmItems::~TfrmItems()
{
    // Removing the listener stops scans from calling into a destroyed window.
    if (m_scanListener) CardDevices().removeListener(m_scanListener);
}

int TfrmItems::rowOf(int itemid) const
{
    // Linear search; gives -1 when the item is not in the list, for example because the search
    // text filters it out.
    for (int i = 0; i < m_model->rowCount(); ++i)
        if (m_model->row(i).itemid == itemid) return i;
    return -1;
}

// Searches with the current text and sort. The row chosen is selectId, else the current item, else
// the first row; with an empty list showItem(0) clears the pages. Because showItem reloads from
// the database, callers save first.
void TfrmItems::reload(int selectId)
{
    QList<ItemListRow> rows;
    GuardDb(m_prompter, [&] { rows = SearchItems(m_db, m_search->currentText(), m_sort, m_descending); });
    m_moving = true;
    m_model->setRows(rows);
    m_moving = false;
    int row = rowOf(selectId > 0 ? selectId : m_itemId);
    if (row < 0 && !rows.isEmpty()) row = 0;
    if (row >= 0) {
        m_moving = true;
        m_grid->setCurrentIndex(m_model->index(row, 0));
        m_moving = false;
        showItem(m_model->row(row).itemid);
    } else {
        showItem(0);
    }
}

void TfrmItems::find()
{
    if (!save()) return;
    const QString text = m_search->currentText().trimmed();
    // A non-empty search text not yet in the history goes to its top.
    if (!text.isEmpty() && m_search->findText(text) < 0) m_search->insertItem(0, text);
    reload(0);
}

void TfrmItems::clearSearch()
{
    if (!save()) return;
    m_search->setCurrentText(QString());
    reload(0);
}

void TfrmItems::sortBy(int column)
{
    if (!save()) return;
    const auto chosen = ItemListColumn(column);
    // Clicking the sorted column again flips the direction, and another column starts ascending:
    // Price, then Price again, gives descending price.
    m_descending = chosen == m_sort ? !m_descending : false;
    m_sort = chosen;
    m_grid->horizontalHeader()->setSortIndicator(column,
                                                 m_descending ? Qt::DescendingOrder : Qt::AscendingOrder);
    // reload(m_itemId) keeps the same item selected even though its row moves.
    reload(m_itemId);
}

void TfrmItems::currentRowChanged(const QModelIndex& current, const QModelIndex& previous)
{
    if (m_moving) return;
    if (!save()) {
        // The item stays on screen until it is put right or its changes are dropped (Escape).
        m_moving = true;
        m_grid->setCurrentIndex(previous);
        m_moving = false;
        return;
    }
    // An invalid current row shows no item.
    showItem(m_model->hasRow(current.row()) ? m_model->row(current.row()).itemid : 0);
}

void TfrmItems::showItem(int itemid)
{
    QVariantMap item;
    QList<ScheduleRow> schedule;
    if (itemid > 0)
        GuardDb(m_prompter, [&] {
            item = LoadItem(m_db, itemid);
            schedule = LoadSchedules(m_db, ScheduleOwner::Item, itemid);
        });
    // m_itemId becomes 0 both for itemid 0 and when LoadItem gave an empty map, so Edit, Save and
    // the schedule are then off.
    m_itemId = item.isEmpty() ? 0 : itemid;
    m_item = item;
    // The pages now show the database values, so nothing is pending.
    m_dirty = false;
    m_general->showItem(item);
    m_custom->showItem(item);
    m_recipe->showItem(item);
    m_schedule->setOwnerPrice(item.value(QStringLiteral("price")).toDouble());
    m_schedule->setRows(schedule,
                        item.value(QStringLiteral("usepricesched")).toString() == QLatin1String("1"));
    m_schedule->setEnabledForOwner(m_itemId > 0);
    m_inventory->showItem(item);
    m_ingredients->showItem(m_itemId);
    m_salesLocs->showItem(m_itemId);
    updateButtons();
}

void TfrmItems::markEdited()
{
    m_dirty = true;
    updateButtons();
}

void TfrmItems::updateButtons()
{
    const bool has = m_itemId > 0;
    m_edit->setEnabled(has);
    // Delete needs only a non-empty list, while Edit and Save need a current item.
    m_delete->setEnabled(m_model->rowCount() > 0);
    m_save->setEnabled(has);
}

void TfrmItems::cancel()
{
    // An item added and never saved goes as it came.
    if (m_itemId > 0 && m_itemId == m_unsavedNewId) {
        dropCurrentItem();
        return;
    }
    if (!m_dirty && !m_schedule->hasChanges()) return;
    showItem(m_itemId); // drops what was typed since the last Save
}

void TfrmItems::addItem()
{
    if (!save()) return;
    int id = 0;
    // AddItem writes a row at once, which is why the id is kept in m_unsavedNewId so Escape or
    // leaving it nameless can delete it again.
    if (!GuardDb(m_prompter, [&] { id = AddItem(m_db); })) return;
    // A new item has an empty name: show every item so that it is in the list.
    m_search->setCurrentText(QString());
    reload(id);
    // It stays only when saved with its name and category; Cancel removes it.
    m_unsavedNewId = id;
    // Marked edited so the next save runs the page checks even if nothing was typed.
    markEdited();
    m_pages->setCurrentWidget(m_general);
    m_general->focusColumn(QStringLiteral("name"));
}

void TfrmItems::editItem()
{
    if (m_itemId <= 0) return;
    m_pages->setCurrentWidget(m_general);
    m_general->focusColumn(QStringLiteral("name"));
}

bool TfrmItems::save()
{
    // With no current item there is nothing to write and callers may go on.
    if (m_itemId <= 0) return true;
    const bool scheduleChanged = m_schedule->hasChanges();
    if (m_dirty || scheduleChanged) {
        QVariantMap item = m_item;
        // The general page checks its fields first; on refusal it is brought to the front and
        // nothing is written.
        if (!m_general->readInto(item)) {
            m_pages->setCurrentWidget(m_general);
            return false;
        }
        m_custom->readInto(item);
        m_recipe->readInto(item);
        m_inventory->readInto(item);
        item[QStringLiteral("usepricesched")] =
            m_schedule->usePriceSchedule() ? QStringLiteral("1") : QStringLiteral("0");
        QList<ScheduleRow> rows;
        QList<int> deleted;
        if (!m_schedule->takeRows(rows, deleted)) {
            m_pages->setCurrentWidget(m_schedule);
            return false;
        }
        // Field captions from both pages let SaveItem name the field at fault in its refusal.
        QHash<QString, QString> captions = m_general->captions();
        captions.insert(m_custom->captions());
        ItemRefusal refusal;
        const bool ran = GuardDb(m_prompter, [&] {
            Transaction tx(m_db);
            // The last argument tells SaveItem whether this is the first save of a freshly added
            // item.
            refusal = SaveItem(m_db, item, captions, m_itemId == m_unsavedNewId);
            // Returning before commit means a refused item writes no schedule rows either.
            if (!refusal.text.isEmpty()) return;
            SaveSchedules(m_db, ScheduleOwner::Item, m_itemId, rows, deleted);
            tx.commit();
        });
        if (!ran) return false;
        if (!refusal.text.isEmpty()) {
            // The item stays as typed; the field at fault gets the focus.
            m_prompter.error(refusal.text);
            // Columns starting with "cfield" belong to the custom page, which has no focusColumn,
            // so only the page is shown.
            if (refusal.column.startsWith(QLatin1String("cfield"))) {
                m_pages->setCurrentWidget(m_custom);
            } else {
                m_pages->setCurrentWidget(m_general);
                m_general->focusColumn(refusal.column);
            }
            return false;
        }
        m_item = item;
        m_dirty = false;
        if (m_itemId == m_unsavedNewId) m_unsavedNewId = 0;
        // The schedule is set from the rows just written, so hasChanges no longer reports them.
        m_schedule->setRows(rows,
                            item.value(QStringLiteral("usepricesched")).toString() == QLatin1String("1"));
        m_inventory->showItem(m_item);
        const int row = rowOf(m_itemId);
        ItemListRow listRow;
        GuardDb(m_prompter, [&] { listRow = ItemListRowOf(m_db, m_itemId); });
        // Only the current list row is refreshed from the database; a failed lookup leaves it as
        // it was.
        if (row >= 0 && listRow.itemid > 0) m_model->update(row, [&](ItemListRow& r) { r = listRow; });
    }
    // The ingredients and sales-location pages save on every call, whether or not the item itself
    // changed.
    if (!m_ingredients->save() || !m_salesLocs->save()) return false;
    updateButtons();
    return true;
}

void TfrmItems::deleteItem()
{
    const int row = rowOf(m_itemId);
    if (m_itemId <= 0 || row < 0) return;
    // Deleting asks first; dropCurrentItem, used by cancel, does not.
    if (!m_prompter.yesNo(windowTitle(), DeleteItemQuestion(m_model->row(row).name))) return;
    dropCurrentItem();
}

void TfrmItems::dropCurrentItem()
{
    const int row = rowOf(m_itemId);
    if (m_itemId <= 0 || row < 0) return;
    if (!GuardDb(m_prompter, [&] { DeleteItem(m_db, m_itemId); })) return;
    if (m_itemId == m_unsavedNewId) m_unsavedNewId = 0;
    m_dirty = false;
    // Pending state is cleared before the row goes, so showItem on the next row has nothing to
    // save or keep.
    m_schedule->setRows({}, false);
    m_moving = true;
    m_model->remove(row);
    m_moving = false;
    m_itemId = 0;
    if (m_model->rowCount() > 0) {
        // The row that followed takes the deleted row's place. Deleting row 1 of 5 shows the new
        // row 1, and deleting row 4 shows row 3.
        const int next = std::min(row, m_model->rowCount() - 1);
        m_moving = true;
        m_grid->setCurrentIndex(m_model->index(next, 0));
        m_moving = false;
        showItem(m_model->row(next).itemid);
    } else {
        showItem(0);
    }
}

void TfrmItems::exportItems()
{
    if (!save()) return;
    QString file = m_prompter.chooseSaveFile(Translate(13005, QStringLiteral("Export items ...")),
                                             FileFilterOf(DelimitedKind::Tab));
    if (file.isEmpty()) return;
    // A file name without an extension gets ".txt": "items" becomes "items.txt", while "items.csv"
    // stays as typed.
    if (QFileInfo(file).suffix().isEmpty()) file += QStringLiteral(".txt");
    QString refusal;
    if (!GuardDb(m_prompter, [&] { refusal = ExportItems(m_db, file); })) return;
    if (!refusal.isEmpty()) m_prompter.error(refusal);
}

QList<ImportColumn> TfrmItems::importColumns() const
{
    const QHash<QString, QString> c = m_general->captions();
    QList<ImportColumn> columns{
        {c.value(QStringLiteral("code")), QStringLiteral("code"), true},
        {c.value(QStringLiteral("barcode")), QStringLiteral("barcode"), false},
        {c.value(QStringLiteral("name")), QStringLiteral("name"), true},
        // Our own export carries the alternative name after the name.
        {c.value(QStringLiteral("altname")), QStringLiteral("altname"), false},
        {c.value(QStringLiteral("price")), QStringLiteral("price"), true},
        {c.value(QStringLiteral("note")), QStringLiteral("note"), true},
        {Translate(13017, QStringLiteral("Category")), QStringLiteral("itemcatid,integer"), false},
        {Translate(13019, QStringLiteral("Modifier Category:")), QStringLiteral("modcatid,integer"), false},
        {Translate(13032, QStringLiteral("Ask for price")), QStringLiteral("askforprice"), false},
        {Translate(13029, QStringLiteral("Non-Taxable")), QStringLiteral("nontaxable"), false}};
    // Index k matches calcTax and taxName. Only taxes in use get a column, and an unnamed third
    // tax is called "Apply Tax 3".
    static const char* const taxColumns[] = {"applytax", "applytax2", "applytax3", "applytax4"};
    for (int k = 0; k < 4; ++k) {
        if (!m_settings.calcTax[size_t(k)]) continue;
        const QString name =
            m_settings.taxName[size_t(k)].isEmpty()
                ? Translate(13030, QStringLiteral("Apply Tax")) + QLatin1Char(' ') + QString::number(k + 1)
                : m_settings.taxName[size_t(k)];
        columns << ImportColumn{name, QString::fromLatin1(taxColumns[k]), false};
    }
    return columns;
}

void TfrmItems::importItems()
{
    if (!save()) return;
    // After a successful import the general page's choice lists and the list are refreshed,
    // keeping the current item when it is still found.
    if (runImport(importColumns())) {
        m_general->reloadChoices();
        reload(m_itemId);
    }
}

void TfrmItems::saveAllIcons()
{
    if (!save()) return;
    QList<IconOwner> owners;
    if (!GuardDb(m_prompter, [&] { owners = ItemsWithIcons(m_db); })) return;
    const QString folder = QDir(m_settings.dataDir).filePath(QStringLiteral("Icons"));
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(folder)) {
        m_prompter.error(
            Translate(13057, QStringLiteral("The folder \"%1\" cannot be created.")).arg(folder));
        return;
    }
    // names is index-aligned with owners.
    const QStringList names = IconFileNames(owners);
    m_prompter.progressStart(Translate(13007, QStringLiteral("Save all icons to files")), int(owners.size()));
    for (qsizetype i = 0; i < owners.size(); ++i) {
        const QString file = QDir(folder).filePath(names.at(i));
        // The first file that cannot be written ends the run with an error and no summary.
        if (!SaveIconFile(owners.at(i).icon, file)) {
            m_prompter.progressEnd();
            m_prompter.error(
                Translate(13002, QStringLiteral("The file \"%1\" cannot be written.")).arg(file));
            return;
        }
        // When progressStep returns false the loop stops early, and the summary is still shown.
        if (!m_prompter.progressStep(int(i) + 1)) break;
    }
    m_prompter.progressEnd();
    m_prompter.information(IconsSavedText(QDir::toNativeSeparators(folder)));
}

void TfrmItems::barcodeScanned(const QString& barcode)
{
    // Scans are ignored while the window is hidden or no item is current; the code goes into the
    // general page's barcode field.
    if (!isVisible() || m_itemId <= 0) return;
    m_pages->setCurrentWidget(m_general);
    m_general->setBarcode(barcode);
}

bool TfrmItems::eventFilter(QObject* watched, QEvent* event)
{
    // Delete and Insert in the list are consumed here, so the view does not handle them.
    if (watched == m_grid && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Delete) {
            deleteItem();
            return true;
        }
        if (key == Qt::Key_Insert) {
            addItem();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TfrmItems::hideEvent(QHideEvent* event)
{
    // An item added and left without a name is dropped; anything else typed is saved.
    if (m_itemId > 0 && m_itemId == m_unsavedNewId && m_general->nameIsEmpty())
        dropCurrentItem();
    else
        save();
    // The sort is stored with the layout so the constructor can restore it.
    SaveGridLayout(kSection, m_grid, kSortFields.value(int(m_sort)), m_descending);
    // Clearing the search means the next reload lists every item.
    m_search->setCurrentText(QString());
    QWidget::hideEvent(event);
}

void TfrmItems::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Spontaneous show events, sent by the window system, skip the refresh.
    if (event->spontaneous()) return;
    // Categories and modifier categories may have changed in their own windows meanwhile.
    m_general->reloadChoices();
    m_inventory->reloadChoices();
    // An item that could not be written when the window was left is still on screen as typed.
    if (!m_dirty && !m_schedule->hasChanges()) reload(m_itemId);
}

} // namespace velmora
