/*
 * Builds the login dialog and sends every way of identifying (the OK button, a scanned barcode, a
 * swiped card) into identify. identify passes the descriptor and an IdentifyRequest to
 * LoginFlow::attempt and moves the focus according to the outcome. The options are read once, at
 * construction, from the flow's settings; they decide which fields show, whether the database
 * panel opens, and where the window goes on its first show. done drops the device listeners and
 * writes the collapsed state, user name and position back. RunLogin wraps the dialog, records the
 * result in LogOn and completes the login on success.
 */
#include "security/ui/TfrmLogin.h"

#include "core/Translation.h"
#include "core/ui/HelpPages.h"
#include "security/LogOn.h"
#include "security/ui/DescriptorEdit.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace velmora {

// m_options is held by value, so settings written while the window is open do not change how it
// behaves.
TfrmLogin::TfrmLogin(LoginFlow& flow, bool relogin, QWidget* parent)
    : QDialog(parent), m_flow(flow), m_options(flow.settings().read()), m_relogin(relogin)
{
    setObjectName(QStringLiteral("frmLogin"));
    setWindowTitle(Translate(8270, QStringLiteral("Login")));

    m_userLabel = new QLabel(Translate(8271, QStringLiteral("User Name:")), this);
    m_user = new QLineEdit(this);
    m_user->setObjectName(QStringLiteral("edUserName"));
    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("edPassword"));
    m_password->setEchoMode(QLineEdit::Password);
    m_more = new QWidget(this);
    m_more->setObjectName(QStringLiteral("pnlMore"));
    m_database = new DescriptorEdit(m_more);
    m_database->setObjectName(QStringLiteral("edDatabase"));
    m_database->setMinimumWidth(320);
    auto* moreLay = new QFormLayout(m_more);
    moreLay->setContentsMargins(0, 0, 0, 0);
    moreLay->addRow(Translate(8272, QStringLiteral("Database:")), m_database);

    m_ok = new QPushButton(Translate(8273, QStringLiteral("OK")), this);
    m_ok->setObjectName(QStringLiteral("btOK"));
    m_ok->setDefault(true);
    auto* cancel = new QPushButton(Translate(8274, QStringLiteral("Cancel")), this);
    cancel->setObjectName(QStringLiteral("btCancel"));
    m_moreButton = new QPushButton(this);
    m_moreButton->setObjectName(QStringLiteral("btMore"));
    m_help = new QPushButton(Translate(8275, QStringLiteral("Help")), this);
    m_help->setObjectName(QStringLiteral("btHelp"));

    auto* form = new QFormLayout;
    form->addRow(m_userLabel, m_user);
    form->addRow(Translate(8277, QStringLiteral("Password:")), m_password);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_moreButton);
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(cancel);
    buttons->addWidget(m_help);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(form);
    lay->addWidget(m_more);
    lay->addLayout(buttons);
    // With a fixed size constraint the dialog follows its content, so hiding or showing m_more
    // through setExpanded shrinks or grows the window.
    lay->setSizeConstraint(QLayout::SetFixedSize);

    connect(m_ok, &QPushButton::clicked, this, [this] { identify(LoginMode::Typed); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_moreButton, &QPushButton::clicked, this, [this] { setExpanded(!m_expanded); });
    connect(m_user, &QLineEdit::textChanged, this, &TfrmLogin::userNameChanged);

    // A route exists only when its option is set; both are held in scoped members that done
    // resets.
    if (m_options.barcodeLogin)
        m_barcodeRoute.reset(CardDevices().addBarcodeListener(
            [this](const QString& text) { identify(LoginMode::Barcode, text); }));
    if (m_options.swipeLogin)
        m_cardRoute.reset(CardDevices().addCardListener(
            [this](const CardTracks& card) { identify(LoginMode::SwipeCard, CardHash(card)); }));
    SetUpHelpButton(m_help, QStringLiteral("login"), m_options.showHelpButtons);

    m_database->setDescriptor(m_options.altDb);
    m_user->setText(m_options.lastUserName);
    m_userLabel->setVisible(!m_options.loginByPasswordOnly);
    m_user->setVisible(!m_options.loginByPasswordOnly);
    // ShowMore set means the window opens collapsed; without a database it must open expanded.
    setExpanded(!m_options.showMore || m_database->descriptor().trimmed().isEmpty());
    // Any textChanged from setText above came before setExpanded, and an empty last user name
    // emits nothing, so the check runs again here against the final expanded state.
    userNameChanged();
}

TfrmLogin::~TfrmLogin() = default;

void TfrmLogin::setExpanded(bool on)
{
    m_expanded = on;
    m_more->setVisible(on);
    m_moreButton->setText(on ? Translate(8278, QStringLiteral("More <<"))
                             : Translate(8279, QStringLiteral("More >>")));
    // During construction the window is not visible yet, so only the panel changes; showEvent
    // places the first focus instead.
    if (on && isVisible()) {
        m_database->setFocus();
        m_database->end(false);
    }
}

void TfrmLogin::userNameChanged()
{
    // The comparison is exact: "admin" offers the button, "Admin" or " admin" does not.
    const bool offered = m_options.showMoreForNonAdmins || m_user->text() == QStringLiteral("admin");
    m_moreButton->setVisible(offered);
    // Without the button the window stays collapsed, unless there is no database to open.
    if (!offered && m_expanded && !m_database->descriptor().trimmed().isEmpty()) setExpanded(false);
}

void TfrmLogin::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Placement and first focus happen only on the first show, so showing the window again keeps
    // where the user moved it.
    if (m_placed) return;
    m_placed = true;
    // Zero counts as unset for each coordinate on its own. Example: left 0 and top 150 keep the
    // current x and move to y 150.
    if (m_options.left != 0 || m_options.top != 0)
        move(m_options.left != 0 ? m_options.left : x(), m_options.top != 0 ? m_options.top : y());
    // The cursor waits in the first field still to fill: the user name on a first start.
    if (!m_options.loginByPasswordOnly && (m_relogin || m_user->text().isEmpty())) {
        m_user->setFocus();
        m_user->selectAll();
    } else {
        m_password->setFocus();
    }
}

void TfrmLogin::setBusy(bool busy)
{
    m_busy = busy;
    // Widgets disabled on their own (Help) stay so when the window is enabled again.
    setEnabled(!busy);
}

void TfrmLogin::identify(LoginMode mode, const QString& data)
{
    // Opening the database may run an upgrade that lets the window's events through: a second
    // OK, Enter, a card or Escape waits until it is over.
    if (m_busy) return;
    IdentifyRequest r;
    r.mode = mode;
    r.data = data;
    r.userName = m_user->text();
    // Barcode and card logins carry no password; their identity travels in data.
    r.password = mode == LoginMode::Typed ? m_password->text() : QString();
    r.passwordOnly = m_options.loginByPasswordOnly;
    setBusy(true);
    // attempt runs to its end before returning, and m_busy is set around it so that reentrant
    // clicks, scans and done are ignored.
    const IdentifyResult result = m_flow.attempt(m_database->descriptor(), r);
    setBusy(false);
    switch (result.outcome) {
    case IdentifyOutcome::LoggedIn:
        // The field shows who logged in (a card or password-only login typed no name).
        if (mode != LoginMode::Typed || r.passwordOnly) m_user->setText(result.login);
        // accept passes through done, which saves the name, position and collapsed state.
        accept();
        break;
    case IdentifyOutcome::UnknownUser:
        m_user->setFocus();
        m_user->selectAll();
        break;
    case IdentifyOutcome::WrongPassword:
        m_password->clear();
        m_password->setFocus();
        break;
    case IdentifyOutcome::NoDatabase:
        setExpanded(true);
        m_database->setFocus();
        break;
    // These outcomes leave the fields and focus as they are.
    case IdentifyOutcome::NotConnected:
    case IdentifyOutcome::NoMatch:
        break;
    }
}

void TfrmLogin::done(int result)
{
    if (m_busy) return;
    m_barcodeRoute.reset();
    m_cardRoute.reset();
    // The name is recorded on every close, accepted or cancelled.
    LogOn().loginName = m_user->text();
    // The first argument is the collapsed state, matching the showMore reading in the constructor.
    m_flow.settings().writeLoginWindow(!m_expanded, m_user->text(), x(), y());
    QDialog::done(result);
}

bool RunLogin(LoginFlow& flow, bool relogin, QWidget* parent)
{
    // On a relogin the clock-out hook runs before the window opens, and only when it is installed.
    if (relogin && SecurityHooks().askClockOut) SecurityHooks().askClockOut();
    TfrmLogin dlg(flow, relogin, parent);
    const bool ok = dlg.exec() == QDialog::Accepted;
    // loggedIn is also written on cancel, so a cancelled relogin leaves it false.
    LogOn().loggedIn = ok;
    if (ok) flow.completeLogin();
    return ok;
}

} // namespace velmora
