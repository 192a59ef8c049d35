// The report server: answers a browser with the page of the report its path names, for the day
// of its "ForDate" form field or cookie.
#pragma once

#include "core/Clock.h"
#include "reports/ReportSettings.h"
#include "reports/TWebServer.h"

#include <QPair>
#include <functional>
#include <optional>

namespace velmora {

class Db;

inline constexpr quint16 kReportServerPort = 8000;

// The report date a request asks for, and whether it is to be kept in the cookie.
struct ReportDateChoice
{
    QDate date;
    bool setCookie = false;
};

// A POST reads "ForDate" from its body, any other request from its cookie; a value that cannot
// be decoded or read as a date leaves today and sets no cookie.
ReportDateChoice ChooseReportDate(const TWebRequest& request, const ReportSettings& settings,
                                  const QDate& today);

// The answer to one request, without the network.
void AnswerReportRequest(const TWebRequest& request, TWebResponse& response, const Db& db,
                         const ReportSettings& settings, const QDateTime& now);

// Who may read the pages. A server that listens beyond this computer asks for a worker's login
// (HTTP basic); checkLogin says whether the login and password are a worker's who may see reports.
struct ReportAccess
{
    bool requireLogin = false;
    std::function<bool(const Db& db, const QString& login, const QString& password)> checkLogin;
};

// The login and password of a basic "Authorization" header; nothing when there is none.
std::optional<QPair<QString, QString>> BasicCredentials(const QByteArray& authorization);

// The address the setting Main/WebServerBind names: empty is this computer only (loopback), "*"
// every address; a null address when the text is none.
QHostAddress ReportServerAddress(const QString& bindSetting);

// Whether a server listening on address is open to other computers, and so asks for a login.
bool ListensBeyondThisComputer(const QHostAddress& address);

class TIntServer : public TWebServer
{
    Q_OBJECT
public:
    // db must live as long as the server; it is used one statement at a time, between other work.
    TIntServer(const Db& db, ReportSettings settings, const Clock& clock, WebServerLimits limits = {},
               QObject* parent = nullptr);
    // Each page takes the settings in force when it is asked for.
    TIntServer(const Db& db, ReportSettingsSource settings, const Clock& clock, WebServerLimits limits = {},
               QObject* parent = nullptr);

    void SetAccess(ReportAccess access) { m_access = std::move(access); }

protected:
    void HandleRequest(const TWebRequest& request, TWebResponse& response) override;

private:
    bool admitted(const TWebRequest& request) const;

    ReportAccess m_access;
    const Db& m_db;
    ReportSettingsSource m_settings;
    const Clock& m_clock;
};

} // namespace velmora
