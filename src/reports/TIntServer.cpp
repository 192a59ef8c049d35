/*
 * Serves report pages over HTTP. HandleRequest first checks basic authentication when the access
 * settings ask for a login. AnswerReportRequest then takes the report date from the posted form or
 * the cookie, renews the cookie, builds the report that the path names and renders it into the
 * response. The settings are fetched from their source on each request. The clock gives both
 * today's date and the cookie's expiry.
 */
#include "reports/TIntServer.h"

#include "core/Db.h"
#include "reports/ReportPaths.h"
#include "reports/WebForm.h"

#include <QUrl>

namespace velmora {

namespace {
const QByteArray kForDate = QByteArrayLiteral("ForDate");
// The cookie outlives a page by half an hour; every answer renews it.
constexpr int kCookieMinutes = 30;
} // namespace

ReportDateChoice ChooseReportDate(const TWebRequest& request, const ReportSettings& settings,
                                  const QDate& today)
{
    const std::optional<QByteArray> raw = request.method == TWebRequest::Method::Post
                                              ? PostedField(request.body, kForDate)
                                              : CookieField(request.cookie, kForDate);
    // No field at all is a first visit: today is used and stored in the cookie.
    if (!raw) return {today, true};
    const std::optional<QString> text = DecodeFormField(*raw);
    // No Set-Cookie is sent here, so the browser keeps the cookie value it already has.
    if (!text) return {today, false};
    const QDate date = ParseShortDate(*text, settings);
    if (!date.isValid()) return {today, false};
    return {date, true};
}

void AnswerReportRequest(const TWebRequest& request, TWebResponse& response, const Db& db,
                         const ReportSettings& settings, const QDateTime& now)
{
    const ReportDateChoice choice = ChooseReportDate(request, settings, now.date());
    if (choice.setCookie) {
        // Characters a cookie value cannot carry as they are go percent-encoded; the form
        // decoding reads them back.
        const QByteArray value = QUrl::toPercentEncoding(ShortDateText(choice.date, settings), "/:.-");
        response.headers.append(
            {QByteArrayLiteral("Set-Cookie"), kForDate + '=' + value + "; expires=" +
                                                  CookieExpiry(now.addSecs(kCookieMinutes * 60)).toLatin1()});
    }
    const auto report = ReportForPath(request.path, db, settings);
    // The date is set after construction and before Render, so the body is built for the chosen
    // day.
    report->reportDate = choice.date;
    response.content = report->Render();
}

TIntServer::TIntServer(const Db& db, ReportSettings settings, const Clock& clock, WebServerLimits limits,
                       QObject* parent)
    : TIntServer(
          db, [s = std::move(settings)] { return s; }, clock, limits, parent)
{
}

TIntServer::TIntServer(const Db& db, ReportSettingsSource settings, const Clock& clock,
                       WebServerLimits limits, QObject* parent)
    : TWebServer(limits, parent), m_db(db), m_settings(std::move(settings)), m_clock(clock)
{
}

std::optional<QPair<QString, QString>> BasicCredentials(const QByteArray& authorization)
{
    const QByteArray value = authorization.trimmed();
    if (!value.toLower().startsWith("basic ")) return std::nullopt;
    // Strict decoding rejects any character outside Base64, giving no credentials rather than
    // partial text.
    const auto decoded =
        QByteArray::fromBase64Encoding(value.mid(6).trimmed(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) return std::nullopt;
    const QString text = QString::fromUtf8(*decoded);
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    if (colon < 0) return std::nullopt;
    // The split is at the first colon, so "user:pa:ss" gives login "user" and password "pa:ss".
    return QPair<QString, QString>(text.left(colon), text.mid(colon + 1));
}

QHostAddress ReportServerAddress(const QString& bindSetting)
{
    const QString text = bindSetting.trimmed();
    if (text.isEmpty()) return QHostAddress(QHostAddress::LocalHost);
    if (text == QLatin1String("*")) return QHostAddress(QHostAddress::Any);
    // Text that is not an address gives a null QHostAddress.
    return QHostAddress(text);
}

bool ListensBeyondThisComputer(const QHostAddress& address)
{
    // Every address that is not loopback counts, the any-address and a null address included.
    return !address.isLoopback();
}

bool TIntServer::admitted(const TWebRequest& request) const
{
    if (!m_access.requireLogin) return true;
    const auto credentials = BasicCredentials(request.authorization);
    // When a login is required, an empty login or a missing checker is refused.
    return credentials && !credentials->first.isEmpty() && m_access.checkLogin &&
           m_access.checkLogin(m_db, credentials->first, credentials->second);
}

void TIntServer::HandleRequest(const TWebRequest& request, TWebResponse& response)
{
    if (!admitted(request)) {
        // Nothing of the hotel's data, not even which reports there are.
        response.status = 401;
        response.headers.append({QByteArrayLiteral("WWW-Authenticate"),
                                 QByteArrayLiteral("Basic realm=\"Velmora reports\", charset=\"UTF-8\"")});
        response.content = QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Login"
                                          "</title></head><body><p>Please log in.</p></body></html>");
        return;
    }
    // m_settings() is called for each request, so changed settings show on the next page.
    AnswerReportRequest(request, response, m_db, m_settings(), m_clock.now());
}

} // namespace velmora
