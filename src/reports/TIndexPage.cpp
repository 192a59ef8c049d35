/*
 * Builds the server's index page, a list of links to the reports, and supplies the translated
 * titles that the report pages share.
 */
#include "reports/TIndexPage.h"

#include "core/Translation.h"

namespace velmora {

namespace {
QString link(const char* path, const QString& text)
{
    // The link text is HTML-escaped because translated titles may hold characters such as "&"; the
    // path goes in as it is.
    return QStringLiteral("<li><a href=\"") + QString::fromUtf8(path) + QStringLiteral("\">") + Html(text) +
           QStringLiteral("</a></li>");
}
} // namespace

QString SalesByTableTitle()
{
    return Translate(16000, QStringLiteral("Sales by table"));
}

QString SalesByCategoriesTitle()
{
    return Translate(16001, QStringLiteral("Sales by categories"));
}

QString JournalTitle()
{
    return Translate(16002, QStringLiteral("Journal"));
}

TIndexPage::TIndexPage(const Db& db, ReportSettings settings) : TReport(db, std::move(settings))
{
    title = QStringLiteral("Velmora");
}

void TIndexPage::MakeBody()
{
    TReport::MakeBody();
    // The hrefs have no leading slash, so the browser resolves them against the current path. From
    // the root page, "roomcal" becomes "/roomcal", which matches the server's path table.
    AddToBody(QStringLiteral("<h2>Reports</h2><ul>") + link("roomcal", QStringLiteral("Room Calendar")) +
              link("reslist", QStringLiteral("Reservation List")) +
              link("arrivals", QStringLiteral("Arrivals")) +
              link("departures", QStringLiteral("Departures")) +
              link("salesbyitem", QStringLiteral("Sales by Item")) +
              link("salesbyitembyorderstatus", QStringLiteral("Sales by Item by Order Status")) +
              link("salesbycats", SalesByCategoriesTitle()) +
              link("journalclosedorders", JournalTitle() + QStringLiteral(": Closed Orders")) +
              link("journalopenorders", JournalTitle() + QStringLiteral(": Open Orders")) +
              QStringLiteral("</ul>"));
}

} // namespace velmora
