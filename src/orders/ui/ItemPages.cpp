/*
 * Three pages of the item window that edit the item record: each fills its widgets from a
 * QVariantMap keyed by lower-case column name in showItem, writes them back into the same kind of
 * map in readInto, and emits edited() when the user changes something. The general and custom
 * pages keep their line edits in hashes keyed by column, so showItem and readInto just walk those
 * hashes, and the caption hash names a field when a number is refused. An m_showing flag keeps the
 * general and recipe pages from emitting edited() while showItem fills them. An empty map disables
 * a page. The recipe page writes the recipe back only when the user changed it.
 */
#include "orders/ui/ItemPages.h"

#include "core/ColumnLengths.h"
#include "core/Flags.h"
#include "core/GuardDb.h"
#include "core/NumberText.h"
#include "core/Translation.h"
#include "core/ui/FormGuides.h"
#include "orders/ItemCategories.h"
#include "orders/ItemModifiers.h"
#include "orders/MenuItems.h"
#include "orders/ui/IconBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextList>
#include <QToolBar>
#include <QVBoxLayout>

namespace velmora {

namespace {

// As it is typed back: the locale's decimal point, no thousands separators.
QString numberText(const QVariant& v, int decimals)
{
    // A null value gives an empty field rather than "0.00". Otherwise two decimals are used, e.g.
    // 1234.5 shows as "1234.50" in a point-decimal locale, never "1,234.50", so the text parses
    // back unchanged.
    if (v.isNull()) return {};
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(v.toDouble(), 'f', decimals);
}

void selectData(QComboBox* box, const QVariant& value)
{
    // A null value, or one not found (findData gives -1), picks index 0, which is the blank entry
    // that reloadChoices puts first.
    const int i = value.isNull() ? 0 : box->findData(value.toInt());
    box->setCurrentIndex(i < 0 ? 0 : i);
}

QVariant chosenData(const QComboBox* box)
{
    const QVariant v = box->currentData();
    // The blank entry carries no data, so choosing it stores a null int rather than an invalid
    // QVariant.
    return v.isValid() ? v : QVariant(QMetaType(QMetaType::Int));
}
} // namespace

// Builds two form columns, a tax group and an option column, with every line field and check box
// registered under its column name, then fills the category choices.
ItemGeneralPage::ItemGeneralPage(Db& db, Prompter& prompter, const MenuWindowSettings& settings,
                                 QWidget* parent)
    : QWidget(parent), m_db(db), m_prompter(prompter), m_settings(settings)
{
    auto* left = new QFormLayout;
    auto* right = new QFormLayout;
    // Creates the edit through lineField, which files it in m_fields, and keeps the caption that
    // readInto and captions() use to name the field.
    auto addLine = [&](QFormLayout* form, const QString& column, const QString& caption) {
        QLineEdit* e = lineField(column);
        m_captions.insert(column, caption);
        form->addRow(caption, e);
        return e;
    };
    addLine(left, QStringLiteral("name"), Translate(13010, QStringLiteral("Name:")));
    addLine(left, QStringLiteral("price"), Translate(13011, QStringLiteral("Price:")))
        ->setAlignment(Qt::AlignRight);
    addLine(left, QStringLiteral("note"), Translate(13012, QStringLiteral("Note:")));
    m_status = new QComboBox(this);
    m_status->setObjectName(QStringLiteral("cbStatus"));
    // The data values 0 and 1 are what readInto stores; showItem maps a status of 1 to the second
    // entry and anything else to the first.
    m_status->addItem(Translate(13013, QStringLiteral("available")), 0);
    m_status->addItem(Translate(13014, QStringLiteral("inaccessible")), 1);
    left->addRow(Translate(13015, QStringLiteral("Status:")), m_status);
    addLine(left, QStringLiteral("code"), Translate(13016, QStringLiteral("Code:")));
    m_category = new QComboBox(this);
    m_category->setObjectName(QStringLiteral("cbCategory"));
    left->addRow(Translate(13017, QStringLiteral("Category")), m_category);
    m_modCategory = new QComboBox(this);
    m_modCategory->setObjectName(QStringLiteral("cbModCategory"));
    // Clear drops the modifier category by selecting the blank entry, which readInto then stores
    // as null.
    auto* clearMod = new QPushButton(Translate(13018, QStringLiteral("Clear")), this);
    clearMod->setObjectName(QStringLiteral("btClearModCat"));
    auto* modRow = new QHBoxLayout;
    modRow->addWidget(m_modCategory, 1);
    modRow->addWidget(clearMod);
    left->addRow(Translate(13019, QStringLiteral("Modifier Category:")), modRow);

    addLine(right, QStringLiteral("barcode"), Translate(13020, QStringLiteral("Barcode:")));
    addLine(right, QStringLiteral("altname"), Translate(13021, QStringLiteral("Alternative name:")));
    addLine(right, QStringLiteral("vatid"), Translate(13022, QStringLiteral("VAT ID:")));
    addLine(right, QStringLiteral("comrate"), Translate(13023, QStringLiteral("Commission Rate:")))
        ->setAlignment(Qt::AlignRight);
    m_itemType = new QComboBox(this);
    m_itemType->setObjectName(QStringLiteral("cbItemType"));
    m_itemType->addItem(Translate(13024, QStringLiteral("Ordinal Item")), 0);
    m_itemType->addItem(Translate(13025, QStringLiteral("Gift Card")), 1);
    right->addRow(Translate(13026, QStringLiteral("Item Type:")), m_itemType);
    m_icon = new IconBox(prompter, settings.iconWidth, settings.iconHeight, this);
    m_icon->setObjectName(QStringLiteral("iconItem"));
    right->addRow(Translate(13027, QStringLiteral("Icon:")), m_icon);

    auto* taxes = new QGroupBox(Translate(13028, QStringLiteral("Taxes")), this);
    auto* taxLay = new QVBoxLayout(taxes);
    taxLay->addWidget(flagBox(QStringLiteral("nontaxable"), Translate(13029, QStringLiteral("Non-Taxable"))));
    // The four tax flags take their caption from settings.taxName, or "Apply Tax" and the number
    // when that name is empty, so k = 1 gives "Apply Tax 2". A box whose tax is not calculated is
    // hidden but stays in m_flags, so readInto still writes its column.
    static const char* const taxColumns[] = {"applytax", "applytax2", "applytax3", "applytax4"};
    for (int k = 0; k < 4; ++k) {
        const QString caption =
            settings.taxName[size_t(k)].isEmpty()
                ? Translate(13030, QStringLiteral("Apply Tax")) + QLatin1Char(' ') + QString::number(k + 1)
                : settings.taxName[size_t(k)];
        QCheckBox* box = flagBox(QString::fromLatin1(taxColumns[k]), caption);
        box->setVisible(settings.calcTax[size_t(k)]);
        taxLay->addWidget(box);
    }
    auto* options = new QVBoxLayout;
    options->addWidget(
        flagBox(QStringLiteral("choosehostess"), Translate(13031, QStringLiteral("Choose hostess"))));
    options->addWidget(
        flagBox(QStringLiteral("askforprice"), Translate(13032, QStringLiteral("Ask for price"))));
    options->addWidget(
        flagBox(QStringLiteral("nondisc"), Translate(13033, QStringLiteral("Non-discountable"))));
    options->addStretch();

    auto* columns = new QHBoxLayout;
    columns->addLayout(left, 1);
    columns->addLayout(right, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(taxes);
    bottom->addLayout(options);
    bottom->addStretch();
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(columns);
    lay->addLayout(bottom);
    lay->addStretch();

    // Tab goes down the left column, then the right one.
    QWidget* order[] = {m_fields.value(QStringLiteral("name")),
                        m_fields.value(QStringLiteral("price")),
                        m_fields.value(QStringLiteral("note")),
                        m_status,
                        m_fields.value(QStringLiteral("code")),
                        m_category,
                        m_modCategory,
                        clearMod,
                        m_fields.value(QStringLiteral("barcode")),
                        m_fields.value(QStringLiteral("altname")),
                        m_fields.value(QStringLiteral("vatid")),
                        m_fields.value(QStringLiteral("comrate")),
                        m_itemType};
    // Chains each widget to the next one: 13 widgets give 12 setTabOrder calls.
    for (size_t i = 0; i + 1 < std::size(order); ++i)
        setTabOrder(order[i], order[i + 1]);

    // Combos react to activated, which only user choices raise. The m_showing check also covers
    // anything the icon box raises while showItem sets it.
    auto changed = [this] {
        if (!m_showing) emit edited();
    };
    for (QComboBox* c : {m_status, m_category, m_modCategory, m_itemType})
        connect(c, &QComboBox::activated, this, changed);
    connect(clearMod, &QPushButton::clicked, this, [this, changed] {
        m_modCategory->setCurrentIndex(0);
        changed();
    });
    connect(m_icon, &IconBox::iconEdited, this, changed);
    // Runs after both category combos exist, because reloadChoices clears and refills them.
    reloadChoices();
}

// The second parameter is unused. The price and rate fields hold numbers, so only the text columns
// get their column length from the Item table.
QLineEdit* ItemGeneralPage::lineField(const QString& column, int)
{
    auto* e = new QLineEdit(this);
    e->setObjectName(QStringLiteral("ed") + column);
    m_fields.insert(column, e);
    if (column != QLatin1String("price") && column != QLatin1String("comrate"))
        GuardDb(m_prompter, [&] { ApplyColumnLength(m_db, QStringLiteral("Item"), column, e); });
    // textEdited comes only from typing, not from setText in showItem.
    connect(e, &QLineEdit::textEdited, this, [this] {
        if (!m_showing) emit edited();
    });
    return e;
}

QCheckBox* ItemGeneralPage::flagBox(const QString& column, const QString& caption)
{
    auto* box = new QCheckBox(caption, this);
    box->setObjectName(QStringLiteral("cb") + column);
    m_flags.insert(column, box);
    connect(box, &QCheckBox::clicked, this, [this] {
        if (!m_showing) emit edited();
    });
    return box;
}

// Keeps the chosen ids, rebuilds both lists with the blank entry first, then selects the ids
// again. An id that is no longer listed, or no choice at all, falls back to the blank entry.
void ItemGeneralPage::reloadChoices()
{
    const QVariant cat = m_category->currentData();
    const QVariant mod = m_modCategory->currentData();
    m_category->clear();
    m_modCategory->clear();
    m_category->addItem(QString());
    m_modCategory->addItem(QString());
    GuardDb(m_prompter, [&] {
        for (const ItemCatRow& c : LoadItemCats(m_db))
            m_category->addItem(c.name, c.itemcatid);
        for (const ModCatRow& m : LoadModCats(m_db))
            m_modCategory->addItem(m.name, m.modcatid);
    });
    selectData(m_category, cat);
    selectData(m_modCategory, mod);
}

// Fills every widget from the record with m_showing set, so nothing here counts as an edit.
void ItemGeneralPage::showItem(const QVariantMap& item)
{
    m_showing = true;
    for (auto it = m_fields.cbegin(); it != m_fields.cend(); ++it) {
        const QVariant v = item.value(it.key());
        // Price and commission rate show two decimals, e.g. 3.5 as "3.50"; the other columns show
        // their text as stored.
        if (it.key() == QLatin1String("price"))
            it.value()->setText(item.isEmpty() ? QString() : numberText(v, 2));
        else if (it.key() == QLatin1String("comrate"))
            it.value()->setText(numberText(v, 2));
        else
            it.value()->setText(v.toString());
    }
    // Each flag column is checked when IsFlagSet accepts its stored value.
    for (auto it = m_flags.cbegin(); it != m_flags.cend(); ++it)
        it.value()->setChecked(IsFlagSet(item.value(it.key())));
    // Only the value 1 selects the second entry; null, 0 or any other value selects the first.
    m_status->setCurrentIndex(item.value(QStringLiteral("status")).toInt() == 1 ? 1 : 0);
    m_itemType->setCurrentIndex(item.value(QStringLiteral("itemtype")).toInt() == 1 ? 1 : 0);
    selectData(m_category, item.value(QStringLiteral("itemcatid")));
    selectData(m_modCategory, item.value(QStringLiteral("modcatid")));
    m_icon->setIcon(item.value(QStringLiteral("largeicon")).toByteArray());
    // An empty record, meaning no item is shown, disables the whole page.
    setEnabled(!item.isEmpty());
    m_showing = false;
}

// Text columns are copied as typed. Price is parsed with the money rule and the rate with the
// percent rule, both allowing empty text. The first refused number stops the walk, so columns read
// before it stay written into item.
bool ItemGeneralPage::readInto(QVariantMap& item)
{
    for (auto it = m_fields.cbegin(); it != m_fields.cend(); ++it) {
        const QString text = it.value()->text();
        if (it.key() == QLatin1String("price") || it.key() == QLatin1String("comrate")) {
            NumberRule rule = it.key() == QLatin1String("price") ? MoneyRule() : PercentRule();
            rule.allowEmpty = true;
            const ParsedNumber n = ParseNumber(text, m_captions.value(it.key()), rule);
            if (!n.ok) {
                m_prompter.error(n.error);
                it.value()->setFocus();
                it.value()->selectAll();
                return false;
            }
            // An emptied price is stored as 0 (the item's check does that); no rate is no rate.
            item[it.key()] = n.empty ? QVariant(QMetaType(QMetaType::Double)) : QVariant(n.value);
        } else {
            item[it.key()] = text;
        }
    }
    for (auto it = m_flags.cbegin(); it != m_flags.cend(); ++it)
        item[it.key()] = FlagText(it.value()->isChecked());
    // Status and item type always have a choice, so their 0 or 1 data is stored directly.
    item[QStringLiteral("status")] = m_status->currentData();
    item[QStringLiteral("itemtype")] = m_itemType->currentData();
    item[QStringLiteral("itemcatid")] = chosenData(m_category);
    item[QStringLiteral("modcatid")] = chosenData(m_modCategory);
    const QByteArray icon = m_icon->icon();
    // No icon is stored as a null byte array rather than an empty one.
    item[QStringLiteral("largeicon")] =
        icon.isEmpty() ? QVariant(QMetaType(QMetaType::QByteArray)) : QVariant(icon);
    return true;
}

// The category is a combo, not a line field, so its caption is added here for refusals about
// itemcatid.
QHash<QString, QString> ItemGeneralPage::captions() const
{
    QHash<QString, QString> c = m_captions;
    c.insert(QStringLiteral("itemcatid"), Translate(13017, QStringLiteral("Category")));
    return c;
}

// A missing field or a name of only spaces counts as empty.
bool ItemGeneralPage::nameIsEmpty() const
{
    const QLineEdit* e = m_fields.value(QStringLiteral("name"));
    return !e || e->text().trimmed().isEmpty();
}

// Line fields get focus with their text selected; itemcatid focuses the category combo; any other
// column does nothing.
void ItemGeneralPage::focusColumn(const QString& column)
{
    if (QLineEdit* e = m_fields.value(column)) {
        e->setFocus();
        e->selectAll();
    } else if (column == QLatin1String("itemcatid")) {
        m_category->setFocus();
    }
}

// Ignored while no item is shown. setText raises no textEdited, so edited() is emitted here
// directly.
void ItemGeneralPage::setBarcode(const QString& barcode)
{
    QLineEdit* e = m_fields.value(QStringLiteral("barcode"));
    if (!isEnabled() || !e) return;
    e->setText(barcode);
    emit edited();
}

// Adds a line field cfield1..cfield9 only for each custom field whose name in the settings is not
// blank, e.g. k = 2 gives cfield3 under its configured name. No field at all leaves hasFields()
// false.
ItemCustomPage::ItemCustomPage(Db& db, const MenuWindowSettings& settings, QWidget* parent) : QWidget(parent)
{
    auto* form = new QFormLayout(this);
    for (int k = 0; k < 9; ++k) {
        const QString name = settings.customFieldName[size_t(k)];
        if (name.trimmed().isEmpty()) continue;
        const QString column = QStringLiteral("cfield") + QString::number(k + 1);
        auto* e = new QLineEdit(this);
        e->setObjectName(QStringLiteral("ed") + column);
        GuardDb([&] { ApplyColumnLength(db, QStringLiteral("Item"), column, e); });
        connect(e, &QLineEdit::textEdited, this, &ItemCustomPage::edited);
        form->addRow(name + QLatin1Char(':'), e);
        m_fields.insert(column, e);
        m_captions.insert(column, name);
    }
}

// A column missing from the record shows an empty field.
void ItemCustomPage::showItem(const QVariantMap& item)
{
    for (auto it = m_fields.cbegin(); it != m_fields.cend(); ++it)
        it.value()->setText(item.value(it.key()).toString());
    setEnabled(!item.isEmpty());
}

// Only shown fields are written; unnamed custom columns keep whatever the record held.
void ItemCustomPage::readInto(QVariantMap& item) const
{
    for (auto it = m_fields.cbegin(); it != m_fields.cend(); ++it)
        item[it.key()] = it.value()->text();
}

QHash<QString, QString> ItemCustomPage::captions() const
{
    return m_captions;
}

// A rich text editor with a toolbar whose actions change the character format or the list of the
// current block.
ItemRecipePage::ItemRecipePage(QWidget* parent) : QWidget(parent)
{
    m_text = new QTextEdit(this);
    m_text->setObjectName(QStringLiteral("edRecipe"));
    auto* bar = new QToolBar(this);
    // Each toggle action is checkable and, when triggered, merges a format holding just its own
    // property into the current format, so bold, italic and underline do not undo each other.
    auto toggle = [this, bar](const QString& caption, const QKeySequence& key, auto apply) {
        QAction* a = bar->addAction(caption);
        a->setCheckable(true);
        a->setShortcut(key);
        connect(a, &QAction::triggered, this, [this, apply](bool on) {
            QTextCharFormat f;
            apply(f, on);
            m_text->mergeCurrentCharFormat(f);
        });
        return a;
    };
    QAction* bold =
        toggle(Translate(13040, QStringLiteral("Bold")), QKeySequence::Bold,
               [](QTextCharFormat& f, bool on) { f.setFontWeight(on ? QFont::Bold : QFont::Normal); });
    QAction* italic = toggle(Translate(13041, QStringLiteral("Italic")), QKeySequence::Italic,
                             [](QTextCharFormat& f, bool on) { f.setFontItalic(on); });
    QAction* underline = toggle(Translate(13042, QStringLiteral("Underline")), QKeySequence::Underline,
                                [](QTextCharFormat& f, bool on) { f.setFontUnderline(on); });
    // Bullets takes the current block out of its list when it has one, otherwise starts a disc
    // list there.
    QAction* bullets = bar->addAction(Translate(13043, QStringLiteral("Bullets")));
    connect(bullets, &QAction::triggered, this, [this] {
        QTextCursor c = m_text->textCursor();
        if (c.currentList())
            c.currentList()->remove(c.block());
        else
            c.createList(QTextListFormat::ListDisc);
    });
    // Keeps the check state of the three toggles in step with the format at the cursor.
    connect(m_text, &QTextEdit::currentCharFormatChanged, this, [=](const QTextCharFormat& f) {
        bold->setChecked(f.fontWeight() >= QFont::Bold);
        italic->setChecked(f.fontItalic());
        underline->setChecked(f.fontUnderline());
    });
    // Any change outside showItem marks the recipe as touched, so readInto will write it.
    connect(m_text, &QTextEdit::textChanged, this, [this] {
        if (m_showing) return;
        m_touched = true;
        emit edited();
    });
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(bar);
    lay->addWidget(m_text);
}

// RTF text is shown converted to plain text, text that looks like HTML is shown as HTML, and
// anything else as plain text.
void ItemRecipePage::showItem(const QVariantMap& item)
{
    m_showing = true;
    const QString recipe = item.value(QStringLiteral("recipe")).toString();
    if (IsRtf(recipe))
        m_text->setPlainText(RtfToPlainText(recipe));
    else if (Qt::mightBeRichText(recipe))
        m_text->setHtml(recipe);
    else
        m_text->setPlainText(recipe);
    // Cleared after loading, so only later user edits count as touched.
    m_touched = false;
    setEnabled(!item.isEmpty());
    m_showing = false;
}

void ItemRecipePage::readInto(QVariantMap& item) const
{
    // An untouched recipe keeps what is stored, whatever its form.
    if (!m_touched) return;
    // An emptied editor stores an empty string rather than an HTML shell. Any other edited recipe,
    // even one loaded from RTF, is stored as HTML.
    item[QStringLiteral("recipe")] = m_text->document()->isEmpty() ? QString() : m_text->toHtml();
}

} // namespace velmora
