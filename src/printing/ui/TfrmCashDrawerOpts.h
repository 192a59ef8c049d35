// The "Cash Drawer Options" window: how the drawer is connected and, for the direct methods, the
// command and its format and the serial port. OK keeps the choices only when they verify.
#pragma once

#include <QDialog>

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLineEdit;

namespace velmora {

class Prompter;
class TPOSCashDrawer;

class TfrmCashDrawerOpts : public QDialog
{
    Q_OBJECT
public:
    // deviceName: the drawer's logical device name as typed in the bill configuration.
    TfrmCashDrawerOpts(TPOSCashDrawer& drawer, const QString& deviceName, Prompter& prompter,
                       QWidget* parent = nullptr);

    void accept() override;

private:
    QString method() const;
    void methodChanged();
    TPOSCashDrawer& m_drawer;
    QString m_deviceName;
    Prompter& m_prompter;
    QButtonGroup* m_methods;
    QGroupBox* m_direct;
    QLineEdit* m_command;
    QComboBox* m_format;
    QComboBox* m_comPort;
};

} // namespace velmora
