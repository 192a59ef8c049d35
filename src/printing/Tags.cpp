/*
 * Builds the name-to-text table that fills a bill template. Property, order, client, totals,
 * payment and per-item values are each added by their own function from one TagContext. Every
 * value goes through TagValues, which strips the script marks and, in HTML mode, escapes the text.
 * putRaw keeps markup that the caller assembled from pieces it already escaped. On fixed-width
 * output, money fields are right-aligned to widths derived from CharsCount. ScriptTagValues turns
 * the finished table into a hash for scripts and replaces the text of numeric tags with their
 * numbers.
 */
#include "printing/Tags.h"

#include "printing/AmountInWords.h"

#include <QRegularExpression>
#include <cmath>

namespace velmora {

// Removes every occurrence of both mark characters, wherever they appear in the value.
QString StripScriptMarks(QString text)
{
    text.remove(QChar(kScriptOpen));
    text.remove(QChar(kScriptClose));
    return text;
}

void TagValues::put(const QString& name, const QString& plain)
{
    // Names are stored exactly as given, while find is called with lowercase names, so callers
    // pass lowercase keys. A second put with the same name replaces the first value.
    m_values.insert(name, escape(plain));
}

void TagValues::putRaw(const QString& name, const QString& text)
{
    // Strips the marks but does not escape, so the caller must escape each piece itself, as the
    // amount-in-words and payment lines do.
    m_values.insert(name, StripScriptMarks(text));
}

std::optional<QString> TagValues::find(const QString& lowerName) const
{
    const auto it = m_values.constFind(lowerName);
    if (it == m_values.constEnd()) return std::nullopt;
    return *it;
}

QString TagValues::escape(const QString& plain) const
{
    const QString clean = StripScriptMarks(plain);
    return m_html ? clean.toHtmlEscaped() : clean;
}

QString BillWorker::displayName() const
{
    // Both parts are trimmed; when both are blank the login is used. For example, " Ann " and ""
    // give "Ann".
    const QString full = (fname.trimmed() + QLatin1Char(' ') + lname.trimmed()).trimmed();
    return full.isEmpty() ? login : full;
}

QString TagContext::secondMoney(double x) const
{
    // Keeps every other money-format setting and swaps in the second sign. For example, 10 at rate
    // 1.5 is formatted as 15.
    MoneyFormat f = s.formats.money;
    f.currencySign = s.formats.secondCurrencySign;
    return FormatMoney(x * s.formats.secondCurrencyRate, f);
}

QString TagContext::date(const QDateTime& t) const
{
    // An invalid time gives empty text rather than a formatted placeholder.
    return t.isValid() ? t.toString(s.formats.dateFormat) : QString();
}

QString TagContext::time(const QDateTime& t) const
{
    return t.isValid() ? t.toString(s.formats.timeFormat) : QString();
}

QString PadRight(const QString& text, int width)
{
    // The width is at least 1, and longer text is cut. For example, PadRight("Payment: Cash", 5)
    // gives "Payme".
    width = std::max(width, 1);
    return text.left(width).leftJustified(width, QLatin1Char(' '));
}

QString PadLeft(const QString& text, int width)
{
    width = std::max(width, 1);
    return text.left(width).rightJustified(width, QLatin1Char(' '));
}

QString AlignRight(const QString& text, int width)
{
    // Never cuts; a width of 0 or less returns the text unchanged.
    return text.rightJustified(std::max(width, 0), QLatin1Char(' '));
}

// Only the first run of '0' and '#' characters is replaced. Its zeros set the minimum digit count
// and '#' adds none, while text before and after the run is kept. For example, "No. 000#" with 7
// finds three zeros and gives "No. 007", and -7 gives "No. -007". A format with no such run gives
// the plain number.
QString FormatWholeNumber(qint64 n, const QString& format)
{
    const qsizetype first = format.indexOf(QRegularExpression(QStringLiteral("[0#]")));
    if (first < 0) return QString::number(n);
    qsizetype last = first;
    while (last + 1 < format.size() &&
           (format[last + 1] == QLatin1Char('0') || format[last + 1] == QLatin1Char('#')))
        ++last;
    const int digits = int(format.mid(first, last - first + 1).count(QLatin1Char('0')));
    QString number = QString::number(std::llabs(n)).rightJustified(digits, QLatin1Char('0'));
    if (n < 0) number.prepend(QLatin1Char('-'));
    return format.left(first) + number + format.mid(last + 1);
}

// Splits at the last dot. For example, "1,234.50" gives "1,234" and "50"; text with no dot gives
// the whole text and an empty fraction.
void SplitNumberText(const QString& number, QString& whole, QString& fraction)
{
    const qsizetype dot = number.lastIndexOf(QLatin1Char('.'));
    whole = dot < 0 ? number : number.left(dot);
    fraction = dot < 0 ? QString() : number.mid(dot + 1);
}

void AddPropertyTags(TagValues& v, const TagContext& c)
{
    const BillProperty& p = c.s.property;
    v.put(QStringLiteral("propertyname"), p.name);
    v.put(QStringLiteral("propertyaddress"), p.adr);
    v.put(QStringLiteral("propertystate"), p.stateName);
    v.put(QStringLiteral("propertyzip"), p.zip);
    v.put(QStringLiteral("propertycity"), p.city);
    v.put(QStringLiteral("propertycountry"), p.countryName);
    v.put(QStringLiteral("propertyphone"), p.phone);
    v.put(QStringLiteral("propertyfax"), p.fax);
    v.put(QStringLiteral("date"), c.date(c.s.now));
    v.put(QStringLiteral("time"), c.time(c.s.now));
    v.put(QStringLiteral("server"), c.s.worker.displayName());
    v.put(QStringLiteral("workerfirstname"), c.s.worker.fname);
    v.put(QStringLiteral("workerlastname"), c.s.worker.lname);
    // The four tax names map to taxname, taxname2, taxname3 and taxname4.
    v.put(QStringLiteral("taxname"), p.taxName[0]);
    v.put(QStringLiteral("taxname2"), p.taxName[1]);
    v.put(QStringLiteral("taxname3"), p.taxName[2]);
    v.put(QStringLiteral("taxname4"), p.taxName[3]);
    v.put(QStringLiteral("tipsname"), p.tipsName);
}

void AddOrderTags(TagValues& v, const TagContext& c)
{
    const BillOrder& o = c.s.order;
    const BillFormats& f = c.s.formats;
    v.put(QStringLiteral("tableno"), o.tableNo);
    v.put(QStringLiteral("couverts"), QString::number(o.couverts));
    v.put(QStringLiteral("address"), o.address);
    // A client type number of 0 gives empty text instead of a formatted zero.
    v.put(QStringLiteral("clienttypeno"),
          o.clientTypeNo == 0 ? QString() : FormatWholeNumber(o.clientTypeNo, f.clientTypeOrderNoFormat));
    // Outside the order window the remaining order tags and all client tags are never added, so
    // lookups for them return nothing.
    if (!o.inOrderWindow) return;

    v.put(QStringLiteral("orderno"), FormatWholeNumber(o.orderNo, f.orderNoFormat));
    v.put(QStringLiteral("chitno"), o.chitNo);
    // A waitress id of 0 means none, and all four waitress tags are then empty.
    const bool waitress = o.waitress.id != 0;
    v.put(QStringLiteral("waitressno"), waitress ? QString::number(o.waitress.id) : QString());
    v.put(QStringLiteral("waitressfirstname"), waitress ? o.waitress.fname : QString());
    v.put(QStringLiteral("waitresslastname"), waitress ? o.waitress.lname : QString());
    v.put(QStringLiteral("waitresslogin"), waitress ? o.waitress.login : QString());
    v.put(QStringLiteral("ordertypename"), o.orderTypeName);
    v.put(QStringLiteral("ordertagname"), o.orderTagName);
    v.put(QStringLiteral("clienttypename"), o.clientTypeName);
    v.put(QStringLiteral("clienttypecode"), o.clientTypeCode);
    v.put(QStringLiteral("orderdate"), c.date(o.started));
    v.put(QStringLiteral("ordertime"), c.time(o.started));
    v.put(QStringLiteral("orderyear"),
          o.started.isValid() ? QString::number(o.started.date().year()) : QString());
    v.put(QStringLiteral("orderdateclosed"), c.date(o.closed));
    v.put(QStringLiteral("ordertimeclosed"), c.time(o.closed));
    if (f.useLoyaltyPointsProgram) {
        const double clientPoints = c.s.hasClient ? c.s.client.totalPoints : 0;
        v.put(QStringLiteral("orderloyaltypoints"), c.qty(o.points));
        v.put(QStringLiteral("totalloyaltypoints"), c.qty(clientPoints));
        // The order's points are added only while the order is open. For example, 120 client
        // points and 15 order points give 135 while open and 120 once closed.
        v.put(QStringLiteral("totalwithorderloyaltypoints"), c.qty(clientPoints + (o.open ? o.points : 0)));
    }
    AddClientTags(v, c);
}

void AddClientTags(TagValues& v, const TagContext& c)
{
    // A default client stands in when there is none, so each text tag becomes empty instead of
    // being left out.
    const BillClient empty;
    const BillClient& k = c.s.hasClient ? c.s.client : empty;
    v.put(QStringLiteral("clientfirstname"), k.fname);
    v.put(QStringLiteral("clientlastname"), k.lname);
    v.put(QStringLiteral("clientphone"), k.phone);
    v.put(QStringLiteral("clientfax"), k.fax);
    v.put(QStringLiteral("clientmobile"), k.mobile);
    v.put(QStringLiteral("clientemail"), k.email);
    v.put(QStringLiteral("clientstreet1"), k.street1);
    v.put(QStringLiteral("clientstreet2"), k.street2);
    v.put(QStringLiteral("clientcity"), k.city);
    v.put(QStringLiteral("clientzip"), k.zip);
    v.put(QStringLiteral("clientjobtitle"), k.jobTitle);
    v.put(QStringLiteral("clientcompany"), k.company);
    v.put(QStringLiteral("clientnote"), k.note);
    v.put(QStringLiteral("clientcode"), k.code);
    v.put(QStringLiteral("clientbarcode"), k.barcode);
    v.put(QStringLiteral("clientvatid"), k.vatId);
    v.put(QStringLiteral("clientbirthdate"),
          k.birthDate.isValid() ? k.birthDate.toString(c.s.formats.dateFormat) : QString());
    const bool has = c.s.hasClient;
    // Without a client the money tags are empty rather than formatted zeros.
    v.put(QStringLiteral("clientaccountbalance"), has ? c.money(k.accountBalance) : QString());
    v.put(QStringLiteral("clientaccountlimit"), has ? c.money(k.accountLimit) : QString());
    // The authorised amount is limit minus balance; for example, 500 − 120 gives 380.
    v.put(QStringLiteral("clientauthorizedamount"),
          has ? c.money(k.accountLimit - k.accountBalance) : QString());
}

void AddTotalsTags(TagValues& v, const TagContext& c)
{
    const BillTotals& t = c.s.totals;
    const BillProperty& p = c.s.property;
    const int chars = c.cfg.CharsCount;
    const bool fixed = c.fixedWidth();
    // Padding applies only to fixed-width output; other output gets the bare text.
    auto padded = [&](const QString& text, int width) { return fixed ? AlignRight(text, width) : text; };
    const QString moneyFormat = c.s.formats.money.currencyFormat;
    auto rateText = [&](double rate) {
        return FormatNumber(rate, c.s.formats.taxRateFormat) + QLatin1Char('%');
    };

    // Aligned to CharsCount minus 10; for example, 40 characters gives a width of 30.
    v.put(QStringLiteral("subtotal"), padded(c.money(t.subtotal), chars - 10));
    v.put(QStringLiteral("totalnet"), padded(c.money(t.totalNet), chars - 10));
    // A rate is shown only for discount type 0; it is formatted with the money format and followed
    // by '%'.
    const QString discRate =
        t.discTypeId == 0 ? FormatNumber(t.discPerc, moneyFormat) + QLatin1Char('%') : QString();
    v.put(QStringLiteral("discrate"), discRate);
    // The width drops 8, the rate text and 2 more. For example, 40 characters with "10.00%" gives
    // 24.
    v.put(QStringLiteral("disctotal"), padded(c.money(t.discount), chars - 8 - int(discRate.size()) - 2));
    v.put(QStringLiteral("discname"), t.discName);
    // A negative discount is a surcharge and is printed as a positive amount; otherwise the tag is
    // empty.
    v.put(QStringLiteral("surchargetotal"), t.discount < 0 ? c.money(-t.discount) : QString());
    v.put(QStringLiteral("partscount"), QString::number(c.s.order.partsCount));
    for (int k = 0; k < BillTaxCount; ++k) {
        // The first tax has no suffix and later ones are numbered from 2, so the names run
        // taxtotal, taxtotal2, and so on.
        const QString suffix = k == 0 ? QString() : QString::number(k + 1);
        const QString rate = rateText(t.taxRate[k]);
        v.put(QStringLiteral("taxtotal") + suffix,
              padded(c.money(t.tax[k]), chars - int(p.taxName[k].size()) - int(rate.size()) - 2));
        v.put(QStringLiteral("taxrate") + suffix, rate);
        v.put(QStringLiteral("taxabletotal") + suffix, c.money(t.taxable[k]));
        v.put(QStringLiteral("nettaxabletotal") + suffix, c.money(t.netTaxable[k]));
    }
    v.put(QStringLiteral("taxestotal"), c.money(t.taxesTotal()));
    const QString tipsRate = rateText(t.tipsRate);
    v.put(QStringLiteral("tipsrate"), tipsRate);
    v.put(QStringLiteral("tipstotal"),
          padded(c.money(t.tips), chars - int(p.tipsName.size()) - int(tipsRate.size()) - 2));
    v.put(QStringLiteral("total"), padded(c.money(t.total), chars - 6));
    v.put(QStringLiteral("total2"), c.secondMoney(t.total));

    const QString en = EnglishAmountInWords(t.total, p.countryId);
    const QString es = SpanishAmountInWords(t.total);
    const QString lineBreak = c.html ? QStringLiteral("<br>") : QStringLiteral("\r\n");
    auto words = [&](const QString& text) {
        if (!fixed) return v.escape(text);
        // Each wrapped line is escaped separately and then joined with the break markup, so the
        // markup itself stays unescaped; that is why putRaw stores the result.
        QStringList lines = WrapText(text, chars);
        for (QString& l : lines)
            l = v.escape(l);
        return lines.join(lineBreak);
    };
    v.putRaw(QStringLiteral("totalen"), words(en));
    v.putRaw(QStringLiteral("totales"), words(es));

    // The p-tags use absolute values, so negative totals print without a sign.
    v.put(QStringLiteral("psubtotal"), c.money(std::fabs(t.subtotal)));
    v.put(QStringLiteral("pdisctotal"), c.money(std::fabs(t.discount)));
    v.put(QStringLiteral("ptaxestotal"), c.money(std::fabs(t.taxesTotal())));
    v.put(QStringLiteral("ptotal"), c.money(std::fabs(t.total)));
    QString whole;
    QString fraction;
    // totali and totalf come from the number formatted with the money format, split at its last
    // dot.
    SplitNumberText(FormatNumber(t.total, moneyFormat), whole, fraction);
    v.put(QStringLiteral("totali"), whole);
    v.put(QStringLiteral("totalf"), fraction);
    // Sums the quantity of every bill line; an empty bill gives 0.
    v.put(QStringLiteral("itemscount"), [&] {
        double q = 0;
        for (const BillLine& l : c.s.lines)
            q += l.qty;
        return c.qty(q);
    }());
}

// Handles open-ended names such as "totalnet%12,5", where a comma is read as a decimal point. With
// a net total of 80 that gives 10. A missing prefix or an unparsable number, including an empty
// one, gives nothing.
std::optional<QString> TotalNetPercentTag(const QString& lowerName, const TagContext& c)
{
    static const QString prefix = QStringLiteral("totalnet%");
    if (!lowerName.startsWith(prefix)) return std::nullopt;
    QString number = lowerName.mid(prefix.size());
    number.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double percent = number.toDouble(&ok);
    if (!ok) return std::nullopt;
    return FormatNumber(c.s.totals.totalNet * percent / 100.0, c.s.formats.money.currencyFormat);
}

void AddPaymentTags(TagValues& v, const TagContext& c)
{
    const int chars = c.cfg.CharsCount;
    const bool fixed = c.fixedWidth();
    QStringList lines;
    QString roomCode;
    for (const BillPayment& pay : c.s.payments) {
        const QString amount = c.money(pay.paid);
        const QString label = QStringLiteral("Payment: ") + pay.methodName;
        // On fixed width the label is padded so the amount ends at the last column. For example,
        // 40 characters and "12.00" pad the label to 34, add a space, and then the amount.
        lines << v.escape(fixed ? PadRight(label, chars - int(amount.size()) - 1) + QLatin1Char(' ') + amount
                                : label + QLatin1Char(' ') + amount);
        switch (pay.mediaType) {
        case BillMediaType::Card:
            // Card detail lines appear only when card processing is on: authorisation code,
            // transaction id and media number, each on its own line.
            if (c.s.formats.processCreditCards) {
                for (const QString& l : {QStringLiteral("C ") + pay.authCode,
                                         QStringLiteral("T ") + pay.transId, pay.mediaNumber})
                    lines << v.escape(fixed ? PadRight(l, chars) : l);
            }
            break;
        case BillMediaType::Cash: {
            const QString change = c.money(pay.change);
            // The label is padded to CharsCount minus the change length, so the amount ends at the
            // last column.
            lines << v.escape(fixed ? PadRight(QStringLiteral("Change"), chars - int(change.size())) + change
                                    : QStringLiteral("Change ") + change);
            break;
        }
        case BillMediaType::Account:
            roomCode = c.s.order.roomCode;
            break;
        default:
            break;
        }
    }
    // Invoices and quotes join with "<br>" even when the output is not HTML.
    const bool invoice = c.kind == TemplateKind::Invoice || c.kind == TemplateKind::Quote;
    v.putRaw(QStringLiteral("payment"),
             lines.join(invoice || c.html ? QStringLiteral("<br>") : QStringLiteral("\r\n")));
    v.put(QStringLiteral("roomcode"), roomCode.isEmpty() ? c.s.order.roomCode : roomCode);
}

// Starts from all text values, then replaces numeric tags with numbers only where the tag already
// exists. Tags that were never added, such as loyalty tags with the program off, stay absent.
QVariantHash ScriptTagValues(const TagValues& v, const TagContext& c)
{
    QVariantHash out;
    for (auto it = v.all().constBegin(); it != v.all().constEnd(); ++it)
        out.insert(it.key(), it.value());
    auto number = [&](const QString& name, double x) {
        if (out.contains(name)) out.insert(name, x);
    };
    const BillTotals& t = c.s.totals;
    number(QStringLiteral("subtotal"), t.subtotal);
    number(QStringLiteral("totalnet"), t.totalNet);
    number(QStringLiteral("disctotal"), t.discount);
    // The discount rate becomes a number only for type 0, matching the condition under which its
    // text tag is filled.
    if (t.discTypeId == 0) number(QStringLiteral("discrate"), t.discPerc);
    for (int k = 0; k < BillTaxCount; ++k) {
        const QString suffix = k == 0 ? QString() : QString::number(k + 1);
        number(QStringLiteral("taxtotal") + suffix, t.tax[size_t(k)]);
        number(QStringLiteral("taxrate") + suffix, t.taxRate[size_t(k)]);
        number(QStringLiteral("taxabletotal") + suffix, t.taxable[size_t(k)]);
        number(QStringLiteral("nettaxabletotal") + suffix, t.netTaxable[size_t(k)]);
    }
    number(QStringLiteral("taxestotal"), t.taxesTotal());
    number(QStringLiteral("tipstotal"), t.tips);
    number(QStringLiteral("tipsrate"), t.tipsRate);
    number(QStringLiteral("total"), t.total);
    // total2 is the converted total as a bare number, without the second currency's formatting.
    number(QStringLiteral("total2"), t.total * c.s.formats.secondCurrencyRate);
    number(QStringLiteral("psubtotal"), std::fabs(t.subtotal));
    number(QStringLiteral("pdisctotal"), std::fabs(t.discount));
    number(QStringLiteral("ptaxestotal"), std::fabs(t.taxesTotal()));
    number(QStringLiteral("ptotal"), std::fabs(t.total));
    double items = 0;
    for (const BillLine& l : c.s.lines)
        items += l.qty;
    number(QStringLiteral("itemscount"), items);
    number(QStringLiteral("couverts"), c.s.order.couverts);
    number(QStringLiteral("partscount"), c.s.order.partsCount);
    number(QStringLiteral("orderloyaltypoints"), c.s.order.points);
    const double clientPoints = c.s.hasClient ? c.s.client.totalPoints : 0;
    number(QStringLiteral("totalloyaltypoints"), clientPoints);
    number(QStringLiteral("totalwithorderloyaltypoints"),
           clientPoints + (c.s.order.open ? c.s.order.points : 0));
    // Client money values become numbers only when there is a client; otherwise they keep their
    // empty text.
    if (c.s.hasClient) {
        const BillClient& k = c.s.client;
        number(QStringLiteral("clientaccountbalance"), k.accountBalance);
        number(QStringLiteral("clientaccountlimit"), k.accountLimit);
        number(QStringLiteral("clientauthorizedamount"), k.accountLimit - k.accountBalance);
    }
    return out;
}

// Called once per bill line into the same table, so each call replaces the previous line's item
// tags. The total is quantity times price; for example, 3 × 2.50 gives 7.50.
void AddItemTags(TagValues& v, const TagContext& c, const BillLine& line, int number)
{
    const QString moneyFormat = c.s.formats.money.currencyFormat;
    const double total = line.qty * line.price;
    v.put(QStringLiteral("itemno"), QString::number(number));
    v.put(QStringLiteral("itemname"), line.name);
    v.put(QStringLiteral("itemqty"), c.qty(line.qty));
    v.put(QStringLiteral("itemprice"), c.money(line.price));
    v.put(QStringLiteral("itemtotal"), c.money(total));
    QString whole;
    QString fraction;
    SplitNumberText(FormatNumber(line.price, moneyFormat), whole, fraction);
    v.put(QStringLiteral("itempricei"), whole);
    v.put(QStringLiteral("itempricef"), fraction);
    SplitNumberText(FormatNumber(total, moneyFormat), whole, fraction);
    v.put(QStringLiteral("itemtotali"), whole);
    v.put(QStringLiteral("itemtotalf"), fraction);
    v.put(QStringLiteral("itemprice2"), c.secondMoney(line.price));
    v.put(QStringLiteral("itemtotal2"), c.secondMoney(total));
    v.put(QStringLiteral("itemnote"), line.note);
    v.put(QStringLiteral("itemnotes"), line.notes);
    v.put(QStringLiteral("itemaltname"), line.altName);
    // Nine custom fields become itemcfield1 to itemcfield9.
    for (int i = 0; i < 9; ++i)
        v.put(QStringLiteral("itemcfield") + QString::number(i + 1), line.cfield[size_t(i)]);
    v.put(QStringLiteral("itemrecipe"), line.recipe);
    v.put(QStringLiteral("itemtaxlabels"), line.fiscalTaxLabels);
}

} // namespace velmora
