/*
 * Builds the client's form inside GuardDb, then shows it in a Qt print preview. Each paint request
 * renders the same HTML and footer, and an extra tool bar action writes them to a PDF file. A
 * script error is reported, but the preview still opens with what was built.
 */
#include "payments/ui/ClientFormPrint.h"

#include "core/GuardDb.h"
#include "core/Prompter.h"
#include "core/Translation.h"
#include "printing/Invoice.h"
#include "printing/ui/DocumentRender.h"
#include "printing/ui/TfrmChooseTemplate.h"
#include "settings/Prefs.h"

#include <QAction>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QToolBar>

namespace velmora {

void PrintClientForm(Db& db, Prompter& prompter, int clientId, int workerId, QWidget* parent)
{
    std::optional<InvoiceResult> form;
    // If GuardDb returns false, the function returns without a preview; a build that leaves no
    // form ends quietly at the next check.
    if (!GuardDb(prompter, [&] {
            form = BuildClientForm(db, clientId, workerId, LoadBillSettings(Globals(), Prefs()), prompter,
                                   DialogTemplatePicker(parent));
        }))
        return;
    if (!form) return;
    if (!form->scriptError.isEmpty()) prompter.error(form->scriptError);
    // Copied into locals, so the paint and PDF lambdas can capture them by reference; both lambdas
    // run only while exec is running, and that ends within this function.
    const QString html = form->html;
    const QString footer = form->footer;
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(form->title);
    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setObjectName(QStringLiteral("dlgClientForm"));
    dialog.setWindowTitle(form->title);
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&](QPrinter* p) { PaintHtmlDocument(*p, html, footer); });
    // The preview's own tool bar gets the PDF output beside printing.
    if (auto* bar = dialog.findChild<QToolBar*>()) {
        QAction* pdf = bar->addAction(Translate(11170, QStringLiteral("Save as PDF...")));
        pdf->setObjectName(QStringLiteral("actSavePdf"));
        QObject::connect(pdf, &QAction::triggered, &dialog, [&] {
            const QString path =
                prompter.chooseSaveFile(Translate(11170, QStringLiteral("Save as PDF...")),
                                        Translate(11171, QStringLiteral("PDF files (*.pdf)")));
            // An empty path returns without writing a file or showing any message.
            if (path.isEmpty()) return;
            // A failed render is reported with the chosen path; the preview stays open.
            if (!RenderHtmlToPdf(html, footer, path))
                prompter.error(Translate(11106, QStringLiteral("Cannot write the file %1.")).arg(path));
        });
    }
    dialog.exec();
}

} // namespace velmora
