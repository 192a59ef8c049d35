// Print Invoice: the built-in invoice (or quote) document as HTML, and the template route that
// expands a chosen invoice or quote template.
#pragma once

#include "core/Db.h"
#include "printing/BillLoader.h"
#include "printing/BillSnapshot.h"
#include "printing/TemplateStore.h"

#include <QString>
#include <optional>

namespace velmora {

struct InvoiceDocumentOptions
{
    QString customSummary;       // InvoiceCustomSummary
    bool showDocProduced = true; // ShowDocProduced
};

// An A4 document: title band, property block, order and client block, item table with
// modifiers, totals with notes, the summary. Every inserted text is escaped.
QString BuiltInInvoiceHtml(const BillSnapshot& s, const InvoiceDocumentOptions& options);
// The text at the foot of every page, before the page number; empty when not shown.
QString InvoiceFooterText(const InvoiceDocumentOptions& options);

struct InvoiceResult
{
    bool builtIn = true;   // the built-in document (report preview) or an expanded template
    bool isInvoice = true; // false: a quote
    QString html;
    QString title;
    QString footer; // built-in only
    bool autoPrint = false;
    QString scriptError;
};

// What Print Invoice takes from the workstation's settings.
struct InvoiceSettings
{
    BillSettings bill;
    bool UseInvoiceTemplate = false; // false: the built-in document
    bool AutoPrintInvoice = false;   // a template's document prints without the preview
    InvoiceDocumentOptions document;
};
InvoiceSettings LoadInvoiceSettings(const TPropSettings& property, const TPrefs& prefs);

// Builds what Print Invoice shows for the order; none when the user chose no template. A missing
// template is told through prompter.
std::optional<InvoiceResult> BuildInvoice(const Db& db, int orderId, int workerId,
                                          const InvoiceSettings& settings, Prompter& prompter,
                                          const TemplatePicker& picker);
// Print client form: a client's form template expanded; none when no template was chosen.
std::optional<InvoiceResult> BuildClientForm(const Db& db, int clientId, int workerId,
                                             const BillSettings& settings, Prompter& prompter,
                                             const TemplatePicker& picker);

} // namespace velmora
