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
    if (!raw) return {today, true};
    const std::optional<QString> text = DecodeFormField(*raw);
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

void TIntServer::HandleRequest(const TWebRequest& request, TWebResponse& response)
{
    AnswerReportRequest(request, response, m_db, m_settings(), m_clock.now());
}

} // namespace velmora
