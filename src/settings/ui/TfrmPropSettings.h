// The "Property settings" window: the property's name, logo and address, the currency, and the
// taxes and service charge. Nothing is stored before OK; OK stores the keys and replaces the
// values in force.
#pragma once

#include "settings/PropSettings.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QWidget;

namespace velmora {

class Db;
class Prompter;

class TfrmPropSettings : public QDialog
{
    Q_OBJECT
public:
    // running: the values in force, replaced on OK; store: the settings store the keys go to.
    TfrmPropSettings(const Db& db, TPropSettings& running, TBrenloMemIniFile& store, Prompter& prompter,
                     bool showHelpButtons, QWidget* parent = nullptr);

    void accept() override;
    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildGeneralPage();
    QWidget* buildTaxesPage();
    void fillPlaces(const Db& db);
    void showValues(const TPropSettings& s);
    void showTaxes(const TPropSettings& s);
    // The values of the fields; false (with the refusal shown) when a number is not one.
    bool readValues(TPropSettings& s);
    void updateVisibility();
    void chooseLogo();
    bool showLogo(const QString& path);
    void countryChosen();
    void stateChosen();
    void offerPreset(int preset, const QString& chosen);

    TPropSettings& m_running;
    TBrenloMemIniFile& m_store;
    Prompter& m_prompter;
    TPropSettings m_loaded;

    QTabWidget* m_pages = nullptr;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_logoPath = nullptr;
    QPushButton* m_logoButton = nullptr;
    QLabel* m_logo = nullptr;
    QLineEdit* m_adr = nullptr;
    QLineEdit* m_zip = nullptr;
    QLineEdit* m_city = nullptr;
    QComboBox* m_state = nullptr;
    QComboBox* m_country = nullptr;
    QLineEdit* m_phone = nullptr;
    QLineEdit* m_fax = nullptr;
    QLineEdit* m_currencySign = nullptr;
    QComboBox* m_currencyAlign = nullptr;
    QLineEdit* m_currencyFormat = nullptr;
    QLineEdit* m_denominations = nullptr;
    QLineEdit* m_secondSign = nullptr;
    QLineEdit* m_secondRate = nullptr;
    QLineEdit* m_taxRateFormat = nullptr;

    QCheckBox* m_calcTax[4] = {};
    QLineEdit* m_taxName[4] = {};
    QLineEdit* m_taxRate[4] = {};
    QLineEdit* m_exemLimit[4] = {}; // none for tax 1
    QWidget* m_taxPanel[4] = {};    // none for tax 1
    QComboBox* m_formula2 = nullptr;
    QCheckBox* m_included = nullptr;
    QCheckBox* m_onSubtotal = nullptr;
    QCheckBox* m_calcTips = nullptr;
    QLineEdit* m_tipsName = nullptr;
    QComboBox* m_tipsMethod = nullptr;
    QWidget* m_tipsDetails = nullptr;
    QLineEdit* m_tipsRate = nullptr;
    QLineEdit* m_tipsLimit = nullptr;
    QLineEdit* m_tipsVatId = nullptr;
    QCheckBox* m_tipsTaxable = nullptr;
    QCheckBox* m_tipsDiscountable = nullptr;
};

} // namespace velmora
