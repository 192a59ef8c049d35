/*
 * Shows the text of a Z-Out report in a read-only, unwrapped view. It can print the text on the
 * bill printer, preview it as pages, or save it as a PDF. Printing on the bill printer goes
 * through the function supplied in the options: when that function returns true, m_printed is set,
 * and when no function is given the button is disabled. Preview and PDF both paint the same lines
 * through paintLines in the report font, one under the other, optionally centered as a block.
 * Carriage returns are removed everywhere, so CRLF text splits cleanly into lines.
 */
#include "cash/ui/TfrmZOutPreview.h"

#include "core/Prompter.h"
#include "core/Translation.h"
#include "settings/BrenloMemIniFile.h"
#include "settings/ui/FontColor.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFontDatabase>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>

namespace velmora {

namespace {
QFont reportFont(const QString& fontText)
{
    // The system fixed font is used when the font text does not parse, and it is also the base
    // passed to ToQFont.
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    const std::optional<TFontSettings> f = TFontSettings::fromText(fontText);
    return f ? ToQFont(*f, fixed) : fixed;
}

// The lines one under the other from the top of each page, as the bill printer prints them.
void paintLines(QPrinter& printer, const QStringList& lines, const QFont& font, bool center)
{
    QPainter painter;
    if (!painter.begin(&printer)) return;
    painter.setFont(font);
    const QFontMetrics fm(painter.font(), &printer);
    qsizetype longest = 0;
    for (const QString& l : lines)
        longest = std::max(longest, l.size());
    // The block width is the longest line measured as that many 'A's, so centering shifts all
    // lines together and keeps the columns aligned. For example, a 40-character line with a
    // 30-unit 'A' on a 2000-unit page gives x = (2000 − 1200) / 2 = 400.
    const int textWidth = fm.horizontalAdvance(QString(longest, QLatin1Char('A')));
    const QRect page = painter.viewport();
    // A block wider than the page starts at 0, never at a negative x.
    const int x = center ? std::max(0, (page.width() - textWidth) / 2) : 0;
    int y = 0;
    for (const QString& line : lines) {
        // A line that would not fit whole starts a new page at the top.
        if (y + fm.height() > page.height()) {
            printer.newPage();
            y = 0;
        }
        // drawText places text by its baseline, so the ascent is added to the top of the line.
        painter.drawText(x, y + fm.ascent(), line);
        y += fm.height();
    }
    painter.end();
}
} // namespace

TfrmZOutPreview::TfrmZOutPreview(const QString& title, const QString& text, ZOutPreviewOptions options,
                                 Prompter& prompter, QWidget* parent)
    : QDialog(parent), m_title(title), m_text(text), m_options(std::move(options)), m_prompter(prompter)
{
    setObjectName(QStringLiteral("frmZOutPreview"));
    setWindowTitle(title);
    m_view = new QPlainTextEdit(this);
    m_view->setObjectName(QStringLiteral("memReport"));
    m_view->setReadOnly(true);
    m_view->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_view->setFont(reportFont(m_options.fontText));
    m_view->setPlainText(QString(text).remove(QLatin1Char('\r')));

    auto* buttons = new QDialogButtonBox(this);
    const auto add = [&](const char* name, const QString& caption, const QKeySequence& key,
                         void (TfrmZOutPreview::*slot)()) {
        QPushButton* b = buttons->addButton(caption, QDialogButtonBox::ActionRole);
        b->setObjectName(QString::fromUtf8(name));
        b->setShortcut(key);
        // With autoDefault off, Enter does not trigger an action button that has the focus; Close
        // stays the default.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, slot);
        return b;
    };
    add("btnPrint", Translate(18560, QStringLiteral("&Print on Bill Printer")), QKeySequence::Print,
        &TfrmZOutPreview::PrintOnBillPrinter)
        ->setEnabled(bool(m_options.printOnBillPrinter));
    add("btnPreview", Translate(18561, QStringLiteral("Pre&view")), QKeySequence(Qt::CTRL | Qt::Key_F2),
        &TfrmZOutPreview::Preview);
    add("btnPdf", Translate(18562, QStringLiteral("Save as P&DF")),
        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), &TfrmZOutPreview::SavePdf);
    QPushButton* close = buttons->addButton(QDialogButtonBox::Close);
    close->setObjectName(QStringLiteral("btnClose"));
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_view, 1);
    layout->addWidget(buttons);
    const QFontMetrics fm(m_view->font());
    // The width fits about 48 report characters, and is never less than 520 pixels.
    resize(std::max(520, fm.horizontalAdvance(QString(48, QLatin1Char('A')))), 620);
    close->setFocus();
}

void TfrmZOutPreview::PrintOnBillPrinter()
{
    // m_printed is set once any print on the bill printer succeeds.
    if (m_options.printOnBillPrinter && m_options.printOnBillPrinter(m_text)) m_printed = true;
}

void TfrmZOutPreview::Preview()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(m_title);
    QPrintPreviewDialog dialog(&printer, this);
    dialog.setWindowTitle(m_title);
    const QStringList lines = QString(m_text).remove(QLatin1Char('\r')).split(QLatin1Char('\n'));
    const QFont font = reportFont(m_options.fontText);
    connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
            [&](QPrinter* p) { paintLines(*p, lines, font, m_options.printInCenter); });
    dialog.exec();
}

void TfrmZOutPreview::SavePdf()
{
    QString path =
        m_prompter.chooseSaveFile(Translate(18562, QStringLiteral("Save as P&DF")).remove(QLatin1Char('&')),
                                  Translate(18563, QStringLiteral("PDF file (*.pdf)")));
    if (path.isEmpty()) return;
    // A name given without an extension gets ".pdf": "report" becomes "report.pdf", while
    // "report.txt" is kept as it is.
    if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".pdf");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setDocName(m_title);
    paintLines(printer, QString(m_text).remove(QLatin1Char('\r')).split(QLatin1Char('\n')),
               reportFont(m_options.fontText), m_options.printInCenter);
    // The only check of the result is that the file exists after painting.
    if (!QFileInfo::exists(path))
        m_prompter.error(Translate(18509, QStringLiteral("The file %1 could not be written.")).arg(path));
}

} // namespace velmora
