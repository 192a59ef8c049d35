/*
 * Expands a template in stages. ExpandTemplate strips stray script marks and turns every line
 * break into CR LF. Outside bills and tickets it rewrites {$name} as <name>. It then cuts the
 * script blocks out with protectScripts and, for bills and tickets, drops the lines of absent
 * totals. Next it fills a TagValues from the snapshot and makes one expandOnce pass, with rows for
 * an <items> block or dashes for the fixed item block. Finally runScripts rebuilds the result into
 * a program and maps a script error back to a template line.
 */
#include "printing/TemplateEngine.h"

#include "core/Trace.h"
#include "printing/ItemBlock.h"
#include "printing/ScriptEngine.h"
#include "printing/Tags.h"

#include <QRegularExpression>
#include <functional>

namespace velmora {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

using Lookup = std::function<std::optional<QString>(const QString&)>;

// Tag names may hold letters, digits and % . , _ as in totalnet%2; a blank ends the name, so HTML
// such as <td class=x> is never looked up as a tag.
bool isTagChar(QChar ch)
{
    return ch.isLetterOrNumber() || ch == QLatin1Char('%') || ch == QLatin1Char('.') ||
           ch == QLatin1Char(',') || ch == QLatin1Char('_');
}

// CR LF and lone CR are first folded into LF, and only then is every LF widened, so a CR LF never
// becomes two breaks; "a\r\nb\rc" becomes "a\nb\nc" and then "a\r\nb\r\nc".
QString normalizeLineBreaks(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    text.replace(QLatin1Char('\n'), kCrLf);
    return text;
}

// The template with each script block replaced by a mark holding its index, and the line of the
// template where each block's code starts.
struct ProtectedTemplate
{
    QString text;
    // Bodies of the blocks without their delimiters, in template order; a block's index here is
    // the number inside its mark.
    QStringList code;
    // 1-based template line where each block's code begins.
    QList<int> codeLine;
};

// One delimiter pair is used for the whole template: <% %> when both appear anywhere, otherwise {%
// %}; with neither, the text is kept unchanged and code stays empty. An opening with no later
// close leaves the rest as literal text.
ProtectedTemplate protectScripts(const QString& tmpl)
{
    ProtectedTemplate p;
    QString open;
    QString close;
    if (tmpl.contains(QStringLiteral("<%")) && tmpl.contains(QStringLiteral("%>"))) {
        open = QStringLiteral("<%");
        close = QStringLiteral("%>");
    } else if (tmpl.contains(QStringLiteral("{%")) && tmpl.contains(QStringLiteral("%}"))) {
        open = QStringLiteral("{%");
        close = QStringLiteral("%}");
    } else {
        p.text = tmpl;
        return p;
    }
    qsizetype pos = 0;
    int line = 1;
    for (;;) {
        const qsizetype a = tmpl.indexOf(open, pos);
        const qsizetype b = a < 0 ? -1 : tmpl.indexOf(close, a + open.size());
        if (a < 0 || b < 0) {
            p.text += tmpl.mid(pos);
            break;
        }
        // line counts the breaks of the literal before the block and then those of the block
        // itself; for "a\nb<%x%>" the block's codeLine is 2.
        line += int(QStringView(tmpl).mid(pos, a - pos).count(QLatin1Char('\n')));
        p.text += tmpl.mid(pos, a - pos);
        // The mark is kScriptOpen, the decimal index and kScriptClose; StripScriptMarks already
        // removed these characters from the template, so only this code creates them.
        p.text += QChar(kScriptOpen) + QString::number(p.code.size()) + QChar(kScriptClose);
        p.code << tmpl.mid(a + open.size(), b - a - open.size());
        p.codeLine << line;
        line += int(p.code.last().count(QLatin1Char('\n')));
        pos = b + close.size();
    }
    return p;
}

// Where a block's code sits in the program and in the template.
struct CodeSpan
{
    // 1-based program line where the block's code starts.
    int programLine;
    // Break count of the code plus one.
    int lines;
    int templateLine;
};

// The template line of a program line: exact inside a block; in the literal text after a block,
// that block's last line; before the first block, the line itself.
int templateLineOf(int programLine, const QList<CodeSpan>& spans)
{
    int line = programLine;
    for (const CodeSpan& s : spans) {
        if (programLine < s.programLine) break;
        line = s.templateLine + std::min(programLine - s.programLine, s.lines - 1);
    }
    return line;
}

// Turns the expanded text back into a program: literal pieces become puts statements.
TemplateOutput runScripts(const QString& expanded, const ProtectedTemplate& p, const QVariantHash& values)
{
    // Without blocks the expanded text is the output. Otherwise each literal piece between marks
    // becomes a puts call and each mark becomes its block's code. programLine moves by the break
    // count of every piece so that spans can map error lines back.
    TemplateOutput out;
    if (p.code.isEmpty()) {
        out.text = expanded;
        return out;
    }
    QString program;
    QList<CodeSpan> spans;
    int programLine = 1;
    qsizetype pos = 0;
    for (;;) {
        const qsizetype a = expanded.indexOf(QChar(kScriptOpen), pos);
        const qsizetype b = a < 0 ? -1 : expanded.indexOf(QChar(kScriptClose), a);
        const QString literal = expanded.mid(pos, a < 0 || b < 0 ? -1 : a - pos);
        if (!literal.isEmpty()) {
            program += QStringLiteral("puts(") + ScriptStringLiteral(literal) + QStringLiteral(");");
            programLine += int(literal.count(QLatin1Char('\n')));
        }
        if (a < 0 || b < 0) break;
        // The digits between the marks give the block index; a number outside the code list adds
        // no code.
        const int index = expanded.mid(a + 1, b - a - 1).toInt();
        if (index >= 0 && index < p.code.size()) {
            const QString& code = p.code[index];
            const int lines = int(code.count(QLatin1Char('\n'))) + 1;
            spans.append({programLine, lines, p.codeLine[index]});
            // The line break ends a comment on the block's last line.
            program += code + QLatin1Char('\n');
            programLine += lines;
        }
        pos = b + 1;
    }
    // On failure the error line is mapped to the template, traced and recorded, and it is also
    // appended to whatever output the script produced.
    ScriptResult r = RunTemplateScript(program, values);
    out.text = r.output;
    if (!r.ok) {
        if (r.line > 0) r.line = templateLineOf(r.line, spans);
        TraceMark(QStringLiteral("TemplateScript: ") + r.error());
        out.scriptError = r.error();
        out.scriptLimitReached = r.limitReached;
        out.text += kCrLf + QStringLiteral("Script error: ") + r.error();
    }
    return out;
}

// One pass over text: every known tag is replaced; the replacement is never scanned again.
// rows expands an "<items>" block, dashes stands for the fixed item block.
QString expandOnce(const QString& text, const Lookup& lookup,
                   const std::function<QString(const QString&)>& rows, const std::function<QString()>& dashes)
{
    // Scans left to right and checks, in this order, an <items>…</items> block (letter case
    // ignored, only when rows is set), then a pair of dashes (only when dashes is set), then a
    // <name> tag. lookup gets the name in lower case, so <Total> reads total. A tag with no value
    // is copied character by character.
    static const QString itemsOpen = QStringLiteral("<items>");
    static const QString itemsClose = QStringLiteral("</items>");
    QString out;
    out.reserve(text.size() * 2);
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar ch = text[i];
        if (rows && ch == QLatin1Char('<') &&
            QStringView(text).mid(i).startsWith(itemsOpen, Qt::CaseInsensitive)) {
            const qsizetype end = text.indexOf(itemsClose, i + itemsOpen.size(), Qt::CaseInsensitive);
            // An <items> with no closing tag is copied as plain text.
            if (end >= 0) {
                out += rows(text.mid(i + itemsOpen.size(), end - i - itemsOpen.size()));
                i = end + itemsClose.size();
                continue;
            }
        }
        // Each pair of dashes is consumed; "---" gives one block followed by a literal '-'.
        if (dashes && ch == QLatin1Char('-') && i + 1 < n && text[i + 1] == QLatin1Char('-')) {
            out += dashes();
            i += 2;
            continue;
        }
        if (ch == QLatin1Char('<')) {
            qsizetype j = i + 1;
            while (j < n && isTagChar(text[j]))
                ++j;
            // j > i + 1 rejects "<>", and j < n requires the closing '>' to exist.
            if (j < n && j > i + 1 && text[j] == QLatin1Char('>')) {
                if (const auto v = lookup(text.mid(i + 1, j - i - 1).toLower())) {
                    out += *v;
                    i = j + 1;
                    continue;
                }
            }
        }
        out += ch;
        ++i;
    }
    return out;
}

// Works on the protected text before any tag is expanded, and each call removes only the first
// line holding its tag. A zero discount drops the discount and surcharge lines, and a positive one
// drops only the surcharge line. Tax 1 is kept, while taxtotal2 and up follow calcTax. A single
// part and an empty payment list drop their lines.
QString removeAbsentLines(QString text, const BillSnapshot& s)
{
    const BillTotals& t = s.totals;
    const bool noDiscount = SameMoney(t.discount, 0.0);
    if (noDiscount) {
        for (const char* tag : {"<disctotal>", "<discname>", "<surchargetotal>"})
            text = RemoveTagLine(text, QLatin1String(tag));
    } else if (t.discount > 0) {
        text = RemoveTagLine(text, QStringLiteral("<surchargetotal>"));
    }
    if (t.discName.isEmpty()) text = RemoveTagLine(text, QStringLiteral("<discname>"));
    if (s.order.partsCount <= 1) text = RemoveTagLine(text, QStringLiteral("<partscount>"));
    for (int k = 1; k < BillTaxCount; ++k)
        if (!t.calcTax[size_t(k)]) text = RemoveTagLine(text, QStringLiteral("<taxtotal%1>").arg(k + 1));
    if (s.payments.isEmpty()) text = RemoveTagLine(text, QStringLiteral("<payment>"));
    return text;
}

// Row used by invoices and quotes when their <items> block is blank.
QString defaultInvoiceRow()
{
    return QStringLiteral(
        "<tr><td><itemname></td><td><itemqty></td><td><itemprice></td><td><itemtotal></td></tr>");
}

} // namespace

// The "--" line is where the fixed item block goes.
QString DefaultBillTemplate()
{
    return QStringList{QStringLiteral("<propertyname>"),
                       QStringLiteral("<propertyaddress>"),
                       QStringLiteral("<propertystate>"),
                       QStringLiteral("<propertyzip> <propertycity>"),
                       QStringLiteral("<propertycountry>"),
                       QStringLiteral("Phone: <propertyphone>"),
                       QStringLiteral("Fax: <propertyfax>"),
                       QStringLiteral(" "),
                       QStringLiteral("Table <tableno> <date>"),
                       QStringLiteral("Waitress <server> <couverts> couverts"),
                       QStringLiteral("--"),
                       QStringLiteral("Total net <totalnet>"),
                       QStringLiteral("<taxname> <taxrate> <taxtotal>"),
                       QStringLiteral("<tipsname> <tipsrate> <tipstotal>"),
                       QStringLiteral("Total <total>")}
        .join(kCrLf);
}

QString DefaultTicketTemplate()
{
    return QStringList{QStringLiteral("Table <tableno> <date> <time>"),
                       QStringLiteral("Waitress <server> for <couverts> persons"), QStringLiteral("--")}
        .join(kCrLf);
}

// from is moved back over the CR before the LF that precedes the tag, and to stops at the CR or LF
// that ends the tag's line, so one break remains. "a\r\nX<t>\r\nb" gives "a" + "\r\nb".
QString RemoveTagLine(const QString& text, const QString& tag)
{
    const qsizetype at = text.indexOf(tag, 0, Qt::CaseInsensitive);
    if (at < 0) return text;
    const qsizetype before = text.lastIndexOf(QLatin1Char('\n'), at);
    const qsizetype after = text.indexOf(QLatin1Char('\n'), at);
    if (before < 0 || after < 0) return text;
    qsizetype from = before;
    if (from > 0 && text[from - 1] == QLatin1Char('\r')) --from;
    qsizetype to = after;
    if (to > 0 && text[to - 1] == QLatin1Char('\r')) --to;
    return text.left(from) + text.mid(to);
}

// Works paragraph by paragraph; runs of blanks collapse because empty words are skipped. A word
// longer than width flushes the current line and is emitted in width-sized pieces; its remainder
// starts the next line. With width 4, "ab cdefghij" gives "ab", "cdef", "ghij". An empty paragraph
// yields an empty line, so blank lines are kept.
QStringList WrapText(const QString& text, int width)
{
    width = std::max(width, 1);
    QStringList out;
    const QStringList paragraphs = normalizeLineBreaks(text).split(kCrLf);
    for (const QString& para : paragraphs) {
        QString line;
        for (QString word : para.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            while (word.size() > width) {
                if (!line.isEmpty()) {
                    out << line;
                    line.clear();
                }
                out << word.left(width);
                word = word.mid(width);
            }
            if (line.isEmpty())
                line = word;
            else if (line.size() + 1 + word.size() <= width)
                line += QLatin1Char(' ') + word;
            else {
                out << line;
                line = word;
            }
        }
        if (!line.isEmpty() || para.isEmpty()) out << line;
    }
    return out;
}

TemplateOutput ExpandTemplate(const QString& tmpl, const BillSnapshot& s, TemplateKind kind,
                              const TBillConfig& cfg)
{
    const bool fixed = IsFixedWidthKind(kind);
    QString source = normalizeLineBreaks(StripScriptMarks(tmpl));
    if (!fixed) {
        static const QRegularExpression dollarTag(QStringLiteral("\\{\\$([A-Za-z0-9%.,_]+)\\}"));
        source.replace(dollarTag, QStringLiteral("<\\1>"));
    }
    // Output rendered as HTML has every inserted value escaped; the table layout of the item block
    // is used only when the template holds a table.
    const bool htmlOutput = fixed ? cfg.UseHTMLPrnModule : true;
    const bool htmlTable =
        fixed ? htmlOutput && source.contains(QStringLiteral("<table"), Qt::CaseInsensitive) : true;
    ProtectedTemplate p = protectScripts(source);
    // Runs after protectScripts, so a tag written inside script code is never removed.
    if (fixed) p.text = removeAbsentLines(p.text, s);

    // Client forms get only property and client tags; bills and tickets get no client tags.
    const TagContext c{s, kind, cfg, htmlTable};
    TagValues v(htmlOutput);
    AddPropertyTags(v, c);
    if (kind == TemplateKind::ClientForm) {
        AddClientTags(v, c);
    } else {
        AddOrderTags(v, c);
        if (!fixed) AddClientTags(v, c);
        AddTotalsTags(v, c);
        AddPaymentTags(v, c);
    }
    // The expansion's own values win; totalnet%N is computed on demand, except for client forms.
    const Lookup lookup = [&](const QString& name) -> std::optional<QString> {
        if (auto found = v.find(name)) return found;
        if (kind == TemplateKind::ClientForm) return std::nullopt;
        return TotalNetPercentTag(name, c);
    };

    const bool hasRows = source.contains(QStringLiteral("<items>"), Qt::CaseInsensitive) &&
                         source.contains(QStringLiteral("</items>"), Qt::CaseInsensitive);
    std::function<QString(const QString&)> rows;
    std::function<QString()> dashes;
    // For each line, item tags are looked up before the general tags, and the nested pass gets no
    // rows or dashes. Bills and tickets replace the four item values with text padded to the
    // measured columns; a zero width keeps AddItemTags' value. Invoices and quotes add one escaped
    // row per modifier.
    if (kind != TemplateKind::ClientForm && hasRows) {
        const ItemColumns col = MeasureItemColumns(c);
        const bool document = kind == TemplateKind::Invoice || kind == TemplateKind::Quote;
        rows = [&, col, document](const QString& inner) {
            const QString row = document && inner.trimmed().isEmpty() ? defaultInvoiceRow() : inner;
            QString out;
            int number = 0;
            for (const BillLine& line : s.lines) {
                TagValues iv(htmlOutput);
                AddItemTags(iv, c, line, ++number);
                if (fixed) {
                    iv.put(QStringLiteral("itemname"), PadRight(line.name, std::max(1, cfg.MaxItemNameLen)));
                    if (col.q > 0) iv.put(QStringLiteral("itemqty"), PadLeft(c.qty(line.qty), col.q));
                    if (col.p > 0) iv.put(QStringLiteral("itemprice"), PadLeft(c.money(line.price), col.p));
                    if (col.t > 0)
                        iv.put(QStringLiteral("itemtotal"), PadLeft(c.money(line.qty * line.price), col.t));
                }
                out += expandOnce(row,
                                  [&](const QString& name) {
                                      if (auto found = iv.find(name)) return found;
                                      return lookup(name);
                                  },
                                  {}, {});
                if (!document) continue;
                for (const BillModifier& m : line.modifiers) {
                    const QString cell = QStringLiteral("</td><td>");
                    out += QStringLiteral("<tr><td>") + v.escape(m.name) + cell + v.escape(c.qty(m.qty)) +
                           cell + v.escape(c.money(m.price)) + cell + v.escape(c.money(m.price * m.qty)) +
                           QStringLiteral("</td></tr>");
                }
            }
            return out;
        };
    } else if (fixed) {
        QString block;
        bool built = false;
        dashes = [&, block, built]() mutable {
            if (!built) {
                block = FixedItemBlock(c, v);
                built = true;
            }
            return block;
        };
    }
    const QString expanded = expandOnce(p.text, lookup, rows, dashes);
    // The tag values for scripts are only computed when there is a block to run.
    return runScripts(expanded, p, p.code.isEmpty() ? QVariantHash() : ScriptTagValues(v, c));
}

} // namespace velmora
