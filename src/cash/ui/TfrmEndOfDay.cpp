/*
 * Shows the end-of-day steps as three check boxes preset from the given defaults. The backup box
 * and the upload box are shown only when the settings allow them. After OK, choices() reads the
 * boxes back, and a hidden box yields false whatever its preset, so a step the settings hide is
 * never requested. ChooseEndOfDaySteps builds the dialog, runs it and reads the choices, returning
 * nothing on cancel.
 */
#include "cash/ui/TfrmEndOfDay.h"

#include "core/Translation.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace velmora {

TfrmEndOfDay::TfrmEndOfDay(const EndOfDaySettings& settings, const EndOfDayChoices& defaults, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmEndOfDay"));
    setWindowTitle(Translate(18580, QStringLiteral("End of Day Process")));
    // The Z-Out box has no visibility setting and is shown in every case.
    m_zout = new QCheckBox(
        Translate(18581, QStringLiteral("Run Z-Out Restaurant Close Report for all workstations")), this);
    m_zout->setObjectName(QStringLiteral("chkZOut"));
    m_zout->setChecked(defaults.runZOut);
    m_backup = new QCheckBox(Translate(18582, QStringLiteral("Backup data")), this);
    m_backup->setObjectName(QStringLiteral("chkBackup"));
    m_backup->setChecked(defaults.backup);
    // The box is hidden after it is checked, so a hidden box can still hold true from the
    // defaults; choices() masks that.
    m_backup->setVisible(settings.showBackupDataOption);
    m_upload = new QCheckBox(Translate(18583, QStringLiteral("Upload sales data on remote server")), this);
    m_upload->setObjectName(QStringLiteral("chkUpload"));
    m_upload->setChecked(defaults.upload);
    m_upload->setVisible(settings.showUploadSalesDataOption);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("btnOK"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_zout);
    layout->addWidget(m_backup);
    layout->addWidget(m_upload);
    layout->addStretch(1);
    layout->addWidget(buttons);
    // OK gets the focus so that Enter accepts the steps as shown.
    buttons->button(QDialogButtonBox::Ok)->setFocus();
}

EndOfDayChoices TfrmEndOfDay::choices() const
{
    // isHidden is used, not isVisible. By the time choices() runs after exec, the dialog is closed
    // and isVisible is false for every box. isHidden reflects only the explicit setVisible(false)
    // from the settings.
    return EndOfDayChoices{m_zout->isChecked(), !m_backup->isHidden() && m_backup->isChecked(),
                           !m_upload->isHidden() && m_upload->isChecked()};
}

std::optional<EndOfDayChoices> ChooseEndOfDaySteps(const EndOfDaySettings& settings,
                                                   const EndOfDayChoices& defaults, QWidget* parent)
{
    TfrmEndOfDay dialog(settings, defaults, parent);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    // The boxes are read after exec returns, while the dialog object still exists.
    return dialog.choices();
}

} // namespace velmora
