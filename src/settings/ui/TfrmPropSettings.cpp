/*
 * Edits the property's settings in a modal dialog with a General tab and a Taxes and Tips tab. The
 * constructor builds both tabs, fills the state and country lists from the database, then shows
 * m_loaded, a copy of the running settings taken at construction. readValues turns the fields back
 * into a TPropSettings and stops at the first refused number. accept and offerPreset both read
 * into a copy of m_loaded, so a refusal changes nothing. Only accept writes to the store and
 * replaces the running values, and done saves the window placement however the dialog closes.
 */
#include "settings/ui/TfrmPropSettings.h"

#include "core/GuardDb.h"
#include "core/NumberText.h"
#include "core/Prompter.h"
#include "core/Translation.h"
#include "core/ui/HelpPages.h"
#include "settings/ui/FormPlacementUi.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QVBoxLayout>

namespace velmora {

namespace {

// Creates a line edit owned by parent and gives it an object name built from the UTF-8 name, so
// each field has a fixed name.
QLineEdit* lineEdit(const char* name, QWidget* parent)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromUtf8(name));
    return e;
}

QCheckBox* checkBox(const char* name, const QString& caption, QWidget* parent)
{
    auto* c = new QCheckBox(caption, parent);
    c->setObjectName(QString::fromUtf8(name));
    return c;
}

// The validator is parented to the edit, so it is deleted with the field. Typing that would make
// the text fail the pattern is refused as it is typed.
void acceptOnly(QLineEdit* e, const QString& pattern)
{
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), e));
}

// Digits and at most one decimal point: "." or this workstation's own.
void acceptDecimal(QLineEdit* e)
{
    // The locale's point is escaped so it is taken literally in the pattern. With a decimal point
    // of ",", the pattern becomes "[0-9]*([.]|,)?[0-9]*", which accepts "12.5" and "12,5" but not
    // "1.2.3". With ".", both alternatives are the same one point.
    const QString point = QRegularExpression::escape(QLocale().decimalPoint());
    acceptOnly(e, QStringLiteral("[0-9]*([.]|%1)?[0-9]*").arg(point));
}

// A rate or limit as this workstation writes numbers, without grouping.
QString numberText(double x)
{
    // Grouping is left out because acceptDecimal's pattern admits no group separator, so "1,234.5"
    // could not be typed back into the field. 'f' with FloatingPointShortest prints the fewest
    // digits that read back as the same double, never in exponent form: 8.25 gives "8.25" and 0
    // gives "0".
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(x, 'f', QLocale::FloatingPointShortest);
}

// A key that matches no item also selects nothing, because findData then returns -1.
void selectKey(QComboBox* box, int key)
{
    // A stored 0 or -1 selects nothing.
    box->setCurrentIndex(key > 0 ? box->findData(key) : -1);
}

// Returns -1 when nothing is selected, otherwise the item's data as an int. A stored 0 therefore
// comes back as -1 if the dialog is saved with no choice made.
int chosenKey(const QComboBox* box)
{
    return box->currentIndex() < 0 ? -1 : box->currentData().toInt();
}

} // namespace

TfrmPropSettings::TfrmPropSettings(const Db& db, TPropSettings& running, TBrenloMemIniFile& store,
                                   Prompter& prompter, bool showHelpButtons, QWidget* parent)
    : QDialog(parent), m_running(running), m_store(store), m_prompter(prompter), m_loaded(running)
{
    setObjectName(QStringLiteral("frmPropSettings"));
    setWindowTitle(Translate(12000, QStringLiteral("Property settings")));

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("pgcProperty"));
    m_pages->addTab(buildGeneralPage(), Translate(12001, QStringLiteral("General")));
    m_pages->addTab(buildTaxesPage(), Translate(12002, QStringLiteral("Taxes And Tips")));

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("buttons"));
    QPushButton* help =
        buttons->addButton(Translate(8275, QStringLiteral("Help")), QDialogButtonBox::HelpRole);
    help->setObjectName(QStringLiteral("btnHelp"));
    SetUpHelpButton(help, QStringLiteral("propertysettings"), showHelpButtons);
    // accepted goes to the overridden accept, which can refuse and keep the dialog open.
    connect(buttons, &QDialogButtonBox::accepted, this, &TfrmPropSettings::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TfrmPropSettings::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pages);
    layout->addWidget(buttons);

    // The lists are filled before showValues, because selectKey can only find keys of items
    // already added. The load runs through GuardDb with the dialog's prompter.
    GuardDb(m_prompter, [&] { fillPlaces(db); });
    showValues(m_loaded);
    RestoreFormPlacement(this);
    // The tab and focus are set last, after the placement is restored, so the dialog opens on
    // General with the name field focused.
    m_pages->setCurrentIndex(0);
    m_name->setFocus();
}

QWidget* TfrmPropSettings::buildGeneralPage()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("tabGeneral"));
    auto* form = new QFormLayout(page);

    m_name = lineEdit("edtName", page);
    form->addRow(Translate(12003, QStringLiteral("Property Name:")), m_name);

    auto* logoRow = new QHBoxLayout;
    m_logoPath = lineEdit("edtLogoPath", page);
    m_logoButton = new QPushButton(QStringLiteral("..."), page);
    m_logoButton->setObjectName(QStringLiteral("btnLogo"));
    m_logoButton->setMaximumWidth(40);
    logoRow->addWidget(m_logoPath);
    logoRow->addWidget(m_logoButton);
    form->addRow(Translate(12004, QStringLiteral("Property Logo Path:")), logoRow);
    m_logo = new QLabel(page);
    m_logo->setObjectName(QStringLiteral("imgLogo"));
    m_logo->setFixedSize(200, 80);
    m_logo->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    form->addRow(Translate(12005, QStringLiteral("Preview:")), m_logo);
    connect(m_logoButton, &QPushButton::clicked, this, &TfrmPropSettings::chooseLogo);

    m_adr = lineEdit("edtAdr", page);
    form->addRow(Translate(12006, QStringLiteral("Property Address:")), m_adr);
    m_zip = lineEdit("edtZIP", page);
    form->addRow(Translate(12007, QStringLiteral("Property ZIP:")), m_zip);
    m_city = lineEdit("edtCity", page);
    form->addRow(Translate(12008, QStringLiteral("Property City:")), m_city);
    m_state = new QComboBox(page);
    m_state->setObjectName(QStringLiteral("cmbState"));
    // The dialog filters the keys of both lists so that Delete can clear the choice; see
    // eventFilter.
    m_state->installEventFilter(this);
    form->addRow(Translate(12009, QStringLiteral("State (USA and Canada):")), m_state);
    m_country = new QComboBox(page);
    m_country->setObjectName(QStringLiteral("cmbCountry"));
    m_country->installEventFilter(this);
    form->addRow(Translate(12010, QStringLiteral("Property Country:")), m_country);
    // activated is emitted only for a choice made by the user, not for setCurrentIndex. When
    // showValues selects the stored state and country, no preset is offered and the stored
    // denominations are kept.
    connect(m_country, &QComboBox::activated, this, &TfrmPropSettings::countryChosen);
    connect(m_state, &QComboBox::activated, this, &TfrmPropSettings::stateChosen);
    m_phone = lineEdit("edtPhone", page);
    form->addRow(Translate(12011, QStringLiteral("Property Phone:")), m_phone);
    m_fax = lineEdit("edtFax", page);
    form->addRow(Translate(12012, QStringLiteral("Property Fax:")), m_fax);

    m_currencySign = lineEdit("edtCurrencySign", page);
    form->addRow(Translate(12013, QStringLiteral("Currency Sign:")), m_currencySign);
    m_currencyAlign = new QComboBox(page);
    m_currencyAlign->setObjectName(QStringLiteral("cmbCurrencyAlign"));
    // Index 0 is Right and 1 is Left. showValues and readValues map CurrencyAlign 1 to Left and
    // any other value to Right.
    m_currencyAlign->addItems(
        {Translate(12015, QStringLiteral("Right")), Translate(12016, QStringLiteral("Left"))});
    form->addRow(Translate(12014, QStringLiteral("Currency Align:")), m_currencyAlign);
    m_currencyFormat = lineEdit("edtCurrencyFormat", page);
    // Only '#', ',', '.' and '0' can be typed, as in "#,##0.00".
    acceptOnly(m_currencyFormat, QStringLiteral("[#,.0]*"));
    form->addRow(Translate(12017, QStringLiteral("Currency Format:")), m_currencyFormat);
    m_denominations = lineEdit("edtCurrencyDenominations", page);
    // Digits, points and semicolons, as in "0.01;0.05;1;5".
    acceptOnly(m_denominations, QStringLiteral("[0-9.;]*"));
    form->addRow(Translate(12018, QStringLiteral("Currency Denominations")), m_denominations);
    m_secondSign = lineEdit("edtSecondCurrencySign", page);
    form->addRow(Translate(12019, QStringLiteral("Second Currency Sign:")), m_secondSign);
    m_secondRate = lineEdit("edtSecondCurrencyRate", page);
    acceptDecimal(m_secondRate);
    form->addRow(Translate(12020, QStringLiteral("Second Currency Rate:")), m_secondRate);
    m_taxRateFormat = lineEdit("edtTaxRateFormat", page);
    acceptOnly(m_taxRateFormat, QStringLiteral("[#,.0]*"));
    form->addRow(Translate(12021, QStringLiteral("Tax Rate Format:")), m_taxRateFormat);
    return page;
}

QWidget* TfrmPropSettings::buildTaxesPage()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("tabTaxes"));
    auto* layout = new QVBoxLayout(page);
    auto* hint = new QLabel(
        Translate(12022, QStringLiteral("Set corresponding to your state or country sales tax rate and tips. "
                                        "If you don't use sales tax or tips uncheck calculate sales tax  or "
                                        "service charge fields.")),
        page);
    hint->setWordWrap(true);
    layout->addWidget(hint);

    const QString switchCaptions[4] = {Translate(12023, QStringLiteral("Calculate sales tax")),
                                       Translate(12026, QStringLiteral("Calculate state/province tax")),
                                       Translate(12029, QStringLiteral("Calculate tax 3")),
                                       Translate(12030, QStringLiteral("Calculate tax 4"))};
    // Builds four tax blocks. Tax 1's names have no suffix (chkCalcTax, edtTaxName), but its panel
    // is pnlTax1. Taxes 2 to 4 take the suffixes 2 to 4.
    for (int k = 0; k < 4; ++k) {
        const QString n = k == 0 ? QString() : QString::number(k + 1);
        m_calcTax[k] = new QCheckBox(switchCaptions[k], page);
        m_calcTax[k]->setObjectName(QStringLiteral("chkCalcTax") + n);
        layout->addWidget(m_calcTax[k]);
        auto* panel = new QWidget(page);
        panel->setObjectName(QStringLiteral("pnlTax") + (k == 0 ? QStringLiteral("1") : n));
        auto* form = new QFormLayout(panel);
        form->setContentsMargins(20, 0, 0, 0);
        m_taxName[k] = new QLineEdit(panel);
        m_taxName[k]->setObjectName(QStringLiteral("edtTaxName") + n);
        form->addRow(Translate(12024, QStringLiteral("Tax Name:")), m_taxName[k]);
        m_taxRate[k] = new QLineEdit(panel);
        m_taxRate[k]->setObjectName(QStringLiteral("edtTaxRate") + n);
        acceptDecimal(m_taxRate[k]);
        form->addRow(Translate(12025, QStringLiteral("Tax rate, %")), m_taxRate[k]);
        // Only tax 2 has a formula. The item's index is what is stored in TaxFormula2, so
        // reordering these items changes the meaning of stored settings.
        if (k == 1) {
            m_formula2 = new QComboBox(panel);
            m_formula2->setObjectName(QStringLiteral("cmbTaxFormula2"));
            m_formula2->addItems({QStringLiteral("SubTotal*TaxRate2"),
                                  QStringLiteral("(SubTotal+TaxTotal1)*TaxRate2"), QStringLiteral("Flat Tax"),
                                  QStringLiteral("TaxTotal1*TaxRate2"), QStringLiteral("SubTotal")});
            form->addRow(Translate(12027, QStringLiteral("Calc formula:")), m_formula2);
        }
        // Taxes 2 to 4 get an exemption limit and a panel that updateVisibility hides when the tax
        // is unchecked. For tax 1 both array slots stay null, and showTaxes and readValues skip
        // them.
        if (k > 0) {
            m_exemLimit[k] = new QLineEdit(panel);
            m_exemLimit[k]->setObjectName(QStringLiteral("edtExemLimit") + n);
            acceptDecimal(m_exemLimit[k]);
            form->addRow(Translate(12028, QStringLiteral("Exemption limit")), m_exemLimit[k]);
            m_taxPanel[k] = panel;
        }
        layout->addWidget(panel);
        // toggled is emitted only when the state changes, so nothing calls updateVisibility while
        // the page is being built. That matters because updateVisibility uses widgets created
        // later in this method.
        connect(m_calcTax[k], &QCheckBox::toggled, this, &TfrmPropSettings::updateVisibility);
    }
    m_included = checkBox("chkTaxesAreIncluded",
                          Translate(12031, QStringLiteral("Taxes are included into prices")), page);
    layout->addWidget(m_included);
    m_onSubtotal = checkBox("chkIncludedOnSubtotal",
                            Translate(12032, QStringLiteral("Included tax is based on subtotal")), page);
    layout->addWidget(m_onSubtotal);

    m_calcTips =
        checkBox("chkCalcTips", Translate(12033, QStringLiteral("Calculate service charge (tips)")), page);
    layout->addWidget(m_calcTips);
    auto* tipsForm = new QFormLayout;
    tipsForm->setContentsMargins(20, 0, 0, 0);
    m_tipsName = lineEdit("edtTipsName", page);
    tipsForm->addRow(Translate(12034, QStringLiteral("Tips Name:")), m_tipsName);
    m_tipsMethod = new QComboBox(page);
    m_tipsMethod->setObjectName(QStringLiteral("cmbTipsCalcMethod"));
    m_tipsMethod->addItems(
        {Translate(12036, QStringLiteral("Automatic")), Translate(12037, QStringLiteral("Manual"))});
    tipsForm->addRow(Translate(12035, QStringLiteral("Tips calculation method")), m_tipsMethod);
    layout->addLayout(tipsForm);
    // The tips rate, limit, VAT ID and the two tip flags share one panel, which updateVisibility
    // shows only for the Automatic method.
    m_tipsDetails = new QWidget(page);
    m_tipsDetails->setObjectName(QStringLiteral("pnlTipsDetails"));
    auto* details = new QFormLayout(m_tipsDetails);
    details->setContentsMargins(20, 0, 0, 0);
    m_tipsRate = lineEdit("edtTipsRate", m_tipsDetails);
    acceptDecimal(m_tipsRate);
    details->addRow(Translate(12038, QStringLiteral("Tips rate, %")), m_tipsRate);
    m_tipsLimit = lineEdit("edtTipsExemLimit", m_tipsDetails);
    acceptDecimal(m_tipsLimit);
    details->addRow(Translate(12028, QStringLiteral("Exemption limit")), m_tipsLimit);
    m_tipsVatId = lineEdit("edtTipsVATID", m_tipsDetails);
    // Only digits can be typed. readValues converts the text with toInt, so an empty field is
    // stored as 0.
    acceptOnly(m_tipsVatId, QStringLiteral("[0-9]*"));
    details->addRow(Translate(12039, QStringLiteral("VAT ID")), m_tipsVatId);
    m_tipsTaxable =
        checkBox("chkTipsAreTaxable", Translate(12040, QStringLiteral("Tips are taxable")), m_tipsDetails);
    details->addRow(m_tipsTaxable);
    m_tipsDiscountable = checkBox("chkTipsAreDiscountable",
                                  Translate(12041, QStringLiteral("Tips are discountable")), m_tipsDetails);
    details->addRow(m_tipsDiscountable);
    layout->addWidget(m_tipsDetails);
    layout->addStretch();
    connect(m_calcTips, &QCheckBox::toggled, this, &TfrmPropSettings::updateVisibility);
    // The method is watched too, because the details panel depends on it and not on the tips box.
    connect(m_tipsMethod, &QComboBox::currentIndexChanged, this, &TfrmPropSettings::updateVisibility);
    return page;
}

void TfrmPropSettings::fillPlaces(const Db& db)
{
    // Each state and country item carries its id as item data, which is what selectKey looks up
    // and chosenKey returns.
    for (const PlaceChoice& c : LoadStateChoices(db))
        m_state->addItem(c.name, c.id);
    for (const PlaceChoice& c : LoadCountryChoices(db))
        m_country->addItem(c.name, c.id);
}

void TfrmPropSettings::showValues(const TPropSettings& s)
{
    m_name->setText(s.Name);
    m_logoPath->setText(s.LogoPath);
    // A path to a missing file is kept but shows no preview. A file that exists but does not load
    // as a picture has its path cleared, so saving will not keep it.
    if (!s.LogoPath.isEmpty() && QFileInfo::exists(s.LogoPath) && !showLogo(s.LogoPath)) m_logoPath->clear();
    m_adr->setText(s.Adr);
    m_zip->setText(s.ZIP);
    m_city->setText(s.City);
    selectKey(m_state, s.StateId);
    selectKey(m_country, s.CountryId);
    m_phone->setText(s.Phone);
    m_fax->setText(s.Fax);
    m_currencySign->setText(s.CurrencySign);
    m_currencyAlign->setCurrentIndex(s.CurrencyAlign == 1 ? 1 : 0);
    m_currencyFormat->setText(s.CurrencyFormat);
    m_denominations->setText(s.CurrencyDenominations);
    m_secondSign->setText(s.SecondCurrencySign);
    m_secondRate->setText(numberText(s.SecondCurrencyRate));
    m_taxRateFormat->setText(s.TaxRateFormat);
    showTaxes(s);
}

void TfrmPropSettings::showTaxes(const TPropSettings& s)
{
    // Index k of each array is tax k+1. Tax 1 has no limit field, so its 0 entry is never shown.
    const bool on[4] = {s.CalcTax, s.CalcTax2, s.CalcTax3, s.CalcTax4};
    const QString names[4] = {s.TaxName, s.TaxName2, s.TaxName3, s.TaxName4};
    const double rates[4] = {s.TaxRate, s.TaxRate2, s.TaxRate3, s.TaxRate4};
    const double limits[4] = {0, s.ExemLimit2, s.ExemLimit3, s.ExemLimit4};
    for (int k = 0; k < 4; ++k) {
        m_calcTax[k]->setChecked(on[k]);
        m_taxName[k]->setText(names[k]);
        m_taxRate[k]->setText(numberText(rates[k]));
        if (m_exemLimit[k]) m_exemLimit[k]->setText(numberText(limits[k]));
    }
    // A TaxFormula2 outside the list, such as -1 or 7, shows the first formula.
    m_formula2->setCurrentIndex(s.TaxFormula2 >= 0 && s.TaxFormula2 < m_formula2->count() ? s.TaxFormula2
                                                                                          : 0);
    m_included->setChecked(s.TaxesAreIncluded);
    m_onSubtotal->setChecked(s.IncludedOnSubtotal);
    m_calcTips->setChecked(s.CalcTips);
    m_tipsName->setText(s.TipsName);
    // TipsCalcMethod 1 selects Manual, and any other value selects Automatic.
    m_tipsMethod->setCurrentIndex(s.TipsCalcMethod == 1 ? 1 : 0);
    m_tipsRate->setText(numberText(s.TipsRate));
    m_tipsLimit->setText(numberText(s.TipsExemLimit));
    // The number is always written out, so a stored 0 shows as "0", not as an empty field.
    m_tipsVatId->setText(QString::number(s.TipsVATID));
    m_tipsTaxable->setChecked(s.TipsAreTaxable);
    m_tipsDiscountable->setChecked(s.TipsAreDiscountable);
    // The checkboxes emit toggled only when their state changes, so this call sets the panels and
    // enabled fields even when every box kept its state.
    updateVisibility();
}

bool TfrmPropSettings::readValues(TPropSettings& s)
{
    // A refused number keeps the window open on the field, with everything typed still there.
    auto number = [&](QLineEdit* field, const QString& caption, double& out) {
        // Each number must be at least 0 and may be left empty, which stores 0. An empty tips
        // rate, for example, reads as 0.
        NumberRule rule;
        rule.min = 0;
        rule.allowEmpty = true;
        const ParsedNumber n = ParseNumber(field->text(), caption, rule);
        if (!n.ok) {
            m_prompter.error(n.error);
            // Shows the Taxes tab when the field lies on it, otherwise General, so the focused
            // field can be seen.
            m_pages->setCurrentIndex(m_pages->widget(1)->isAncestorOf(field) ? 1 : 0);
            field->setFocus();
            return false;
        }
        out = n.empty ? 0 : n.value;
        return true;
    };
    // Fields are copied in order and the first refused number returns at once, so s may be left
    // partly filled. Both callers pass a copy and drop it on false.
    s.Name = m_name->text();
    s.LogoPath = m_logoPath->text();
    s.Adr = m_adr->text();
    s.ZIP = m_zip->text();
    s.City = m_city->text();
    s.StateId = chosenKey(m_state);
    s.CountryId = chosenKey(m_country);
    s.Phone = m_phone->text();
    s.Fax = m_fax->text();
    s.CurrencySign = m_currencySign->text();
    s.CurrencyAlign = m_currencyAlign->currentIndex() == 1 ? 1 : 0;
    s.CurrencyFormat = m_currencyFormat->text();
    s.CurrencyDenominations = m_denominations->text();
    s.SecondCurrencySign = m_secondSign->text();
    if (!number(m_secondRate, Translate(12019, QStringLiteral("Second Currency Rate:")),
                s.SecondCurrencyRate))
        return false;
    s.TaxRateFormat = m_taxRateFormat->text();

    // These pointer arrays mirror the value arrays in showTaxes. limits[0] is null, so tax 1,
    // which has no limit field, is skipped.
    bool* on[4] = {&s.CalcTax, &s.CalcTax2, &s.CalcTax3, &s.CalcTax4};
    QString* names[4] = {&s.TaxName, &s.TaxName2, &s.TaxName3, &s.TaxName4};
    double* rates[4] = {&s.TaxRate, &s.TaxRate2, &s.TaxRate3, &s.TaxRate4};
    double* limits[4] = {nullptr, &s.ExemLimit2, &s.ExemLimit3, &s.ExemLimit4};
    for (int k = 0; k < 4; ++k) {
        *on[k] = m_calcTax[k]->isChecked();
        *names[k] = m_taxName[k]->text();
        // All four rates share one caption, so the refusal text is the same for each tax; the
        // focus shows which field was refused.
        if (!number(m_taxRate[k], Translate(12025, QStringLiteral("Tax rate, %")), *rates[k])) return false;
        if (limits[k] &&
            !number(m_exemLimit[k], Translate(12028, QStringLiteral("Exemption limit")), *limits[k]))
            return false;
    }
    s.TaxFormula2 = m_formula2->currentIndex();
    s.TaxesAreIncluded = m_included->isChecked();
    s.IncludedOnSubtotal = m_onSubtotal->isChecked();
    s.CalcTips = m_calcTips->isChecked();
    s.TipsName = m_tipsName->text();
    s.TipsCalcMethod = m_tipsMethod->currentIndex();
    if (!number(m_tipsRate, Translate(12038, QStringLiteral("Tips rate, %")), s.TipsRate)) return false;
    if (!number(m_tipsLimit, Translate(12028, QStringLiteral("Exemption limit")), s.TipsExemLimit))
        return false;
    // toInt gives 0 for an empty field and for digits too large for an int.
    s.TipsVATID = m_tipsVatId->text().toInt();
    s.TipsAreTaxable = m_tipsTaxable->isChecked();
    s.TipsAreDiscountable = m_tipsDiscountable->isChecked();
    return true;
}

void TfrmPropSettings::updateVisibility()
{
    // Tax 1's fields are disabled rather than hidden when it is unchecked, while taxes 2 to 4 hide
    // their whole panel.
    const bool tax1 = m_calcTax[0]->isChecked();
    m_taxName[0]->setEnabled(tax1);
    m_taxRate[0]->setEnabled(tax1);
    for (int k = 1; k < 4; ++k)
        m_taxPanel[k]->setVisible(m_calcTax[k]->isChecked());
    const bool tips = m_calcTips->isChecked();
    m_tipsName->setEnabled(tips);
    m_tipsRate->setEnabled(tips);
    // The details panel follows only the method: it is shown for Automatic (index 0) even while
    // tips are off. In Manual it is hidden, which also hides the tips rate.
    m_tipsDetails->setVisible(m_tipsMethod->currentIndex() == 0);
}

bool TfrmPropSettings::showLogo(const QString& path)
{
    const QPixmap picture(path);
    if (picture.isNull()) {
        m_logo->clear();
        return false;
    }
    // Scales the picture to the label's fixed 200x80 box, keeping its aspect ratio. A 400x400
    // picture shows at 80x80 and a 1000x200 one at 200x40.
    m_logo->setPixmap(picture.scaled(m_logo->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    return true;
}

void TfrmPropSettings::chooseLogo()
{
    const QString current = m_logoPath->text();
    // Opens in the folder of the current path. With no path, an empty directory is passed and the
    // file dialog picks its own.
    const QString dir = current.isEmpty() ? QString() : QFileInfo(current).absolutePath();
    const QString path = m_prompter.chooseOpenFile(Translate(12004, QStringLiteral("Property Logo Path:")),
                                                   Translate(12050, QStringLiteral("Pictures")) +
                                                       QStringLiteral(" (*.png *.jpg *.jpeg *.bmp *.gif)"),
                                                   dir);
    // An empty result means the choice was cancelled, and nothing changes.
    if (path.isEmpty()) return;
    if (!showLogo(path)) {
        m_prompter.error(Translate(12051, QStringLiteral("This file is not a picture that can be shown: ")) +
                         path);
        return;
    }
    // The path field changes only after the picture has loaded and been shown.
    m_logoPath->setText(path);
}

void TfrmPropSettings::countryChosen()
{
    const int country = chosenKey(m_country);
    // The denominations are replaced each time a country is chosen, using the trimmed currency
    // sign, even when the country has no tax preset.
    m_denominations->setText(DefaultCurrencyDenominations(country, m_currencySign->text().trimmed()));
    if (const auto preset = TaxPresetForCountry(country)) offerPreset(*preset, m_country->currentText());
}

void TfrmPropSettings::stateChosen()
{
    // When the state has no preset, choosing it does nothing further.
    if (const auto preset = TaxPresetForState(chosenKey(m_state)))
        offerPreset(*preset, m_state->currentText());
}

void TfrmPropSettings::offerPreset(int preset, const QString& chosen)
{
    if (!m_prompter.yesNo(
            windowTitle(),
            Translate(12047, QStringLiteral(
                                 "Would you like to automatically setup taxes in Taxes and Tips tab for")) +
                QStringLiteral(" ") + chosen + QStringLiteral("?")))
        return;
    // Reads the current fields rather than m_loaded alone, so edits made so far are kept when the
    // preset's taxes are shown. A refused number ends here, with the preset not applied.
    TPropSettings s = m_loaded;
    if (!readValues(s)) return;
    ApplyTaxPreset(preset, s);
    // Only the Taxes tab is refreshed, and nothing is stored until OK.
    showTaxes(s);
    m_prompter.information(Translate(
        12048, QStringLiteral("Please verify now tax settings on Taxes and Tips tab.\nThen you may use "
                              "main menu - Configuration - Menu Items\nin order to select tax groups "
                              "for each menu item.")));
}

bool TfrmPropSettings::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete &&
        (watched == m_state || watched == m_country)) {
        // Delete clears the selection, so chosenKey reads -1 and -1 is stored on OK. Returning
        // true keeps the combo box from handling the key itself.
        static_cast<QComboBox*>(watched)->setCurrentIndex(-1);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmPropSettings::accept()
{
    TPropSettings edited = m_loaded;
    // On a refused number the dialog stays open and neither the store nor the running values
    // change.
    if (!readValues(edited)) return;
    // The running values are replaced by what SavePropSettings returns, not by edited itself.
    m_running = SavePropSettings(m_store, edited);
    QDialog::accept();
}

void TfrmPropSettings::done(int result)
{
    // OK, Cancel, Escape and the close button all end in done, so the placement is saved however
    // the dialog ends.
    SaveFormPlacement(this);
    QDialog::done(result);
}

} // namespace velmora
