// Expansion of bill, ticket, invoice, quote and client-form templates: tags such as <total>
// (letter case ignored) are replaced by the values of a BillSnapshot, item lines are laid out,
// lines of absent values are removed and script blocks are run.
//
// Text that comes from data never becomes a tag or script: the script blocks are cut out of the
// template before any tag is expanded, and every tag is replaced in one pass over the template,
// so an inserted value is never scanned again. In HTML output every inserted text is escaped.
#pragma once

#include "printing/BillSnapshot.h"
#include "settings/Prefs.h"

#include <QString>
#include <QStringList>

namespace velmora {

enum class TemplateKind { Bill, Ticket, Invoice, Quote, ClientForm };

inline bool IsFixedWidthKind(TemplateKind k)
{
    return k == TemplateKind::Bill || k == TemplateKind::Ticket;
}

struct TemplateOutput
{
    QString text;
    QString scriptError;             // empty when the script blocks ran (or there were none)
    bool scriptLimitReached = false; // a script block was stopped at one of its limits
};

// The template of "billtemp.cfg" when the file does not exist, and of a notification printer
// whose own template is empty; lines joined by CR LF.
QString DefaultBillTemplate();
QString DefaultTicketTemplate();

// Expands every tag, the item block, the payment block and the script blocks.
TemplateOutput ExpandTemplate(const QString& tmpl, const BillSnapshot& snapshot, TemplateKind kind,
                              const TBillConfig& config = TBillConfig());

// Deletes the line holding the first occurrence of tag (letter case ignored), from the line
// break before it up to the line break after it; nothing when the tag is absent or on the first
// or last line.
QString RemoveTagLine(const QString& text, const QString& tag);

// Splits text into lines of at most width characters at blanks; a longer word is cut.
QStringList WrapText(const QString& text, int width);

} // namespace velmora
