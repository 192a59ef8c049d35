#include "hotel/Folio.h"

#include "core/Money.h"
#include "core/Translation.h"
#include "hotel/HotelCodes.h"
#include "hotel/HotelValues.h"
#include "payments/ClientLedger.h"

#include <QFileInfo>
#include <QLocale>
#include <QUrl>
#include <algorithm>

namespace velmora {

namespace {
QString S(const char* s)
{
    return QString::fromLatin1(s);
}

const QString kLines = S("select * from ClientAccount where stayid=:stayid");
const QString kRoomCharge = S("select RoomCharge.*, Room.code as roomcode from RoomCharge inner join Room on "
                              "Room.roomid=RoomCharge.roomid where RoomCharge.roomchargeid=:roomchargeid");
const QString kOrder = S("select * from SOrder where orderid=:orderid");
const QString kItems =
    S("select menuitem.*, item.name from menuitem inner join item on menuitem.itemid+0=item.itemid "
      "where menuitem.orderid=:orderid order by menuitem.orderid, menuitem.menuitemid");
const QString kGuest = S("select company, street1, street2, zip, city, fname, lname from Client where "
                         "clientid=:clientid");
const QString kState = S("select name from State where stateid=:stateid");

QString esc(const QString& s)
{
    return s.toHtmlEscaped();
}

QString dateText(const QDateTime& t)
{
    return t.isValid() ? QLocale().toString(t.date(), QLocale::ShortFormat) : QString();
}

QString cell(const QString& text, bool right = false)
{
    return (right ? S("<td align=\"right\">") : S("<td>")) + text + S("</td>");
}
} // namespace

QString FolioLine::movetypename() const
{
    switch (movetypeid) {
    case code(AccountMove::Deposit):
        return amount < 0 ? Translate(15110, S("Deposit into Account"))
                          : Translate(15111, S("Withdraw from Account"));
    case code(AccountMove::RoomCharge):
        return Translate(15112, S("Room Charge"));
    default:
        return Translate(15113, S("Sales Order"));
    }
}

std::optional<Folio> LoadFolio(const TfrmDMHotel& dm, int stayid)
{
    const Db& db = dm.db();
    const std::optional<HeaderListRow> stay = dm.Header(HeaderKind::Stay, stayid);
    if (!stay) return std::nullopt;
    Folio f;
    f.stay = *stay;
    if (stay->clientid != 0) {
        const auto rows = db.rows(kGuest, {{S("clientid"), stay->clientid}});
        if (!rows.isEmpty()) {
            const QSqlRecord& r = rows.first();
            f.guest = {TextOf(r.value(0)), TextOf(r.value(1)), TextOf(r.value(2)), TextOf(r.value(3)),
                       TextOf(r.value(4)), TextOf(r.value(5)), TextOf(r.value(6))};
        }
    }
    db.forEach(kLines, {{S("stayid"), stayid}}, [&](const QSqlRecord& r) {
        FolioLine l;
        l.clientaccountid = r.value(S("clientaccountid")).toInt();
        l.movetypeid = r.value(S("movetypeid")).toInt();
        l.amount = r.value(S("amount")).toDouble();
        l.sdate = TimeOf(r.value(S("sdate"))).date();
        l.moveorderid = r.value(S("moveorderid")).toInt();
        if (l.movetypeid != code(AccountMove::Deposit) && l.movetypeid != code(AccountMove::RoomCharge))
            l.orderid = l.moveorderid;
        f.lines << l;
        f.balancedue += l.amount;
    });
    std::sort(f.lines.begin(), f.lines.end(),
              [](const FolioLine& a, const FolioLine& b) { return a.clientaccountid < b.clientaccountid; });
    for (FolioLine& l : f.lines) {
        if (l.movetypeid == code(AccountMove::Deposit)) continue;
        if (l.movetypeid == code(AccountMove::RoomCharge)) {
            const QList<QSqlRecord> rows = db.rows(kRoomCharge, {{S("roomchargeid"), l.moveorderid}});
            if (rows.isEmpty()) continue;
            const QSqlRecord& c = rows.first();
            for (int k = 0; k < TaxCount; ++k)
                l.tax[k] = c.value(S("tax%1").arg(k + 1)).toDouble();
            l.roomcode = TextOf(c.value(S("roomcode")));
            l.fromdate = TimeOf(c.value(S("fromdate")));
            l.todate = TimeOf(c.value(S("todate")));
            continue;
        }
        const QList<QSqlRecord> orders = db.rows(kOrder, {{S("orderid"), l.orderid}});
        if (!orders.isEmpty()) {
            const QSqlRecord& o = orders.first();
            l.tax = {o.value(S("tax")).toDouble(), o.value(S("tax2")).toDouble(),
                     o.value(S("tax3")).toDouble(), o.value(S("tax4")).toDouble()};
        }
        db.forEach(kItems, {{S("orderid"), l.orderid}}, [&](const QSqlRecord& r) {
            l.items << FolioItem{TextOf(r.value(S("name"))), r.value(S("qty")).toDouble(),
                                 r.value(S("price")).toDouble()};
        });
    }
    return f;
}

FolioProperty LoadFolioProperty(const Db& db, const QString& name, const QString& logoPath,
                                const QString& adr, const QString& zip, const QString& city, int stateId,
                                const QString& phone, const QString& fax)
{
    FolioProperty p{name, logoPath, adr, zip, city, {}, phone, fax};
    if (stateId > 0) p.state = TextOf(db.scalar(kState, {{S("stateid"), stateId}}));
    return p;
}

QString FolioTitle()
{
    return Translate(15114, S("Guest Folio"));
}

QString FolioHtml(const Folio& folio, const FolioProperty& property, const TotalsSettings& s,
                  const QDateTime& now)
{
    const auto money = [&](double x) { return esc(FormatMoney(x, s.money)); };
    QString h = S("<html><body>");
    h += S("<table width=\"100%\"><tr><td>");
    if (!property.logoPath.isEmpty() && QFileInfo::exists(property.logoPath))
        h += S("<img src=\"") + esc(QUrl::fromLocalFile(property.logoPath).toString()) +
             S("\" height=\"64\">");
    h += S("</td><td align=\"right\"><h2>") + esc(property.name) + S("</h2><h3>") + esc(FolioTitle()) +
         S("</h3></td></tr></table>");

    // Date, guest, folio and property blocks side by side.
    const QString date = QLocale().toString(now, S("MMMM dd, yyyy hh:mm AP"));
    h += S("<p><b>") + esc(Translate(15115, S("Date"))) + S(":</b> ") + esc(date) + S("</p>");
    h += S("<table width=\"100%\" cellpadding=\"2\"><tr><td valign=\"top\"><b>") +
         esc(Translate(15116, S("Guest Information"))) + S("</b><br>");
    const FolioGuest& g = folio.guest;
    QStringList guest;
    for (const QString& part :
         {g.company, g.street1, g.street2, (g.zip + QLatin1Char(' ') + g.city).trimmed(),
          (g.fname + QLatin1Char(' ') + g.lname).trimmed()})
        if (!part.trimmed().isEmpty()) guest << esc(part);
    h += guest.join(S("<br>"));
    h += S("</td><td valign=\"top\">");
    const auto field = [&](const QString& caption, const QString& value) {
        return S("<b>") + esc(caption) + S(":</b> ") + esc(value) + S("<br>");
    };
    h += field(Translate(15117, S("Folio Number")), QString::number(folio.stay.id));
    h += field(Translate(15118, S("Arrival Date")), dateText(folio.stay.fromdate));
    h += field(Translate(15119, S("Departure Date")), dateText(folio.stay.todate));
    h += field(Translate(15120, S("Status")), StayStatusLabel(folio.stay.status));
    h += S("</td><td valign=\"top\">");
    QStringList prop;
    for (const QString& part :
         {property.address, (property.zip + QLatin1Char(' ') + property.city).trimmed(), property.state})
        if (!part.trimmed().isEmpty()) prop << esc(part);
    if (!property.phone.isEmpty())
        prop << esc(Translate(15121, S("Phone:")) + QLatin1Char(' ') + property.phone);
    if (!property.fax.isEmpty()) prop << esc(Translate(15122, S("Fax:")) + QLatin1Char(' ') + property.fax);
    h += prop.join(S("<br>"));
    h += S("</td></tr></table><br>");

    // The lines.
    h += S("<table width=\"100%\" border=\"1\" cellspacing=\"0\" cellpadding=\"3\"><tr>");
    h += S("<th>") + esc(Translate(15123, S("Description"))) + S("</th><th>") +
         esc(Translate(15115, S("Date"))) + S("</th><th>") + esc(Translate(15124, S("Amount"))) + S("</th>");
    for (int k = 0; k < TaxCount; ++k)
        if (s.calcTax[k]) h += S("<th>") + esc(s.taxName[k]) + S("</th>");
    h += S("<th>") + esc(Translate(15125, S("Room"))) + S("</th><th>") + esc(Translate(15126, S("From"))) +
         S("</th><th>") + esc(Translate(15127, S("To"))) + S("</th></tr>");
    double total = 0;
    std::array<double, TaxCount> taxTotals{};
    int columns = 6;
    for (int k = 0; k < TaxCount; ++k)
        if (s.calcTax[k]) ++columns;
    for (const FolioLine& l : folio.lines) {
        h += S("<tr>") + cell(esc(l.movetypename())) +
             cell(esc(QLocale().toString(l.sdate, QLocale::ShortFormat))) + cell(money(l.amount), true);
        for (int k = 0; k < TaxCount; ++k)
            if (s.calcTax[k]) h += cell(money(l.tax[k]), true);
        h += cell(esc(l.roomcode)) + cell(esc(dateText(l.fromdate))) + cell(esc(dateText(l.todate))) +
             S("</tr>");
        for (const FolioItem& item : l.items)
            h += S("<tr><td></td><td colspan=\"%1\"><small>").arg(columns - 1) + esc(item.name) +
                 S(" &times; ") + esc(QtyText(item.qty)) + S(" &nbsp; ") + money(item.price) +
                 S("</small></td></tr>");
        total += l.amount;
        for (int k = 0; k < TaxCount; ++k)
            taxTotals[k] += l.tax[k];
    }
    h += S("<tr><td colspan=\"2\"><b>") + esc(Translate(15128, S("Total"))) + S("</b></td>") +
         cell(S("<b>") + money(total) + S("</b>"), true);
    for (int k = 0; k < TaxCount; ++k)
        if (s.calcTax[k]) h += cell(S("<b>") + money(taxTotals[k]) + S("</b>"), true);
    h += S("<td colspan=\"3\"></td></tr></table>");

    h += S("<p><b>") + esc(Translate(15129, S("Instructions/Notes"))) + S("</b><br>") +
         esc(folio.stay.notes).replace(QLatin1Char('\n'), S("<br>")) + S("</p>");
    h += S("</body></html>");
    return h;
}

} // namespace velmora
