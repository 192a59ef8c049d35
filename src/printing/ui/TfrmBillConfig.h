// "Bill Configuration" (or "Notification Printer Configuration"): the template, a read-only
// preview of the sample order as the test bill prints it, and the "frmBillConfig" keys. Save writes the bill
// printer's template to "billtemp.cfg" and its keys to the settings, or a notification
// printer's to its NPrinter row.
#pragma once

#include "core/Db.h"
#include "printing/BillSnapshot.h"
#include "settings/Prefs.h"

#include <QDialog>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;
class QDoubleSpinBox;
class QTabWidget;

namespace velmora {

class TfrmBillConfig : public QDialog
{
    Q_OBJECT
public:
    // nprinterId 0: the bill printer of this workstation.
    explicit TfrmBillConfig(int nprinterId = 0, Db db = Db(), QWidget* parent = nullptr);
    ~TfrmBillConfig() override;

    bool isNotificationPrinter() const { return m_nprinterId != 0; }
    // Writes the template and the keys; false (after telling the user) when that failed.
    bool save();
    void refreshPreview();
    TBillConfig configFromWidgets() const;
    // Prints the sample order with the template and settings as they are in the window (saved or
    // not), on the workstation's bill printer and drawer.
    bool printTestBill();
    // "Open": the drawer with the device name typed here, whether or not the drawer is in use yet.
    bool openDrawer();
    // "Details...": the cash drawer options of the workstation's drawer.
    void showDrawerOptions();

private:
    void buildTemplateTabs();
    void buildPrinterTab();
    void buildDrawerTab();
    void buildParametersTab();
    void buildAdvancedTab();
    void loadWidgets(const TBillConfig& c);
    // The order that the preview shows and the test bill prints.
    BillSnapshot sampleOrder() const;

    int m_nprinterId;
    Db m_db;
    TBillConfig m_loaded;
    struct Fields; // the widgets of the keys, by member of TBillConfig
    std::unique_ptr<Fields> m_fields;
    QTabWidget* m_tabs;
    QPlainTextEdit* m_template;
    QPlainTextEdit* m_preview;
    QComboBox* m_printerType = nullptr;
    QComboBox* m_drawerMode = nullptr;
};

} // namespace velmora
