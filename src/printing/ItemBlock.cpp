/*
 * Builds the item block of a bill or ticket, either as fixed-width text lines or as HTML table
 * rows. MeasureItemColumns sizes the quantity, unit price, tax label and total columns to the
 * widest value over all lines, and the name column takes what is left of CharsCount.
 * FixedItemBlock then writes, for each line, an optional category subtotal row, the item row and
 * its follow-on lines (rest of the name, alternative name, note, modifiers, time added, refund
 * reason, notes). Every cell goes through Row, which strips script marks, cuts, escapes and pads
 * it.
 */
#include "printing/ItemBlock.h"

#include <cmath>

namespace velmora {

namespace {

enum class Align { Left, Right };

// One cell in the output's form: cut to width, escaped as the output needs (script marks always
// removed) and padded; in the HTML table layout the padding blanks are "&nbsp;" and the cell is a
// <td>, with a span of the given class when there is one.
struct Row
{
    const TagValues& esc;
    bool html;
    QString text;

    // A width of zero or less means the column is off: nothing is added, not even an empty <td>.
    // Example: "Soup" in a right-aligned width of 6 gives "  Soup".
    void cell(const QString& value, int width, Align align, const char* spanClass = nullptr)
    {
        if (width <= 0) return;
        const QString cut = StripScriptMarks(value).left(width);
        // The padding is counted on the cut text before escaping, so a character that escapes to
        // an entity still takes one column.
        const int pad = width - int(cut.size());
        if (!html) {
            text += align == Align::Left ? esc.escape(cut) + QString(pad, QLatin1Char(' '))
                                         : QString(pad, QLatin1Char(' ')) + esc.escape(cut);
            return;
        }
        const QString blanks = QStringLiteral("&nbsp;").repeated(pad);
        QString inner = align == Align::Left ? esc.escape(cut) + blanks : blanks + esc.escape(cut);
        if (spanClass)
            inner = QStringLiteral("<span class=\"") + QLatin1String(spanClass) + QStringLiteral("\">") +
                    inner + QStringLiteral("</span>");
        text += QStringLiteral("<td>") + inner + QStringLiteral("</td>");
    }

    // In HTML the cells become one <tr>; in text the row is returned as built.
    QString done() const { return html ? QStringLiteral("<tr>") + text + QStringLiteral("</tr>") : text; }
};

// Never less than least. Example: least 11 and a widest total "12.50" gives 11.
int longest(int least, const QStringList& texts)
{
    int n = least;
    for (const QString& t : texts)
        n = std::max(n, int(t.size()));
    return n;
}

} // namespace

// A tax name is listed only when the snapshot calculates that tax and the line applies it; with no
// match the result is empty.
QString TaxLabels(const BillLine& line, const BillSnapshot& s)
{
    QStringList names;
    for (int k = 0; k < BillTaxCount; ++k)
        if (s.totals.calcTax[size_t(k)] && line.applyTax[size_t(k)]) names << s.property.taxName[size_t(k)];
    return names.join(QLatin1Char(','));
}

ItemColumns MeasureItemColumns(const TagContext& c)
{
    const TBillConfig& cfg = c.cfg;
    ItemColumns col;
    // Prices are hidden only on tickets without ShowPricesForItems; every other kind prints them.
    col.prices = c.kind != TemplateKind::Ticket || cfg.ShowPricesForItems;
    QStringList totals, prices, qtys, labels;
    for (const BillLine& l : c.s.lines) {
        totals << c.money(l.qty * l.price);
        prices << c.money(l.price);
        qtys << c.qty(l.qty);
        labels << TaxLabels(l, c.s);
    }
    // Each column gets one blank more than its widest value, as a separator: totals at least 11
    // wide, so 12 columns.
    if (col.prices) col.t = longest(11, totals) + 1;
    if (col.prices && cfg.ShowPrice) col.p = longest(7, prices) + 1;
    // Without prices the quantity column is a fixed 2 characters, whatever the quantities' width.
    if (cfg.ShowQuantity) col.q = col.prices ? longest(2, qtys) + 1 : 2;
    // The blank in front of the labels is counted, so a line never runs past CharsCount.
    if (cfg.ShowTaxName && col.prices) col.x = longest(0, labels) + 1;
    // Example: CharsCount 40 with q 3, p 8, x 0 and t 12 leaves 17 for the name; a negative rest
    // is raised to 1.
    col.n = std::max(1, cfg.CharsCount - col.q - col.p - col.x - col.t);
    return col;
}

QString FixedItemBlock(const TagContext& c, const TagValues& esc)
{
    const TBillConfig& cfg = c.cfg;
    const ItemColumns col = MeasureItemColumns(c);
    const int chars = std::max(1, cfg.CharsCount);
    // This width leaves out the tax label column, so category and modifier names may run into the
    // space those labels take on item rows.
    const int nameWide = std::max(1, cfg.CharsCount - col.q - col.p - col.t);
    QStringList out;
    auto newRow = [&] { return Row{esc, c.html, {}}; };
    // The whole text goes in one cell without cutting or padding.
    auto textLine = [&](const QString& text) {
        Row r = newRow();
        r.text =
            c.html ? QStringLiteral("<td>") + esc.escape(text) + QStringLiteral("</td>") : esc.escape(text);
        out << r.done();
    };
    auto wrapped = [&](const QString& text) {
        for (const QString& l : WrapText(text, chars))
            textLine(l);
    };

    int lastCat = -1;
    const QList<BillLine>& lines = c.s.lines;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const BillLine& l = lines[i];
        // The subtotal sums only the run of consecutive lines of this category from here on, so a
        // category that shows up again later gets another row with that run's totals.
        if (cfg.ShowCategories && (i == 0 || l.itemCatId != lastCat)) {
            lastCat = l.itemCatId;
            double catQty = 0;
            double catAmount = 0;
            for (qsizetype j = i; j < lines.size() && lines[j].itemCatId == l.itemCatId; ++j) {
                // With CalcQtyForCats the quantities are added; otherwise each line counts as 1.
                catQty += cfg.CalcQtyForCats ? lines[j].qty : 1;
                catAmount += lines[j].qty * lines[j].price;
            }
            Row r = newRow();
            r.cell(l.catName, nameWide, Align::Left);
            r.cell(c.qty(catQty), col.q, Align::Right);
            if (col.prices) {
                // An empty unit-price cell keeps the category total under the item totals.
                r.cell(QString(), col.p, Align::Left);
                r.cell(c.money(catAmount), col.t, Align::Right);
            }
            out << r.done();
        }
        // With ShowMenuItems off only the category rows are written.
        if (!cfg.ShowMenuItems) continue;

        Row r = newRow();
        r.cell(l.name, col.n, Align::Left, "itemname");
        r.cell(c.qty(l.qty), col.q, Align::Right, "itemqty");
        if (col.prices) {
            r.cell(c.money(l.price), col.p, Align::Right, "itemprice");
            r.cell(c.money(l.qty * l.price), col.t, Align::Right, "itemtotal");
        }
        if (col.x > 0) r.cell(QLatin1Char(' ') + TaxLabels(l, c.s), col.x, Align::Left);
        out << r.done();

        // The part of the name past the name column goes on one further line, uncut.
        if (cfg.WrapItemNames && l.name.size() > col.n) textLine(l.name.mid(col.n));
        if (cfg.ShowAltName && !l.altName.isEmpty()) textLine(l.altName);
        if (cfg.ShowNote && !l.note.isEmpty()) wrapped(l.note);
        for (const BillModifier& m : l.modifiers) {
            // Modifiers priced zero or below are left out unless ShowFreeModifiers is set.
            if (m.price <= 0 && !cfg.ShowFreeModifiers) continue;
            Row mr = newRow();
            mr.cell(QStringLiteral("   ") + m.name, nameWide, Align::Left);
            // The modifier quantity prints as a whole number under the current rounding mode, e.g.
            // 2.4 prints 2.
            mr.cell(QString::number(qint64(std::nearbyint(m.qty))), col.q, Align::Right);
            if (col.prices) {
                mr.cell(c.money(m.price), col.p, Align::Right);
                mr.cell(c.money(m.price * m.qty), col.t, Align::Right);
            }
            out << mr.done();
        }
        if (cfg.ShowTimeAdded && l.addTime.isValid()) textLine(c.time(l.addTime));
        // Refund reasons appear only on bills.
        if (c.kind == TemplateKind::Bill && !l.refundReason.isEmpty()) wrapped(l.refundReason);
        if (cfg.ShowNotesForItems && !l.notes.isEmpty()) wrapped(l.notes);
    }
    // Text output ends with a dash line as wide as CharsCount, at least 1.
    if (!c.html) out << QString(chars, QLatin1Char('-'));
    return out.join(QStringLiteral("\r\n"));
}

} // namespace velmora
