/*
 * Lays HTML out with QTextDocument on A4 pages with 10 mm margins and paints it one page at a
 * time. Each page gets a footer line: the caller's text on the left, and the translated page word
 * with the page number on the right. The PDF writer and both printer paths call PaintHtmlDocument,
 * so all three share one layout.
 */
#include "printing/ui/DocumentRender.h"

#include "core/Translation.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTextDocument>

namespace velmora {

bool PaintHtmlDocument(QPagedPaintDevice& device, const QString& html, const QString& footer)
{
    device.setPageSize(QPageSize(QPageSize::A4));
    device.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
    QPainter painter;
    if (!painter.begin(&device)) return false;
    const QRectF page = device.pageLayout().paintRectPixels(device.logicalDpiX());
    // Two lines of the painter's font are kept free at the foot of each page. The document's page
    // height is cut by that much, so body text never runs under the footer.
    const double footerHeight = painter.fontMetrics().height() * 2.0;
    QTextDocument doc;
    doc.documentLayout()->setPaintDevice(&device);
    doc.setHtml(html);
    doc.setPageSize(QSizeF(page.width(), page.height() - footerHeight));
    // At least one page is painted, so an empty html still gives a page with its footer.
    const int pages = std::max(1, doc.pageCount());
    const QString pageWord = Translate(1475, QStringLiteral("Page"));
    for (int i = 0; i < pages; ++i) {
        if (i > 0) device.newPage();
        painter.save();
        const double top = i * doc.pageSize().height();
        // Each pass shifts the whole document up by one page height and clips to that slice. With
        // a 1000-pixel page, page 3 draws document y from 2000 to 3000.
        painter.translate(0, -top);
        QAbstractTextDocumentLayout::PaintContext ctx;
        ctx.clip = QRectF(0, top, doc.pageSize().width(), doc.pageSize().height());
        painter.setClipRect(ctx.clip);
        doc.documentLayout()->draw(&painter, ctx);
        painter.restore();
        const QRectF foot(0, page.height() - footerHeight, page.width(), footerHeight);
        painter.drawText(foot, Qt::AlignLeft | Qt::AlignBottom, footer);
        painter.drawText(foot, Qt::AlignRight | Qt::AlignBottom,
                         pageWord + QLatin1Char(' ') + QString::number(i + 1));
    }
    return painter.end();
}

bool RenderHtmlToPdf(const QString& html, const QString& footer, const QString& pdfPath)
{
    QPdfWriter writer(pdfPath);
    writer.setResolution(300);
    return PaintHtmlDocument(writer, html, footer);
}

void ShowDocumentPreview(QWidget* parent, const QString& title, const QString& html, const QString& footer,
                         bool autoPrint)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(title);
    if (autoPrint) {
        PaintHtmlDocument(printer, html, footer);
        return;
    }
    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setWindowTitle(title);
    // The preview calls this whenever it needs pages. The captured references to html and footer
    // stay valid because exec blocks until the dialog closes.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&](QPrinter* p) { PaintHtmlDocument(*p, html, footer); });
    dialog.exec();
}

} // namespace velmora
