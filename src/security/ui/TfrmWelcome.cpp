/*
 * Shows the first-start message with a "Don't show this message again" check box, an OK button and
 * a Help button. The box starts from the stored welcomeDontShow value, and each toggle writes it
 * through the settings at once. OK only accepts the dialog; closing it writes nothing further.
 */
#include "security/ui/TfrmWelcome.h"

#include "core/Translation.h"
#include "core/ui/HelpPages.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace velmora {

TfrmWelcome::TfrmWelcome(LoginSettings& settings, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmWelcome"));
    setWindowTitle(Translate(8280, QStringLiteral("Welcome")));
    auto* text = new QLabel(
        Translate(8281,
                  QStringLiteral(
                      "Welcome to Velmora!\n\n"
                      "To begin, log in with the user name \"admin\" and the initial password \"admin\".\n\n"
                      "Then define your workers (Configuration, Workers...) and change the administrator's "
                      "password before anyone else uses the program.")),
        this);
    text->setObjectName(QStringLiteral("lbWelcome"));
    text->setWordWrap(true);
    auto* dontShow = new QCheckBox(Translate(8282, QStringLiteral("Don't show this message again.")), this);
    dontShow->setObjectName(QStringLiteral("cbDontShow"));
    dontShow->setChecked(settings.read().welcomeDontShow);
    auto* ok = new QPushButton(Translate(8273, QStringLiteral("OK")), this);
    ok->setObjectName(QStringLiteral("btOK"));
    ok->setDefault(true);
    auto* help = new QPushButton(Translate(8275, QStringLiteral("Help")), this);
    help->setObjectName(QStringLiteral("btHelp"));
    // The Help button opens the "msgfirststart" page and follows the same showHelpButtons setting
    // as the login window.
    SetUpHelpButton(help, QStringLiteral("msgfirststart"), settings.read().showHelpButtons);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(dontShow);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(help);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(text);
    lay->addLayout(buttons);
    setMinimumWidth(420);

    // The choice is kept at once, not when the window closes.
    connect(dontShow, &QCheckBox::toggled, this, [&settings](bool on) { settings.writeWelcomeDontShow(on); });
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

} // namespace velmora
