// The login's settings kept in the workstation's settings store.
#pragma once

#include "security/LoginSettings.h"
#include "settings/Prefs.h"

namespace velmora {

// Reads the login's keys from the store and the typed settings, and writes them to the store.
// "Don't show" of the welcome window is kept in globals too, since the exit writes globals back
// over the store.
class PrefsLoginSettings : public LoginSettings
{
public:
    // defaultAltDb: the database the field proposes while the settings name none.
    PrefsLoginSettings(TBrenloMemIniFile& store, const TPrefs& prefs, TGlobals& globals, QString defaultAltDb)
        : m_store(store), m_prefs(prefs), m_globals(globals), m_defaultAltDb(std::move(defaultAltDb))
    {
    }
    LoginOptions read() const override;
    void writeAltDb(const QString& altDb) override;
    void writeLoginWindow(bool showMore, const QString& lastUserName, int left, int top) override;
    void writeWelcomeDontShow(bool dontShow) override;

private:
    TBrenloMemIniFile& m_store;
    const TPrefs& m_prefs;
    TGlobals& m_globals;
    QString m_defaultAltDb;
};

} // namespace velmora
