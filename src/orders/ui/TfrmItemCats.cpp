/*
 * Edits item categories one row at a time. The grid shows number and name; the form below shows
 * the current row's notification printer, colour, icon and parent. Edits go into the in-memory row
 * and set m_dirty, and save() writes only the current row through SaveItemCat. It runs on Save,
 * Enter, leaving the row or the grid, and hiding, and right after a parent clear or icon change.
 * m_moving keeps currentRowChanged quiet while the code moves the current row, and m_showing keeps
 * detailEdited quiet while showCurrent fills the form.
 */
#include "orders/ui/TfrmItemCats.h"

#include "core/ColumnLengths.h"
#include "core/GuardDb.h"
#include "core/Translation.h"
#include "core/ui/FormGuides.h"
#include "core/ui/RowTableModel.h"
#include "core/ui/SavedNotice.h"
#include "orders/ui/IconBox.h"
#include "settings/ui/FormPlacementUi.h"

#include <QColorDialog>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

namespace velmora {

namespace {
// Settings section under which the grid's column layout is restored and saved.
const QString kSection = QStringLiteral("ItemCats");

// The name cell takes no more characters than its column holds.
void selectData(QComboBox* box, const QVariant& value)
{
    // A null value and an id that is not in the box both select the first, blank entry.
    const int i = value.isNull() ? 0 : box->findData(value.toInt());
    box->setCurrentIndex(i < 0 ? 0 : i);
}

QVariant chosen(const QComboBox* box)
{
    // The blank first entry carries no data, so choosing it stores a null value, that is, no
    // printer or no parent.
    const QVariant v = box->currentData();
    return v.isValid() ? v : QVariant();
}
} // namespace

QColor ColourFromStored(int bgr)
{
    // The stored int holds red in the low byte, green in the next and blue in the third: 0x123456
    // gives red 0x56, green 0x34, blue 0x12.
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

int StoredColour(const QColor& colour)
{
    return colour.red() | (colour.green() << 8) | (colour.blue() << 16);
}

TfrmItemCats::TfrmItemCats(Db& db, Prompter& prompter, const MenuWindowSettings& settings, QWidget* parent)
    : QWidget(parent), m_db(db), m_prompter(prompter)
{
    setObjectName(QStringLiteral("frmItemCats"));
    setWindowTitle(Translate(13110, QStringLiteral("Item Categories")));
    m_model = new RowTableModel<ItemCatRow>(
        {{Translate(13111, QStringLiteral("Number")),
          [](const ItemCatRow& r) { return r.itemcatid > 0 ? QVariant(r.itemcatid) : QVariant(); }},
         {Translate(21, QStringLiteral("Name")), [](const ItemCatRow& r) { return QVariant(r.name); },
          [](ItemCatRow& r, const QVariant& v) {
              r.name = v.toString();
              return true;
          }}},
        this);
    m_model->setOnEdited([this](int) {
        m_dirty = true;
        updateButtons();
    });
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("grdItemCats"));
    m_grid->setModel(m_model);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                            QAbstractItemView::AnyKeyPressed);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->verticalHeader()->hide();
    // The filter gives Enter, Insert and losing the focus their meaning for the grid (see
    // eventFilter).
    m_grid->installEventFilter(this);
    GuardDb(m_prompter, [&] {
        m_grid->setItemDelegateForColumn(
            1, new MaxLengthDelegate(ColumnLength(m_db, QStringLiteral("ItemCat"), QStringLiteral("name")),
                                     m_grid));
    });

    m_printer = new QComboBox(this);
    m_printer->setObjectName(QStringLiteral("cbNPrinter"));
    m_colour = new QLabel(this);
    m_colour->setObjectName(QStringLiteral("lbColour"));
    m_colour->setFixedSize(60, 22);
    m_colour->setAutoFillBackground(true);
    m_colour->setFrameShape(QFrame::StyledPanel);
    auto* colourButton = NamedButton(Translate(13112, QStringLiteral("...")), "btColour", this);
    auto* colourRow = new QHBoxLayout;
    colourRow->addWidget(m_colour);
    colourRow->addWidget(colourButton);
    colourRow->addStretch();
    m_icon = new IconBox(prompter, settings.iconWidth, settings.iconHeight, this);
    m_icon->setObjectName(QStringLiteral("iconItemCat"));
    m_parent = new QComboBox(this);
    m_parent->setObjectName(QStringLiteral("cbParent"));
    auto* clearParent = NamedButton(Translate(13018, QStringLiteral("Clear")), "btClearParent", this);
    auto* parentRow = new QHBoxLayout;
    parentRow->addWidget(m_parent, 1);
    parentRow->addWidget(clearParent);
    auto* form = new QFormLayout;
    form->addRow(Translate(13113, QStringLiteral("Notification Printer (Code - LDN):")), m_printer);
    form->addRow(Translate(13114, QStringLiteral("Color:")), colourRow);
    form->addRow(Translate(13027, QStringLiteral("Icon:")), m_icon);
    form->addRow(Translate(13115, QStringLiteral("Parent item category:")), parentRow);

    m_add = NamedButton(Translate(13004, QStringLiteral("Add")), "btAdd", this);
    m_edit = NamedButton(Translate(22, QStringLiteral("Edit")), "btEdit", this);
    m_save = NamedButton(Translate(23, QStringLiteral("Save")), "btSave", this);
    m_delete = NamedButton(Translate(1486, QStringLiteral("Delete")), "btDelete", this);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {m_add, m_edit, m_save, m_delete})
        buttons->addWidget(b);
    buttons->addStretch();

    auto* lay = new QVBoxLayout(this);
    lay->addWidget(m_grid, 1);
    lay->addLayout(buttons);
    lay->addLayout(form);

    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TfrmItemCats::currentRowChanged);
    // activated fires only on the user's choice, so filling or selecting the boxes in code does
    // not mark the row dirty.
    connect(m_printer, &QComboBox::activated, this, &TfrmItemCats::detailEdited);
    connect(m_parent, &QComboBox::activated, this, &TfrmItemCats::detailEdited);
    // Clearing the parent writes the row at once instead of waiting for Save.
    connect(clearParent, &QPushButton::clicked, this, [this] {
        m_parent->setCurrentIndex(0);
        detailEdited();
        save();
    });
    connect(colourButton, &QPushButton::clicked, this, &TfrmItemCats::chooseColour);
    connect(m_icon, &IconBox::iconEdited, this, [this] {
        detailEdited();
        save();
    });
    connect(m_add, &QPushButton::clicked, this, &TfrmItemCats::addCategory);
    connect(m_edit, &QPushButton::clicked, this, &TfrmItemCats::editCategory);
    connect(m_save, &QPushButton::clicked, this, [this] {
        if (save()) AnnounceSaved(this);
    });
    connect(m_delete, &QPushButton::clicked, this, &TfrmItemCats::deleteCategory);
    CancelOnEscape(this, [this] { cancel(); });
    // The colour prompt is a replaceable function; it returns no colour when the dialog is
    // cancelled, which QColorDialog signals with an invalid colour.
    askColour = [this](const QColor& initial) -> std::optional<QColor> {
        const QColor c = QColorDialog::getColor(initial, this, Translate(13114, QStringLiteral("Color:")));
        if (!c.isValid()) return std::nullopt;
        return c;
    };
    GuardDb(m_prompter, [&] {
        // The blank first entry stands for no printer; each choice shows its text and carries its
        // id as data.
        m_printer->addItem(QString());
        for (const auto& p : NotificationPrinterChoices(m_db))
            m_printer->addItem(p.second, p.first);
    });
    m_grid->setColumnWidth(0, 70);
    RestoreGridLayout(kSection, m_grid);
    reload(0);
}

int TfrmItemCats::currentId() const
{
    const int r = m_grid->currentIndex().row();
    return m_model->hasRow(r) ? m_model->row(r).itemcatid : 0;
}

void TfrmItemCats::reload(int selectId)
{
    QList<ItemCatRow> rows;
    GuardDb(m_prompter, [&] { rows = LoadItemCats(m_db); });
    // With no id asked for, the row that was current before the reload is found again by id, not
    // by position.
    const int keep = selectId > 0 ? selectId : currentId();
    // m_moving stops currentRowChanged from trying to save a row that the reload has already
    // replaced.
    m_moving = true;
    m_model->setRows(rows);
    int row = rows.isEmpty() ? -1 : 0;
    // If the id is gone, the first row becomes current; an empty list leaves no current row.
    for (int i = 0; i < rows.size(); ++i)
        if (rows.at(i).itemcatid == keep) row = i;
    if (row >= 0) m_grid->setCurrentIndex(m_model->index(row, 1));
    m_moving = false;
    m_dirty = false;
    fillParents();
    showCurrent();
}

void TfrmItemCats::fillParents()
{
    m_parent->clear();
    m_parent->addItem(QString());
    // Each listed category is offered as a parent as "id - name", with its id as data, after the
    // blank no-parent entry.
    for (const ItemCatRow& r : m_model->rows())
        m_parent->addItem(QString::number(r.itemcatid) + QStringLiteral(" - ") + r.name, r.itemcatid);
}

void TfrmItemCats::currentRowChanged(const QModelIndex& current, const QModelIndex& previous)
{
    if (m_moving) return;
    // save() writes the grid's current row, so with pending edits the previous row is made current
    // again while it is saved. If that save fails, the grid stays on that row; otherwise it moves
    // on to the row the user chose.
    if (m_dirty && previous.isValid()) {
        m_moving = true;
        m_grid->setCurrentIndex(previous);
        m_moving = false;
        if (!save()) return;
        m_moving = true;
        m_grid->setCurrentIndex(current);
        m_moving = false;
    }
    showCurrent();
}

void TfrmItemCats::showCurrent()
{
    const int r = m_grid->currentIndex().row();
    const bool has = m_model->hasRow(r);
    // With no row, the form shows an empty category with its controls disabled, and the colour
    // falls back to the window colour.
    const ItemCatRow row = has ? m_model->row(r) : ItemCatRow{};
    m_showing = true;
    selectData(m_printer, row.nprinterid);
    selectData(m_parent, row.parenticid);
    QPalette pal = m_colour->palette();
    pal.setColor(QPalette::Window, has ? ColourFromStored(row.btcolor) : palette().color(QPalette::Window));
    m_colour->setPalette(pal);
    m_icon->setIcon(row.largeicon);
    for (QWidget* w : std::initializer_list<QWidget*>{m_printer, m_parent, m_icon})
        w->setEnabled(has);
    m_showing = false;
    updateButtons();
}

void TfrmItemCats::detailEdited()
{
    const int r = m_grid->currentIndex().row();
    if (m_showing || !m_model->hasRow(r)) return;
    m_model->update(r, [&](ItemCatRow& row) {
        row.nprinterid = chosen(m_printer);
        row.parenticid = chosen(m_parent);
        row.largeicon = m_icon->icon();
    });
    m_dirty = true;
    updateButtons();
}

void TfrmItemCats::chooseColour()
{
    const int r = m_grid->currentIndex().row();
    if (!m_model->hasRow(r)) return;
    const std::optional<QColor> c = askColour(ColourFromStored(m_model->row(r).btcolor));
    if (!c) return;
    m_model->update(r, [&](ItemCatRow& row) { row.btcolor = StoredColour(*c); });
    m_dirty = true;
    showCurrent();
}

void TfrmItemCats::updateButtons()
{
    const bool has = m_model->rowCount() > 0;
    m_edit->setEnabled(has);
    m_delete->setEnabled(has);
    m_save->setEnabled(has);
}

void TfrmItemCats::addCategory()
{
    // The current category is written first; if that fails, no row is added.
    if (!save()) return;
    // The new category is written by Save, once it has a name; Cancel drops it.
    const int r = m_model->append(NewItemCat());
    // m_moving keeps currentRowChanged out while the new row becomes current; showCurrent is
    // called explicitly below.
    m_moving = true;
    m_grid->setCurrentIndex(m_model->index(r, 1));
    m_moving = false;
    m_dirty = true;
    showCurrent();
    editCategory();
}

bool TfrmItemCats::newRowUntouched() const
{
    const int r = m_grid->currentIndex().row();
    // A row counts as untouched when it was never saved and its name is still blank, spaces
    // included.
    return m_model->hasRow(r) && m_model->row(r).itemcatid == 0 && m_model->row(r).name.trimmed().isEmpty();
}

void TfrmItemCats::editCategory()
{
    const QModelIndex at = m_grid->currentIndex();
    if (!at.isValid()) return;
    m_grid->setFocus();
    m_grid->edit(at.siblingAtColumn(1));
}

bool TfrmItemCats::save()
{
    // The name being typed counts.
    PostCellEditor(m_grid);
    const int r = m_grid->currentIndex().row();
    // Nothing pending or no current row counts as success, so callers can save unconditionally
    // before moving on.
    if (!m_dirty || !m_model->hasRow(r)) return true;
    ItemCatRow row = m_model->row(r);
    QString refusal;
    if (!GuardDb(m_prompter, [&] { refusal = SaveItemCat(m_db, row); })) return false;
    // A non-empty refusal from SaveItemCat is shown and the edits stay pending; an empty one is
    // taken as written.
    if (!refusal.isEmpty()) {
        m_prompter.error(refusal);
        return false;
    }
    // Only the id is copied back into the shown row, so a new category gets its number.
    m_model->update(r, [&](ItemCatRow& shown) { shown.itemcatid = row.itemcatid; });
    m_dirty = false;
    const int parentChoice = m_parent->currentIndex();
    fillParents(); // a renamed category shows its new name among the parents
    // The parent box is refilled in model order with no rows added or removed, so the same index
    // still names the same parent.
    m_parent->setCurrentIndex(parentChoice);
    return true;
}

void TfrmItemCats::deleteCategory()
{
    const int r = m_grid->currentIndex().row();
    if (!m_model->hasRow(r)) return;
    const ItemCatRow row = m_model->row(r);
    if (row.itemcatid == 0) { // never written: there is nothing to delete
        cancel();
        return;
    }
    if (!m_prompter.yesNo(windowTitle(), DeleteItemCatQuestion(row.name))) return;
    QString refusal;
    // The refusal check and the delete run in one guarded call; the delete happens only when no
    // refusal was given.
    if (!GuardDb(m_prompter, [&] {
            refusal = DeleteItemCatRefusal(m_db, row.itemcatid);
            if (refusal.isEmpty()) DeleteItemCat(m_db, row.itemcatid);
        }))
        return;
    if (!refusal.isEmpty()) {
        m_prompter.error(refusal);
        return;
    }
    m_dirty = false;
    // The row above the deleted one is read before the reload replaces the list, and it becomes
    // current. Deleting row 0 passes 0, so the deleted id is looked for, not found, and the first
    // row becomes current.
    reload(r > 0 ? m_model->row(r - 1).itemcatid : 0);
}

void TfrmItemCats::cancel()
{
    if (!m_dirty) return;
    // A new unsaved row has id 0, so the reload drops it and the first row becomes current.
    reload(currentId()); // drops what was typed since the last Save
}

bool TfrmItemCats::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_grid && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            save();
            return true;
        }
        if (key == Qt::Key_Insert) {
            addCategory();
            return true;
        }
    }
    // Leaving the list posts the category (the name's own editor taking the focus does not).
    // A category just added and still nameless waits for its name or for Save.
    if (watched == m_grid && event->type() == QEvent::FocusOut && m_dirty && !IsEditingCell(m_grid) &&
        !newRowUntouched())
        save();
    return QWidget::eventFilter(watched, event);
}

void TfrmItemCats::hideEvent(QHideEvent* event)
{
    // A category added and left without a name is dropped; anything else typed is saved.
    if (newRowUntouched())
        cancel();
    else
        save();
    SaveGridLayout(kSection, m_grid, QString(), false);
    QWidget::hideEvent(event);
}

void TfrmItemCats::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Each show from code reloads from the database unless edits are pending; the current category
    // is kept by id.
    if (!event->spontaneous() && !m_dirty) reload(currentId());
}

} // namespace velmora
