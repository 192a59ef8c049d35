#include "security/PrefsLoginSettings.h"

namespace velmora {

namespace {
QString S(const char* s)
{
    return QString::fromLatin1(s);
}
} // namespace

LoginOptions PrefsLoginSettings::read() const
{
    const TBrenloMemIniFile& ini = m_store;
    const TPrefs& p = m_prefs;
    const TGlobals& g = m_globals;
    LoginOptions o;
    o.altDb = ini.readString(S("Database"), S("Alt_db"), QString());
    if (o.altDb.trimmed().isEmpty()) o.altDb = m_defaultAltDb;
    o.loginByPasswordOnly = p.LoginByPasswordOnly;
    o.showMoreForNonAdmins = g.ShowMoreForNonAdmins;
    o.useTouchScreen = g.UseTouchScreen;
    o.showHelpButtons = p.ShowHelpButtons;
    o.barcodeLogin = p.UseBarcodeReader && p.LoginEmplBarcodeCard;
    o.swipeLogin = p.UseMSR && p.LoginEmplSwipeCard;
    o.showMore = ini.readBool(S("frmLogin"), S("ShowMore"), true);
    o.lastUserName = ini.readString(S("frmLogin"), S("LastUserName"), QString());
    o.left = ini.readInteger(S("frmLogin"), S("Left"), 0);
    o.top = ini.readInteger(S("frmLogin"), S("Top"), 0);
    o.welcomeDontShow = g.DontShow;
    return o;
}

void PrefsLoginSettings::writeAltDb(const QString& altDb)
{
    m_store.writeString(S("Database"), S("Alt_db"), altDb);
}

void PrefsLoginSettings::writeLoginWindow(bool showMore, const QString& lastUserName, int left, int top)
{
    TBrenloMemIniFile& ini = m_store;
    ini.writeBool(S("frmLogin"), S("ShowMore"), showMore);
    ini.writeString(S("frmLogin"), S("LastUserName"), lastUserName);
    ini.writeInteger(S("frmLogin"), S("Left"), left);
    ini.writeInteger(S("frmLogin"), S("Top"), top);
}

void PrefsLoginSettings::writeWelcomeDontShow(bool dontShow)
{
    m_globals.DontShow = dontShow;
    m_store.writeBool(S("Welcome"), S("DontShow"), dontShow);
}

} // namespace velmora
