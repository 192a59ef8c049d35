/*
 * Prints bill text through the application's PageOutput for printers of the system, or through a
 * receipt-printer device opened by name. It also sends raw bytes to a raw printer from the device
 * configuration or to a CUPS queue. The PageOutput and the fiscal driver factory are process-wide
 * hooks set by their setters. Without a factory, each interface name gets a driver that does
 * nothing and only carries the name. Each TPOSPrinter holds one device handle, released when the
 * printer name changes or a device job fails, so the next job reopens it.
 */
#include "printing/TPOSPrinter.h"

#include "core/Prompter.h"
#include "core/Trace.h"
#include "core/Translation.h"
#include "devices/DeviceConfig.h"
#include "devices/RawPort.h"
#include "settings/Prefs.h"

namespace velmora {

namespace {
// Stays null until SetAppPageOutput is called; while null, printText reports that system printing
// is not available.
PageOutput* g_pageOutput = nullptr;
FiscalDriverFactory g_fiscalFactory = nullptr;

// The fallback driver: all base no-op behaviour, plus the interface name it was made for.
class NamedFiscalDriver : public TPOSFiscPrinter
{
public:
    explicit NamedFiscalDriver(const QString& name) { m_interfaceName = name; }
};
} // namespace

PageOutput* AppPageOutput()
{
    return g_pageOutput;
}
void SetAppPageOutput(PageOutput* output)
{
    g_pageOutput = output;
}

void SetFiscalDriverFactory(FiscalDriverFactory factory)
{
    g_fiscalFactory = factory;
}

std::unique_ptr<TPOSFiscPrinter> MakeFiscalDriver(const QString& interfaceName)
{
    // A factory that returns null for a name also falls back to the named base driver, so
    // MakeFiscalDriver never returns null.
    if (g_fiscalFactory)
        if (auto driver = g_fiscalFactory(interfaceName)) return driver;
    return std::make_unique<NamedFiscalDriver>(interfaceName);
}

TPOSPrinter::TPOSPrinter(const DeviceConfig* config) : m_config(config)
{
    // Builds a driver at construction, so fiscalDriver() always has an object to dereference.
    setFiscalInterface(QStringLiteral("OPOS"));
}

TPOSPrinter::~TPOSPrinter() = default;

const DeviceConfig& TPOSPrinter::config() const
{
    return m_config ? *m_config : AppDeviceConfig();
}

DeviceFactory& TPOSPrinter::factory()
{
    if (!m_config) return AppDeviceFactory();
    if (!m_factory) m_factory = std::make_unique<ConfiguredDeviceFactory>(m_config);
    return *m_factory;
}

void TPOSPrinter::setPrinterName(const QString& name)
{
    // Setting the same name keeps an open device; only a real change forces a reopen.
    if (name == m_printerName) return;
    m_printerName = name;
    m_opos.release();
}

void TPOSPrinter::setFiscalInterface(const QString& name)
{
    // A change of name replaces the driver with a fresh one, so state held on the old driver, such
    // as discountAmount and trainingMode, is lost.
    if (m_fiscal && name == m_fiscalInterface) return;
    m_fiscalInterface = name;
    m_fiscal = MakeFiscalDriver(name);
}

void TPOSPrinter::applySettings(const TBillConfig& c, const QString& logo)
{
    // Goes through setPrinterName so that a changed printer name also releases the open device;
    // the fiscal interface is not touched here.
    setPrinterName(c.BillPrinterName);
    setPrinterType(c.PrinterType);
    copies = c.BillCopies;
    setFont(c.BillFont);
    autocut = c.AutocutBill;
    cuttingRate = c.CuttingRate;
    showLogo = c.ShowLogo;
    logoPath = logo;
    stretchLogo = c.StretchLogo;
    printInCenter = c.PrintInCenter;
    showIcons = c.ShowMenuItemIcons;
    iconScale = c.IconScaleFactor;
    useAltModule = c.UseAltPrnModule;
    useHtmlModule = c.UseHTMLPrnModule;
    marginTop = c.MarginTop;
    marginLeft = c.MarginLeft;
    marginBottom = c.MarginBottom;
    marginRight = c.MarginRight;
}

PageModule TPOSPrinter::pageModule() const
{
    // The HTML module wins when both module flags are set.
    if (useHtmlModule) return PageModule::Html;
    if (useAltModule) return PageModule::Alternative;
    return PageModule::Canvas;
}

bool TPOSPrinter::printText(const QString& text, Prompter& prompter)
{
    TraceMark(QStringLiteral("printing to printer: ") + m_printerName);
    bool printed = false;
    // PrinterType 2 clears m_systemPrinter and routes the text to the receipt-printer device.
    if (!m_systemPrinter) {
        printed = printOpos(text, prompter);
    } else if (PageOutput* out = AppPageOutput()) {
        // Starts from a copy of m_job so the font, icons and fiscal picture set earlier carry
        // over, while the per-job fields are filled fresh. copies of 0 or less still print once.
        PageJob job = m_job;
        job.printerName = m_printerName;
        job.text = text;
        job.copies = qMax(1, copies);
        job.showLogo = showLogo;
        job.logoPath = logoPath;
        job.stretchLogo = stretchLogo;
        job.printInCenter = printInCenter;
        job.showIcons = showIcons;
        job.iconScale = iconScale;
        job.marginTop = marginTop;
        job.marginLeft = marginLeft;
        job.marginBottom = marginBottom;
        job.marginRight = marginRight;
        QString error;
        printed = out->print(pageModule(), job, error);
        // The output's own error text is appended to the message.
        if (!printed) prompter.error(Translate(9501, QStringLiteral("Error during printing: ")) + error);
    } else {
        prompter.error(Translate(9502, QStringLiteral("Printing on system printers is not available.")));
    }
    TraceMark(QStringLiteral("end printing"));
    return printed;
}

bool TPOSPrinter::printOpos(const QString& text, Prompter& prompter)
{
    OposPosPrinter* p = m_opos.ensureOpen(m_printerName, prompter, factory());
    if (!p) return false;
    // Transactions are used only when cutting is on and the device reports support for them.
    const bool transactions = autocut && p->capTransaction();
    OposResult failed = OposResult::Success;
    // Records only the first failing result and returns whether everything so far succeeded, so
    // later calls cannot overwrite the code that is reported.
    auto run = [&](OposResult r) {
        if (ok(failed) && !ok(r)) failed = r;
        return ok(failed);
    };
    // Each copy runs begin transaction, print, cut, end transaction; the first failure stops both
    // the copy and the loop.
    for (int copy = 0; copy < qMax(1, copies) && ok(failed); ++copy) {
        if (transactions &&
            !run(p->transactionPrint(PrinterStation::Receipt, TransactionControl::Transaction)))
            break;
        if (!run(p->printNormal(PrinterStation::Receipt, text))) break;
        if (autocut && !run(p->cutPaper(cuttingRate))) break;
        // The end-transaction result is recorded but not checked here; the loop condition stops
        // the next copy if it failed.
        if (transactions) run(p->transactionPrint(PrinterStation::Receipt, TransactionControl::Normal));
    }
    if (ok(failed)) return true;
    // The message names the printer and why it did not print: the reason its back end gave, else
    // the result code.
    const QString reason = p->lastErrorText().isEmpty()
                               ? Translate(9409, QStringLiteral(" returned an error with code ")).trimmed() +
                                     u' ' + QString::number(code(failed))
                               : p->lastErrorText();
    prompter.error(Translate(9501, QStringLiteral("Error during printing: ")) +
                   QStringLiteral("(OposError) ") + DeviceCaption(DeviceKind::Printer) +
                   QStringLiteral(" \"") + m_printerName + QStringLiteral("\" ") + reason);
    // The device is let go: the next job opens it afresh and initialises the printer again.
    m_opos.release();
    return false;
}

bool TPOSPrinter::sendRaw(const QByteArray& bytes, Prompter& prompter)
{
    QString address = config().rawPrinter(m_printerName);
    // A raw printer from the configuration takes precedence. For example, a name "Bar" with no
    // configuration entry but an existing CUPS queue becomes "cups:Bar". An empty name never
    // reaches the queue check.
    if (address.isEmpty() && !m_printerName.isEmpty() && CupsQueueExists(m_printerName))
        address = QStringLiteral("cups:") + m_printerName;
    if (address.isEmpty()) {
        prompter.error(Translate(9503, QStringLiteral("Printer not found")) + QStringLiteral(": ") +
                       m_printerName);
        return false;
    }
    QString error;
    // The error text from SendRawOnce is appended after the printer name.
    if (SendRawOnce(address, config(), bytes, error)) return true;
    prompter.error(Translate(9501, QStringLiteral("Error during printing: ")) + m_printerName +
                   QStringLiteral(": ") + error);
    return false;
}

} // namespace velmora
