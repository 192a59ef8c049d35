// The login window: user name and password (or the password alone), the database field behind
// "More >>", and logins by a scanned barcode card or a swiped card while it is open.
#pragma once

#include "security/DeviceListeners.h"
#include "security/WorkerLogin.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace velmora {

class DescriptorEdit;

class TfrmLogin : public QDialog
{
    Q_OBJECT
public:
    TfrmLogin(LoginFlow& flow, bool relogin, QWidget* parent = nullptr);
    ~TfrmLogin() override;

    // The identification of the "OK" button and of the card routes.
    void identify(LoginMode mode, const QString& data = {});

    bool expanded() const { return m_expanded; }
    void setExpanded(bool on);

    void done(int result) override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void userNameChanged();
    void setBusy(bool busy);
    LoginFlow& m_flow;
    LoginOptions m_options;
    bool m_relogin;
    bool m_expanded = false;
    bool m_placed = false;
    bool m_busy = false;
    QLabel* m_userLabel;
    QLineEdit* m_user;
    QLineEdit* m_password;
    DescriptorEdit* m_database;
    QWidget* m_more;
    QPushButton* m_ok;
    QPushButton* m_moreButton;
    QPushButton* m_help;
    ScopedDeviceListener m_barcodeRoute;
    ScopedDeviceListener m_cardRoute;
};

// Shows the login window modally; relogin is true for a log off. On success registers the
// workstation and asks the clock-in question. Returns (and records) whether a worker logged in.
bool RunLogin(LoginFlow& flow, bool relogin, QWidget* parent = nullptr);

} // namespace velmora
