// HTML documents (invoices, forms) laid out on A4 pages with 10 mm margins and a footer line
// with the page number: previewed, printed or written as PDF.
#pragma once

#include <QString>

class QPagedPaintDevice;
class QWidget;

namespace velmora {

// Lays out html on the device's pages and paints them; false when painting could not start.
bool PaintHtmlDocument(QPagedPaintDevice& device, const QString& html, const QString& footer);
bool RenderHtmlToPdf(const QString& html, const QString& footer, const QString& pdfPath);

// The report preview, from which the user prints; with autoPrint the document goes to the
// default printer without a window.
void ShowDocumentPreview(QWidget* parent, const QString& title, const QString& html, const QString& footer,
                         bool autoPrint = false);

} // namespace velmora
