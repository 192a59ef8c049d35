// The page modules on Qt's printing: the canvas (each line drawn under the last, with logo, icons
// and the fiscal picture), the alternative report module and the HTML module. Printers are chosen
// by name among the system's printers; "PDF:" followed by a path writes a PDF file instead.
#pragma once

#include "printing/PageOutput.h"

#include <QPrinter>
#include <functional>
#include <memory>

namespace velmora {

// Makes the printer for one document of a job (copy is 0-based); null with error when the name
// is unknown.
using PrinterFactory =
    std::function<std::unique_ptr<QPrinter>(const QString& name, int copy, QString& error)>;

// The default: a system printer by name (never the default printer for an empty name), or a PDF file for
// "PDF:path" (later copies get "-2", "-3", ... before the extension).
std::unique_ptr<QPrinter> MakeSystemPrinter(const QString& name, int copy, QString& error);

class QtPageOutput : public PageOutput
{
public:
    explicit QtPageOutput(PrinterFactory factory = MakeSystemPrinter) : m_factory(std::move(factory)) {}
    bool print(PageModule module, const PageJob& job, QString& error) override;

private:
    bool printCanvas(const PageJob& job, QString& error);
    bool printAlternative(const PageJob& job, QString& error);
    bool printHtml(const PageJob& job, QString& error);
    PrinterFactory m_factory;
};

// The text the HTML module renders: a text with a table as it is, else line breaks as "<br>"
// (inside the body when there is one).
QString HtmlBillText(const QString& text);

} // namespace velmora
