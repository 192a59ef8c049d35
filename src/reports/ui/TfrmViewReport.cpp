/*
 * Shows one HTML page in a dialog. It writes the page to a file when built and offers print, print
 * preview, HTML save and PDF save, each on a button with a shortcut. The printing and saving are
 * left to the shared render and file helpers. In print mode the dialog defers a print preview
 * until after it is shown and then closes itself.
 */
#include "reports/ui/TfrmViewReport.h"

#include "core/Prompter.h"
#include "core/Translation.h"
#include "printing/ui/DocumentRender.h"
#include "reports/ReportPage.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextBrowser>
#include <QTimer>
#include <QVBoxLayout>

namespace velmora {

namespace {
// The path with the extension added when the user typed none.
QString withSuffix(const QString& path, const QString& suffix)
{
    // For example, "report" becomes "report.htm", while "report.txt" is kept as typed.
    return QFileInfo(path).suffix().isEmpty() ? path + QLatin1Char('.') + suffix : path;
}
} // namespace

TfrmViewReport::TfrmViewReport(const QString& html, Prompter& prompter, QWidget* parent, bool printMode,
                               const QString& pageFolder)
    : QDialog(parent), m_html(html), m_prompter(prompter), m_printMode(printMode)
{
    setObjectName(QStringLiteral("frmViewReport"));
    setWindowTitle(Translate(16003, QStringLiteral("View Report")));
    resize(900, 650);
    // The page file is written when the dialog is built, to pageFolder or, when that is empty, to
    // the default report folder.
    m_pageFile = WriteReportPage(html, pageFolder.isEmpty() ? ReportPageFolder() : pageFolder);

    m_browser = new QTextBrowser(this);
    m_browser->setObjectName(QStringLiteral("browser"));
    // Clicked links do not navigate, so the browser keeps showing this page.
    m_browser->setOpenLinks(false);
    m_browser->setHtml(html);

    auto* buttons = new QDialogButtonBox(this);
    const auto add = [&](const char* name, const QString& text, const QKeySequence& key,
                         void (TfrmViewReport::*slot)()) {
        QPushButton* b = buttons->addButton(text, QDialogButtonBox::ActionRole);
        b->setObjectName(QString::fromUtf8(name));
        b->setShortcut(key);
        // With auto-default off, Enter does not press whichever button has focus.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, slot);
        return b;
    };
    add("btnPrint", Translate(16004, QStringLiteral("&Print")), QKeySequence::Print, &TfrmViewReport::Print);
    add("btnPreview", Translate(16005, QStringLiteral("Pre&view")), QKeySequence(Qt::CTRL | Qt::Key_F2),
        &TfrmViewReport::Preview);
    add("btnSave", Translate(16006, QStringLiteral("&Save")), QKeySequence::Save, &TfrmViewReport::Save);
    add("btnPdf", Translate(16007, QStringLiteral("Save as P&DF")),
        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), &TfrmViewReport::SavePdf);
    QPushButton* close = buttons->addButton(QDialogButtonBox::Close);
    close->setObjectName(QStringLiteral("btnClose"));
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_browser, 1);
    layout->addWidget(buttons);
    m_browser->setFocus();
}

QString TfrmViewReport::documentTitle() const
{
    // The match is lazy, so the title is the text of the first bare "<h1>". A heading with
    // attributes does not match, and the window title is used instead.
    static const QRegularExpression h1(QStringLiteral("<h1>(.*?)</h1>"));
    const QString heading = h1.match(m_html).captured(1);
    return heading.isEmpty() ? windowTitle() : heading;
}

void TfrmViewReport::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!m_printMode) return;
    // The flag is cleared before the deferred call, so a later show of the same dialog does not
    // print again.
    m_printMode = false;
    // The zero-delay timer lets the show finish before the modal preview opens. accept then closes
    // the dialog.
    QTimer::singleShot(0, this, [this] {
        ShowDocumentPreview(this, documentTitle(), m_html, {}, true);
        accept();
    });
}

void TfrmViewReport::Print()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(documentTitle());
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted) return;
    // The page is painted only after the print dialog was accepted. A failure is reported to the
    // user.
    if (!PaintHtmlDocument(printer, m_html, {}))
        m_prompter.error(Translate(16008, QStringLiteral("The page could not be printed.")));
}

void TfrmViewReport::Preview()
{
    ShowDocumentPreview(this, documentTitle(), m_html, {});
}

void TfrmViewReport::Save()
{
    const QString path =
        m_prompter.chooseSaveFile(Translate(16006, QStringLiteral("&Save")).remove(QLatin1Char('&')),
                                  Translate(16009, QStringLiteral("HTML file (*.htm)")));
    if (path.isEmpty()) return;
    const QString file = withSuffix(path, QStringLiteral("htm"));
    // An empty path means the choice was cancelled. Otherwise a write failure names the file that
    // was tried.
    if (!SaveHtmlFile(m_html, file))
        m_prompter.error(Translate(16010, QStringLiteral("The file %1 could not be written.")).arg(file));
}

void TfrmViewReport::SavePdf()
{
    const QString path =
        m_prompter.chooseSaveFile(Translate(16007, QStringLiteral("Save as P&DF")).remove(QLatin1Char('&')),
                                  Translate(16011, QStringLiteral("PDF file (*.pdf)")));
    if (path.isEmpty()) return;
    const QString file = withSuffix(path, QStringLiteral("pdf"));
    if (!RenderHtmlToPdf(m_html, {}, file))
        m_prompter.error(Translate(16010, QStringLiteral("The file %1 could not be written.")).arg(file));
}

void ShowReportWindow(const QString& html, Prompter& prompter, QWidget* parent, bool printMode)
{
    // The dialog is modeless and deletes itself when closed, so the caller keeps no pointer to it.
    auto* w = new TfrmViewReport(html, prompter, parent, printMode);
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->show();
}

} // namespace velmora
