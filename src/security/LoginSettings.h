// What the login reads from and writes to the settings, kept behind an interface so that the
// login works the same over the settings file and over a test's memory.
#pragma once

#include <QString>

namespace velmora {

struct LoginOptions
{
    QString altDb; // Database/Alt_db: the database field
    bool loginByPasswordOnly = false;
    bool showMoreForNonAdmins = true;
    bool useTouchScreen = false;
    bool showHelpButtons = true;
    bool barcodeLogin = false; // UseBarcodeReader and LoginEmplBarcodeCard
    bool swipeLogin = false;   // UseMSR and LoginEmplSwipeCard
    // Section frmLogin
    bool showMore = true; // opens collapsed
    QString lastUserName;
    int left = 0;
    int top = 0;
    bool welcomeDontShow = false; // Welcome/DontShow
};

class LoginSettings
{
public:
    virtual ~LoginSettings() = default;
    virtual LoginOptions read() const = 0;
    virtual void writeAltDb(const QString& altDb) = 0;
    virtual void writeLoginWindow(bool showMore, const QString& lastUserName, int left, int top) = 0;
    virtual void writeWelcomeDontShow(bool dontShow) = 0;
};

// Settings held in memory (tests, and the program before a settings store exists).
class MemoryLoginSettings : public LoginSettings
{
public:
    LoginOptions options;
    LoginOptions read() const override { return options; }
    void writeAltDb(const QString& altDb) override { options.altDb = altDb; }
    void writeLoginWindow(bool showMore, const QString& lastUserName, int left, int top) override
    {
        options.showMore = showMore;
        options.lastUserName = lastUserName;
        options.left = left;
        options.top = top;
    }
    void writeWelcomeDontShow(bool dontShow) override { options.welcomeDontShow = dontShow; }
};

} // namespace velmora
