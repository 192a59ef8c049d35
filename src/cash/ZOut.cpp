/*
 * Builds the Z-Out report of a cash drawer record or a site close record, prints it and, for a
 * site close, can write an IIF accounting export. ZOutWriter reads the record, by its key or the
 * latest one, then appends in a fixed order the header, totals, deposits, per-method blocks and
 * tips per order to a list of lines. When the export is on, the same pass adds tab-separated
 * journal rows to a second text. The header sets the export date used by every journal row, and
 * the totals set the half width that later amount lines use, so the sections must keep this order.
 * RunZOut wraps the finished report in a chosen template, offers preview and bill printing, and
 * then asks about the export.
 */
#include "cash/ZOut.h"

#include "core/Money.h"
#include "core/Prompter.h"
#include "core/Trace.h"
#include "core/Translation.h"
#include "orders/OrderCodes.h"
#include "payments/MediaType.h"
#include "printing/TemplateEngine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace velmora {

namespace {

// The report's key column ("<z>" in the statements): only these two ever are.
QString zField(ZOutKind kind)
{
    return kind == ZOutKind::CashDrawer ? QStringLiteral("zdrawerid") : QStringLiteral("zsiteid");
}

// Every "<z>" in the statement is replaced, so one statement can name the key several times, as
// kSelectMethods does in four places.
QString withZ(const char* sql, ZOutKind kind)
{
    return QString::fromUtf8(sql).replace(QStringLiteral("<z>"), zField(kind));
}

// The record with the name of the worker who made it.
const char* kSelectDrawer =
    "select first 1 ZDrawer.zdrawerid, ZDrawer.sdate, ZDrawer.workerid, Worker.fname, Worker.lname from "
    "ZDrawer left join Worker on Worker.workerid=ZDrawer.workerid where ZDrawer.<till>=:TillLocFieldId "
    "order by ZDrawer.zdrawerid desc";
// Reads the drawer record by its key alone, whichever till made it.
const QString kSelectDrawerById = QStringLiteral(
    "select ZDrawer.zdrawerid, ZDrawer.sdate, ZDrawer.workerid, Worker.fname, Worker.lname from ZDrawer "
    "left join Worker on Worker.workerid=ZDrawer.workerid where ZDrawer.zdrawerid=:zdrawerid");
// The latest site close record; site closes are not kept per till.
const QString kSelectSite = QStringLiteral(
    "select first 1 ZSite.zsiteid, ZSite.sdate, ZSite.workerid, Worker.fname, Worker.lname from ZSite left "
    "join Worker on Worker.workerid=ZSite.workerid order by ZSite.zsiteid desc");
const QString kSelectSiteById = QStringLiteral(
    "select ZSite.zsiteid, ZSite.sdate, ZSite.workerid, Worker.fname, Worker.lname from ZSite left join "
    "Worker on Worker.workerid=ZSite.workerid where ZSite.zsiteid=:zsiteid");
const QString kSelectWorkstation =
    QStringLiteral("select name from Workstation where workstationid=:workstationid");

// The eight sums (subtotal, discount, the four taxes, tips, total) of the orders by kind: 1 the
// returns (a negative total), 2 the sales, 0 those without a total. All of them are the three.
const char* kSelectTotals =
    "select case when total<0 then 1 when total>=0 then 2 else 0 end, sum(subtotal), sum(discount), "
    "sum(tax), sum(tax2), sum(tax3), sum(tax4), sum(tips), sum(total) from SOrder where <z>=:zfieldid "
    "group by 1";
const char* kSelectDeposits =
    "select sum(OrderPmnt.net) AS sum_net FROM OrderPmnt WHERE OrderPmnt.<z>=:zfieldid "
    "and OrderPmnt.paidforid=2";
// The methods paid with, each with its net and what its counts hold: begin, count, leave. The
// payments are summed by method first, so the names join the sums only.
const char* kSelectMethods =
    "SELECT PayOption.payoptionid, PayOption.name, PayOption.mediatype,  PayOption.countmedia, "
    "PayOption.depaccount, Paid.net, "
    "(select sum(zbegin) from ZMediaCount where ZMediaCount.<z>=:zfieldid and "
    "ZMediaCount.payoptionid=PayOption.payoptionid), "
    "(select sum(zcount) from ZMediaCount where ZMediaCount.<z>=:zfieldid and "
    "ZMediaCount.payoptionid=PayOption.payoptionid), "
    "(select sum(zleave) from ZMediaCount where ZMediaCount.<z>=:zfieldid and "
    "ZMediaCount.payoptionid=PayOption.payoptionid) "
    "FROM (select OrderPmnt.payoptionid, sum(OrderPmnt.net) as net from OrderPmnt where "
    "OrderPmnt.<z>=:zfieldid group by OrderPmnt.payoptionid) Paid join PayOption on "
    "PayOption.payoptionid = Paid.payoptionid ORDER BY PayOption.payoptionid";
// Payments of the method with paidforid 1, matched to the record through the order's key rather
// than the payment's; the sum is printed under the tips name.
const char* kSelectTipsOfMethod =
    "select sum(net) from OrderPmnt, SOrder where OrderPmnt.orderid=SOrder.orderid+0 and "
    "OrderPmnt.payoptionid=:payoptionid and SOrder.<z>=:zfieldid and OrderPmnt.paidforid=1";
// Payments of the method with paidforid 0 or 1, summed per order type name.
const char* kSelectOrderTypesOfMethod =
    "select OrderType.name, sum(OrderPmnt.net) as sum_net from OrderPmnt  inner join (SOrder inner join "
    "OrderType on SOrder.ordertypeid=OrderType.ordertypeid)  on OrderPmnt.orderid=SOrder.orderid+0  where "
    "OrderPmnt.payoptionid=:payoptionid and SOrder.<z>=:zfieldid and (OrderPmnt.paidforid=1 or "
    "OrderPmnt.paidforid=0) group by OrderType.name";
// One row per order and method name, so an order whose tips were paid with two methods gives two
// lines, sorted by order number.
const char* kSelectTipsPerOrder =
    "SELECT OrderPmnt.orderid, SOrder.orderno, SOrder.total, Sum(OrderPmnt.net) AS tips,  PayOption.name "
    "FROM "
    "PayOption INNER JOIN (SOrder INNER JOIN OrderPmnt ON SOrder.orderid+0 =  OrderPmnt.orderid) ON "
    "PayOption.payoptionid = OrderPmnt.payoptionid WHERE (((SOrder.<z>)=:zfieldid) AND "
    "((OrderPmnt.paidforid)=1)) GROUP BY OrderPmnt.orderid, SOrder.orderno, SOrder.total, PayOption.name "
    "ORDER BY SOrder.orderno, PayOption.name";
// The cost of what an end of day sold: the stock movements of its lines' modifiers and lines.
const QString kSelectModifierCogs = QStringLiteral(
    "select sum(invchange.QTY*invchange.cost) as cogs from INVCHANGE inner join ( menumod inner join "
    "(menuitem inner join sorder on menuitem.orderid =  sorder.orderid+0) on "
    "menumod.menuitemid=menuitem.menuitemid)  on invchange.orderitemid=menumod.MENUMODID where "
    "sorder.zsiteid=:zsiteid  and invchange.changetypeid in (2,5,9,12) ");
const QString kSelectLineCogs = QStringLiteral(
    "select sum(invchange.QTY*invchange.cost) as cogs from INVCHANGE inner join ( menuitem inner join sorder "
    "on menuitem.orderid = sorder.orderid+0)   on invchange.orderitemid=menuitem.menuitemid where "
    "sorder.zsiteid=:zsiteid  and invchange.changetypeid in (1,4,8,11) ");

// Joins the report lines and ends each export row.
const QString kCrLf = QStringLiteral("\r\n");

// The text followed by blanks up to n characters; longer text is cut to n.
QString leftAligned(const QString& text, int n)
{
    // For example leftAligned("Total", 8) gives "Total   ", and a width of 0 or less gives an
    // empty string.
    return n <= 0 ? QString() : text.left(n).leftJustified(n, QLatin1Char(' '));
}

// Blanks followed by the text up to n characters; longer text is cut to its first n.
QString rightAligned(const QString& text, int n)
{
    // For example rightAligned("12.50", 8) gives "   12.50"; an 11-character text at width 8 keeps
    // only its first 8 characters.
    return n <= 0 ? QString() : text.left(n).rightJustified(n, QLatin1Char(' '));
}

// Left at its defaults (id 0, null date, empty name) when no record is found.
struct ZRecord
{
    int id = 0;
    QDateTime sdate;
    int workerid = 0;
    QString workerName;
};

// A positive recordId reads that record. Otherwise the cash drawer kind takes the till's latest
// drawer, found through the till column that SelectTill picks, and the site kind takes the latest
// site close.
ZRecord readRecord(const Db& db, const TillContext& c, ZOutKind kind, int recordId)
{
    QList<QSqlRecord> rows;
    if (kind == ZOutKind::CashDrawer) {
        const Till till = SelectTill(c);
        rows =
            recordId > 0
                ? db.rows(kSelectDrawerById, {{QStringLiteral("zdrawerid"), recordId}})
                : db.rows(QString::fromUtf8(kSelectDrawer).replace(QStringLiteral("<till>"), till.column()),
                          {{QStringLiteral("TillLocFieldId"), till.key}});
    } else {
        rows = recordId > 0 ? db.rows(kSelectSiteById, {{QStringLiteral("zsiteid"), recordId}})
                            : db.rows(kSelectSite);
    }
    ZRecord r;
    if (rows.isEmpty()) return r;
    r.id = rows.first().value(0).toInt();
    r.sdate = rows.first().value(1).toDateTime();
    r.workerid = rows.first().value(2).toInt();
    // The left join leaves both names null for a missing worker; then the name stays empty rather
    // than a lone blank.
    if (!rows.first().value(3).isNull() || !rows.first().value(4).isNull())
        r.workerName = rows.first().value(3).toString() + QLatin1Char(' ') + rows.first().value(4).toString();
    return r;
}

// Builds the report text line by line, and the export beside it.
class ZOutWriter
{
public:
    // Only a site close with IIF export collects journal rows; the report width comes from the
    // configured character count.
    ZOutWriter(const Db& db, const ZOutSettings& s, ZOutKind kind)
        : m_db(db), m_s(s), m_kind(kind), m_width(s.charsCount),
          m_export(kind == ZOutKind::SiteClose && s.accExportType == AccountingExport::Iif)
    {
        // The accounting program reads "." and no grouping.
        m_exportFormat = s.currencyFormat;
        m_exportFormat.remove(QLatin1Char(','));
    }

    ZOutText build(const TillContext& c, int recordId);

private:
    QString money(double v) const { return FormatNumber(v, m_s.currencyFormat); }
    double sum(const QString& sql, const Params& p) const { return m_db.scalar(sql, p).toDouble(); }
    // Uses m_record.id, so it is only meaningful after build has read the record.
    Params zParams() const { return {{QStringLiteral("zfieldid"), m_record.id}}; }
    void line(const QString& text) { m_lines << text; }
    // The label left-aligned to K and the amount right-aligned to K, the whole to the width.
    void amountLine(const QString& label, double amount)
    {
        // For example, with m_k 15 and width 32 the label fills 15 characters and the amount the
        // next 15, and the 30 are pushed right by two blanks. Before totals sets m_k the line is
        // blank.
        line(rightAligned(leftAligned(label, m_k) + rightAligned(money(amount), m_k), m_width));
    }
    void exportLine(const QStringList& fields)
    {
        // Does nothing without the export, so the sections call split freely for a cash drawer
        // too.
        if (m_export) m_exportText += fields.join(QLatin1Char('\t')) + kCrLf;
    }
    void split(const QString& account, const QString& name, double amount)
    {
        // Journal split rows are numbered upward from 101 and carry the date set by header.
        exportLine({QStringLiteral("SPL"), QString::number(++m_splitId), QStringLiteral("GENERAL JOURNAL"),
                    m_exportDate, account, name, FormatNumber(amount, m_exportFormat)});
    }

    void header(const TillContext& c);
    void totals();
    void deposits();
    void methods();
    void tipsPerOrder();
    void costOfGoodsSold();

    const Db& m_db;
    const ZOutSettings& m_s;
    ZOutKind m_kind;
    int m_width;
    bool m_export;
    QString m_exportFormat;
    QString m_exportDate;
    QString m_exportText;
    int m_splitId = 100;
    ZRecord m_record;
    QStringList m_lines;
    int m_k = 0; // the half width of an amount line
};

// Builds one report; the writer keeps its lines, export text and split numbering, so BuildZOutText
// makes a new writer for each report.
ZOutText ZOutWriter::build(const TillContext& c, int recordId)
{
    ZOutText out;
    out.title = m_kind == ZOutKind::SiteClose ? Translate(335, QStringLiteral("Z-Out Restaurant Close"))
                                              : Translate(334, QStringLiteral("Z-Out Cash Drawer"));
    // The IIF column headers for transaction, split and end rows come first.
    if (m_export)
        m_exportText = QStringLiteral("!TRNS\tTRNSTYPE\tDATE\tACCNT\tAMOUNT\r\n"
                                      "!SPL\tSPLID\tTRNSTYPE\tDATE\tACCNT\tNAME\tAMOUNT\r\n"
                                      "!ENDTRNS\r\n");
    line(out.title);
    // Only a cash drawer report names the workstation, taken from the caller's context rather than
    // from the record.
    if (m_kind == ZOutKind::CashDrawer)
        line(
            Translate(18500, QStringLiteral("Workstation:")) + QLatin1Char(' ') +
            m_db.scalar(kSelectWorkstation, {{QStringLiteral("workstationid"), c.workstationId}}).toString());
    // Read after the title lines; every section below queries by this record's key, which is 0
    // when nothing was found.
    m_record = readRecord(m_db, c, m_kind, recordId);
    out.recordId = m_record.id;
    header(c);
    totals();
    deposits();
    methods();
    tipsPerOrder();
    // The cost of goods rows and the closing ENDTRNS row exist only in the export text.
    if (m_export) {
        costOfGoodsSold();
        exportLine({QStringLiteral("ENDTRNS")});
        out.exportText = m_exportText;
    }
    QString text = m_lines.join(kCrLf);
    // Leading and trailing blanks and line breaks go, as the printer needs none.
    qsizetype from = 0, to = text.size();
    // Any character up to the blank, line breaks included, counts as removable at either end; two
    // CRLFs are then appended.
    while (from < to && text.at(from) <= QLatin1Char(' '))
        ++from;
    while (to > from && text.at(to - 1) <= QLatin1Char(' '))
        --to;
    out.report = text.mid(from, to - from) + kCrLf + kCrLf;
    TraceMark(QStringLiteral("ZOutReport:") + out.report);
    return out;
}

void ZOutWriter::header(const TillContext&)
{
    line(leftAligned(
        Translate(18501, QStringLiteral("No:")) + QLatin1Char(' ') + QString::number(m_record.id), m_width));
    line(leftAligned(Translate(18502, QStringLiteral("Date/Time:")) + QLatin1Char(' ') +
                         m_record.sdate.toString(m_s.dateTimeFormat),
                     m_width));
    // The export date is the record's date in month/day/year form, set here before totals writes
    // the first journal row.
    m_exportDate = m_record.sdate.date().toString(QStringLiteral("MM/dd/yyyy"));
    line(leftAligned(Translate(18503, QStringLiteral("Cashier:")) + QLatin1Char(' ') + m_record.workerName,
                     m_width));
    line(QString());
}

void ZOutWriter::totals()
{
    // Nine rows: the header, subtotal, discount, the four taxes, tips and total. The columns are
    // computed NET, RETURNS, SALES, each put in front of the ones before, so they print in the
    // opposite order.
    std::array<QString, 9> rows;
    const struct
    {
        int number;
        const char* name;
    } columns[] = {{530, "NET"}, {531, "RETURNS"}, {532, "SALES"}};
    // By kind: the returns, the sales, those without a total; NET is all of them.
    std::array<std::array<double, 8>, 3> byKind{};
    m_db.forEach(withZ(kSelectTotals, m_kind), zParams(), [&](const QSqlRecord& r) {
        // Rows of an unexpected kind are clamped into 0 to 2; kinds with no orders keep their zero
        // sums.
        const int kind = std::clamp(r.value(0).toInt(), 0, 2);
        for (int i = 0; i < 8; ++i)
            byKind[size_t(kind)][size_t(i)] = r.value(i + 1).toDouble();
    });
    for (int c = 0; c < 3; ++c) {
        const auto& column = columns[c];
        std::array<double, 8> sums{};
        for (size_t i = 0; i < 8; ++i)
            sums[i] = c == 0 ? byKind[0][i] + byKind[1][i] + byKind[2][i] : byKind[size_t(c)][i];
        std::array<QString, 9> entries;
        entries[0] = Translate(column.number, QString::fromUtf8(column.name));
        for (int i = 0; i < 8; ++i)
            entries[size_t(i) + 1] = money(sums[size_t(i)]);
        // Each column is right-aligned to its widest entry, the name or one of the eight amounts.
        int width = 0;
        for (const QString& e : entries)
            width = std::max(width, int(e.size()));
        for (size_t i = 0; i < rows.size(); ++i)
            rows[i] = rightAligned(entries[i], width) + QLatin1Char(' ') + rows[i];
        // The journal transaction is written once, from the NET column.
        if (column.number == 530 && m_export) {
            // sums: subtotal, discount, tax 1 to 4, tips, total
            const double tips = sums[6];
            // For example, total 110, taxes 8 and tips 2 give net 100, posted as -100 to the sales
            // account; subtotal and discount are not used.
            const double net = sums[7] - sums[2] - sums[3] - sums[4] - sums[5] - tips;
            exportLine({QStringLiteral("TRNS"), QStringLiteral("GENERAL JOURNAL"), m_exportDate,
                        m_s.accountSales, FormatNumber(-net, m_exportFormat)});
            const std::array<const QString*, 4> accounts{&m_s.accountTax[0], &m_s.accountTax[1],
                                                         &m_s.accountTax[2], &m_s.accountTax[3]};
            for (size_t t = 0; t < 4; ++t)
                if (m_s.calcTax[t]) split(*accounts[t], m_s.taxVendorName[t], -sums[t + 2]);
            if (m_s.calcTips) split(m_s.accountServiceCharge, QString(), -tips);
        }
    }
    // The column header row is right-aligned to the report width and has no label.
    line(rightAligned(rows[0], m_width));

    struct Labelled
    {
        QString label;
        size_t row;
    };
    // Subtotal, discount and total always print; a tax or the tips row prints only when it is
    // calculated.
    QList<Labelled> labelled{{Translate(71, QStringLiteral("SubTotal")), 1},
                             {Translate(217, QStringLiteral("Discount")), 2}};
    for (size_t t = 0; t < 4; ++t)
        if (m_s.calcTax[t]) labelled.append({m_s.taxName[t], t + 3});
    if (m_s.calcTips) labelled.append({m_s.tipsName, 7});
    labelled.append({Translate(72, QStringLiteral("Total")), 8});
    int labelWidth = 0;
    for (const Labelled& l : std::as_const(labelled))
        labelWidth = std::max(labelWidth, int(l.label.size()));
    labelWidth += 1;
    int rowWidth = 0;
    for (const QString& r : rows)
        rowWidth = std::max(rowWidth, int(r.size()));
    // When label plus columns overflow the width, the label column shrinks, to at least 1; for
    // example width 40 and rows of 33 cut a label width of 10 to 7.
    if (labelWidth + rowWidth > m_width) labelWidth = std::max(1, m_width - rowWidth);
    for (const Labelled& l : std::as_const(labelled))
        line(rightAligned(leftAligned(l.label, labelWidth) + rows[l.row], m_width));
    // For example, a label width of 10 and rows of 24 give m_k 17, so amount lines below span 34
    // characters.
    m_k = (labelWidth + rowWidth) / 2;
}

// Payments with paidforid 2 summed as deposits into client accounts; the section appears only when
// client accounts are used.
void ZOutWriter::deposits()
{
    if (!m_s.useClientAccounts) return;
    const double deposits = sum(withZ(kSelectDeposits, m_kind), zParams());
    line(QString());
    line(rightAligned(Translate(795, QStringLiteral("DEPOSITS INTO ACCOUNTS")), m_width));
    amountLine(Translate(72, QStringLiteral("Total")), deposits);
    // A zero or negative deposit total prints but adds no journal row.
    if (deposits > 0) split(m_s.accountAP, QString(), -deposits);
}

void ZOutWriter::methods()
{
    const QList<QSqlRecord> methods = m_db.rows(withZ(kSelectMethods, m_kind), zParams());
    for (const QSqlRecord& m : methods) {
        const int payoptionid = m.value(0).toInt();
        const bool isCash = m.value(2).toInt() == code(MediaType::Cash);
        // Only a countmedia value of "1", ignoring surrounding blanks, makes the method counted.
        const bool counted = m.value(3).toString().trimmed() == QLatin1String("1");
        const double net = m.value(5).toDouble();
        Params p = zParams();
        p.insert(QStringLiteral("payoptionid"), payoptionid);
        line(QString());
        line(rightAligned(m.value(1).toString(), m_width));
        double deposit = net;
        double begin = 0, count = 0, leave = 0, overShort = 0;
        if (counted) {
            begin = m.value(6).toDouble();
            count = m.value(7).toDouble();
            leave = m.value(8).toDouble();
            // For example, begin 100, net 250 and count 345 give -5, printed as Short 5; with
            // leave 100 the deposit is 245. An uncounted method deposits its net.
            overShort = RoundMoney(count - net - begin);
            deposit = count - leave;
            if (isCash) amountLine(Translate(474, QStringLiteral("Begin:")), begin);
        }
        amountLine(Translate(529, QStringLiteral("Net:")), net);
        // The method's net goes to its deposit account as a positive amount, opposite the negative
        // sales and tax rows.
        split(m.value(4).toString(), QString(), net);
        if (counted) {
            amountLine(Translate(475, QStringLiteral("Count:")), count);
            // An exact count prints as Short 0.
            if (overShort > 0)
                amountLine(Translate(527, QStringLiteral("Over:")), overShort);
            else
                amountLine(Translate(528, QStringLiteral("Short:")), std::fabs(overShort));
            if (isCash) amountLine(Translate(476, QStringLiteral("Leave:")), leave);
        }
        amountLine(Translate(477, QStringLiteral("Deposit:")), deposit);
        // Tips per method print only when tips are calculated with method 1.
        if (m_s.calcTips && m_s.tipsCalcMethod == 1)
            amountLine(m_s.tipsName + QLatin1Char(':'), sum(withZ(kSelectTipsOfMethod, m_kind), p));
        if (m_s.showOrderTypesForPayMeth) {
            const QList<QSqlRecord> types = m_db.rows(withZ(kSelectOrderTypesOfMethod, m_kind), p);
            if (!types.isEmpty()) {
                line(rightAligned(Translate(854, QStringLiteral("Order Types")) + QLatin1Char(':'), m_width));
                for (const QSqlRecord& t : types)
                    amountLine(t.value(0).toString() + QLatin1Char(':'), t.value(1).toDouble());
            }
        }
        // The deposits statement is narrowed to this method by appending a condition on the
        // payment's method.
        if (m_s.useClientAccounts && m_s.showDepositsForPayMeth)
            amountLine(Translate(925, QStringLiteral("Deposits")) + QLatin1Char(':'),
                       sum(withZ(kSelectDeposits, m_kind) +
                               QStringLiteral(" and OrderPmnt.payoptionid=:payoptionid"),
                           p));
    }
}

void ZOutWriter::tipsPerOrder()
{
    // The list needs the option set and tips calculated with method 1.
    if (!m_s.showListOfOrders || !m_s.calcTips || m_s.tipsCalcMethod != 1) return;
    // Order number, total and tips take 9 characters each; the method name fills what remains of
    // the width.
    const int methodWidth = m_width - 27;
    line(QString());
    line(rightAligned(Translate(64, QStringLiteral("Order")) + QStringLiteral(" #"), 9) +
         rightAligned(Translate(72, QStringLiteral("Total")), 9) +
         rightAligned(QLatin1Char(' ') + m_s.tipsName, 9) + QLatin1Char(' ') +
         rightAligned(Translate(120, QStringLiteral("Payment method")), methodWidth));
    m_db.forEach(withZ(kSelectTipsPerOrder, m_kind), zParams(), [&](const QSqlRecord& r) {
        line(rightAligned(r.value(1).toString(), 9) + rightAligned(money(r.value(2).toDouble()), 9) +
             rightAligned(money(r.value(3).toDouble()), 9) + QLatin1Char(' ') +
             leftAligned(r.value(4).toString(), methodWidth));
    });
}

void ZOutWriter::costOfGoodsSold()
{
    // Needs the inventory module and both accounts; the statements filter on zsiteid, so only site
    // close records match.
    if (!m_s.useInventoryModule || m_s.accountInvAsset.isEmpty() || m_s.accountCOGS.isEmpty()) return;
    const Params p{{QStringLiteral("zsiteid"), m_record.id}};
    const double cogs = RoundMoney(sum(kSelectModifierCogs, p) + sum(kSelectLineCogs, p));
    // A zero cost adds no rows.
    if (cogs == 0) return;
    split(m_s.accountInvAsset, QString(), cogs);
    split(m_s.accountCOGS, QString(), -cogs);
}

// The report in the template of its kind: its tags expanded, "<report>" replaced by the report
// and its script blocks run. The report itself is never read for tags.
QString applyTemplate(const Db& db, ZOutKind kind, const QString& report, const ZOutHooks& hooks)
{
    // The template type follows the report kind.
    const TemplateType type =
        kind == ZOutKind::SiteClose ? TemplateType::ZOutPropertyClose : TemplateType::ZOutCashDrawer;
    const QList<TemplateRow> rows = ListTemplates(db, type);
    // Without a template of that type the report is returned as built.
    if (rows.isEmpty()) return report;
    QString body = rows.first().body;
    // With several templates the hook picks one, proposing the first; no hook, a cancel or an
    // index outside the list returns the report without a template.
    if (rows.size() > 1) {
        const std::optional<int> chosen =
            hooks.pickTemplate
                ? hooks.pickTemplate(Translate(18504, QStringLiteral("Choose Template")), rows, 0)
                : std::nullopt;
        if (!chosen || *chosen < 0 || *chosen >= rows.size()) return report;
        body = rows[*chosen].body;
    }
    const QString marker = QStringLiteral("\x01report\x01");
    // "<report>" is first swapped, in any letter case, for a marker, and the report replaces the
    // marker only after expansion, so tag-like text in the report is left as written.
    body.replace(QStringLiteral("<report>"), marker, Qt::CaseInsensitive);
    // Without a billBase hook the template is expanded against a default snapshot.
    const BillSnapshot base = hooks.billBase ? hooks.billBase() : BillSnapshot();
    QString text = ExpandTemplate(body, base, TemplateKind::Bill).text;
    return text.replace(marker, report);
}

// Creates the folder if needed and overwrites the file with UTF-8 text; false when it cannot be
// opened or the write or flush falls short.
bool writeExport(const QString& path, const QString& text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    const QByteArray bytes = text.toUtf8();
    return f.write(bytes) == bytes.size() && f.flush();
}

} // namespace

ZOutText BuildZOutText(const Db& db, const ZOutSettings& s, const TillContext& c, ZOutKind kind, int recordId)
{
    return ZOutWriter(db, s, kind).build(c, recordId);
}

// Builds the report, applies the template, then handles printing and, for a site close with IIF
// export, the export file. The result keeps the text even when printing or export does not happen.
ZOutResult RunZOut(const Db& db, const ZOutSettings& s, const TillContext& c, ZOutKind kind, ZOutPrint print,
                   Prompter& prompter, const ZOutHooks& hooks, int recordId)
{
    ZOutResult result;
    result.text = BuildZOutText(db, s, c, kind, recordId);
    result.text.report = applyTemplate(db, kind, result.text.report, hooks);
    // Printed from the preview already, it is not asked for again.
    result.printed = hooks.preview && hooks.preview(result.text.title, result.text.report);
    // A fiscal printer is never asked for and DoNotPrint skips the bill printer; Print prints
    // without asking, and any other choice asks first.
    if (!s.isFiscalPrinter && print != ZOutPrint::DoNotPrint && !result.printed) {
        const bool wanted =
            print == ZOutPrint::Print ||
            prompter.yesNo(
                result.text.title,
                Translate(18505, QStringLiteral("Would you like to print report on Bill Printer?")));
        if (wanted && hooks.printOnBillPrinter) result.printed = hooks.printOnBillPrinter(result.text.report);
    }
    // Only a site close with IIF export goes on to the export question.
    if (kind != ZOutKind::SiteClose || s.accExportType != AccountingExport::Iif) return result;
    if (!prompter.yesNo(
            result.text.title,
            Translate(18506, QStringLiteral("Do you want to export financial information into QuickBooks?"))))
        return result;
    QString path = prompter.chooseSaveFile(Translate(18507, QStringLiteral("Select location of export file")),
                                           Translate(18508, QStringLiteral("IIF Files (*.IIF)")),
                                           QStringLiteral("export.IIF"));
    // An empty path means the user cancelled the file dialog.
    if (path.isEmpty()) return result;
    // For example "day1" becomes "day1.IIF"; a name that already has a suffix is kept as is.
    if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".IIF");
    if (!writeExport(path, result.text.exportText)) {
        prompter.error(Translate(18509, QStringLiteral("The file %1 could not be written.")).arg(path));
        return result;
    }
    result.exportFile = path;
    prompter.information(
        Translate(18510, QStringLiteral("Successfully exported financial information to file")));
    return result;
}

} // namespace velmora
