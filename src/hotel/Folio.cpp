/*
 * Builds a guest folio in two steps: LoadFolio reads a stay's header, its guest's address and its
 * ClientAccount lines, then fills in each line from the room charge or sales order it points to.
 * FolioHtml turns that Folio, together with the property block from LoadFolioProperty, into one
 * HTML page. Deposit lines carry only their amount. Room-charge lines get taxes, room code and
 * dates, and every other line is treated as a sales order with its items. The balance due is the
 * plain sum of the signed line amounts, and the HTML total row sums the same amounts again.
 */
#include "hotel/Folio.h"

#include "core/Money.h"
#include "core/Translation.h"
#include "hotel/HotelCodes.h"
#include "hotel/HotelDays.h"
#include "hotel/HotelValues.h"
#include "payments/ClientLedger.h"

#include <QFileInfo>
#include <QLocale>
#include <QUrl>
#include <algorithm>

namespace velmora {

namespace {
// Every account line of the stay, whatever its move type. The query sets no order; LoadFolio sorts
// the lines afterwards.
const QString kLines = QStringLiteral("select * from ClientAccount where stayid=:stayid");
const QString kRoomCharge =
    QStringLiteral("select RoomCharge.*, Room.code as roomcode from RoomCharge inner join Room on "
                   "Room.roomid=RoomCharge.roomid where RoomCharge.roomchargeid=:roomchargeid");
const QString kOrder = QStringLiteral("select * from SOrder where orderid=:orderid");
// "+0" turns menuitem.itemid into an expression, so the database cannot use an index on that
// column for the join. Items come back ordered by menuitemid.
const QString kItems = QStringLiteral(
    "select menuitem.*, item.name from menuitem inner join item on menuitem.itemid+0=item.itemid "
    "where menuitem.orderid=:orderid order by menuitem.orderid, menuitem.menuitemid");
const QString kGuest =
    QStringLiteral("select company, street1, street2, zip, city, fname, lname from Client where "
                   "clientid=:clientid");
const QString kState = QStringLiteral("select name from State where stateid=:stateid");

QString esc(const QString& s)
{
    return s.toHtmlEscaped();
}

// Gives only the date part, in the locale's short format. It gives an empty string when
// HasWallTime(t) is false, so such an arrival, departure or room date prints as a blank field.
QString dateText(const QDateTime& t)
{
    return HasWallTime(t) ? QLocale().toString(t.date(), QLocale::ShortFormat) : QString();
}

// Wraps text in a table cell, right-aligned for amounts. The text is inserted as given, so callers
// escape it first.
QString cell(const QString& text, bool right = false)
{
    return (right ? QStringLiteral("<td align=\"right\">") : QStringLiteral("<td>")) + text +
           QStringLiteral("</td>");
}
} // namespace

// The sign of a Deposit line picks its label. A negative amount lowers the balance due and reads
// as a deposit into the account; a positive one reads as a withdrawal. Every move type other than
// Deposit and RoomCharge is labelled a sales order.
QString FolioLine::movetypename() const
{
    switch (movetypeid) {
    case code(AccountMove::Deposit):
        return amount < 0 ? Translate(15110, QStringLiteral("Deposit into Account"))
                          : Translate(15111, QStringLiteral("Withdraw from Account"));
    case code(AccountMove::RoomCharge):
        return Translate(15112, QStringLiteral("Room Charge"));
    default:
        return Translate(15113, QStringLiteral("Sales Order"));
    }
}

std::optional<Folio> LoadFolio(const TfrmDMHotel& dm, int stayid)
{
    const Db& db = dm.db();
    const std::optional<HeaderListRow> stay = dm.Header(HeaderKind::Stay, stayid);
    // No header means the stay is gone, and the result is none. A stay with clientid 0, or whose
    // client row is missing, keeps an empty guest block.
    if (!stay) return std::nullopt;
    Folio f;
    f.stay = *stay;
    if (stay->clientid != 0) {
        const auto rows = db.rows(kGuest, {{QStringLiteral("clientid"), stay->clientid}});
        if (!rows.isEmpty()) {
            const QSqlRecord& r = rows.first();
            f.guest = {TextOf(r.value(0)), TextOf(r.value(1)), TextOf(r.value(2)), TextOf(r.value(3)),
                       TextOf(r.value(4)), TextOf(r.value(5)), TextOf(r.value(6))};
        }
    }
    db.forEach(kLines, {{QStringLiteral("stayid"), stayid}}, [&](const QSqlRecord& r) {
        FolioLine l;
        l.clientaccountid = r.value(QStringLiteral("clientaccountid")).toInt();
        l.movetypeid = r.value(QStringLiteral("movetypeid")).toInt();
        l.amount = r.value(QStringLiteral("amount")).toDouble();
        l.sdate = TimeOf(r.value(QStringLiteral("sdate"))).date();
        l.moveorderid = r.value(QStringLiteral("moveorderid")).toInt();
        // Only sales lines point at an order. Deposits keep orderid 0. For room charges,
        // moveorderid holds a roomchargeid, which is read further down.
        if (l.movetypeid != code(AccountMove::Deposit) && l.movetypeid != code(AccountMove::RoomCharge))
            l.orderid = l.moveorderid;
        f.lines << l;
        // The signed amounts add up: a charge of 120 and a deposit of -150 give a balance due of
        // -30, a credit.
        f.balancedue += l.amount;
    });
    // Sorting by clientaccountid gives the posting order that Folio::lines is described as having.
    std::sort(f.lines.begin(), f.lines.end(),
              [](const FolioLine& a, const FolioLine& b) { return a.clientaccountid < b.clientaccountid; });
    for (FolioLine& l : f.lines) {
        if (l.movetypeid == code(AccountMove::Deposit)) continue;
        if (l.movetypeid == code(AccountMove::RoomCharge)) {
            const QList<QSqlRecord> rows =
                db.rows(kRoomCharge, {{QStringLiteral("roomchargeid"), l.moveorderid}});
            // A line whose room charge row is gone keeps zero taxes and no room code or dates.
            if (rows.isEmpty()) continue;
            const QSqlRecord& c = rows.first();
            // Room charges name their tax columns tax1, tax2 and so on (k+1). Orders below name
            // the first one plain "tax".
            for (int k = 0; k < TaxCount; ++k)
                l.tax[k] = c.value(QStringLiteral("tax%1").arg(k + 1)).toDouble();
            l.roomcode = TextOf(c.value(QStringLiteral("roomcode")));
            l.fromdate = TimeOf(c.value(QStringLiteral("fromdate")));
            l.todate = TimeOf(c.value(QStringLiteral("todate")));
            continue;
        }
        const QList<QSqlRecord> orders = db.rows(kOrder, {{QStringLiteral("orderid"), l.orderid}});
        if (!orders.isEmpty()) {
            const QSqlRecord& o = orders.first();
            // An order whose row is gone leaves the taxes at zero, but its items are still looked
            // up below.
            l.tax = {o.value(QStringLiteral("tax")).toDouble(), o.value(QStringLiteral("tax2")).toDouble(),
                     o.value(QStringLiteral("tax3")).toDouble(), o.value(QStringLiteral("tax4")).toDouble()};
        }
        // Items are read by l.orderid whether or not the order row was found, and they are
        // appended in the query's menuitemid order.
        db.forEach(kItems, {{QStringLiteral("orderid"), l.orderid}}, [&](const QSqlRecord& r) {
            l.items << FolioItem{TextOf(r.value(QStringLiteral("name"))),
                                 r.value(QStringLiteral("qty")).toDouble(),
                                 r.value(QStringLiteral("price")).toDouble()};
        });
    }
    return f;
}

FolioProperty LoadFolioProperty(const Db& db, const QString& name, const QString& logoPath,
                                const QString& adr, const QString& zip, const QString& city, int stateId,
                                const QString& phone, const QString& fax)
{
    FolioProperty p{name, logoPath, adr, zip, city, {}, phone, fax};
    // A stateId of 0 or below means no state: the name stays empty and no query is run.
    if (stateId > 0) p.state = TextOf(db.scalar(kState, {{QStringLiteral("stateid"), stateId}}));
    return p;
}

QString FolioTitle()
{
    return Translate(15114, QStringLiteral("Guest Folio"));
}

QString FolioHtml(const Folio& folio, const FolioProperty& property, const TotalsSettings& s,
                  const QDateTime& now)
{
    // Every amount is formatted with the settings' money format and then HTML-escaped.
    const auto money = [&](double x) { return esc(FormatMoney(x, s.money)); };
    QString h = QStringLiteral("<html><body>");
    h += QStringLiteral("<table width=\"100%\"><tr><td>");
    // The logo is referenced as a local file URL. It is left out when the path is empty or the
    // file does not exist, so a missing logo file just drops the picture.
    if (!property.logoPath.isEmpty() && QFileInfo::exists(property.logoPath))
        h += QStringLiteral("<img src=\"") + esc(QUrl::fromLocalFile(property.logoPath).toString()) +
             QStringLiteral("\" height=\"64\">");
    h += QStringLiteral("</td><td align=\"right\"><h2>") + esc(property.name) + QStringLiteral("</h2><h3>") +
         esc(FolioTitle()) + QStringLiteral("</h3></td></tr></table>");

    // Date, guest, folio and property blocks side by side.
    const QString date = QLocale().toString(now, QStringLiteral("MMMM dd, yyyy hh:mm AP"));
    h += QStringLiteral("<p><b>") + esc(Translate(15115, QStringLiteral("Date"))) + QStringLiteral(":</b> ") +
         esc(date) + QStringLiteral("</p>");
    h += QStringLiteral("<table width=\"100%\" cellpadding=\"2\"><tr><td valign=\"top\"><b>") +
         esc(Translate(15116, QStringLiteral("Guest Information"))) + QStringLiteral("</b><br>");
    const FolioGuest& g = folio.guest;
    QStringList guest;
    // Zip with city, and first name with last name, are joined by a space and trimmed. Blank parts
    // are skipped, so a guest with only a city shows that one line.
    for (const QString& part :
         {g.company, g.street1, g.street2, (g.zip + QLatin1Char(' ') + g.city).trimmed(),
          (g.fname + QLatin1Char(' ') + g.lname).trimmed()})
        if (!part.trimmed().isEmpty()) guest << esc(part);
    h += guest.join(QStringLiteral("<br>"));
    h += QStringLiteral("</td><td valign=\"top\">");
    const auto field = [&](const QString& caption, const QString& value) {
        return QStringLiteral("<b>") + esc(caption) + QStringLiteral(":</b> ") + esc(value) +
               QStringLiteral("<br>");
    };
    h += field(Translate(15117, QStringLiteral("Folio Number")), QString::number(folio.stay.id));
    h += field(Translate(15118, QStringLiteral("Arrival Date")), dateText(folio.stay.fromdate));
    h += field(Translate(15119, QStringLiteral("Departure Date")), dateText(folio.stay.todate));
    h += field(Translate(15120, QStringLiteral("Status")), StayStatusLabel(folio.stay.status));
    h += QStringLiteral("</td><td valign=\"top\">");
    QStringList prop;
    for (const QString& part :
         {property.address, (property.zip + QLatin1Char(' ') + property.city).trimmed(), property.state})
        if (!part.trimmed().isEmpty()) prop << esc(part);
    if (!property.phone.isEmpty())
        prop << esc(Translate(15121, QStringLiteral("Phone:")) + QLatin1Char(' ') + property.phone);
    if (!property.fax.isEmpty())
        prop << esc(Translate(15122, QStringLiteral("Fax:")) + QLatin1Char(' ') + property.fax);
    h += prop.join(QStringLiteral("<br>"));
    h += QStringLiteral("</td></tr></table><br>");

    // The lines.
    h += QStringLiteral("<table width=\"100%\" border=\"1\" cellspacing=\"0\" cellpadding=\"3\"><tr>");
    h += QStringLiteral("<th>") + esc(Translate(15123, QStringLiteral("Description"))) +
         QStringLiteral("</th><th>") + esc(Translate(15115, QStringLiteral("Date"))) +
         QStringLiteral("</th><th>") + esc(Translate(15124, QStringLiteral("Amount"))) +
         QStringLiteral("</th>");
    for (int k = 0; k < TaxCount; ++k)
        if (s.calcTax[k]) h += QStringLiteral("<th>") + esc(s.taxName[k]) + QStringLiteral("</th>");
    h += QStringLiteral("<th>") + esc(Translate(15125, QStringLiteral("Room"))) +
         QStringLiteral("</th><th>") + esc(Translate(15126, QStringLiteral("From"))) +
         QStringLiteral("</th><th>") + esc(Translate(15127, QStringLiteral("To"))) +
         QStringLiteral("</th></tr>");
    double total = 0;
    std::array<double, TaxCount> taxTotals{};
    // There are six fixed columns (Description, Date, Amount, Room, From, To) plus one per enabled
    // tax. With two taxes on, columns is 8, and an item row's text cell spans 7 after its blank
    // first cell.
    int columns = 6;
    for (int k = 0; k < TaxCount; ++k)
        if (s.calcTax[k]) ++columns;
    for (const FolioLine& l : folio.lines) {
        h += QStringLiteral("<tr>") + cell(esc(l.movetypename())) +
             cell(esc(QLocale().toString(l.sdate, QLocale::ShortFormat))) + cell(money(l.amount), true);
        // Taxes switched off in s are still added to taxTotals, but they get no cell in any row.
        for (int k = 0; k < TaxCount; ++k)
            if (s.calcTax[k]) h += cell(money(l.tax[k]), true);
        h += cell(esc(l.roomcode)) + cell(esc(dateText(l.fromdate))) + cell(esc(dateText(l.todate))) +
             QStringLiteral("</tr>");
        // Each sales item gets its own small row under its line: the name, "×" and the quantity,
        // then the price.
        for (const FolioItem& item : l.items)
            h += QStringLiteral("<tr><td></td><td colspan=\"%1\"><small>").arg(columns - 1) + esc(item.name) +
                 QStringLiteral(" &times; ") + esc(QtyText(item.qty)) + QStringLiteral(" &nbsp; ") +
                 money(item.price) + QStringLiteral("</small></td></tr>");
        total += l.amount;
        for (int k = 0; k < TaxCount; ++k)
            taxTotals[k] += l.tax[k];
    }
    // The caption spans the Description and Date columns, followed by the amount total and the
    // shown tax totals. A blank cell spanning Room, From and To keeps the column count equal to
    // the line rows.
    h += QStringLiteral("<tr><td colspan=\"2\"><b>") + esc(Translate(15128, QStringLiteral("Total"))) +
         QStringLiteral("</b></td>") +
         cell(QStringLiteral("<b>") + money(total) + QStringLiteral("</b>"), true);
    for (int k = 0; k < TaxCount; ++k)
        if (s.calcTax[k])
            h += cell(QStringLiteral("<b>") + money(taxTotals[k]) + QStringLiteral("</b>"), true);
    h += QStringLiteral("<td colspan=\"3\"></td></tr></table>");

    // The notes are escaped before newlines become <br>, so markup in a note shows as text while
    // its line breaks are kept.
    h += QStringLiteral("<p><b>") + esc(Translate(15129, QStringLiteral("Instructions/Notes"))) +
         QStringLiteral("</b><br>") +
         esc(folio.stay.notes).replace(QLatin1Char('\n'), QStringLiteral("<br>")) + QStringLiteral("</p>");
    h += QStringLiteral("</body></html>");
    return h;
}

} // namespace velmora
