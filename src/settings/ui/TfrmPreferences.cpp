/*
 * Builds and runs the Preferences dialog, which shows a tree of page captions beside a stack of
 * scrollable form pages. Each build step adds pages through addPage, and the field helpers add
 * controls that start from a TPrefs field and register a store closure that writes that field
 * back. Fonts, fill colours and the turnover discount grid are edited as working copies instead.
 * On OK, apply runs every registered check before any value changes, then the stores, then copies
 * the fonts and grid, writes all settings and emits applied. Cancel rejects and copies nothing
 * back.
 */
#include "settings/ui/TfrmPreferences.h"

#include "core/AppValues.h"
#include "core/NumberText.h"
#include "core/Prompter.h"
#include "core/Translation.h"
#include "core/ui/HelpPages.h"
#include "core/ui/WindowTranslator.h"
#include "settings/Autostart.h"
#include "settings/ui/FontColor.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFontDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <QUrl>

namespace velmora {

// The program path defaults to the running executable; setProgramPath can replace it any time
// before apply, which hands it to SetAutostart.
TfrmPreferences::TfrmPreferences(TPrefs& prefs, TGlobals& globals, TBrenloMemIniFile& store, QWidget* parent)
    : QDialog(parent), m_prefs(prefs), m_globals(globals), m_store(store),
      m_programPath(QCoreApplication::applicationFilePath())
{
    setObjectName(QStringLiteral("frmPreferences"));
    setWindowTitle(QStringLiteral("Preferences"));
    // The default choosers open the standard Qt dialogs; a cancelled dialog becomes nullopt, so
    // pickFont and pickFillColor leave the working copy untouched.
    chooseFont = [this](const QFont& initial) -> std::optional<QFont> {
        bool ok = false;
        const QFont f = QFontDialog::getFont(&ok, initial, this);
        return ok ? std::optional<QFont>(f) : std::nullopt;
    };
    chooseColor = [this](const QColor& initial) -> std::optional<QColor> {
        const QColor c = QColorDialog::getColor(initial, this);
        return c.isValid() ? std::optional<QColor>(c) : std::nullopt;
    };

    m_tree = new QTreeWidget;
    m_tree->setObjectName(QStringLiteral("tvPages"));
    m_tree->setHeaderHidden(true);
    m_tree->setRootIsDecorated(false);
    m_tree->setMaximumWidth(220);
    m_pages = new QStackedWidget;
    m_pages->setObjectName(QStringLiteral("pages"));

    // Page order here is tree order, because each addPage appends one tree item and one stacked
    // page together; reordering these calls reorders both.
    buildGeneral();
    buildOrderPages();
    buildListPages();
    buildFontsPage();
    buildStaffPages();
    buildDevicePages();
    buildCreditCardsPage();
    buildMoneyPages();

    // Tree and stack indexes match one to one, so the top-level item's index selects the page
    // directly; a null item (tree cleared) is ignored.
    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (item) m_pages->setCurrentIndex(m_tree->indexOfTopLevelItem(item));
    });

    auto* buttons = new QDialogButtonBox;
    auto* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("btnOK"));
    ok->setDefault(true);
    auto* cancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    m_help = buttons->addButton(QStringLiteral("Help"), QDialogButtonBox::HelpRole);
    m_help->setObjectName(QStringLiteral("btnHelp"));
    // Shown or hidden by the current ShowHelpButtons; apply runs this again so a changed setting
    // takes effect while the window is open.
    SetUpHelpButton(m_help, QStringLiteral("preferences"), m_prefs.ShowHelpButtons);
    connect(ok, &QPushButton::clicked, this, [this] {
        // The dialog closes only when apply succeeds; a refused value keeps it open with the
        // user's edits intact.
        if (apply()) accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* body = new QHBoxLayout;
    body->addWidget(m_tree);
    body->addWidget(m_pages, 1);
    auto* outer = new QVBoxLayout(this);
    outer->addLayout(body, 1);
    outer->addWidget(buttons);
    resize(760, 560);
    // Runs after all pages exist so the first tree item and first page are selected together.
    showPage(0);
    // Runs last so every control created above is translated.
    TranslateWindow(this);
}

QStringList TfrmPreferences::pageCaptions() const
{
    QStringList out;
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i)
        out << m_tree->topLevelItem(i)->text(0);
    return out;
}

void TfrmPreferences::showPage(int index)
{
    // An index with no tree item still sets the stack index, and QStackedWidget ignores an
    // out-of-range one.
    if (QTreeWidgetItem* item = m_tree->topLevelItem(index)) m_tree->setCurrentItem(item);
    m_pages->setCurrentIndex(index);
}

QFormLayout* TfrmPreferences::addPage(const QString& caption, const QString& objectName)
{
    auto* page = new QWidget;
    page->setObjectName(objectName);
    auto* form = new QFormLayout(page);
    // Each page sits in a resizable scroll area so a long form scrolls instead of stretching the
    // dialog.
    auto* scroll = new QScrollArea;
    scroll->setWidget(page);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    m_pages->addWidget(scroll);
    new QTreeWidgetItem(m_tree, QStringList{caption});
    return form;
}

QCheckBox* TfrmPreferences::check(QFormLayout* form, const QString& key, const QString& caption, bool& target)
{
    auto* box = new QCheckBox(caption);
    // Object names are a type prefix plus the key, e.g. key "Foo" gives "chkFoo", so names stay
    // unique only if keys do.
    box->setObjectName(QStringLiteral("chk") + key);
    box->setChecked(target);
    form->addRow(box);
    // The closure keeps a reference to the TPrefs field, so the field must outlive the dialog; it
    // only runs from apply, after the checks pass.
    m_stores << [box, &target] { target = box->isChecked(); };
    return box;
}

QLineEdit* TfrmPreferences::edit(QFormLayout* form, const QString& key, const QString& caption,
                                 QString& target, bool password)
{
    auto* e = new QLineEdit(target);
    e->setObjectName(QStringLiteral("edt") + key);
    // Password mode only masks the display; the plain text is still stored into target.
    if (password) e->setEchoMode(QLineEdit::Password);
    form->addRow(caption, e);
    m_stores << [e, &target] { target = e->text(); };
    return e;
}

QComboBox* TfrmPreferences::comboIndex(QFormLayout* form, const QString& key, const QString& caption,
                                       const QStringList& items, int& target)
{
    auto* c = new QComboBox;
    c->setObjectName(QStringLiteral("cmb") + key);
    c->addItems(items);
    // A value the window does not offer stays as it is unless the user picks another.
    c->setCurrentIndex(target >= 0 && target < items.size() ? target : -1);
    form->addRow(caption, c);
    m_stores << [c, &target] {
        if (c->currentIndex() >= 0) target = c->currentIndex();
    };
    return c;
}

QComboBox* TfrmPreferences::comboValue(QFormLayout* form, const QString& key, const QString& caption,
                                       const QList<QPair<QString, QString>>& items, QString& target)
{
    auto* c = new QComboBox;
    c->setObjectName(QStringLiteral("cmb") + key);
    for (const auto& [text, value] : items)
        c->addItem(text, value);
    // findData returns -1 for a value not in the list, so the combo starts empty and its store
    // keeps the old string.
    c->setCurrentIndex(c->findData(target));
    form->addRow(caption, c);
    m_stores << [c, &target] {
        if (c->currentIndex() >= 0) target = c->currentData().toString();
    };
    return c;
}

void TfrmPreferences::spin(QFormLayout* form, const QString& key, const QString& caption, int min, int max,
                           int& target)
{
    auto* s = new QSpinBox;
    s->setObjectName(QStringLiteral("spn") + key);
    s->setRange(min, max);
    // QSpinBox clamps to the range, so a stored value outside it is shown clamped and written back
    // clamped on OK; with range 1..10 a stored 15 becomes 10.
    s->setValue(target);
    form->addRow(caption, s);
    m_stores << [s, &target] { target = s->value(); };
}

bool TfrmPreferences::apply()
{
    // Refuse before anything changes, so a bad number never leaves half the values applied.
    for (const auto& c : m_checks)
        if (const QString refusal = c(); !refusal.isEmpty()) {
            AppPrompter().error(refusal);
            return false;
        }

    // m_autostart must already be created by buildGeneral, or this dereferences null.
    const bool wanted = m_autostart->isChecked();
    QString autostartError;
    // The entry is touched only when the wanted state differs from the current one; a failure does
    // not stop the other values from being applied.
    const bool autostartOk =
        wanted == IsAutostartEnabled() || SetAutostart(wanted, m_programPath, &autostartError);

    for (const auto& store : m_stores)
        store();
    // m_fontTargets, m_fonts and m_fills share indexes; a target without a fill member gets no
    // fill written, whatever its placeholder holds.
    for (int i = 0; i < m_fontTargets.size(); ++i) {
        m_prefs.*m_fontTargets[i].font = m_fonts[i];
        if (m_fontTargets[i].fill) m_prefs.*m_fontTargets[i].fill = m_fills[i];
    }
    TTurnoverList list;
    for (int r = 0; r < m_turnover->rowCount(); ++r) {
        const QTableWidgetItem* t = m_turnover->item(r, 0);
        const QTableWidgetItem* d = m_turnover->item(r, 1);
        // Rows with a missing or blank cell in either column are dropped instead of refused, so an
        // empty spare row is harmless.
        if (!t || !d || t->text().trimmed().isEmpty() || d->text().trimmed().isEmpty()) continue;
        // The page's check has refused anything the parser does not read.
        list << TTurnoverPair{ParseNumber(t->text(), QString(), {}).value,
                              ParseNumber(d->text(), QString(), {}).value};
    }
    m_prefs.TurnoverDiscount = list;
    SetUpHelpButton(m_help, QStringLiteral("preferences"), m_prefs.ShowHelpButtons);
    // Writes into the in-memory store; the header says the file itself is written at exit.
    WriteAllSettings(m_store, m_prefs, m_globals);

    // Reported only after everything else is saved, so an autostart failure still lets OK succeed
    // and close the window.
    if (!autostartOk)
        AppPrompter().error(Translate(8120, QStringLiteral("The autostart entry could not be changed: %1"))
                                .arg(autostartError));
    emit applied();
    return true;
}

// --- Fonts page -------------------------------------------------------------------------------

void TfrmPreferences::buildFontsPage()
{
    using P = TPrefs;
    // The list order sets the row order on the page and the indexes used by m_fonts and m_fills.
    m_fontTargets = {
        {QStringLiteral("Orders window: Normal Open Order"), &P::OrdersOpenNormalFont,
         &P::OrdersOpenNormalFillColor},
        {QStringLiteral("Orders window: Selected Open Order"), &P::OrdersOpenSelFont,
         &P::OrdersOpenSelFillColor},
        {QStringLiteral("Orders window: Normal Closed Order"), &P::OrdersClosedNormalFont,
         &P::OrdersClosedNormalFillColor},
        {QStringLiteral("Orders window: Selected Closed Order"), &P::OrdersClosedSelFont,
         &P::OrdersClosedSelFillColor},
        {QStringLiteral("Order window: Ordered Items list"), &P::OrderOrderedItemsFont, nullptr},
        {QStringLiteral("Order window: Total Summary"), &P::OrderTotalSummaryFont, nullptr},
        {QStringLiteral("Order window: Grand Total"), &P::OrderGrandTotalFont, nullptr},
        {QStringLiteral("Order window: Flagged Items Panel"), &P::OrderFlaggedItemsFont,
         &P::OrderFlaggedItemsColor},
        {QStringLiteral("Kitchen/Bar window: list of items"), &P::KitchenBarItemsFont, nullptr},
    };
    for (const FontTarget& t : m_fontTargets) {
        m_fonts << m_prefs.*t.font;
        // Targets without a fill member hold a 0 placeholder so the lists stay index-aligned.
        m_fills << (t.fill ? m_prefs.*t.fill : 0);
    }

    QFormLayout* form = addPage(QStringLiteral("Fonts"), QStringLiteral("pgFonts"));
    m_fontList = new QListWidget;
    m_fontList->setObjectName(QStringLiteral("lstFontTargets"));
    for (const FontTarget& t : m_fontTargets)
        m_fontList->addItem(t.caption);
    form->addRow(m_fontList);
    m_sample = new QLabel(QStringLiteral("AaBbYyZz 123.45"));
    m_sample->setObjectName(QStringLiteral("pnlSample"));
    m_sample->setAlignment(Qt::AlignCenter);
    m_sample->setMinimumHeight(60);
    m_sample->setAutoFillBackground(true);
    m_sample->setFrameShape(QFrame::Panel);
    form->addRow(m_sample);
    auto* fontButton = new QPushButton(QStringLiteral("Font..."));
    fontButton->setObjectName(QStringLiteral("btnFont"));
    m_fillButton = new QPushButton(QStringLiteral("Fill Color..."));
    m_fillButton->setObjectName(QStringLiteral("btnFillColor"));
    auto* row = new QHBoxLayout;
    row->addWidget(fontButton);
    row->addWidget(m_fillButton);
    row->addStretch();
    form->addRow(row);
    connect(m_fontList, &QListWidget::currentRowChanged, this, &TfrmPreferences::fontTargetChanged);
    connect(fontButton, &QPushButton::clicked, this, &TfrmPreferences::pickFont);
    connect(m_fillButton, &QPushButton::clicked, this, &TfrmPreferences::pickFillColor);
    // The signal is connected before this, so moving from no row to row 0 fires fontTargetChanged
    // and draws the first sample.
    m_fontList->setCurrentRow(0);
}

void TfrmPreferences::fontTargetChanged()
{
    const int i = m_fontList->currentRow();
    if (i < 0) return;
    const bool hasFill = m_fontTargets[i].fill != nullptr;
    m_fillButton->setEnabled(hasFill);
    // An unset font shows the dialog's own font, which is the font the program falls back to when
    // the setting is empty.
    m_sample->setFont(m_fonts[i] ? ToQFont(*m_fonts[i], font()) : font());
    // The palette starts from the dialog's palette, so a target without a fill shows the default
    // background and an unset font the default text colour.
    QPalette pal = palette();
    if (hasFill) pal.setColor(QPalette::Window, ToQColor(m_fills[i]));
    if (m_fonts[i]) pal.setColor(QPalette::WindowText, ToQColor(m_fonts[i]->color));
    m_sample->setPalette(pal);
}

void TfrmPreferences::pickFont()
{
    const int i = m_fontList->currentRow();
    if (i < 0) return;
    const auto chosen = chooseFont(m_fonts[i] ? ToQFont(*m_fonts[i], font()) : font());
    if (!chosen) return;
    // The new face keeps the colour the setting already had, or 0 when the font was unset, since
    // the font dialog picks no colour.
    m_fonts[i] = FromQFont(*chosen, m_fonts[i] ? m_fonts[i]->color : 0);
    fontTargetChanged();
}

void TfrmPreferences::pickFillColor()
{
    const int i = m_fontList->currentRow();
    // The button is disabled for targets without a fill, but the check also covers a direct call.
    if (i < 0 || !m_fontTargets[i].fill) return;
    const auto chosen = chooseColor(ToQColor(m_fills[i]));
    if (!chosen) return;
    m_fills[i] = FromQColor(*chosen);
    fontTargetChanged();
}

// --- Turnover discount grid -------------------------------------------------------------------

void TfrmPreferences::fillTurnoverGrid()
{
    // Clears the old rows first so repeated calls rebuild the grid instead of appending to it.
    m_turnover->setRowCount(0);
    for (const TTurnoverPair& p : m_prefs.TurnoverDiscount) {
        const int r = m_turnover->rowCount();
        m_turnover->insertRow(r);
        m_turnover->setItem(r, 0, new QTableWidgetItem(SettingsFloatText(p.turnover)));
        m_turnover->setItem(r, 1, new QTableWidgetItem(SettingsFloatText(p.discount)));
    }
    if (m_turnover->rowCount() == 0) m_turnover->setRowCount(1); // the grid always shows a data row
}

void TfrmPreferences::addTurnoverRow()
{
    m_turnover->insertRow(m_turnover->rowCount());
    // Moves the cursor to the new row's first cell so typing goes straight into it.
    m_turnover->setCurrentCell(m_turnover->rowCount() - 1, 0);
}

void TfrmPreferences::deleteTurnoverRow()
{
    // The last row is blanked instead of removed, keeping one data row in the grid; blank rows are
    // skipped by apply.
    if (m_turnover->rowCount() <= 1) {
        m_turnover->setItem(0, 0, new QTableWidgetItem);
        m_turnover->setItem(0, 1, new QTableWidgetItem);
        return;
    }
    const int r = m_turnover->currentRow();
    // With no current row the last row goes.
    m_turnover->removeRow(r >= 0 ? r : m_turnover->rowCount() - 1);
}

} // namespace velmora
