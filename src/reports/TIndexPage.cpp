#include "reports/TIndexPage.h"

#include "core/Translation.h"

namespace velmora {

namespace {
QString S(const char* s)
{
    return QString::fromLatin1(s);
}

QString link(const char* path, const QString& text)
{
    return S("<li><a href=\"") + S(path) + S("\">") + Html(text) + S("</a></li>");
}
} // namespace

QString SalesByTableTitle()
{
    return Translate(16000, S("Sales by table"));
}

QString SalesByCategoriesTitle()
{
    return Translate(16001, S("Sales by categories"));
}

QString JournalTitle()
{
    return Translate(16002, S("Journal"));
}

TIndexPage::TIndexPage(const Db& db, ReportSettings settings) : TReport(db, std::move(settings))
{
    title = S("Velmora");
}

void TIndexPage::MakeBody()
{
    TReport::MakeBody();
    AddToBody(S("<h2>Reports</h2><ul>") + link("roomcal", S("Room Calendar")) +
              link("reslist", S("Reservation List")) + link("arrivals", S("Arrivals")) +
              link("departures", S("Departures")) + link("salesbyitem", S("Sales by Item")) +
              link("salesbyitembyorderstatus", S("Sales by Item by Order Status")) +
              link("salesbycats", SalesByCategoriesTitle()) +
              link("journalclosedorders", JournalTitle() + S(": Closed Orders")) +
              link("journalopenorders", JournalTitle() + S(": Open Orders")) + S("</ul>"));
}

} // namespace velmora
