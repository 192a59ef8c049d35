// The login's settings kept in the workstation's settings store.
#pragma once

#include "security/LoginSettings.h"

namespace velmora {

class PrefsLoginSettings : public LoginSettings
{
public:
    // The database the field proposes while the settings name none.
    explicit PrefsLoginSettings(QString defaultAltDb) : m_defaultAltDb(std::move(defaultAltDb)) {}
    LoginOptions read() const override;
    void writeAltDb(const QString& altDb) override;
    void writeLoginWindow(bool showMore, const QString& lastUserName, int left, int top) override;
    void writeWelcomeDontShow(bool dontShow) override;

private:
    QString m_defaultAltDb;
};

} // namespace velmora
