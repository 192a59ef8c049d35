/*
 * Builds the HTML of an invoice, a quote or a client form. BuildInvoice loads the order's
 * snapshot, then either lays it out with BuiltInInvoiceHtml or lets the user pick a template and
 * expands it. BuildClientForm always expands a chosen template over a client-only snapshot.
 * Cancelling the template choice gives no result. Text from the database or from settings is
 * HTML-escaped before it enters the built-in layout.
 */
#include "printing/Invoice.h"

#include "core/Translation.h"
#include "orders/OrderCodes.h"
#include "printing/BillLoader.h"
#include "printing/Tags.h"
#include "printing/TemplateEngine.h"
#include "settings/Prefs.h"

#include <QFileInfo>
#include <QUrl>

namespace velmora {

namespace {

QString esc(const QString& s)
{
    return s.toHtmlEscaped();
}

// A two-cell row with the value right-aligned; both label and value are escaped here, so callers
// pass plain text.
QString row(const QString& label, const QString& value)
{
    return QStringLiteral("<tr><td>") + esc(label) + QStringLiteral("</td><td align=\"right\">") +
           esc(value) + QStringLiteral("</td></tr>");
}

} // namespace

QString InvoiceFooterText(const InvoiceDocumentOptions& options)
{
    // Empty when showDocProduced is off, so the caller prints no footer line.
    return options.showDocProduced ? Translate(1460, QStringLiteral("Document produced with Orvella"))
                                   : QString();
}

QString BuiltInInvoiceHtml(const BillSnapshot& s, const InvoiceDocumentOptions& options)
{
    const BillProperty& p = s.property;
    const BillTotals& t = s.totals;
    auto money = [&](double x) { return FormatMoney(x, s.formats.money); };
    auto qty = [&](double q) { return QtyText(q, s.formats.invQtyFormat); };
    // Only an order type equal to the code of OrderKind::Order is an invoice; any other value
    // prints as a quote.
    const bool invoice = s.order.orderType == code(OrderKind::Order);

    QString h = QStringLiteral("<html><head><meta charset=\"utf-8\"><style>"
                               "body{font-family:sans-serif;font-size:10pt} td{padding:2px 6px}"
                               "th{text-align:left;border-bottom:1px solid #000;padding:2px 6px}"
                               "</style></head><body>");
    // Title band
    h += QStringLiteral("<table width=\"100%\"><tr>");
    // The logo is shown only when its file exists, and the local path is turned into a file URL
    // for the img tag.
    if (!p.logoPath.isEmpty() && QFileInfo::exists(p.logoPath))
        h += QStringLiteral("<td><img src=\"") + esc(QUrl::fromLocalFile(p.logoPath).toString()) +
             QStringLiteral("\" height=\"60\"></td>");
    h += QStringLiteral("<td><h2>") + esc(p.name) + QStringLiteral("</h2></td></tr></table>");

    // Order band: property block, title, order and client
    const QStringList propertyLines = {p.adr, (p.zip + QLatin1Char(' ') + p.city).trimmed(), p.stateName,
                                       QStringLiteral("Phone: ") + p.phone, QStringLiteral("Fax: ") + p.fax};
    QStringList escaped;
    for (const QString& l : propertyLines)
        escaped << esc(l);
    // Property lines are joined as they are, empty ones included. The date cell stays empty when
    // the order has no valid start time.
    h +=
        QStringLiteral("<table width=\"100%\"><tr><td valign=\"top\">") +
        escaped.join(QStringLiteral("<br>")) +
        QStringLiteral("</td><td valign=\"top\" align=\"right\"><h1>") +
        esc(invoice ? Translate(1450, QStringLiteral("Invoice")) : Translate(1451, QStringLiteral("Quote"))) +
        QStringLiteral("</h1><table>") +
        row(Translate(1461, QStringLiteral("Order No")),
            FormatWholeNumber(s.order.orderNo, s.formats.orderNoFormat)) +
        row(Translate(1462, QStringLiteral("Date")),
            s.order.started.isValid() ? s.order.started.toString(s.formats.dateFormat) : QString()) +
        QStringLiteral("</table></td></tr></table>");
    if (s.hasClient) {
        const BillClient& c = s.client;
        QStringList client;
        // Empty client fields are dropped, so missing parts leave no blank lines.
        for (const QString& l : {c.company, (c.fname + QLatin1Char(' ') + c.lname).trimmed(), c.street1,
                                 c.street2, (c.zip + QLatin1Char(' ') + c.city).trimmed()})
            if (!l.isEmpty()) client << esc(l);
        h += QStringLiteral("<p><b>") + esc(Translate(1463, QStringLiteral("Client Information"))) +
             QStringLiteral("</b><br>") + client.join(QStringLiteral("<br>")) + QStringLiteral("</p>");
    }

    // Items
    h += QStringLiteral("<table width=\"100%\" cellspacing=\"0\"><tr><th>") +
         esc(Translate(1464, QStringLiteral("Name"))) + QStringLiteral("</th><th>") +
         esc(Translate(1465, QStringLiteral("Qty"))) + QStringLiteral("</th><th>") +
         esc(Translate(1466, QStringLiteral("Price"))) + QStringLiteral("</th><th>") +
         esc(Translate(1467, QStringLiteral("Total"))) + QStringLiteral("</th></tr>");
    // nameHtml arrives already escaped, which lets modifier rows carry their indentation markup.
    // The line total is q times price: 2 at 3.50 gives 7.00.
    auto itemRow = [&](const QString& nameHtml, double q, double price) {
        h += QStringLiteral("<tr><td>") + nameHtml + QStringLiteral("</td><td align=\"right\">") +
             esc(qty(q)) + QStringLiteral("</td><td align=\"right\">") + esc(money(price)) +
             QStringLiteral("</td><td align=\"right\">") + esc(money(q * price)) +
             QStringLiteral("</td></tr>");
    };
    for (const BillLine& l : s.lines) {
        itemRow(esc(l.name), l.qty, l.price);
        for (const BillModifier& m : l.modifiers)
            itemRow(QStringLiteral("&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;") + esc(m.name), m.qty, m.price);
    }
    h += QStringLiteral("</table><br>");

    // Totals beside the notes; hidden lines leave no gap.
    QString totals = row(Translate(1468, QStringLiteral("Subtotal")), money(t.subtotal)) +
                     row(Translate(1469, QStringLiteral("Discount")), money(t.discount)) +
                     row(Translate(1470, QStringLiteral("Discount %")),
                         FormatNumber(t.discPerc, s.formats.money.currencyFormat));
    // The first tax row always shows; taxes 2 to 4 show only when their calcTax flag is set.
    for (size_t k = 0; k < size_t(BillTaxCount); ++k)
        if (k == 0 || t.calcTax[k]) totals += row(p.taxName[k], money(t.tax[k]));
    // The tips row shows only for a nonzero tips rate.
    if (t.tipsRate != 0) totals += row(p.tipsName, money(t.tips));
    totals += QStringLiteral("<tr><td><b>") + esc(Translate(1467, QStringLiteral("Total"))) +
              QStringLiteral("</b></td><td align=\"right\"><b>") + esc(money(t.total)) +
              QStringLiteral("</b></td></tr>");
    // The notes cell shows the order's address field beside the totals.
    h += QStringLiteral("<table width=\"100%\"><tr><td valign=\"top\" width=\"55%\"><b>") +
         esc(Translate(1471, QStringLiteral("Instructions/Notes"))) + QStringLiteral("</b><br>") +
         esc(s.order.address) + QStringLiteral("</td><td valign=\"top\"><table width=\"100%\">") + totals +
         QStringLiteral("</table></td></tr></table>");

    if (!options.customSummary.isEmpty())
        h += QStringLiteral("<p>") +
             esc(options.customSummary).replace(QLatin1Char('\n'), QStringLiteral("<br>")) +
             QStringLiteral("</p>");
    h += QStringLiteral("</body></html>");
    return h;
}

InvoiceSettings LoadInvoiceSettings(const TPropSettings& property, const TPrefs& prefs)
{
    InvoiceSettings s;
    s.bill = LoadBillSettings(property, prefs);
    s.UseInvoiceTemplate = prefs.UseInvoiceTemplate;
    s.AutoPrintInvoice = prefs.AutoPrintInvoice;
    s.document = {prefs.InvoiceCustomSummary, prefs.ShowDocProduced};
    return s;
}

std::optional<InvoiceResult> BuildInvoice(const Db& db, int orderId, int workerId,
                                          const InvoiceSettings& settings, Prompter& prompter,
                                          const TemplatePicker& picker)
{
    const BillSnapshot s =
        LoadBillSnapshot(db, orderId, BillLoadOptions{workerId, 0, false, true, true}, settings.bill);
    InvoiceResult r;
    r.isInvoice = s.order.orderType == code(OrderKind::Order);
    r.title =
        r.isInvoice ? Translate(1450, QStringLiteral("Invoice")) : Translate(1451, QStringLiteral("Quote"));
    // Without templates no prompt is shown, and autoPrint is left at its default.
    if (!settings.UseInvoiceTemplate) {
        r.builtIn = true;
        r.html = BuiltInInvoiceHtml(s, settings.document);
        r.footer = InvoiceFooterText(settings.document);
        return r;
    }
    const std::optional<ChosenTemplate> chosen =
        r.isInvoice ? ChooseTemplate(db, TemplateType::Invoice,
                                     Translate(1472, QStringLiteral("Choose Invoice Template")), 0, true,
                                     prompter, picker)
                    : ChooseTemplate(db, TemplateType::Quote,
                                     Translate(1473, QStringLiteral("Choose Quote Template")), 0, true,
                                     prompter, picker);
    // No template chosen gives no result at all.
    if (!chosen) return std::nullopt;
    BillSnapshot forTemplate = s;
    // Payments are cleared on a copy, so only the template's snapshot loses them.
    if (!r.isInvoice) forTemplate.payments.clear(); // quotes have no payment block
    const TemplateOutput out =
        ExpandTemplate(chosen->body, forTemplate, r.isInvoice ? TemplateKind::Invoice : TemplateKind::Quote);
    r.builtIn = false;
    r.html = out.text;
    r.scriptError = out.scriptError;
    // autoPrint is taken from the settings only on the template path.
    r.autoPrint = settings.AutoPrintInvoice;
    return r;
}

std::optional<InvoiceResult> BuildClientForm(const Db& db, int clientId, int workerId,
                                             const BillSettings& settings, Prompter& prompter,
                                             const TemplatePicker& picker)
{
    const std::optional<ChosenTemplate> chosen =
        ChooseTemplate(db, TemplateType::ClientForm, Translate(1474, QStringLiteral("Choose Client Form")), 0,
                       true, prompter, picker);
    if (!chosen) return std::nullopt;
    // The client snapshot carries no order, so order fields in the template expand from defaults.
    const TemplateOutput out = ExpandTemplate(
        chosen->body, LoadClientSnapshot(db, clientId, workerId, settings), TemplateKind::ClientForm);
    InvoiceResult r;
    r.builtIn = false;
    r.title = Translate(1452, QStringLiteral("Client's Form"));
    r.html = out.text;
    r.scriptError = out.scriptError;
    return r;
}

} // namespace velmora
