/*
 * Builds LoginOptions from three sources and writes the login's choices back. The in-memory ini
 * store holds the database field and the window's own keys. The typed preferences supply the card
 * and password-only switches, and the globals supply the touch screen, non-admin and welcome
 * flags. Every write goes to the store, and the welcome flag also goes to the globals.
 */
#include "security/PrefsLoginSettings.h"

namespace velmora {

LoginOptions PrefsLoginSettings::read() const
{
    const TBrenloMemIniFile& ini = m_store;
    const TPrefs& p = m_prefs;
    const TGlobals& g = m_globals;
    LoginOptions o;
    o.altDb = ini.readString(QStringLiteral("Database"), QStringLiteral("Alt_db"), QString());
    // A value that is empty or only blanks falls back to the constructor's default, and any other
    // value is kept untrimmed, so " db " stays as it is.
    if (o.altDb.trimmed().isEmpty()) o.altDb = m_defaultAltDb;
    o.loginByPasswordOnly = p.LoginByPasswordOnly;
    o.showMoreForNonAdmins = g.ShowMoreForNonAdmins;
    o.useTouchScreen = g.UseTouchScreen;
    o.showHelpButtons = p.ShowHelpButtons;
    // Each card login needs both the device and its option; with the barcode reader in use but
    // LoginEmplBarcodeCard off this is false.
    o.barcodeLogin = p.UseBarcodeReader && p.LoginEmplBarcodeCard;
    o.swipeLogin = p.UseMSR && p.LoginEmplSwipeCard;
    o.showMore = ini.readBool(QStringLiteral("frmLogin"), QStringLiteral("ShowMore"), true);
    o.lastUserName = ini.readString(QStringLiteral("frmLogin"), QStringLiteral("LastUserName"), QString());
    o.left = ini.readInteger(QStringLiteral("frmLogin"), QStringLiteral("Left"), 0);
    o.top = ini.readInteger(QStringLiteral("frmLogin"), QStringLiteral("Top"), 0);
    o.welcomeDontShow = g.DontShow;
    return o;
}

void PrefsLoginSettings::writeAltDb(const QString& altDb)
{
    m_store.writeString(QStringLiteral("Database"), QStringLiteral("Alt_db"), altDb);
}

void PrefsLoginSettings::writeLoginWindow(bool showMore, const QString& lastUserName, int left, int top)
{
    TBrenloMemIniFile& ini = m_store;
    ini.writeBool(QStringLiteral("frmLogin"), QStringLiteral("ShowMore"), showMore);
    ini.writeString(QStringLiteral("frmLogin"), QStringLiteral("LastUserName"), lastUserName);
    ini.writeInteger(QStringLiteral("frmLogin"), QStringLiteral("Left"), left);
    ini.writeInteger(QStringLiteral("frmLogin"), QStringLiteral("Top"), top);
}

void PrefsLoginSettings::writeWelcomeDontShow(bool dontShow)
{
    m_globals.DontShow = dontShow;
    m_store.writeBool(QStringLiteral("Welcome"), QStringLiteral("DontShow"), dontShow);
}

} // namespace velmora
