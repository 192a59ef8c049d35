/*
 * Builds the cash drawer options dialog over a drawer owned by the caller. Three radio buttons
 * pick the connection method, and a group holds the command text, its format and the serial port.
 * The constructor fills the widgets from the drawer's current fields, mapping each stored string
 * to an index through kMethods and kFormats. methodChanged then enables only the parts the chosen
 * method uses. On OK, accept tries the choices on a scratch drawer and copies them back into the
 * caller's drawer, then saves its settings, only when they verify; otherwise the dialog stays
 * open.
 */
#include "printing/ui/TfrmCashDrawerOpts.h"

#include "core/Prompter.h"
#include "core/Translation.h"
#include "devices/PortChoices.h"
#include "printing/TPOSCashDrawer.h"
#include "settings/Prefs.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace velmora {

namespace {
// The order matches the radio button ids 0 to 2, so an id indexes this list, and these strings are
// what ConMethod holds.
const QStringList kMethods = {QStringLiteral("opos"), QStringLiteral("com"), QStringLiteral("winprinter")};
// The order matches the items of the format combo, so its current index converts straight to the
// stored string and back.
const QStringList kFormats = {QStringLiteral("dec"), QStringLiteral("hex"), QStringLiteral("ansi")};
} // namespace

TfrmCashDrawerOpts::TfrmCashDrawerOpts(TPOSCashDrawer& drawer, const QString& deviceName, Prompter& prompter,
                                       QWidget* parent)
    : QDialog(parent), m_drawer(drawer), m_deviceName(deviceName), m_prompter(prompter)
{
    setObjectName(QStringLiteral("frmCashDrawerOpts"));
    setWindowTitle(Translate(9530, QStringLiteral("Cash Drawer Options")));

    auto* methodBox =
        new QGroupBox(Translate(9531, QStringLiteral("Select Cash Drawer connection method")), this);
    auto* methodLayout = new QVBoxLayout(methodBox);
    m_methods = new QButtonGroup(this);
    const QStringList captions = {Translate(9532, QStringLiteral("OPOS Driver")),
                                  Translate(9533, QStringLiteral("Direct connection via COM port")),
                                  Translate(9534, QStringLiteral("Direct connection to Printer"))};
    const QStringList names = {QStringLiteral("rbOpos"), QStringLiteral("rbCom"),
                               QStringLiteral("rbPrinter")};
    for (int i = 0; i < captions.size(); ++i) {
        auto* rb = new QRadioButton(captions.at(i), methodBox);
        rb->setObjectName(names.at(i));
        // The id is the index into kMethods, which lets method() turn checkedId into a method name
        // without a lookup table.
        m_methods->addButton(rb, i);
        methodLayout->addWidget(rb);
    }

    m_direct = new QGroupBox(this);
    auto* form = new QFormLayout(m_direct);
    m_command = new QLineEdit(m_drawer.CommandText, m_direct);
    m_command->setObjectName(QStringLiteral("edCommand"));
    form->addRow(Translate(9535, QStringLiteral("Command to send to cash drawer")), m_command);
    m_format = new QComboBox(m_direct);
    m_format->setObjectName(QStringLiteral("cbFormat"));
    m_format->addItems({Translate(9536, QStringLiteral("Decimal")),
                        Translate(9537, QStringLiteral("Hexadecimal")),
                        Translate(9538, QStringLiteral("ANSI"))});
    form->addRow(Translate(9539, QStringLiteral("Command format")), m_format);
    m_comPort = new QComboBox(m_direct);
    m_comPort->setObjectName(QStringLiteral("cbComPort"));
    // The COMn names with the device each opens here, then this machine's own ports.
    for (const PortChoice& p : SerialPortChoices(AppDeviceConfig(), 9))
        m_comPort->addItem(p.label, p.name);
    form->addRow(Translate(9540, QStringLiteral("COM port")), m_comPort);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("buttons"));
    connect(buttons, &QDialogButtonBox::accepted, this, &TfrmCashDrawerOpts::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TfrmCashDrawerOpts::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(methodBox);
    layout->addWidget(m_direct);
    layout->addWidget(buttons);

    // The stored method is matched without surrounding spaces and case, so " COM " finds "com" at
    // index 1; an unknown or empty value falls back to button 0, OPOS.
    const qsizetype method = kMethods.indexOf(m_drawer.ConMethod.trimmed().toLower());
    m_methods->button(method < 0 ? 0 : int(method))->setChecked(true);
    const qsizetype format = kFormats.indexOf(m_drawer.CommandFormat.trimmed().toLower());
    // An unknown or empty format falls back to index 1, hexadecimal.
    m_format->setCurrentIndex(format < 0 ? 1 : int(format));
    // The port is found by item data, the port name, first as stored and then upper-cased, so
    // "com3" still finds "COM3"; when neither matches, the first entry is shown.
    int port = m_comPort->findData(m_drawer.ComPort.trimmed());
    if (port < 0) port = m_comPort->findData(m_drawer.ComPort.trimmed().toUpper());
    m_comPort->setCurrentIndex(port < 0 ? 0 : port);
    // The handler sets the enabled state, and the explicit call below applies it for the starting
    // method, since checking a button above happened before this connection.
    connect(m_methods, &QButtonGroup::idToggled, this, &TfrmCashDrawerOpts::methodChanged);
    methodChanged();
}

QString TfrmCashDrawerOpts::method() const
{
    // checkedId is -1 when no button is checked; qMax turns that into 0, so the method then reads
    // as "opos".
    return kMethods.value(qMax(0, m_methods->checkedId()));
}

void TfrmCashDrawerOpts::methodChanged()
{
    const QString m = method();
    // OPOS uses none of the direct fields, the printer method uses the command and format, and
    // only the COM method also needs the port.
    m_direct->setEnabled(m != QLatin1String("opos"));
    m_comPort->setEnabled(m == QLatin1String("com"));
}

void TfrmCashDrawerOpts::accept()
{
    // The choices are tried on a scratch drawer, so a wrong command never replaces a working one.
    TPOSCashDrawer trial;
    trial.ConMethod = method();
    trial.CommandText = m_command->text();
    // With no format selected, value() gives an empty string rather than reading out of range.
    trial.CommandFormat = kFormats.value(m_format->currentIndex());
    trial.ComPort = m_comPort->currentData().toString();
    // The device name comes from the bill configuration window, not from the drawer, so the check
    // uses the name typed there even if it is not saved yet.
    trial.LDN = m_deviceName;
    // A bad command has been named already: one message, not two.
    if (const auto verdict = trial.verifySettings(m_prompter); verdict != TPOSCashDrawer::Verdict::Valid) {
        if (verdict != TPOSCashDrawer::Verdict::BadCommand)
            m_prompter.error(
                Translate(9541, QStringLiteral("Error in Cash Drawer setup. Please correct Params.")));
        return;
    }
    // Only the four chosen fields are copied; the drawer's own LDN is left unchanged.
    m_drawer.ConMethod = trial.ConMethod;
    m_drawer.CommandText = trial.CommandText;
    m_drawer.CommandFormat = trial.CommandFormat;
    m_drawer.ComPort = trial.ComPort;
    // The settings are written before the dialog closes, so a later failure to close cannot leave
    // the drawer changed but unsaved.
    m_drawer.saveSettings(Globals().CashDrawer);
    QDialog::accept();
}

} // namespace velmora
