/*
 * Turns a bill's text into printed pages through Qt, in one of three ways that print chooses. The
 * canvas way draws each line with a painter. The alternative way builds a rich-text document with
 * the logo above the text. The HTML way renders the text as HTML. Each way asks the printer
 * factory for a QPrinter by the job's printer name: the canvas and HTML ways ask once per copy,
 * and the alternative way asks once and sets the copy count on the printer. All three take their
 * font from billFont, and the first two share billLines for splitting the text.
 */
#include "printing/ui/QtPageOutput.h"

#include "settings/BrenloMemIniFile.h"

#include <QAbstractTextDocumentLayout>
#include <QFileInfo>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <QTextCursor>
#include <QTextDocument>
#include <cmath>

namespace velmora {

namespace {

constexpr char kJobTitle[] = "Brenlo";
// A receipt printer's resolution, used for PDF output so that pictures keep a sensible size.
constexpr int kPdfResolution = 203;

// Starts from an 8-point monospace font. When TFontSettings parses the font text, it overrides the
// family only if it names one and the size only if it is above zero. Bold, italic, underline and
// strike-out are always taken from it.
QFont billFont(const QString& fontText)
{
    QFont font(QStringLiteral("Monospace"));
    font.setStyleHint(QFont::TypeWriter);
    font.setPointSize(8);
    if (const auto stored = TFontSettings::fromText(fontText)) {
        if (!stored->name.isEmpty()) font.setFamily(stored->name);
        if (stored->size > 0) font.setPointSize(stored->size);
        font.setBold(stored->bold());
        font.setItalic(stored->italic());
        font.setUnderline(stored->underline());
        font.setStrikeOut(stored->strikeOut());
    }
    return font;
}

QStringList billLines(const QString& text)
{
    // Splits on Windows or Unix line ends and drops one trailing empty piece. "a\nb\n" gives two
    // lines, while an empty text stays one empty line.
    QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\n")));
    if (lines.size() > 1 && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

int roundInt(double v)
{
    return int(std::lround(v));
}

// Lays the document out on the printer's paper. With a page size of its own the document is
// printed without the page numbers Qt adds otherwise.
void printDocument(QTextDocument& doc, QPrinter& printer)
{
    const QRectF paper = printer.pageLayout().paintRect(QPageLayout::Point);
    // Converts the paper's paint rectangle from points to the units of the layout's device. At 96
    // dpi, a 200-point-wide rectangle becomes about 267 units. With no layout device, 96 dpi is
    // assumed.
    const double screenPerPoint = doc.documentLayout()->paintDevice()
                                      ? doc.documentLayout()->paintDevice()->logicalDpiX() / 72.0
                                      : 96.0 / 72.0;
    doc.setPageSize(paper.size() * screenPerPoint);
    doc.print(&printer);
}

} // namespace

std::unique_ptr<QPrinter> MakeSystemPrinter(const QString& name, int copy, QString& error)
{
    // The prefix matches in any case, and the path after it is trimmed; an empty path is an error.
    if (name.startsWith(QLatin1String("PDF:"), Qt::CaseInsensitive)) {
        QString path = name.mid(4).trimmed();
        if (path.isEmpty()) {
            error = QStringLiteral("No file named for PDF output");
            return nullptr;
        }
        // With "PDF:/tmp/bill.pdf", copy 1 writes /tmp/bill-2.pdf, so each copy is its own file
        // and copy 0 keeps the name as given.
        if (copy > 0) {
            const QFileInfo fi(path);
            path =
                fi.path() + u'/' + fi.completeBaseName() + QStringLiteral("-%1.").arg(copy + 1) + fi.suffix();
        }
        auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
        p->setOutputFormat(QPrinter::PdfFormat);
        p->setResolution(kPdfResolution);
        p->setOutputFileName(path);
        return p;
    }
    // A document never goes to some other printer than the one named, the default one included.
    if (name.trimmed().isEmpty()) {
        error = QStringLiteral("No printer is selected");
        return nullptr;
    }
    const QPrinterInfo info = QPrinterInfo::printerInfo(name);
    if (info.isNull()) {
        error = QStringLiteral("Printer not found: ") + name;
        return nullptr;
    }
    return std::make_unique<QPrinter>(info, QPrinter::PrinterResolution);
}

bool QtPageOutput::print(PageModule module, const PageJob& job, QString& error)
{
    switch (module) {
    case PageModule::Canvas:
        return printCanvas(job, error);
    case PageModule::Alternative:
        return printAlternative(job, error);
    case PageModule::Html:
        return printHtml(job, error);
    }
    // Reached only for a module value outside the three enumerators.
    return false;
}

bool QtPageOutput::printCanvas(const PageJob& job, QString& error)
{
    const QStringList lines = billLines(job.text);
    QImage logo;
    if (job.showLogo && !job.logoPath.isEmpty() && QFileInfo::exists(job.logoPath)) logo.load(job.logoPath);
    QList<QPair<QString, QImage>> icons;
    if (job.showIcons)
        for (const auto& [key, data] : job.icons)
            icons.append({key, QImage::fromData(data)});
    const QImage fiscal = job.fiscalPicture.isEmpty() ? QImage() : QImage::fromData(job.fiscalPicture);

    // A copies value of zero or less still prints once. Each copy gets a fresh printer from the
    // factory, so PDF copies land in separate files.
    for (int copy = 0; copy < qMax(1, job.copies); ++copy) {
        std::unique_ptr<QPrinter> printer = m_factory(job.printerName, copy, error);
        if (!printer) return false;
        printer->setDocName(QString::fromLatin1(kJobTitle));
        QPainter painter;
        if (!painter.begin(printer.get())) {
            error = QStringLiteral("Cannot start printing on ") + printer->printerName() +
                    printer->outputFileName();
            return false;
        }
        painter.setBackgroundMode(Qt::TransparentMode);
        painter.setFont(billFont(job.font));
        const QFontMetrics fm(painter.font(), printer.get());
        const int pageWidth = printer->width();
        const int pageHeight = printer->height();

        QString longest;
        for (const QString& l : lines)
            if (l.size() > longest.size()) longest = l;
        // The stretched logo spans the longest line's width, capped at the page width. textWidth
        // measures as many 'A's as that line has characters; it sets both the centring and the
        // fiscal picture's size.
        const int logoWidth = qMin(fm.horizontalAdvance(longest), pageWidth);
        const int textWidth = fm.horizontalAdvance(QString(longest.size(), u'A'));
        // Centring example: on a page 576 wide, text 400 wide starts at x = 88. Text wider than
        // the page starts at 0.
        const int x = job.printInCenter ? qMax(0, roundInt((pageWidth - textWidth) / 2.0)) : 0;
        const int lineHeight = fm.height();

        int y = 0;
        if (!logo.isNull()) {
            if (job.stretchLogo) {
                // Keeps the logo's aspect ratio: a 300 by 100 logo stretched to 450 is drawn 150
                // high, at the left edge.
                const int h = roundInt(double(logoWidth) * logo.height() / logo.width());
                painter.drawImage(QRect(0, 0, logoWidth, h), logo);
                y = h + 4;
            } else {
                const int lx = job.printInCenter ? qMax(0, roundInt((pageWidth - logo.width()) / 2.0)) : 0;
                painter.drawImage(QPoint(lx, 0), logo);
                y = logo.height() + 5;
            }
        }
        for (const QString& line : lines) {
            if (pageHeight < y + 2 * lineHeight) {
                printer->newPage();
                y = 0;
            } else {
                y += lineHeight;
            }
            // An icon is drawn only for a line whose text equals its key exactly, and only the
            // first matching icon is used. Its width is the line's width scaled by iconScale
            // percent (200 at 50 gives 100), and its height follows the picture's aspect ratio.
            // The text is then drawn below it.
            for (const auto& [key, icon] : icons) {
                if (key != line || icon.isNull()) continue;
                const int w = roundInt(fm.horizontalAdvance(line) * job.iconScale / 100.0);
                const int h = roundInt(double(w) * icon.height() / icon.width());
                painter.drawImage(QRect(x, y, w, h), icon);
                y += h + 1;
                break;
            }
            painter.drawText(QPoint(x, y + fm.ascent()), line);
        }
        if (!fiscal.isNull()) {
            y += lineHeight;
            // After one blank line, the fiscal picture is drawn as a textWidth square at the left
            // edge. It goes on a new page when it would run past the bottom.
            if (pageHeight < textWidth + y) {
                printer->newPage();
                y = 0;
            }
            painter.drawImage(QRect(0, y, textWidth, textWidth), fiscal);
        }
        // A failed end fails the whole job; copies already printed stay printed.
        if (!painter.end()) {
            error = QStringLiteral("Printing failed");
            return false;
        }
    }
    return true;
}

bool QtPageOutput::printAlternative(const PageJob& job, QString& error)
{
    std::unique_ptr<QPrinter> printer = m_factory(job.printerName, 0, error);
    if (!printer) return false;
    printer->setDocName(QString::fromLatin1(kJobTitle));
    // Copies are left to the printer's copy count here, instead of the loop the other modules use.
    printer->setCopyCount(qMax(1, job.copies));

    // The report: the logo picture on top, the memo with the text under it.
    QTextDocument doc;
    QTextCursor cursor(&doc);
    QImage logo;
    if (job.showLogo && !job.logoPath.isEmpty() && QFileInfo::exists(job.logoPath)) logo.load(job.logoPath);
    if (!logo.isNull()) {
        doc.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("mHotelLogo")), logo);
        QTextImageFormat image;
        image.setName(QStringLiteral("mHotelLogo"));
        // Stretching scales the logo to the paint rectangle's width in printer pixels and keeps
        // its aspect ratio.
        const double pageWidth = printer->pageLayout().paintRectPixels(printer->resolution()).width();
        const double scale = job.stretchLogo ? pageWidth / logo.width() : 1.0;
        image.setWidth(logo.width() * scale);
        image.setHeight(logo.height() * scale);
        cursor.insertImage(image);
        QTextBlockFormat below;
        below.setTopMargin(10);
        cursor.insertBlock(below);
    }
    QTextCharFormat memo;
    memo.setFont(billFont(job.font));
    const QStringList lines = billLines(job.text);
    // Each bill line becomes its own block with the bill font, so the layout never joins two
    // lines.
    for (int i = 0; i < lines.size(); ++i) {
        if (i > 0) cursor.insertBlock();
        cursor.insertText(lines.at(i), memo);
    }
    printDocument(doc, *printer);
    return true;
}

QString HtmlBillText(const QString& text)
{
    // Any "<table", in any case, means the text is already laid-out HTML, and it passes through
    // unchanged. Otherwise only the body's line breaks become <br>:
    // "<html><body>a\nb</body></html>" gives "<html><body>a<br>b</body></html>".
    if (text.contains(QLatin1String("<table"), Qt::CaseInsensitive)) return text;
    static const QRegularExpression breaks(QStringLiteral("\r\n|\n"));
    const qsizetype bodyOpen = text.indexOf(QLatin1String("<body"), 0, Qt::CaseInsensitive);
    if (bodyOpen < 0) return QString(text).replace(breaks, QStringLiteral("<br>"));
    const qsizetype bodyStart = text.indexOf(u'>', bodyOpen);
    // A "<body" tag with no closing '>' leaves the text unchanged. A missing "</body" makes the
    // body run to the end of the text.
    if (bodyStart < 0) return text;
    qsizetype bodyEnd = text.indexOf(QLatin1String("</body"), bodyStart, Qt::CaseInsensitive);
    if (bodyEnd < 0) bodyEnd = text.size();
    QString body = text.mid(bodyStart + 1, bodyEnd - bodyStart - 1);
    body.replace(breaks, QStringLiteral("<br>"));
    return text.left(bodyStart + 1) + body + text.mid(bodyEnd);
}

bool QtPageOutput::printHtml(const PageJob& job, QString& error)
{
    const QString html = HtmlBillText(job.text);
    for (int copy = 0; copy < qMax(1, job.copies); ++copy) {
        std::unique_ptr<QPrinter> printer = m_factory(job.printerName, copy, error);
        if (!printer) return false;
        printer->setDocName(QString::fromLatin1(kJobTitle));
        // The margins are in millimetres and are set before layout, because printDocument sizes
        // the document from the paint rectangle they leave.
        printer->setPageMargins(QMarginsF(job.marginLeft, job.marginTop, job.marginRight, job.marginBottom),
                                QPageLayout::Millimeter);
        QTextDocument doc;
        doc.setDefaultFont(billFont(job.font));
        doc.setHtml(html);
        printDocument(doc, *printer);
    }
    return true;
}

} // namespace velmora
