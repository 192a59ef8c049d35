// The bill printer: puts a finished text on paper through a printer of the operating system (one
// of three page modules) or through a receipt-printer device, and sends raw bytes to a printer by
// name. One object serves bills and notification tickets; its printer name is switched per job.
#pragma once

#include "devices/OposOpen.h"
#include "printing/PageOutput.h"
#include "printing/TPOSFiscPrinter.h"

#include <QByteArray>
#include <QString>
#include <memory>

namespace velmora {

class DeviceConfig;
class Prompter;
struct TBillConfig;

class TPOSPrinter
{
public:
    // config: where raw printer names are resolved (the process configuration when null).
    explicit TPOSPrinter(const DeviceConfig* config = nullptr);
    ~TPOSPrinter();

    QString printerName() const { return m_printerName; }
    // A new name releases an open receipt-printer device, so the next job opens the new one.
    void setPrinterName(const QString& name);
    bool systemPrinter() const { return m_systemPrinter; }
    // PrinterType 2 is a receipt-printer device, anything else a printer of the system.
    void setPrinterType(int printerType) { m_systemPrinter = printerType != 2; }

    QString fiscalInterface() const { return m_fiscalInterface; }
    void setFiscalInterface(const QString& name);
    TPOSFiscPrinter& fiscalDriver() { return *m_fiscal; }

    void setFont(const QString& fontText) { m_job.font = fontText; }
    void clearIcons() { m_job.icons.clear(); }
    void addIcon(const QByteArray& picture, const QString& lineText)
    {
        m_job.icons.append({lineText, picture});
    }
    void setFiscalPicture(const QByteArray& picture) { m_job.fiscalPicture = picture; }

    // Takes the printer keys of a bill configuration (name, type, copies, font, cutting, logo, ...).
    void applySettings(const TBillConfig& config, const QString& logoPath);

    int copies = 1;
    bool autocut = false;
    int cuttingRate = 0;
    bool showLogo = false;
    QString logoPath;
    bool stretchLogo = false;
    bool printInCenter = false;
    bool showIcons = false;
    int iconScale = 25;
    bool useAltModule = false;
    bool useHtmlModule = false;
    double marginTop = 1, marginLeft = 1, marginBottom = 1, marginRight = 1;

    // Prints the whole document; every failure is shown through prompter. True when printed.
    bool printText(const QString& text, Prompter& prompter);
    // Sends bytes as they are to the printer of that name: a raw printer of the device configuration
    // or a CUPS queue. "Printer not found" when neither exists.
    bool sendRaw(const QByteArray& bytes, Prompter& prompter);

    // The page module the dispatch would choose for a system printer.
    PageModule pageModule() const;

private:
    bool printOpos(const QString& text, Prompter& prompter);
    const DeviceConfig& config() const;
    DeviceFactory& factory();

    const DeviceConfig* m_config;
    std::unique_ptr<ConfiguredDeviceFactory> m_factory;
    QString m_printerName;
    bool m_systemPrinter = true;
    QString m_fiscalInterface;
    std::unique_ptr<TPOSFiscPrinter> m_fiscal;
    PageJob m_job;
    OposHandle<OposPosPrinter> m_opos{DeviceKind::Printer};
};

} // namespace velmora
